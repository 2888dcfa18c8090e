#pragma once

#include "TavrinUI/TriggerChoice.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListView;

namespace tavrin {

class TriggerChoiceModel;

// The editor of a "match" variable: a search field over the abbreviations
// it can insert, the list of those that match, and what the chosen one
// does. Choosing a row hands its trigger to `choose`; the row of the
// variable's trigger shows as selected while the search shows it.
class AbbreviationChooser : public QWidget {
    Q_OBJECT

public:
    using Choose = std::function<void(const QString&)>;

    static constexpr int listHeight = 170;

    AbbreviationChooser(QList<TriggerChoice> choices, QString trigger, Choose choose, QWidget* parent = nullptr);

    const QString& search() const;
    void setSearch(const QString& search);
    const QString& trigger() const { return m_trigger; }
    // The trigger as the variable now holds it, from outside.
    void setTrigger(const QString& trigger);
    QList<TriggerChoice> shownChoices() const;
    // The selected row, -1 for none.
    int selectedRow() const;
    // What choosing a row does, as a click would.
    void chooseRow(int row);

    QLineEdit* searchField() const { return m_searchField; }
    QListView* list() const { return m_list; }
    QLabel* note() const { return m_note; }

protected:
    // Down in the search field goes on to the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTrigger();

    TriggerChoiceModel* m_choices;
    QString m_trigger;
    Choose m_choose;
    bool m_isSelecting = false;
    QLineEdit* m_searchField;
    QListView* m_list;
    QLabel* m_note;
};

} // namespace tavrin
