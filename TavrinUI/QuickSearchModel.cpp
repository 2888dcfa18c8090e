/*
 * Turns a query into ranked rows and carries out the insertion of the selected one. A changed
 * query clears the message and runs a search, which reads the sets, the merged recents and the
 * index, then replaces the rows and goes back to the first. The index is made in the background
 * when the sets change, or on demand by a search that comes sooner. The window noted by reset
 * decides both the config that insertionMethod applies and the place where insert sends the text.
 */
#include "TavrinUI/QuickSearchModel.h"

#include "Platform/PlatformWords.h"
#include "SnippetModel/QuickSearch.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrin {

namespace {

QString noAbbreviationSentence()
{
    return QStringLiteral("A regular expression has no abbreviation to insert. Press ") + PlatformWords::commandReturn
           + QStringLiteral(" to open it.");
}

// The engine and typingStopped kinds show the text the error carries, while the others have a
// fixed sentence and their text is ignored. The return after the switch is reached only by a value
// outside the listed kinds.
QString sentence(const InsertionError& error)
{
    switch (error.kind) {
    case InsertionError::Kind::engine:
    case InsertionError::Kind::typingStopped: return error.text;
    case InsertionError::Kind::needsAccessibility: return PlatformWords::pasteNeedsPermission;
    case InsertionError::Kind::modifiersHeld:
        return QStringLiteral("Nothing was inserted because a modifier key was still held down.");
    case InsertionError::Kind::focusLost:
        return QStringLiteral("Another window took the focus, so nothing was pasted. The text is on the clipboard.");
    }
    return error.text;
}

// Both parameters are taken by value, so they live in the coroutine's frame while the command is
// awaited, even if the lambda that passed them is gone. A missing client comes back as a launch
// failure.
QCoro::Task<CommandOutcome<void>> expand(std::optional<EspansoClient> client, QString trigger)
{
    if (!client)
        co_return std::unexpected(CommandError::launchFailed(QStringLiteral("no espanso")));
    co_return co_await client->execute(std::move(trigger));
}

} // namespace

QuickSearchModel::QuickSearchModel(AppModel& model, std::shared_ptr<InsertionDevice> device,
                                   std::optional<InsertionTiming> timing, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_inserter {std::move(device), model.sharedClock(), timing.value_or(InsertionTiming {})}
    , m_usesPreferredDelay(!timing)
{
    // Connecting makes no index yet: until the sets first change, the first search makes it.
    connect(&m_model, &AppModel::setsChanged, this, &QuickSearchModel::prepareIndex);
}

QuickSearchModel::~QuickSearchModel() = default;

void QuickSearchModel::setQuery(QString query)
{
    if (query == m_query)
        return;
    m_query = std::move(query);
    Q_EMIT queryChanged();
    setMessage(std::nullopt);
    search();
}

void QuickSearchModel::setSelection(int selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
}

void QuickSearchModel::setMessage(std::optional<QString> message)
{
    if (message == m_message)
        return;
    m_message = std::move(message);
    Q_EMIT messageChanged();
}

void QuickSearchModel::setResults(QList<QuickSearchItem> results)
{
    if (results == m_results)
        return;
    m_results = std::move(results);
    Q_EMIT resultsChanged();
}

void QuickSearchModel::setIsInserting(bool inserting)
{
    if (inserting == m_isInserting)
        return;
    m_isInserting = inserting;
    Q_EMIT isInsertingChanged();
}

std::shared_ptr<const QuickSearchIndex> QuickSearchModel::index()
{
    if (!m_index)
        m_index = std::make_shared<const QuickSearchIndex>(m_model.sets());
    return m_index;
}

void QuickSearchModel::prepareIndex()
{
    // Dropped first, so that a search that runs before the new index is ready makes its own from
    // the current sets. Deleting the old watcher also ends its connection, so its late result
    // can't reach m_index; once a watcher has deleted itself, the QPointer is null and the delete
    // does nothing.
    m_index.reset();
    // One made for older sets is of no use.
    delete m_preparedIndex;
    auto* watcher = new QFutureWatcher<std::shared_ptr<const QuickSearchIndex>>(this);
    m_preparedIndex = watcher;
    // Connected before setFuture, so that a result ready at once still reaches the lambda. If a
    // search has made the index meanwhile, that one is kept.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (!m_index)
            m_index = watcher->result();
        watcher->deleteLater();
    });
    // The sets are captured by value on this thread, so the worker doesn't read the model.
    watcher->setFuture(
        QtConcurrent::run([sets = m_model.sets()] { return std::make_shared<const QuickSearchIndex>(sets); }));
}

void QuickSearchModel::search()
{
    QuickSearch search;
    search.sets = m_model.sets();
    search.recents = RecentUse::merged(m_model.recentUses(), m_model.engineRecents, rowLimit);
    search.preview = ExpansionPreview {m_model.clock().now(), m_model.clock().timeZone()};
    search.limit = rowLimit;
    search.index = index();
    // Between these two calls the old selection may lie past the new rows, say 7 with 3 rows left;
    // selectedItem checks the range and gives none then.
    setResults(search.items(m_query, m_searched));
    setSelection(0);
}

std::optional<QuickSearchItem> QuickSearchModel::selectedItem() const
{
    if (m_selection < 0 || m_selection >= m_results.size())
        return std::nullopt;
    return m_results[m_selection];
}

void QuickSearchModel::moveSelection(int step)
{
    if (m_results.isEmpty())
        return;
    // With 3 rows and row 2 selected, a step of 1 gives 3 and is held at 2, while a step of -5
    // gives -3 and is held at 0.
    setSelection(int(std::clamp<qsizetype>(qsizetype(m_selection) + step, 0, m_results.size() - 1)));
}

std::optional<QString> QuickSearchModel::emptyStateText() const
{
    if (!m_results.isEmpty())
        return std::nullopt;
    const QString trimmed = UnicodeText::trimmedSpaces(m_query);
    if (trimmed.isEmpty())
        return QStringLiteral("Type to search abbreviations, descriptions and expansions.");
    if (trimmed == u".")
        return QStringLiteral("Nothing has been inserted from Quick Search yet.");
    return QStringLiteral("No matches.");
}

std::optional<QString> QuickSearchModel::selectionHint() const
{
    const std::optional<QuickSearchItem> item = selectedItem();
    if (!item)
        return std::nullopt;
    if (!item->plan)
        return QStringLiteral("open only");
    if (item->plan->kind == InsertionPlan::Kind::engine)
        return QStringLiteral("espanso match exec -t ") + item->plan->trigger;
    const std::expected<InsertionMethod, QString> method = insertionMethod(*item->plan);
    if (method && method->kind == InsertionMethod::Kind::type)
        return QStringLiteral("types the text");
    return QStringLiteral("pastes the text");
}

std::expected<InsertionMethod, QString> QuickSearchModel::insertionMethod(const InsertionPlan& plan) const
{
    // Without an identity there is nothing to match the app configs against, so the default config
    // stands alone.
    const AppliedConfig config =
        m_targetIdentity ? AppliedConfig::forWindow(m_model.defaultConfig(), m_model.appConfigs(), m_targetIdentity->appClass,
                                                    m_targetIdentity->title, m_targetIdentity->executable)
                         : AppliedConfig {m_model.defaultConfig(), std::nullopt};
    return InsertionMethod::choose(config, m_targetIdentity, plan.forceMode);
}

void QuickSearchModel::reset()
{
    m_targetWindow = m_inserter.device->activeWindow();
    m_targetIdentity = m_targetWindow ? m_inserter.device->identity(*m_targetWindow) : std::nullopt;
    setQuery(QString());
    // setQuery returns early when the query was already empty, so the message is cleared here as
    // well. The search below is needed for the same reason, and comes after reloadEngineRecents
    // because it merges engineRecents.
    setMessage(std::nullopt);
    m_model.reloadEngineRecents();
    search();
    // The banner follows the model's engine status once it arrives.
    m_model.refreshEngineStatus();
}

void QuickSearchModel::openInEditor()
{
    const std::optional<QuickSearchItem> item = selectedItem();
    if (!item)
        return;
    hidePanel();
    m_model.reveal(item->id);
}

QCoro::Task<> QuickSearchModel::insert()
{
    if (m_isOnInsertionRoad || m_isInserting)
        co_return;
    const std::optional<QuickSearchItem> item = selectedItem();
    if (!item)
        co_return;
    if (!item->plan) {
        setMessage(noAbbreviationSentence());
        co_return;
    }
    InsertionDevice& device = *m_inserter.device;
    if (!device.isTrusted()) {
        device.requestAccess();
        setMessage(PlatformWords::pasteNeedsPermission);
        co_return;
    }

    // The model can be destroyed during a wait, so self is checked after each co_await here before
    // a member is touched. From here on, every way out with a live model must lower
    // m_isOnInsertionRoad, or later calls would return at once; the exits above come before it is
    // raised.
    const QPointer<QuickSearchModel> self(this);
    m_isOnInsertionRoad = true;
    const InsertionPlan plan = *item->plan;
    if (plan.kind == InsertionPlan::Kind::engine) {
        // The panel is still up during this wait, so the sentence for a stopped engine needs no
        // showPanel.
        co_await m_model.refreshEngineStatus();
        if (!self)
            co_return;
        if (!m_model.isEngineRunning) {
            setMessage(QStringLiteral("This item needs Espanso, which isn't running."));
            m_isOnInsertionRoad = false;
            co_return;
        }
    }

    const std::expected<InsertionMethod, QString> method = insertionMethod(plan);
    if (!method) {
        setMessage(method.error());
        m_isOnInsertionRoad = false;
        co_return;
    }

    setIsInserting(true);
    // A preference of 300 gives a focusDelay of 300 ms. A timing passed to the constructor is left
    // as it is.
    if (m_usesPreferredDelay)
        m_inserter.timing.focusDelay = std::chrono::milliseconds(m_model.preferences().insertionDelay());
    hidePanel();
    const std::expected<void, InsertionError> inserted = co_await runInserter(plan, *method);
    if (!self)
        co_return;
    if (inserted) {
        // item is a copy taken before the waits, so its id is still that of the inserted row even
        // if the results have changed since.
        m_model.recordQuickSearchUse(item->id, m_model.clock().now());
    } else {
        setMessage(sentence(inserted.error()));
        showPanel();
    }
    setIsInserting(false);
    m_isOnInsertionRoad = false;
}

QCoro::Task<std::expected<void, InsertionError>> QuickSearchModel::runInserter(const InsertionPlan& plan,
                                                                                  InsertionMethod method)
{
    const TextInserter inserter = m_inserter;
    if (plan.kind == InsertionPlan::Kind::paste)
        return inserter.insert(plan.text, plan.cursorBack, false, {}, m_targetWindow, method);
    return inserter.insert(plan.trigger, 0, true,
                           [client = m_model.client(), trigger = plan.trigger] { return expand(client, trigger); },
                           m_targetWindow, method);
}

} // namespace tavrin
