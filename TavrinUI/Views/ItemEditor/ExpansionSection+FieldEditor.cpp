/*
 * Shows the dialog that edits one form field, either a new one or the one behind a clicked chip.
 * Setting a request emits a signal that leads to showFieldEditor(); the dialog answers through its
 * save and remove callbacks, and closing it clears the request.
 */
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"

#include "TavrinUI/Views/DynamicContent/FieldEditor.h"
#include "TavrinUI/Views/ItemEditor/ChipTextView.h"

#include <QLineEdit>
#include <QScreen>

namespace tavrin {

FieldEditor* ExpansionSection::fieldEditor() const
{
    return m_fieldEditor;
}

void ExpansionSection::showFieldEditor(bool isNewField)
{
    // A copy, since the callbacks below may run after the member has been replaced or cleared.
    const std::optional<FieldRequest> request = isNewField ? m_newFieldRequest : m_fieldRequest;
    // Clearing a request emits the same signal, so the call that follows a closed dialog ends
    // here.
    if (!request)
        return;
    if (m_fieldEditor)
        m_fieldEditor->close();

    const QStringList names = draft().fieldNames();
    FieldEditor::Save save = [this, request, isNewField](const FormField& field) {
        if (isNewField)
            addNewField(field);
        else
            saveField(field, *request);
    };
    FieldEditor::Remove remove;
    if (!isNewField && !isReadOnly())
        remove = [this, request] { removeField(*request); };
    auto* editor = new FieldEditor(*request, QSet<QString>(names.begin(), names.end()), supportsSeveralChoices(),
                                   std::move(save), std::move(remove), this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // However it closes, the request it answered is done with.
    connect(editor, &QDialog::finished, this, [this, isNewField, id = request->id] {
        const std::optional<FieldRequest>& open = isNewField ? m_newFieldRequest : m_fieldRequest;
        // Closing an old editor to make room for a new one also lands here. The ids differ then,
        // and the newer request survives.
        if (open && open->id == id) {
            if (isNewField)
                setNewFieldRequest(std::nullopt);
            else
                setFieldRequest(std::nullopt);
        }
    });
    m_fieldEditor = editor;

    if (isNewField) {
        // A new field has no chip to be placed beside, so it gets a window-modal sheet instead of
        // a popup.
        editor->setWindowFlags(Qt::Sheet | Qt::Dialog);
        editor->setWindowModality(Qt::WindowModal);
        editor->open();
        return;
    }
    editor->setWindowFlags(Qt::Popup);
    editor->adjustSize();
    QPoint place = m_editor->viewport()->mapToGlobal(request->anchor.bottomLeft().toPoint());
    if (const QScreen* screen = m_editor->screen()) {
        const QRect room = screen->availableGeometry();
        // Keeps the popup on the screen: with room from 0 to 1919 and a width of 400, an x of 1800
        // becomes 1519. The inner max() covers an editor wider than the screen, as std::clamp
        // needs its lower bound not to exceed the upper.
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - editor->width())));
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() - editor->height())));
    }
    editor->move(place);
    editor->show();
    editor->activateWindow();
    editor->nameField()->setFocus();
}

} // namespace tavrin
