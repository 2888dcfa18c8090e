/*
 * Keeps three things in step: the search text, the filtered list and the trigger held in
 * m_trigger. A row picked in the list goes through chooseRow, which stores the trigger, updates
 * the display and then calls the callback. A new search or a trigger from outside only updates the
 * display. Since both paths move the list's selection, m_isSelecting marks the moves made by the
 * code, so that they are not taken for a choice.
 */
#include "TavrinUI/Views/DynamicContent/AbbreviationChooser.h"

#include "TavrinUI/Views/DynamicContent/SheetField.h"
#include "TavrinUI/Views/DynamicContent/TriggerChoiceDelegate.h"
#include "TavrinUI/Views/DynamicContent/TriggerChoiceModel.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace tavrin {

AbbreviationChooser::AbbreviationChooser(QList<TriggerChoice> choices, QString trigger, Choose choose, QWidget* parent)
    : QWidget(parent)
    , m_choices(new TriggerChoiceModel(std::move(choices), this))
    , m_trigger(std::move(trigger))
    , m_choose(std::move(choose))
    , m_searchField(new QLineEdit(this))
    , m_list(new QListView(this))
    , m_note(ViewStyle::secondaryText(QString(), 11, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(6);
    m_searchField->setPlaceholderText(QStringLiteral("Search abbreviations"));
    m_searchField->setAccessibleName(QStringLiteral("Search abbreviations"));
    m_searchField->setClearButtonEnabled(true);
    connect(m_searchField, &QLineEdit::textChanged, this, &AbbreviationChooser::setSearch);
    m_searchField->installEventFilter(this);
    columnLayout->addWidget(m_searchField);

    m_list->setModel(m_choices);
    m_list->setItemDelegate(new TriggerChoiceDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(false);
    m_list->setFixedHeight(listHeight);
    m_list->setAccessibleName(QStringLiteral("Abbreviations"));
    // The connection has to follow setModel, which gives the list a new selection model.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_isSelecting && current.isValid())
            chooseRow(current.row());
    });
    columnLayout->addWidget(m_list);

    columnLayout->addWidget(m_note);

    layout->addWidget(new SheetField(QStringLiteral("Abbreviation to insert"), QStringLiteral("trigger"), column, this));
    showTrigger();
}

const QString& AbbreviationChooser::search() const
{
    return m_choices->search();
}

void AbbreviationChooser::setSearch(const QString& search)
{
    if (m_searchField->text() != search)
        m_searchField->setText(search); // comes back here through textChanged
    // Setting "ab" from outside changes the field, whose signal enters here again and applies the
    // search. Back in the outer call the model already holds "ab", so the work is not done twice.
    if (search == m_choices->search())
        return;
    // Filtering can move the list's current row, which would otherwise choose an abbreviation
    // while the user is only typing. showTrigger clears the flag itself, so it comes after this
    // block and not inside it.
    m_isSelecting = true;
    m_choices->setSearch(search);
    m_isSelecting = false;
    showTrigger();
}

void AbbreviationChooser::setTrigger(const QString& trigger)
{
    if (trigger == m_trigger)
        return;
    // The callback is not called, as the value came from outside.
    m_trigger = trigger;
    showTrigger();
}

QList<TriggerChoice> AbbreviationChooser::shownChoices() const
{
    QList<TriggerChoice> shown;
    for (int row = 0; row < m_choices->rowCount(); ++row)
        shown.append(m_choices->shownChoice(row));
    return shown;
}

int AbbreviationChooser::selectedRow() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void AbbreviationChooser::chooseRow(int row)
{
    if (row < 0 || row >= m_choices->rowCount())
        return;
    const QString trigger = m_choices->shownChoice(row).trigger;
    m_trigger = trigger;
    showTrigger();
    // Called last, when the trigger and the selection are already in place; a setTrigger from the
    // callback with the same trigger returns at once.
    if (m_choose)
        m_choose(trigger);
}

bool AbbreviationChooser::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, which is valid for key events only.
    if (watched != m_searchField || event->type() != QEvent::KeyPress
        || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down)
        return QWidget::eventFilter(watched, event);
    m_list->setFocus(Qt::TabFocusReason);
    // With a row already selected, Down only moves the focus. With an empty list, the range check
    // in chooseRow makes this do nothing.
    if (selectedRow() < 0)
        chooseRow(0);
    return true;
}

void AbbreviationChooser::showTrigger()
{
    m_isSelecting = true;
    const int row = m_choices->firstRow(m_trigger);
    QItemSelectionModel* selection = m_list->selectionModel();
    if (row < 0) {
        // The trigger is filtered out but stays in m_trigger, so a wider search selects its row
        // again. clear also drops the current index, so a later click on any row counts as a
        // change.
        selection->clear();
    } else {
        const QModelIndex index = m_choices->index(row);
        // The current index and the selection are separate in Qt, so both must match before the
        // update can be skipped.
        if (selectedRow() != row || selection->currentIndex() != index)
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_list->scrollTo(index);
    }
    m_isSelecting = false;
    m_note->setText(QStringLiteral("Inserts the expansion of ") + m_trigger + QStringLiteral("."));
    m_note->setVisible(!m_trigger.isEmpty());
}

} // namespace tavrin
