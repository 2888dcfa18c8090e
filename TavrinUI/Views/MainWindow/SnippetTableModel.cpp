/*
 * Feeds Qt's item views from a list of snippet rows and swaps that list for a new one while
 * disturbing the views as little as it can. setRows() finds the middle part in which the two lists
 * differ, reports it as inserted, removed or changed, and has indexPositions() rebuild the map
 * that position() looks in. The views then read cells through data() and start drags through
 * flags() and mimeData(). m_rows and m_positions have to describe the same list, so code that
 * changes one must look after the other.
 */
#include "TavrinUI/Views/MainWindow/SnippetTableModel.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QMimeData>

namespace tavrin {

bool SnippetTableModel::setRows(QList<SnippetRow> rows)
{
    if (rows == m_rows)
        return false;
    // The rows both lists begin and end with stay as they are; the others
    // are told row by row, so that the views keep their selection, their
    // current row and their scroll place. Lists with nothing in common at
    // either end are new lists.
    const qsizetype shorter = std::min(m_rows.size(), rows.size());
    qsizetype first = 0;
    while (first < shorter && m_rows[first] == rows[first])
        ++first;
    qsizetype last = 0;
    // The tail stops at shorter - first so that no row counts for both ends: with A A against A,
    // first is 1 and last stays 0, which leaves one row to remove.
    while (last < shorter - first && m_rows[m_rows.size() - 1 - last] == rows[rows.size() - 1 - last])
        ++last;
    if (first == 0 && last == 0) {
        beginResetModel();
        m_rows = std::move(rows);
        indexPositions();
        endResetModel();
        return true;
    }
    // Old A B C D against new A X D gives first 1, last 1, before 2, after 1 and replaced 1: row 2
    // is removed and row 1 reported as changed.
    const qsizetype before = m_rows.size() - first - last;
    const qsizetype after = rows.size() - first - last;
    const qsizetype replaced = std::min(before, after);
    // The map still holds when neither the row count nor an id in the replaced part changes. The
    // ids are compared before the new list is moved into m_rows, as the old one is gone after
    // that.
    bool idsMoved = before != after;
    for (qsizetype row = first; row < first + replaced && !idsMoved; ++row)
        idsMoved = !(m_rows[row].id == rows[row].id);
    if (after > before) {
        // Both row numbers are inclusive, and Qt requires the list to change between the begin and
        // end calls.
        beginInsertRows({}, int(first + replaced), int(first + after - 1));
        m_rows = std::move(rows);
        endInsertRows();
    } else if (before > after) {
        beginRemoveRows({}, int(first + replaced), int(first + before - 1));
        m_rows = std::move(rows);
        endRemoveRows();
    } else {
        m_rows = std::move(rows);
    }
    if (idsMoved)
        indexPositions();
    // With nothing replaced, first + replaced - 1 would lie before first.
    if (replaced > 0)
        Q_EMIT dataChanged(index(int(first), 0), index(int(first + replaced - 1), columns - 1));
    return true;
}

void SnippetTableModel::indexPositions()
{
    m_positions.clear();
    // try_emplace leaves an id that is already there alone, so of two rows with the same id the
    // upper one is found.
    for (int i = 0; i < m_rows.size(); ++i)
        m_positions.try_emplace(m_rows[i].id, i);
}

std::optional<int> SnippetTableModel::position(const Snippet::ID& id) const
{
    const auto found = m_positions.find(id);
    if (found == m_positions.end())
        return std::nullopt;
    return found->second;
}

int SnippetTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent, which is a cell, answers 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SnippetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant SnippetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SnippetRow& row = m_rows[index.row()];
    switch (index.column()) {
    case Column::abbreviation:
        if (role == Qt::DisplayRole)
            return row.abbreviationWithAliases.value_or(row.abbreviation);
        if (role == Qt::ToolTipRole && row.abbreviationWithAliases)
            return *row.abbreviationWithAliases;
        if (role == Qt::FontRole)
            return ViewStyle::monospaced(12);
        break;
    case Column::expansion:
        if (role == Qt::DisplayRole)
            return row.expansion;
        break;
    case Column::description:
        if (role == Qt::DisplayRole)
            return row.description;
        if (role == Qt::ForegroundRole)
            return ViewStyle::secondary(QApplication::palette());
        break;
    case Column::set:
        if (role == Qt::DisplayRole)
            return row.setName;
        if (role == Qt::ForegroundRole)
            return ViewStyle::secondary(QApplication::palette());
        break;
    case Column::options:
        // The glyphs are given as words for assistive technology; the column has no display text.
        if (role == Qt::AccessibleTextRole) {
            QStringList helps;
            for (OptionGlyph glyph : row.glyphs)
                helps.append(helpOf(glyph));
            return helps.join(QStringLiteral(", "));
        }
        break;
    default: break;
    }
    return {};
}

QVariant SnippetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Column::abbreviation: return QStringLiteral("Abbreviation");
    case Column::expansion: return QStringLiteral("Expansion");
    case Column::description: return QStringLiteral("Description");
    case Column::set: return QStringLiteral("Set");
    case Column::options: return QStringLiteral("Options");
    default: return {};
    }
}

Qt::ItemFlags SnippetTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList SnippetTableModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData* SnippetTableModel::mimeData(const QModelIndexList& indexes) const
{
    // A selected row comes as one index per column. The first usable index decides the drag, so
    // one item is carried however many rows are selected.
    const auto row = std::find_if(indexes.begin(), indexes.end(),
                                  [&](const QModelIndex& index) { return index.isValid() && index.row() < m_rows.size(); });
    if (row == indexes.end())
        return nullptr;
    // The caller takes ownership.
    auto* data = new QMimeData;
    data->setText(SnippetRow::dragPayload(m_rows[row->row()].id));
    return data;
}

Qt::DropActions SnippetTableModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

} // namespace tavrin
