#pragma once

#include "TavrinUI/SnippetRow.h"

#include <QAbstractTableModel>
#include <optional>
#include <unordered_map>

namespace tavrin {

// The rows of the item table as Qt's item views read them: five columns,
// Abbreviation, Expansion, Description, Set (the name of the item's set,
// which the table shows while searching) and Options, one row per SnippetRow.
class SnippetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { abbreviation, expansion, description, set, options };
    static constexpr int columns = 5;

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the rows when they differ from the ones shown, and says
    // whether they did: equal rows leave the views as they are, and rows
    // kept at either end are kept with their selection.
    bool setRows(QList<SnippetRow> rows);
    const QList<SnippetRow>& rows() const { return m_rows; }
    // The first row of the item, if it is listed.
    std::optional<int> position(const Snippet::ID& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows are dragged out as the drag text of their item, to be moved or
    // copied into a set.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    // Where each item's first row stands.
    void indexPositions();

    QList<SnippetRow> m_rows;
    std::unordered_map<Snippet::ID, int> m_positions;
};

} // namespace tavrin
