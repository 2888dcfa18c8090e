/*
 * Serves usage rows to a table view: texts, fonts and tooltips under Qt's own roles, plain numbers
 * for the bars and colours under custom ones. setRows() replaces the rows, the total and the
 * largest count together, and data() works out shares and lengths from them at each request, so no
 * derived value can go stale.
 */
#include "TavrinUI/Views/Statistics/StatisticsTableModel.h"

#include "TavrinUI/Views/Statistics/StatisticsFigures.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QLocale>

namespace tavrin {

void StatisticsTableModel::setRows(QList<UsageRow> rows, qint64 total, qint64 largestCount)
{
    // The reset encloses all three assignments, so a view doesn't combine new rows with the old
    // total. It also makes attached views drop their selection.
    beginResetModel();
    m_rows = std::move(rows);
    m_total = total;
    // Kept at 1 or more because lengthRole divides by it.
    m_largestCount = std::max<qint64>(largestCount, 1);
    endResetModel();
}

int StatisticsTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent asks for the children of a cell, and there are none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int StatisticsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

double StatisticsTableModel::shareOf(const UsageRow& row) const
{
    return m_total > 0 ? static_cast<double>(row.count) / static_cast<double>(m_total) : 0;
}

QVariant StatisticsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const UsageRow& row = m_rows[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case trigger: return row.trigger;
        case set: return row.setName.value_or(QStringLiteral("Not in any set"));
        case countedAs:
            // A row without countAs shows a dash here and a grey bar under barToneRole; the two
            // cases belong together.
            if (!row.countAs)
                return QStringLiteral("—");
            return *row.countAs == CountAs::expansions ? QStringLiteral("Expansion") : QStringLiteral("Correction");
        case count: return QLocale().toString(row.count);
        case share: return QString::number(StatisticsFigures::percent(shareOf(row))) + QLatin1Char('%');
        }
        return {};
    case Qt::FontRole:
        if (column == trigger)
            return ViewStyle::monospaced(13);
        return {};
    case Qt::TextAlignmentRole:
        if (column == count)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        return row.snippetID ? QStringLiteral("Double-click to show the item")
                             : QStringLiteral("Typed text that no item in your sets explains, such as an item deleted "
                                              "since");
    // The same sentence is returned for every column, so a screen reader gets the whole row from
    // whichever cell is current.
    case Qt::AccessibleTextRole:
        return row.trigger + QStringLiteral(", ") + row.setName.value_or(QStringLiteral("not in any set"))
             + QStringLiteral(", ") + QString::number(row.count) + QStringLiteral(" times, ")
             + QString::number(StatisticsFigures::percent(shareOf(row))) + QStringLiteral(" percent");
    // The set column turns secondary exactly when its text is the replacement for a lacking set
    // name.
    case isSecondaryRole: return column == countedAs || (column == set && !row.setName);
    case shareRole: return shareOf(row);
    // Scaled to the largest count, not the total: 30 uses of 200, with a largest count of 60, give
    // a share of 0.15 but a length of 0.5.
    case lengthRole: return std::min(static_cast<double>(row.count) / static_cast<double>(m_largestCount), 1.0);
    case barToneRole:
        if (!row.countAs)
            return QVariant::fromValue(int(BarTone::grey));
        // Passed as an int because the delegate reads it with toInt() and casts it back to
        // BarTone.
        return QVariant::fromValue(int(*row.countAs == CountAs::expansions ? BarTone::accent : BarTone::orange));
    }
    return {};
}

QVariant StatisticsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles stay empty, so the font and alignment that StatisticsTable sets on the header
    // view apply.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case trigger: return QStringLiteral("Trigger");
    case set: return QStringLiteral("Set");
    case countedAs: return QStringLiteral("Counted as");
    case count: return QStringLiteral("Count");
    case share: return QStringLiteral("Share");
    }
    return {};
}

} // namespace tavrin
