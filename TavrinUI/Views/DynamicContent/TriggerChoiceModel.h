#pragma once

#include "TavrinUI/TriggerChoice.h"

#include <QAbstractListModel>
#include <QList>
#include <utility>

namespace tavrin {

// The abbreviations a "match" variable can insert, as the rows of a list,
// narrowed by a search text: a row is shown when its trigger or detail
// holds the text, letter case aside. The set's name is not searched.
class TriggerChoiceModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { detailRole = Qt::UserRole + 1, setNameRole };

    explicit TriggerChoiceModel(QList<TriggerChoice> choices, QObject* parent = nullptr);

    const QString& search() const { return m_search; }
    void setSearch(const QString& search);
    const TriggerChoice& shownChoice(int row) const { return m_choices[m_shown[row]]; }
    // The first shown row of that trigger, or -1.
    int firstRow(const QString& trigger) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<TriggerChoice> m_choices;
    // Each choice's trigger and detail in lower case, made once.
    QList<std::pair<QString, QString>> m_keys;
    QList<qsizetype> m_shown;
    QString m_search;
};

} // namespace tavrin
