#include "TavrinUI/Views/MainWindow/SnippetTableModel.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QMimeData>

namespace tavrin {

bool SnippetTableModel::setRows(QList<SnippetRow> rows)
{
    if (rows == m_rows)
        return false;
    beginResetModel();
    m_rows = std::move(rows);
    m_positions.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_positions.try_emplace(m_rows[i].id, i);
    endResetModel();
    return true;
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
    const auto row = std::find_if(indexes.begin(), indexes.end(),
                                  [&](const QModelIndex& index) { return index.isValid() && index.row() < m_rows.size(); });
    if (row == indexes.end())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(SnippetRow::dragPayload(m_rows[row->row()].id));
    return data;
}

Qt::DropActions SnippetTableModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

} // namespace tavrin
