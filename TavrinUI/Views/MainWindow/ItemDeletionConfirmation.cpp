/*
 * Builds the question's texts from the model's current selection when the box is made, and asks
 * the model to delete once the Delete button is clicked. The deletion names no item of its own, so
 * the selection has to stay the same while the question is open.
 */
#include "TavrinUI/Views/MainWindow/ItemDeletionConfirmation.h"

#include "TavrinUI/AppModel.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace tavrin {

ItemDeletionConfirmation::ItemDeletionConfirmation(AppModel& model, QWidget* parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrin"), titleFor(model), QMessageBox::NoButton, parent)
{
    setInformativeText(messageFor(model));
    // A trigger or path may contain text that looks like markup, such as "<b>"; plain text shows
    // it literally instead of letting the box detect rich text.
    setTextFormat(Qt::PlainText);
    QPushButton* remove = addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    m_delete = remove;
    m_cancel = cancel;
    setDefaultButton(remove);
    setEscapeButton(cancel);
    // Wide enough that the file's path stays on one line.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addItem(new QSpacerItem(360, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    // The model is held by reference and must outlive the box.
    connect(this, &QMessageBox::buttonClicked, this, [&model, remove](QAbstractButton* chosen) {
        if (chosen == remove)
            model.deleteSelectedItem();
    });
}

QString ItemDeletionConfirmation::titleFor(const AppModel& model)
{
    // With nothing selected the name is left empty, giving "Delete “”?".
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
