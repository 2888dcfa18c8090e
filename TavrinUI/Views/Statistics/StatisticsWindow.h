#pragma once

#include "SnippetModel/StatisticsPeriod.h"

#include <QCoro/QCoroTask>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;

class QPushButton;

namespace tavrin {

class AppModel;
class SegmentedButtons;
class StatCard;
class StatisticsStatusLine;
class StatisticsTable;

// The window "statistics": how often the user's abbreviations were expanded
// in the chosen period, and the clearing and pruning of what Espanso keeps.
// The figures are read each time the window opens, when the period changes
// and whenever Tavrin becomes active; an opened window starts with the
// first ten rows and 30 days to keep.
class StatisticsWindow : public QMainWindow {
    Q_OBJECT

public:
    struct Environment {
        // Whether a window that shows the model's alerts (the main or the
        // Apps window) is on screen; none: never.
        std::function<bool()> isAlertShownElsewhere;
    };

    explicit StatisticsWindow(AppModel& model, Environment environment = {}, QWidget* parent = nullptr);

    bool showsAll() const { return m_showsAll; }
    bool isWorking() const { return m_isWorking; }
    qint64 pruneDays() const { return m_pruneDays; }

    QPushButton* periodButton(StatisticsPeriod period) const;
    StatisticsStatusLine* statusLine() const { return m_statusLine; }
    QLabel* note() const { return m_note; }
    QList<StatCard*> cards() const { return m_cards; }
    StatisticsTable* table() const { return m_table; }
    QLabel* sourceText() const { return m_source; }
    QLineEdit* daysField() const { return m_days; }
    QPushButton* pruneButton() const { return m_prune; }
    QPushButton* clearButton() const { return m_clear; }
    // The clear or prune question while it is open.
    QMessageBox* confirmation() const { return m_confirmation; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeToolbar();
    QWidget* makeBar();
    void showFigures();
    void showBar();
    void showPeriod();
    void showAlert();
    void setShowsAll(bool showsAll);
    void askToClear();
    void askToPrune();
    void ask(const QString& title, const QString& message, const QString& action, std::function<void()> confirmed);
    // Loads the model first when nothing has, then the figures of the period.
    QCoro::Task<> loadPeriod();
    QCoro::Task<> clear();
    QCoro::Task<> prune(qint64 days);

    AppModel& m_model;
    Environment m_environment;
    bool m_showsAll = false;
    bool m_isWorking = false;
    static constexpr qint64 defaultPruneDays = 30;
    qint64 m_pruneDays = defaultPruneDays;

    SegmentedButtons* m_periods = nullptr;
    StatisticsStatusLine* m_statusLine = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_figures = nullptr;
    QList<StatCard*> m_cards;
    StatisticsTable* m_table = nullptr;
    QLabel* m_source = nullptr;
    QLineEdit* m_days = nullptr;
    QPushButton* m_prune = nullptr;
    QPushButton* m_clear = nullptr;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QMessageBox> m_alert;
};

} // namespace tavrin
