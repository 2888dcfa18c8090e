/*
 * Asks before the model's selected item is deleted. The wording is read once, in the constructor,
 * while deleteSelectedItem() acts on the selection at the time of the click, so the selection has
 * to stay put while the box is open.
 */
#include "TavrinUI/Views/ItemDeletionConfirmation.h"

#include "TavrinUI/AppModel.h"

#include <QPushButton>

namespace tavrin {

ItemDeletionConfirmation::ItemDeletionConfirmation(AppModel& model, QWidget* parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrin"), titleFor(model), QMessageBox::NoButton, parent)
{
    setInformativeText(messageFor(model));
    // A trigger such as "<b>" is shown as typed, not taken as markup.
    setTextFormat(Qt::PlainText);
    QPushButton* remove = addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    m_delete = remove;
    m_cancel = cancel;
    // Return chooses Delete and Escape chooses Cancel.
    setDefaultButton(remove);
    setEscapeButton(cancel);
    connect(this, &QMessageBox::buttonClicked, this, [&model, remove](QAbstractButton* chosen) {
        if (chosen == remove)
            model.deleteSelectedItem();
    });
}

QString ItemDeletionConfirmation::titleFor(const AppModel& model)
{
    // Without a selected item the quotes stay empty.
    const std::optional<Snippet> item = model.snippet(model.selectedSnippetID());
    return QStringLiteral("Delete \u201c") + (item ? item->displayTrigger() : QString()) + QStringLiteral("\u201d?");
}

QString ItemDeletionConfirmation::messageFor(const AppModel& model)
{
    const std::optional<Snippet> item = model.snippet(model.selectedSnippetID());
    return QStringLiteral("The item is removed from ") + (item ? item->id.file : QStringLiteral("its file")) +
           QStringLiteral(". You can undo this.");
}

} // namespace tavrin
