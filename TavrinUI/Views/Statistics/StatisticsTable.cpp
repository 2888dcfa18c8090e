/*
 * Stacks a table view, a summary row, an empty text and a link to show fewer rows, and fills them
 * all from one UsageReport. show() picks the rows to list and hands them to the model, from which
 * the delegate paints, then puts the remainder into the summary. The two links merely emit
 * showsAllRequested(): the list stays as it is until show() is called again with the new choice.
 */
#include "TavrinUI/Views/Statistics/StatisticsTable.h"

#include "TavrinUI/Views/Statistics/ShareBar.h"
#include "TavrinUI/Views/Statistics/StatisticsFigures.h"
#include "TavrinUI/Views/Statistics/StatisticsRowDelegate.h"
#include "TavrinUI/Views/Statistics/StatisticsTableModel.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The summary row's grey bar for the uses of the rows left out.
class RemainingShare : public QWidget {
public:
    using QWidget::QWidget;
    // Plain fields set by show(), which has to call update() afterwards because assigning them
    // repaints nothing.
    double share = 0;
    double length = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The insets are those StatisticsRowDelegate gives the share column, so this bar lines up
        // with the ones above it.
        ShareBar::paint(painter, rect().adjusted(4, 0, -8, 0), share, length, ViewStyle::grey(palette()), palette());
    }
};

QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    ViewStyle::makeSecondary(*label);
    return label;
}

QPushButton* linkButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The link colour is copied into the button's text role once, when the button is made.
    QPalette colours = button->palette();
    colours.setColor(QPalette::ButtonText, colours.color(QPalette::Link));
    button->setPalette(colours);
    return button;
}

} // namespace

StatisticsTable::StatisticsTable(QWidget* parent)
    : QWidget(parent)
    , m_model(new StatisticsTableModel(this))
    , m_view(new QTableView(this))
{
    m_view->setModel(m_model);
    m_view->setItemDelegate(new StatisticsRowDelegate(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->setFrameShape(QFrame::NoFrame);
    // Tab then moves the focus out of the table instead of from cell to cell.
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->hide();
    // show() multiplies the row count by one section size to get the view's height, which holds
    // because rows can't be resized.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 12);
    QHeaderView* header = m_view->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFont(ViewStyle::font(12, QFont::DemiBold));
    // The summary row below repeats these sums as fixed widths, for example 190 + 28 = 218 for the
    // trigger and its link. A change to one needs the same change to the other, or the columns no
    // longer line up.
    header->resizeSection(StatisticsTableModel::trigger, triggerWidth + 28);
    header->resizeSection(StatisticsTableModel::set, setWidth + 12);
    header->resizeSection(StatisticsTableModel::countedAs, countedAsWidth + 12);
    header->resizeSection(StatisticsTableModel::count, countWidth + 12);
    // The share column has no width of its own and takes what is left, as the summary's bar does
    // through its stretch factor.
    header->setStretchLastSection(true);
    connect(m_view, &QTableView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.row() < m_model->rows().size())
            Q_EMIT rowActivated(m_model->rows()[index.row()]);
    });

    m_summary = new QWidget(this);
    auto* summary = new QHBoxLayout(m_summary);
    // Its cells stand under the table's columns, with the cells' own insets.
    summary->setContentsMargins(0, 6, 0, 6);
    summary->setSpacing(0);
    m_others = linkButton(QString(), m_summary);
    m_others->setToolTip(QStringLiteral("Show every trigger"));
    m_others->setFixedWidth(triggerWidth + 28);
    m_others->setStyleSheet(QStringLiteral("text-align: left;"));
    // Asks for the full list; the button is visible just while rows are left out.
    connect(m_others, &QPushButton::clicked, this, [this] { Q_EMIT showsAllRequested(true); });
    auto* set = secondaryLabel(QStringLiteral("—"), m_summary);
    set->setFixedWidth(setWidth + 12);
    set->setContentsMargins(6, 0, 6, 0);
    auto* countedAs = secondaryLabel(QStringLiteral("Mixed"), m_summary);
    countedAs->setFixedWidth(countedAsWidth + 12);
    countedAs->setContentsMargins(6, 0, 6, 0);
    m_remainingCount = new QLabel(m_summary);
    m_remainingCount->setFixedWidth(countWidth + 12);
    m_remainingCount->setContentsMargins(6, 0, 6, 0);
    m_remainingCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_remainingShare = new RemainingShare(m_summary);
    // A bare QWidget has no size hint, so the bar is given its least height here.
    m_remainingShare->setMinimumHeight(18);
    summary->addWidget(m_others);
    summary->addWidget(set);
    summary->addWidget(countedAs);
    summary->addWidget(m_remainingCount);
    summary->addWidget(m_remainingShare, 1);

    m_empty = secondaryLabel(QString(), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 28, 0, 28);
    m_showFewer = linkButton(QStringLiteral("Show Fewer"), this);
    connect(m_showFewer, &QPushButton::clicked, this, [this] { Q_EMIT showsAllRequested(false); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_empty);
    layout->addWidget(m_showFewer, 0, Qt::AlignHCenter);
    // Takes the height the view can't use once it reaches its maximum, which keeps the summary
    // right under the last row.
    layout->addStretch();
}

// This name hides QWidget::show() for callers holding a StatisticsTable, so visibility is changed
// through setVisible() or the base class.
void StatisticsTable::show(const UsageReport& report, bool showsAll, bool statisticsAreOn)
{
    // The full list has a remainder of 0 rows and 0 uses, which hides the summary further down.
    const UsageReport::Top listed = showsAll ? UsageReport::Top {report.rows, 0, 0} : report.top(10);
    // Relies on the report's rows being sorted with the highest count first. An empty report uses
    // 1, so nothing is divided by zero.
    const qint64 largest = report.rows.isEmpty() ? 1 : report.rows.first().count;
    m_model->setRows(listed.rows, report.total, largest);

    m_summary->setVisible(listed.remainingRows >= 1);
    m_others->setText(StatisticsFigures::otherTriggers(listed.remainingRows));
    m_remainingCount->setText(QLocale().toString(listed.remainingCount));
    // The header knows this widget as a QWidget because its class is local to this file; the
    // constructor puts nothing but a RemainingShare there, so the cast holds.
    auto* bar = static_cast<RemainingShare*>(m_remainingShare);
    // The share is measured against all uses, the length against the most used row. With a total
    // of 200, a largest count of 50 and 30 uses left over, the text says 15% and the bar fills to
    // 0.6; 80 left over would give 1.6, capped at 1.
    bar->share = report.total > 0 ? static_cast<double>(listed.remainingCount) / static_cast<double>(report.total) : 0;
    bar->length = std::min(static_cast<double>(listed.remainingCount) / static_cast<double>(std::max<qint64>(largest, 1)), 1.0);
    bar->update();

    m_empty->setVisible(report.rows.isEmpty());
    m_empty->setText(statisticsAreOn ? QStringLiteral("Nothing was expanded in this period.")
                                     : QStringLiteral("Nothing has been counted."));
    // The view is as tall as its rows (only the header without any), so the
    // summary row follows the last one; a long list scrolls.
    int height = m_view->horizontalHeader()->sizeHint().height() + 2 * m_view->frameWidth();
    // Counts the rows just handed to the model, so setRows() has to come first. Ten rows of 28 px
    // under a 24 px header make 304 px.
    height += m_model->rowCount() * m_view->verticalHeader()->defaultSectionSize();
    m_view->setMaximumHeight(height);
    // With ten rows or fewer both views list the same, so there is nothing to reduce. The 10 must
    // match the one passed to top() above.
    m_showFewer->setVisible(showsAll && report.rows.size() > 10);
}

} // namespace tavrin
