/*
 * Builds the window's widgets once in the constructor and afterwards refreshes them in place from
 * AppModel. Signals of the model and its preferences lead to the show functions, which read the
 * current state anew, so once the widgets exist they can run repeatedly and in whatever order the
 * signals come. A click on a period goes to the model first and returns as a signal that updates
 * the buttons and loads figures. Loading, clearing and pruning are coroutines that can outlast the
 * window, so they hold a QPointer to it and check that before using a member after a wait.
 */
#include "TavrinUI/Views/Statistics/StatisticsWindow.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Statistics/StatCard.h"
#include "TavrinUI/Views/Statistics/StatisticsFigures.h"
#include "TavrinUI/Views/Statistics/StatisticsStatusLine.h"
#include "TavrinUI/Views/Statistics/StatisticsTable.h"
#include "TavrinUI/Views/Widgets/LoneAlert.h"
#include "TavrinUI/Views/Widgets/SegmentedButtons.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrin {

namespace {

using ViewStyle::plainLabel;

// The rounded card the trigger table sits in.
class TableCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        ViewStyle::paintCard(painter, rect(), palette());
    }
};

} // namespace

StatisticsWindow::StatisticsWindow(AppModel& model, Environment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_environment(std::move(environment))
{
    setWindowTitle(QStringLiteral("Statistics"));
    setMinimumSize(860, 480);
    auto* toolbar = new QToolBar(this);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar->addWidget(makeToolbar());
    addToolBar(toolbar);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* area = new QWidget(content);
    auto* figures = new QVBoxLayout(area);
    figures->setContentsMargins(20, 20, 20, 20);
    figures->setSpacing(16);
    auto* status = new QVBoxLayout;
    status->setSpacing(6);
    // The status line and the note sit outside m_figures, so they can stay on screen while the
    // cards and the table are hidden.
    m_statusLine = new StatisticsStatusLine(m_model, area);
    m_note = plainLabel(QString(), area);
    m_note->setWordWrap(true);
    ViewStyle::makeSecondary(*m_note);
    status->addWidget(m_statusLine);
    status->addWidget(m_note);
    figures->addLayout(status);

    m_figures = new QWidget(area);
    auto* shown = new QVBoxLayout(m_figures);
    shown->setContentsMargins(0, 0, 0, 0);
    shown->setSpacing(16);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    // The order is fixed, because showFigures fills the cards by index from 0 to 3. The time card
    // starts without a note, since its text names the typing speed and is written with the
    // figures.
    m_cards = {new StatCard(QStringLiteral("Expansions"), QStringLiteral("Sets counted as Expansions"), m_figures),
        new StatCard(QStringLiteral("Corrections"), QStringLiteral("Sets counted as Corrections"), m_figures),
        new StatCard(QStringLiteral("Characters saved"), QStringLiteral("(expansion − trigger length) × count"), m_figures),
        new StatCard(QStringLiteral("Time saved"), QString(), m_figures)};
    for (StatCard* card : m_cards)
        cards->addWidget(card, 1);
    shown->addLayout(cards);
    auto* tableCard = new TableCard(m_figures);
    auto* inCard = new QVBoxLayout(tableCard);
    // One pixel on each side keeps the table off the outermost pixels, which TableCard paints
    // itself.
    inCard->setContentsMargins(1, 1, 1, 1);
    m_table = new StatisticsTable(tableCard);
    inCard->addWidget(m_table);
    shown->addWidget(tableCard, 1);
    figures->addWidget(m_figures, 1);
    // With the figures hidden this spacer takes the free height and keeps the status line at the
    // top. While they show, their stretch of 1 wins over its 0.
    figures->addStretch();
    layout->addWidget(area, 1);
    layout->addWidget(ViewStyle::divider(Qt::Horizontal, content));
    layout->addWidget(makeBar());
    setCentralWidget(content);

    connect(m_table, &StatisticsTable::showsAllRequested, this, &StatisticsWindow::setShowsAll);
    connect(m_table, &StatisticsTable::rowActivated, this, [this](const UsageRow& row) {
        // A row no item explains leads nowhere.
        if (row.snippetID)
            m_model.reveal(*row.snippetID);
    });
    connect(&m_model, &AppModel::usageReportChanged, this, &StatisticsWindow::showFigures);
    connect(&m_model, &AppModel::statisticsNoteChanged, this, &StatisticsWindow::showFigures);
    // A change of the config files can switch the recording on or off, which showFigures reads
    // from the default config.
    connect(&m_model, &AppModel::configFilesChanged, this, &StatisticsWindow::showFigures);
    connect(&m_model.preferences(), &AppPreferences::typingSpeedChanged, this, &StatisticsWindow::showFigures);
    connect(&m_model, &AppModel::statisticsSourceChanged, this, &StatisticsWindow::showBar);
    connect(&m_model, &AppModel::engineStatusChanged, this, &StatisticsWindow::showBar);
    connect(&m_model, &AppModel::engineVersionChanged, this, &StatisticsWindow::showBar);
    connect(&m_model, &AppModel::alertMessageChanged, this, &StatisticsWindow::showAlert);
    // The buttons follow the model even while the window is hidden. Loading can wait in that case,
    // because showEvent loads the period when the window opens.
    connect(&m_model, &AppModel::statisticsPeriodChanged, this, [this] {
        showPeriod();
        if (isVisible())
            loadPeriod();
    });
    // Calls loadStatistics directly instead of loadPeriod, so a table the user has expanded to all
    // rows stays expanded when the application becomes active again.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            m_model.loadStatistics();
    });
    // These calls use the widgets without null checks, so they must come after both makers and the
    // table have been created. They show what the model holds already; showEvent starts the
    // loading.
    showPeriod();
    showFigures();
    showBar();
}

QWidget* StatisticsWindow::makeToolbar()
{
    // The buttons stand in the order of the periods, so a button's position
    // is its period's value.
    QStringList titles;
    for (const StatisticsPeriod period : allStatisticsPeriods)
        titles.append(labelOf(period));
    m_periods = new SegmentedButtons(titles, static_cast<int>(m_model.statisticsPeriod()),
        [this](int index) { m_model.setStatisticsPeriod(allStatisticsPeriods[std::size_t(index)]); }, this);
    m_periods->setAccessibleName(QStringLiteral("Period"));
    m_periods->setToolTip(QStringLiteral("The span of time the figures cover"));
    for (QPushButton* button : m_periods->buttons())
        button->setToolTip(m_periods->toolTip());
    return m_periods;
}

QWidget* StatisticsWindow::makeBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(10);
    m_source = plainLabel(QString(), bar);
    ViewStyle::makeSecondary(*m_source);
    m_days = new QLineEdit(QLocale().toString(m_pruneDays), bar);
    m_days->setPlaceholderText(QStringLiteral("Days"));
    m_days->setAlignment(Qt::AlignRight);
    m_days->setFixedWidth(56);
    m_days->setAccessibleName(QStringLiteral("Days to keep"));
    // Connected after the field got its first text, so showBar does not run before the two buttons
    // it enables exist. The text is read in the locale that wrote it: " 45 " gives 45, while an
    // empty field or "abc" gives 0, which turns Prune off.
    connect(m_days, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool isNumber = false;
        const qint64 days = QLocale().toLongLong(text.trimmed(), &isNumber);
        m_pruneDays = isNumber ? days : 0;
        showBar();
    });
    m_prune = new QPushButton(QStringLiteral("Prune"), bar);
    connect(m_prune, &QPushButton::clicked, this, &StatisticsWindow::askToPrune);
    m_clear = new QPushButton(QStringLiteral("Clear Statistics…"), bar);
    // Red while it can be used; disabled, it greys like every other button.
    QPalette red = m_clear->palette();
    // The Disabled group is left out, which keeps the usual grey for a button that can't be
    // clicked.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        red.setColor(group, QPalette::ButtonText, ViewStyle::red(red));
    m_clear->setPalette(red);
    connect(m_clear, &QPushButton::clicked, this, &StatisticsWindow::askToClear);
    auto* divider = ViewStyle::divider(Qt::Vertical, bar);
    divider->setFixedHeight(18);
    layout->addWidget(m_source);
    layout->addStretch();
    layout->addWidget(plainLabel(QStringLiteral("Prune older than"), bar));
    layout->addWidget(m_days);
    layout->addWidget(plainLabel(QStringLiteral("days"), bar));
    layout->addWidget(m_prune);
    layout->addWidget(divider);
    layout->addWidget(m_clear);
    return bar;
}

// A period without a button gives null, because value() returns a default for an index out of
// range.
QPushButton* StatisticsWindow::periodButton(StatisticsPeriod period) const
{
    return m_periods->buttons().value(static_cast<int>(period));
}

void StatisticsWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Brought back from the taskbar, the window goes on as it was; opened,
    // it starts afresh with the figures as they are now.
    if (event->spontaneous())
        return;
    // Goes through textChanged, which sets m_pruneDays and refreshes the bar. If the field already
    // reads the default, no signal comes and none is needed, as the number matches the text.
    m_days->setText(QLocale().toString(defaultPruneDays));
    // Returns at its first real wait and carries on by itself, so the alert below is looked after
    // without waiting for the figures.
    loadPeriod();
    showAlert();
}

void StatisticsWindow::showPeriod()
{
    m_periods->setChecked(static_cast<int>(m_model.statisticsPeriod()));
}

// Rewrites the note, the cards and the table together from the model's report. It loads nothing
// itself, so it is cheap enough to call for a mere change of typing speed.
void StatisticsWindow::showFigures()
{
    const UsageReport& report = m_model.usageReport();
    const std::optional<ConfigFile> defaults = m_model.defaultConfig();
    // A missing default config counts as recording switched off.
    const bool isOn = defaults && defaults->statsEnabled == true;
    m_note->setText(m_model.statisticsNote().value_or(QString()));
    m_note->setVisible(m_model.statisticsNote().has_value());
    // Counts recorded earlier stay visible after recording is switched off: off with 12 uses still
    // shows the figures, off with 0 hides them.
    m_figures->setVisible(isOn || report.total >= 1);

    const QLocale locale;
    const int speed = m_model.preferences().typingSpeed();
    m_cards[0]->setValue(locale.toString(report.expansions));
    m_cards[1]->setValue(locale.toString(report.corrections));
    m_cards[2]->setValue(locale.toString(report.charactersSaved));
    // The minutes are worked out from the report at the current speed, so a new speed needs no new
    // load.
    m_cards[3]->setValue(StatisticsFigures::timeSavedText(report.minutesSaved(speed), locale));
    m_cards[3]->setNote(QStringLiteral("Estimate at %1 wpm, set in Settings").arg(speed));
    m_table->show(report, m_showsAll, isOn);
}

void StatisticsWindow::showBar()
{
    m_source->setText(m_model.statisticsSource() == StatisticsSource::command
                          ? QStringLiteral("From espanso stats")
                          : QStringLiteral("Read from stats.db in the config folder, read-only"));
    // An Espanso too old to keep statistics has none to clear or prune.
    const bool canCommand = m_model.engineStatus() != EngineStatus::notInstalled && m_model.supportsStatistics();
    // Prune also needs at least one day, so a field without a valid number disables it.
    // m_isWorking blocks both buttons while either command runs, so that a second one can't be
    // started from here.
    m_prune->setEnabled(m_pruneDays >= 1 && !m_isWorking && canCommand);
    m_clear->setEnabled(!m_isWorking && canCommand);
}

void StatisticsWindow::showAlert()
{
    // The alert shown so far goes in and the one to keep track of comes back. As a QPointer,
    // m_alert turns null by itself when that box is deleted.
    m_alert = showLoneAlert(m_model, *this, m_environment.isAlertShownElsewhere, m_alert);
}

void StatisticsWindow::setShowsAll(bool showsAll)
{
    // exchange returns the old value, so the figures are redrawn only when the choice really
    // changed; false after false does nothing.
    if (std::exchange(m_showsAll, showsAll) != showsAll)
        showFigures();
}

// Opens the question and returns at once. The answer arrives later through finished, so callers
// must put what follows a yes into confirmed.
void StatisticsWindow::ask(const QString& title, const QString& message, const QString& action,
    std::function<void()> confirmed)
{
    auto* question = new QMessageBox(QMessageBox::NoIcon, title, title, QMessageBox::NoButton, this);
    question->setTextFormat(Qt::PlainText);
    question->setInformativeText(message);
    QPushButton* confirm = question->addButton(action, QMessageBox::DestructiveRole);
    QPushButton* cancel = question->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return and Escape both land on Cancel, so deleting takes a deliberate choice of the other
    // button.
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    question->setAttribute(Qt::WA_DeleteOnClose);
    // Compares the clicked button, as the result code of a box with custom buttons does not tell
    // them apart reliably. Closing by Escape counts as Cancel and runs nothing.
    connect(question, &QMessageBox::finished, this, [question, confirm, confirmed = std::move(confirmed)] {
        if (question->clickedButton() == confirm)
            confirmed();
    });
    // The box deletes itself on closing, which resets this pointer to null.
    m_confirmation = question;
    question->open();
}

void StatisticsWindow::askToClear()
{
    ask(QStringLiteral("Clear all statistics?"),
        QStringLiteral("Espanso deletes every count it has recorded. This can’t be undone."),
        QStringLiteral("Clear Statistics"), [this] { clear(); });
}

// The number of days is copied when the question opens. What is pruned is therefore the number the
// question named, even if m_pruneDays changes before the answer.
void StatisticsWindow::askToPrune()
{
    const QString days = QString::number(m_pruneDays);
    ask(QStringLiteral("Delete counts older than ") + days + QStringLiteral(" days?"),
        QStringLiteral("Espanso deletes the records of expansions made more than ") + days
            + QStringLiteral(" days ago. This can’t be undone."),
        QStringLiteral("Prune"), [this, days = m_pruneDays] { prune(days); });
}

QCoro::Task<> StatisticsWindow::loadPeriod()
{
    QPointer<StatisticsWindow> self(this);
    // A local reference to the model, which stays usable whether or not the window survives a
    // wait.
    AppModel& model = m_model;
    if (!model.hasLoaded()) {
        co_await model.load();
        if (!self)
            co_return;
    }
    // Goes back to the short list before the period's figures are read. No member is used after
    // the last wait, so no second check of self follows.
    setShowsAll(false);
    co_await model.loadStatistics();
}

// Holds m_isWorking from before the command until it is done, with showBar after each change,
// since the flag alone does not update the buttons.
QCoro::Task<> StatisticsWindow::clear()
{
    QPointer<StatisticsWindow> self(this);
    m_isWorking = true;
    showBar();
    co_await m_model.clearStatistics();
    // The window may have been deleted during the wait; writing m_isWorking then would touch freed
    // memory.
    if (!self)
        co_return;
    m_isWorking = false;
    showBar();
}

// Follows the same steps as clear and shares its flag, so pruning disables Clear as well. The
// closing showBar checks the engine's state anew instead of restoring what the buttons were
// before.
QCoro::Task<> StatisticsWindow::prune(qint64 days)
{
    QPointer<StatisticsWindow> self(this);
    m_isWorking = true;
    showBar();
    co_await m_model.pruneStatistics(days);
    if (!self)
        co_return;
    m_isWorking = false;
    showBar();
}

} // namespace tavrin
