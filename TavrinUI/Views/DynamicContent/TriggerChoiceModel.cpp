/*
 * Keeps the full list of choices untouched and shows a part of it through a list of indexes, so
 * that a search rebuilds only the indexes. A view's row number goes through that list to reach its
 * choice, and the lower-case keys are matched by the choice's own index, not by the row. A new
 * search resets the model, after which earlier row numbers no longer hold.
 */
#include "TavrinUI/Views/DynamicContent/TriggerChoiceModel.h"

#include "SnippetModel/UnicodeText.h"

namespace tavrin {

TriggerChoiceModel::TriggerChoiceModel(QList<TriggerChoice> choices, QObject* parent)
    : QAbstractListModel(parent)
    , m_choices(std::move(choices))
{
    m_keys.reserve(m_choices.size());
    m_shown.reserve(m_choices.size());
    for (qsizetype index = 0; index < m_choices.size(); ++index) {
        const TriggerChoice& choice = m_choices[index];
        m_keys.append({UnicodeText::lowercased(choice.trigger), UnicodeText::lowercased(choice.detail)});
        m_shown.append(index);
    }
}

void TriggerChoiceModel::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    m_search = search;
    const QString wanted = UnicodeText::lowercased(search);
    beginResetModel();
    m_shown.clear();
    for (qsizetype index = 0; index < m_choices.size(); ++index) {
        const auto& [trigger, detail] = m_keys[index];
        // An empty search shows every choice. The loop keeps the rows in the order of the choices.
        if (wanted.isEmpty() || trigger.contains(wanted) || detail.contains(wanted))
            m_shown.append(index);
    }
    endResetModel();
}

int TriggerChoiceModel::firstRow(const QString& trigger) const
{
    for (qsizetype row = 0; row < m_shown.size(); ++row) {
        // Unlike the search, this comparison heeds letter case.
        if (m_choices[m_shown[row]].trigger == trigger)
            return int(row);
    }
    return -1;
}

int TriggerChoiceModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant TriggerChoiceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const TriggerChoice& choice = shownChoice(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return choice.trigger;
    case Qt::AccessibleTextRole:
        return choice.trigger + QStringLiteral(", ") + choice.detail + QStringLiteral(", ") + choice.setName;
    case detailRole:
        return choice.detail;
    case setNameRole:
        return choice.setName;
    default:
        return {};
    }
}

} // namespace tavrin
