#pragma once

#include "SnippetModel/UsageRow.h"

#include <QAbstractTableModel>

namespace tavrin {

// The rows of the Statistics window's trigger table: trigger, set, what the
// set counts as, count and share. Qt's table asks only for the rows it shows.
class StatisticsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { trigger, set, countedAs, count, share, columnCount_ };
    enum Role {
        isSecondaryRole = Qt::UserRole + 1, // text drawn in the secondary colour
        shareRole,                          // the row's part of all uses
        lengthRole,                         // its bar's length against the most used row
        barToneRole,                        // BarTone
    };
    enum class BarTone { accent, orange, grey };

    using QAbstractTableModel::QAbstractTableModel;

    // The rows listed, the period's total and the most used row's count.
    void setRows(QList<UsageRow> rows, qint64 total, qint64 largestCount);
    const QList<UsageRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    double shareOf(const UsageRow& row) const;

    QList<UsageRow> m_rows;
    qint64 m_total = 0;
    qint64 m_largestCount = 1;
};

} // namespace tavrin
