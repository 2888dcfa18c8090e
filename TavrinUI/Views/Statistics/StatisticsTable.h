#pragma once

#include "SnippetModel/UsageReport.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace tavrin {

class StatisticsTableModel;

// The Statistics window's list of triggers: the rows it is given, a summary
// row for the ones left out ("3 other triggers", which asks for every row),
// the empty text, and "Show Fewer" while every row of a long report shows.
class StatisticsTable : public QWidget {
    Q_OBJECT

public:
    // Widths of the columns before the share bar, and the space between.
    static constexpr int triggerWidth = 190;
    static constexpr int setWidth = 150;
    static constexpr int countedAsWidth = 100;
    static constexpr int countWidth = 60;

    explicit StatisticsTable(QWidget* parent = nullptr);

    // The report, whether every row shows, and whether statistics are on
    // (which words the empty text).
    void show(const UsageReport& report, bool showsAll, bool statisticsAreOn);

    QTableView* view() const { return m_view; }
    StatisticsTableModel* model() const { return m_model; }
    QPushButton* otherTriggersButton() const { return m_others; }
    QPushButton* showFewerButton() const { return m_showFewer; }
    QLabel* emptyText() const { return m_empty; }

Q_SIGNALS:
    void showsAllRequested(bool showsAll);
    void rowActivated(const UsageRow& row);

private:
    StatisticsTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QWidget* m_summary = nullptr;
    QPushButton* m_others = nullptr;
    QLabel* m_remainingCount = nullptr;
    QWidget* m_remainingShare = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_showFewer = nullptr;
};

} // namespace tavrin
