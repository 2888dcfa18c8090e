#pragma once

#include "SnippetModel/SnippetImport.h"

#include <QAbstractTableModel>

namespace tavrin {

// The first rows of an import as the import sheet's preview lists them:
// abbreviation, expansion (its line feeds shown as " ⏎ ") and description,
// one line each.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr qsizetype shownRows = 200;

    explicit ImportPreviewModel(QObject* parent = nullptr);

    // Shows the first rows of the parse, all of them when there are fewer.
    void setRows(const QList<SnippetImport::Row>& rows);

    // An expansion on one line.
    static QString oneLine(const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<SnippetImport::Row> m_rows;
};

} // namespace tavrin
