/*
 * Keeps a copy of the first parsed rows and answers a view's questions about them by column and
 * role. The content changes only through setRows, which resets attached views. The rows beyond the
 * limit are not kept here, so the caller has to report how many there are.
 */
#include "TavrinUI/Views/Transfer/ImportPreviewModel.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>

namespace tavrin {

namespace {

// The values are the column numbers, and the last one is their count. ImportSheet sizes the
// columns by these numbers, so a new order must be matched there.
enum Column { abbreviation, expansion, description, columnCount };

} // namespace

ImportPreviewModel::ImportPreviewModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ImportPreviewModel::setRows(const QList<SnippetImport::Row>& rows)
{
    beginResetModel();
    // mid stops at the end of the list: 250 rows give 200, 3 rows give 3.
    m_rows = rows.mid(0, shownRows);
    endResetModel();
}

QString ImportPreviewModel::oneLine(const QString& text)
{
    QString line = text;
    // Pairs go first, or a carriage return would stay before the sign: "a\r\nb" becomes "a ⏎ b".
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(u'\n', QStringLiteral(" \u23CE "));
    return line;
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    // A tree view also asks for the children of a row; 0 keeps the table flat.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Column::columnCount;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SnippetImport::Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    // The tooltip repeats the text so that an elided cell can be read.
    case Qt::ToolTipRole:
        switch (index.column()) {
        case abbreviation: return oneLine(row.abbreviation);
        case expansion: return oneLine(row.expansion);
        case description: return row.description;
        }
        return {};
    case Qt::FontRole:
        return index.column() == abbreviation ? ViewStyle::monospaced(12) : ViewStyle::font(12);
    case Qt::ForegroundRole:
        if (index.column() == description)
            return ViewStyle::secondary(QApplication::palette());
        return {};
    }
    return {};
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        switch (section) {
        case abbreviation: return QStringLiteral("Abbreviation");
        case expansion: return QStringLiteral("Expansion");
        case description: return QStringLiteral("Description");
        }
        return {};
    case Qt::FontRole: return ViewStyle::font(11, QFont::DemiBold);
    case Qt::ForegroundRole: return ViewStyle::secondary(QApplication::palette());
    }
    return {};
}

} // namespace tavrin
