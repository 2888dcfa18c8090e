#pragma once

#include "SnippetModel/QuickSearch.h"
#include "TavrinUI/TextInserter.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class AppModel;
class QuickSearchIndex;

// What the Quick Search panel shows and does: the query, the items it
// finds, the selected row and the sentence of the last failure; it inserts
// the selected item into the window that was in front when the panel
// opened, or opens it in the main window. It knows no window: the panel
// gives it the hooks that hide and show it around an insertion.
//
// One lives for the process, beside the one model, on the GUI thread. Each
// observed property announces a change through its signal only when the
// value written differs from the one held.
class QuickSearchModel : public QObject {
    Q_OBJECT

public:
    // Without a timing the waits are the inserter's defaults, and the first
    // one is the user's insertion delay, read before every insertion.
    QuickSearchModel(AppModel& model, std::shared_ptr<InsertionDevice> device,
                     std::optional<InsertionTiming> timing = std::nullopt, QObject* parent = nullptr);
    ~QuickSearchModel() override;

    AppModel& model() const { return m_model; }
    const TextInserter& inserter() const { return m_inserter; }
    bool usesPreferredDelay() const { return m_usesPreferredDelay; }

    // Set by the panel; they do nothing until then.
    std::function<void()> hidePanel = [] {};
    std::function<void()> showPanel = [] {};

    const QString& query() const { return m_query; }
    // A new query clears the message and searches again.
    void setQuery(QString query);
    const QList<QuickSearchItem>& results() const { return m_results; }
    int selection() const { return m_selection; }
    void setSelection(int selection);
    const std::optional<QString>& message() const { return m_message; }
    void setMessage(std::optional<QString> message);
    bool isInserting() const { return m_isInserting; }
    // The window an insertion pastes into: the one in front when the panel
    // was last reset.
    const std::optional<InsertionDevice::WindowID>& targetWindow() const { return m_targetWindow; }
    // How the plan's text goes into the target window, by the config that
    // applies to it; the sentence to show when it can't.
    std::expected<InsertionMethod, QString> insertionMethod(const InsertionPlan& plan) const;

    // Ranks the current sets for the query, at most 50 rows, "." listing
    // the recent uses, and selects the first row.
    void search();
    std::optional<QuickSearchItem> selectedItem() const;
    // Moves the selection by the step, within the rows; nothing without rows.
    void moveSelection(int step);
    // What stands in place of an empty list; none while there are rows.
    std::optional<QString> emptyStateText() const;
    // What Return will do with the selected row, as the footer says it.
    std::optional<QString> selectionHint() const;
    // A fresh panel, to be called before it shows and takes the focus:
    // notes the window in front as the target, empties the query and the
    // message, reloads Espanso's recent expansions, searches, and asks
    // for Espanso's status without waiting for it.
    void reset();
    // Hides the panel and shows the selected item in the main window.
    void openInEditor();
    // Return: inserts the selected item, pasting its text or having Espanso
    // expand its abbreviation. Never fails: a failure's sentence goes to
    // message, and the panel comes back for those after it hid. A call while
    // one runs does nothing.
    QCoro::Task<> insert();

    static constexpr qsizetype rowLimit = 50;

Q_SIGNALS:
    void queryChanged();
    void resultsChanged();
    void selectionChanged();
    void messageChanged();
    void isInsertingChanged();

private:
    void setResults(QList<QuickSearchItem> results);
    void setIsInserting(bool inserting);
    // The folded keys of the current sets, made again after they change.
    std::shared_ptr<const QuickSearchIndex> index();
    // Makes the index of the new sets off the GUI thread, so that a large
    // folder's first search after a change doesn't wait for it; a search
    // that comes first makes it itself.
    void prepareIndex();
    QCoro::Task<std::expected<void, InsertionError>> runInserter(const InsertionPlan& plan, InsertionMethod method);

    AppModel& m_model;
    TextInserter m_inserter;
    bool m_usesPreferredDelay = false;
    QString m_query;
    QList<QuickSearchItem> m_results;
    int m_selection = 0;
    std::optional<QString> m_message;
    bool m_isInserting = false;
    // Taken from the first step of an insertion to its end, also while an
    // engine item waits for the status: isInserting begins only once the
    // insertion is committed.
    bool m_isOnInsertionRoad = false;
    std::optional<InsertionDevice::WindowID> m_targetWindow;
    std::optional<WindowIdentity> m_targetIdentity;
    std::shared_ptr<const QuickSearchIndex> m_index;
    // What the last search kept for the next keystroke.
    QuickSearchCache m_searched;
    QPointer<QFutureWatcher<std::shared_ptr<const QuickSearchIndex>>> m_preparedIndex;
};

} // namespace tavrin
