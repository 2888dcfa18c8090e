/*
 * Switches between a read-only view of an item's YAML and an editor for it. Whether m_yamlDraft
 * holds a value decides which page shows; the draft, the refusal and the conflict flag are the
 * state, and refresh() derives the widgets from them. beginEdit() takes a copy of the item into
 * m_begun, which save() and keepMine() send to the model along with the typed text. Both pass the
 * model's answer to finish(), which either ends the edit or keeps it open with the reason shown.
 */
#include "TavrinUI/Views/ItemEditor/YAMLTab.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/ItemEditor/ConflictBanner.h"
#include "TavrinUI/Views/ItemEditor/YAMLEditor.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrin {

YAMLTab::YAMLTab(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_pages(new QStackedWidget(this))
    , m_readOnly(new QWidget)
    , m_source(new YAMLEditor)
    , m_edit(new QPushButton(QStringLiteral("Edit as YAML")))
    , m_editing(new QWidget)
    , m_banner(new ConflictBanner([this] { keepMine(); }, [this] { loadFromDisk(); }))
    , m_editor(new YAMLEditor)
    , m_error(new Note)
    , m_cancel(new QPushButton(QStringLiteral("Cancel")))
    , m_save(new QPushButton(QStringLiteral("Save")))
{
    m_source->setReadOnly(true);
    // Set after setReadOnly(), which replaces the interaction flags and would drop selecting by
    // keyboard.
    m_source->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_source->setAccessibleName(QStringLiteral("Item YAML"));
    auto* readOnlyButtons = new QHBoxLayout;
    readOnlyButtons->addStretch(1);
    readOnlyButtons->addWidget(m_edit);
    auto* readOnly = new QVBoxLayout(m_readOnly);
    readOnly->setContentsMargins(0, 0, 0, 0);
    readOnly->setSpacing(8);
    readOnly->addWidget(m_source, 1);
    readOnly->addLayout(readOnlyButtons);

    auto* hint = new QLabel(QStringLiteral("The YAML is checked before it is saved."));
    hint->setFont(ViewStyle::font(11));
    hint->setWordWrap(true);
    ViewStyle::makeSecondary(*hint);
    m_save->setShortcut(QKeySequence::Save);
    m_error->hide();
    m_banner->hide();
    auto* editingButtons = new QHBoxLayout;
    editingButtons->addWidget(hint, 1);
    editingButtons->addWidget(m_cancel);
    editingButtons->addWidget(m_save);
    auto* editing = new QVBoxLayout(m_editing);
    editing->setContentsMargins(0, 0, 0, 0);
    editing->setSpacing(8);
    editing->addWidget(m_banner);
    editing->addWidget(m_editor, 1);
    editing->addWidget(m_error);
    editing->addLayout(editingButtons);

    m_pages->addWidget(m_readOnly);
    m_pages->addWidget(m_editing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    connect(m_edit, &QPushButton::clicked, this, &YAMLTab::beginEdit);
    connect(m_cancel, &QPushButton::clicked, this, &YAMLTab::cancelEdit);
    connect(m_save, &QPushButton::clicked, this, &YAMLTab::save);
    // Without a draft, changes to the editor's text are ignored. With one, refresh() offers the
    // editor the text it already has, which showText() skips, so the signal does not come round
    // again.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_yamlDraft) {
            m_yamlDraft = m_editor->text();
            refresh();
        }
    });
    // These signals only refresh: an open draft survives them, while the Edit button and the Save
    // button are judged afresh.
    for (auto signal : {&AppModel::setsChanged, &AppModel::selectedSnippetIDChanged, &AppModel::editingIDChanged})
        connect(&m_model, signal, this, &YAMLTab::refresh);
    refresh();
}

// Leaves an open draft and m_begun alone; ending the edit takes a call to reset().
void YAMLTab::setItem(const Snippet& item)
{
    m_item = item;
    refresh();
}

void YAMLTab::reset()
{
    m_begun.reset();
    m_yamlDraft.reset();
    m_yamlError.reset();
    m_isInConflict = false;
    refresh();
}

void YAMLTab::beginEdit()
{
    if (!m_model.canEditSelectedItemYAML())
        return;
    // Saving comes before the item is read, so that the draft starts from lines that include the
    // pending form edits.
    m_model.saveNow();
    const std::optional<Snippet> current = m_model.snippet(m_model.selectedSnippetID());
    // Falls back on the item last given to setItem() when the model has none for the selection;
    // with neither, no edit begins.
    m_begun = current ? current : m_item;
    if (!m_begun)
        return;
    m_yamlDraft = m_begun->source;
    m_editor->showText(*m_yamlDraft);
    refresh();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void YAMLTab::cancelEdit()
{
    reset();
}

void YAMLTab::save()
{
    // The shortcut reaches a disabled button too.
    if (!m_yamlDraft || !m_begun || !m_save->isEnabled())
        return;
    // Copies: the write may change the selection, which resets the tab.
    const QString typed = *m_yamlDraft;
    const Snippet begun = *m_begun;
    finish(m_model.replaceSelectedItemYAML(typed, begun));
}

void YAMLTab::keepMine()
{
    // Answers only a conflict that is still open. The typed text goes out with the same m_begun
    // that the refused save used.
    if (!m_yamlDraft || !m_begun || !m_isInConflict)
        return;
    const QString typed = *m_yamlDraft;
    const Snippet begun = *m_begun;
    finish(m_model.keepMyItemYAML(typed, begun));
}

void YAMLTab::loadFromDisk()
{
    if (!m_begun || !m_isInConflict)
        return;
    // Copied first because reset() clears m_begun. The edit is closed before the model is called,
    // so whatever that call signals finds no draft.
    const Snippet begun = *m_begun;
    reset();
    m_model.takeTheirItemYAML(begun);
}

// No refusal means the write went through. On a refusal the draft stays, so the user can go on
// from the text as typed.
void YAMLTab::finish(const std::optional<EditError>& refusal)
{
    // A write that moved the selection has ended the edit already.
    if (!refusal || !m_yamlDraft) {
        reset();
        return;
    }
    // Another program's change is answered with the banner; a refusal of
    // the text itself stays under the editor.
    if (refusal->kind() == EditError::Kind::changedOnDisk) {
        m_isInConflict = true;
        m_yamlError.reset();
    } else {
        // The conflict flag is not cleared here: if Keep Mine is refused for its text, banner and
        // message show together.
        m_yamlError = refusal->message();
    }
    refresh();
}

void YAMLTab::refresh()
{
    const QString source = m_item ? m_item->source : QString();
    // The notice goes to the read-only view alone; source itself stays empty for the comparison
    // with the draft below.
    m_source->showText(source.isEmpty() ? QStringLiteral("The lines of this item could not be determined.") : source);
    const bool canEdit = m_model.canEditSelectedItemYAML();
    m_edit->setEnabled(canEdit);
    m_edit->setToolTip(canEdit ? QStringLiteral("Change anything the form can't")
                               : QStringLiteral("This item can't be changed"));

    // Tests whether there is a draft, not whether it has text: an editor emptied by the user is
    // still an open edit.
    m_pages->setCurrentWidget(m_yamlDraft ? m_editing : m_readOnly);
    if (!m_yamlDraft)
        return;
    m_editor->showText(*m_yamlDraft);
    // Compared with the item as shown now, not with m_begun, so Save can turn on or off when
    // setItem() brings other lines.
    m_save->setEnabled(!UnicodeText::canonicallyEqual(*m_yamlDraft, source));
    m_error->setContent(m_yamlError.value_or(QString()), QStringLiteral("exclamationmark.circle"), Tone::red);
    m_error->setVisible(m_yamlError.has_value());
    m_banner->setVisible(m_isInConflict);
}

} // namespace tavrin
