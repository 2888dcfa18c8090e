/*
 * Runs the expansion part of the item form: type bar, insert menu, chip editor, picture section,
 * previews and warnings. Model signals and setItem() lead to refresh(), which takes one copy of
 * the draft and updates each part from it. Typing goes the other way, from the editor's onChange
 * to the model, whose signal comes back to refresh() while the edit is still running;
 * m_isTakingEdit marks that time. New variables and fields go through a request first and reach
 * the text only when their dialog is saved.
 */
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"

#include "Platform/DesktopWorkspace.h"
#include "SnippetModel/Hashing.h"
#include "SnippetModel/Humanized.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/ItemEditor/ChipTextView.h"
#include "TavrinUI/Views/ItemEditor/ContentPreviewBox.h"
#include "TavrinUI/Views/ItemEditor/ExpansionTypeBar.h"
#include "TavrinUI/Views/ItemEditor/FormPreview.h"
#include "TavrinUI/Views/ItemEditor/PictureSection.h"
#include "TavrinUI/Views/ItemEditor/RegexGroupBar.h"
#include "TavrinUI/Views/Widgets/EditorFrame.h"
#include "TavrinUI/Views/Widgets/FieldLabel.h"
#include "TavrinUI/Views/Widgets/FlowLayout.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

// Leaves the parts unfilled: the first refresh() comes from setItem() or from a model signal.
ExpansionSection::ExpansionSection(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_workspace(std::make_shared<DesktopWorkspace>())
    , m_typeBar(new ExpansionTypeBar([this](ExpansionKind kind) { chooseKind(kind); }, this))
    , m_insertButton(new QToolButton(this))
    , m_insertMenu(new QMenu(m_insertButton))
    , m_groupBar(new RegexGroupBar([this](const QString& text) { insert(text); }, this))
    , m_frame(new EditorFrame(this))
    , m_pictureSection(new PictureSection(model, this))
    , m_previewBox(new ContentPreviewBox(this))
    , m_formPreview(new FormPreview(this))
    , m_warningRows(new QVBoxLayout)
    , m_cursorNote(new QWidget(this))
    , m_casePreview(ViewStyle::secondaryText(QString(), 11, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // In a narrow pane the type bar and the Insert button wrap onto rows of
    // their own rather than cutting the title or running off the edge.
    auto* headerRow = new QWidget(this);
    auto* header = new FlowLayout(6, headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new FieldLabel(QStringLiteral("Expansion"), headerRow));
    header->addWidget(m_typeBar);
    m_insertButton->setText(QStringLiteral("{…} Insert"));
    m_insertButton->setFont(ViewStyle::font(12));
    m_insertButton->setToolTip(QStringLiteral("Insert dynamic content at the insertion point"));
    m_insertButton->setAccessibleName(QStringLiteral("Insert"));
    m_insertButton->setPopupMode(QToolButton::InstantPopup);
    m_insertButton->setMenu(m_insertMenu);
    m_insertButton->setFocusPolicy(Qt::StrongFocus);
    buildInsertMenu();
    header->addWidget(m_insertButton);
    layout->addWidget(headerRow);

    layout->addWidget(m_groupBar);

    // Starts with an empty description, so it has no callbacks yet. applyEditor() supplies the
    // real one.
    m_editor = new ChipTextView(ExpansionEditor {}, m_frame);
    m_frame->layout()->addWidget(m_editor);
    m_frame->setFixedHeight(minimumEditorHeight);
    layout->addWidget(m_frame);
    layout->addWidget(m_pictureSection);
    layout->addWidget(m_previewBox);
    // The box is given a plain pointer, and m_workspace is what keeps the object alive. The two
    // have to change together, as in setWorkspace().
    m_previewBox->setWorkspace(m_workspace.get());

    m_warningRows->setContentsMargins(0, 0, 0, 0);
    m_warningRows->setSpacing(4);
    layout->addLayout(m_warningRows);

    auto* cursorRow = new QHBoxLayout(m_cursorNote);
    cursorRow->setContentsMargins(0, 0, 0, 0);
    cursorRow->setSpacing(6);
    cursorRow->addWidget(new Tag(QStringLiteral("$|$"), Tag::Kind::yaml, m_cursorNote));
    QLabel* cursorText = ViewStyle::secondaryText(QString(), 11, m_cursorNote);
    cursorText->setText(QStringLiteral("The cursor chip is saved as this marker. One per item."));
    cursorRow->addWidget(cursorText, 1);
    layout->addWidget(m_cursorNote);
    layout->addWidget(m_casePreview);
    layout->addWidget(m_formPreview);

    for (auto signal : {&AppModel::draftChanged, &AppModel::editingIDChanged, &AppModel::setsChanged,
                        &AppModel::selectedSnippetIDChanged})
        connect(&m_model, signal, this, &ExpansionSection::refresh);
    connect(this, &ExpansionSection::newFieldRequestChanged, this, [this] { showFieldEditor(true); });
    connect(this, &ExpansionSection::fieldRequestChanged, this, [this] { showFieldEditor(false); });
    // Called once, from here: it creates the presenter that variableSheet() reads.
    presentVariableSheets();
}

ExpansionSection::~ExpansionSection() = default;

void ExpansionSection::setWorkspace(std::shared_ptr<Workspace> workspace)
{
    m_workspace = std::move(workspace);
    m_previewBox->setWorkspace(m_workspace.get());
}

void ExpansionSection::setPictureChooser(std::shared_ptr<PictureChooser> chooser)
{
    m_pictureSection->setChooser(std::move(chooser));
}

void ExpansionSection::buildInsertMenu()
{
    // Kept in a member so that refresh() can switch it off once the text has its one cursor.
    m_cursorAction = m_insertMenu->addAction(QStringLiteral("Cursor Position"), this,
                                             [this] { insert(QStringLiteral("$|$")); });
    // A clipboard variable has nothing to set up, so it skips the request and its sheet. It is
    // added to the draft first, as only that yields the reference to insert; if the model refuses,
    // the text stays untouched.
    m_insertMenu->addAction(QStringLiteral("Clipboard"), this, [this] {
        const SnippetVariable clip {m_model.newVariableName(SnippetVariable::chipLabel(QStringLiteral("clipboard"))),
                                    QStringLiteral("clipboard"), {}, {}};
        if (const std::optional<QString> reference = m_model.addVariable(clip))
            insert(*reference);
    });
    m_insertMenu->addAction(QStringLiteral("Date/Time…"), this, [this] {
        requestNewVariable(QStringLiteral("date"),
                           {{QStringLiteral("format"), ParamValue::string(QStringLiteral("%A, %B %e, %Y"))}});
    });
    m_insertMenu->addAction(QStringLiteral("Input Field…"), this, [this] { requestNewField(FormField::Kind::text); });
    m_insertMenu->addAction(QStringLiteral("Pop-up Menu…"), this, [this] { requestNewField(FormField::Kind::choice); });
    // For types whose sheet starts without any parameters.
    const auto addRequest = [this](const QString& title, const QString& type) {
        m_insertMenu->addAction(title, this, [this, type] { requestNewVariable(type); });
    };
    addRequest(QStringLiteral("Insert Abbreviation…"), QStringLiteral("match"));
    addRequest(QStringLiteral("Script…"), QStringLiteral("script"));
    m_insertMenu->addSeparator();
    m_insertMenu->addSection(QStringLiteral("Espanso extras"));
    addRequest(QStringLiteral("Choice Dialog…"), QStringLiteral("choice"));
    addRequest(QStringLiteral("Random Text…"), QStringLiteral("random"));
    addRequest(QStringLiteral("Shell Command…"), QStringLiteral("shell"));
    m_insertMenu->addSeparator();
    m_insertMenu->addAction(QStringLiteral("Global Variables…"), this, [this] { editGlobalVariables(); });
}

void ExpansionSection::setItem(const Snippet& item)
{
    m_item = item;
    refresh();
}

// The model's draft goes first, so that edits not yet saved are seen. Without one, the draft is
// made from the item last set, or is empty before any was set. Callers get their own copy, which
// later edits don't change.
MatchDraft ExpansionSection::draft() const
{
    if (m_model.draft())
        return *m_model.draft();
    return m_item ? MatchDraft::from(*m_item) : MatchDraft();
}

ExpansionKind ExpansionSection::expansionKind() const
{
    return expansionKindOf(draft().expansion);
}

bool ExpansionSection::isReadOnly() const
{
    return m_model.editBlockReason().has_value();
}

void ExpansionSection::refresh()
{
    // One copy serves the whole pass, so the parts agree with each other.
    const MatchDraft current = draft();
    const bool readOnly = isReadOnly();
    const ExpansionKind kind = expansionKindOf(current.expansion);
    const bool isPicture = kind == ExpansionKind::picture;

    m_typeBar->setSelected(kind);
    m_typeBar->setEnabled(!readOnly);
    m_insertButton->setEnabled(!readOnly && !isPicture);
    m_cursorAction->setEnabled(!current.hasCursor());
    // An empty list both clears the group bar and hides it, for plain triggers as well as for
    // pictures.
    const QStringList groups = current.isRegex() && !isPicture ? m_model.draftRegexGroups() : QStringList();
    m_groupBar->setNames(groups);
    m_groupBar->setButtonsDisabled(readOnly);
    m_groupBar->setVisible(!groups.isEmpty());

    m_frame->setVisible(!isPicture);
    m_frame->setReadOnly(readOnly);
    m_pictureSection->setVisible(isPicture);
    m_pictureSection->setEnabled(!readOnly);
    if (isPicture) {
        m_pictureSection->setPath(current.expansion.payload);
        // A hidden editor is no place to insert into.
        m_proxy.textView = nullptr;
    } else if (!m_isTakingEdit) {
        applyEditor();
    } else {
        // Not while the editor is still inside its own edit.
        QTimer::singleShot(0, this, [this] {
            // Checked again, because the type may have become a picture before the event loop got
            // here. applyEditor() would then point the proxy back at a hidden editor.
            if (expansionKind() != ExpansionKind::picture)
                applyEditor();
        });
    }

    const bool hasPreview = kind == ExpansionKind::markdown || kind == ExpansionKind::html;
    // Building the preview text resolves every chip, so that is done only for the two types that
    // show it.
    m_previewBox->showContent(kind, hasPreview ? previewText() : QString());

    refreshWarnings(current);
    m_cursorNote->setVisible(current.hasCursor());
    // Taken from the item last set, not from the draft.
    const std::optional<QString> casePreview = m_item ? m_item->casePreview() : std::nullopt;
    m_casePreview->setText(casePreview.value_or(QString()));
    m_casePreview->setVisible(casePreview.has_value());
    const bool hasForm = !isPicture && !current.fields().isEmpty();
    if (hasForm)
        m_formPreview->setDraft(current);
    m_formPreview->setVisible(hasForm);
}

// Describes the wanted state in full and lets the editor take it over. The callbacks call back
// into this object, and the proxy points to a member of it.
void ExpansionSection::applyEditor()
{
    const MatchDraft current = draft();
    ExpansionEditor description;
    description.text = current.expansion.text();
    description.isShortForm = current.isShortForm();
    description.isMonospaced = current.expansion.kind == Expansion::Kind::markdown
        || current.expansion.kind == Expansion::Kind::html;
    description.isEditable = !isReadOnly();
    description.signature = editorSignature();
    description.style = [this](const ExpansionPiece& piece) { return chipStyle(piece); };
    description.proxy = &m_proxy;
    description.onChange = [this](const QString& text) {
        // setExpansionText() can make the model signal a changed draft, which calls refresh()
        // before this returns. The flag makes refresh() put off applyEditor() until the editor has
        // finished its own edit.
        m_isTakingEdit = true;
        m_model.setExpansionText(text);
        m_isTakingEdit = false;
    };
    description.onChipClick = [this](const ExpansionPiece& piece, const QRectF& anchor) { chipClicked(piece, anchor); };
    // From the event loop: the focus also leaves the editor while the pane
    // around it is being destroyed, which a save would redraw.
    description.onEndEditing = [this] { QTimer::singleShot(0, this, [this] { m_model.saveNow(); }); };
    description.onHeightChange = [this](qreal height) { setEditorHeight(height); };

    // A short form that lost its last field loads again as text, which
    // would put the caret at the start: it stays where it was.
    const bool changesForm = description.isShortForm != m_editorIsShortForm && description.text == m_editor->source();
    const int caret = m_editor->textCursor().position();
    m_editorIsShortForm = description.isShortForm;
    m_editor->apply(std::move(description));
    if (changesForm) {
        QTextCursor cursor = m_editor->textCursor();
        // The document may have become shorter when chips turned into text or back.
        // characterCount() includes the closing paragraph mark, so with a count of 6 the last
        // valid position is 5.
        cursor.setPosition(std::min(caret, m_editor->document()->characterCount() - 1));
        m_editor->setTextCursor(cursor);
    }
}

void ExpansionSection::setEditorHeight(qreal height)
{
    // Keeps the height asked for, while the frame gets it rounded up and held between the two
    // limits: 80.2 counts as 81, so no part of a pixel row is cut off.
    m_editorHeight = height;
    m_frame->setFixedHeight(std::clamp(int(std::ceil(height)), minimumEditorHeight, maximumEditorHeight));
}

// Reuses the rows already there. With three notes and one warning the last two are deleted and the
// first gets the new text; deleting a widget also takes it out of its layout.
void ExpansionSection::refreshWarnings(const MatchDraft& draft)
{
    const QStringList warnings = draft.warnings();
    while (m_warnings.size() > warnings.size())
        delete m_warnings.takeLast();
    while (m_warnings.size() < warnings.size()) {
        auto* note = new Note(this);
        m_warningRows->addWidget(note);
        m_warnings.append(note);
    }
    for (qsizetype i = 0; i < warnings.size(); ++i)
        m_warnings[i]->setContent(warnings[i], QStringLiteral("exclamationmark.triangle"), Tone::orange);
}

// Without a usable editor to insert into, the token goes to the end of the text, straight through
// the model. In the usual case the editor reports the change through onChange, so the model has
// the new text by the time it saves.
void ExpansionSection::insert(const QString& token)
{
    if (!m_proxy.insert(token))
        m_model.setExpansionText(draft().expansion.text() + token);
    m_model.saveNow();
}

// Found through the file of the selected item, not through the set selected in the model, which
// can be a different one. Null when nothing is selected.
const SnippetSet* ExpansionSection::itemSet() const
{
    const std::optional<Snippet::ID>& selected = m_model.selectedSnippetID();
    return selected ? m_model.setContaining(selected->file) : nullptr;
}

QList<SnippetVariable> ExpansionSection::setGlobals() const
{
    const SnippetSet* set = itemSet();
    return set ? set->globalVariableList : QList<SnippetVariable>();
}

// Only proposes a variable: the draft changes when the sheet calls saveVariable(). The missing
// original name is what marks the request as new, and the fresh id tells it from earlier ones.
void ExpansionSection::requestNewVariable(const QString& type, const QList<ParamEntry>& params)
{
    const QString name = m_model.newVariableName(SnippetVariable::chipLabel(type));
    setVariableRequest(VariableRequest {QUuid::createUuid(), SnippetVariable {name, type, params, {}}, std::nullopt});
}

void ExpansionSection::requestNewField(FormField::Kind kind)
{
    const MatchDraft current = draft();
    FormField field;
    field.name = current.unusedName(QStringLiteral("field"), {});
    // Fields of a short form start without a label, and the chip then makes its title from the
    // name.
    field.label = current.isShortForm() ? std::nullopt : std::optional(humanized(field.name));
    field.kind = kind;
    setNewFieldRequest(FieldRequest {QUuid::createUuid(), field, std::nullopt, QRectF()});
}

void ExpansionSection::openField(const QString& name, const QRectF& anchor)
{
    const std::optional<FormField> field = draft().field(name);
    // The field may be gone from the draft by now, and then there is nothing to edit.
    if (!field)
        return;
    setFieldRequest(FieldRequest {QUuid::createUuid(), *field, name, anchor});
}

void ExpansionSection::chooseKind(ExpansionKind kind)
{
    // Asks only when a switch to a picture would put text aside. All other changes of type take
    // effect at once.
    if (kind != ExpansionKind::picture || !m_model.draftHasTextContent()) {
        m_model.setExpansionKind(kind);
        return;
    }
    // One question at a time: choosing again while it is open doesn't stack a second one.
    if (m_confirmation)
        return;
    m_confirmation = new QMessageBox(QMessageBox::Question, QStringLiteral("Tavrin"),
                                     QStringLiteral("Switch this item to a picture?"), QMessageBox::NoButton, this);
    m_confirmation->setInformativeText(
        QStringLiteral("A picture item has no text. The text and its dynamic content are put aside and come back if "
                       "you switch the type back before selecting another item. Undo also restores them."));
    QPushButton* switchButton = m_confirmation->addButton(QStringLiteral("Switch to Picture"), QMessageBox::AcceptRole);
    QPushButton* cancel = m_confirmation->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return takes the switch, Escape counts as Cancel.
    m_confirmation->setDefaultButton(switchButton);
    m_confirmation->setEscapeButton(cancel);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_confirmation, &QMessageBox::buttonClicked, this, [this, switchButton](QAbstractButton* chosen) {
        // Asked no more, whichever was chosen.
        m_confirmation = nullptr;
        if (chosen == switchButton)
            m_model.setExpansionKind(ExpansionKind::picture);
    });
    m_confirmation->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the type stays as it is until buttonClicked brings the answer.
    m_confirmation->open();
}

QMessageBox* ExpansionSection::pictureConfirmation() const
{
    return m_confirmation;
}

void ExpansionSection::editGlobalVariables()
{
    if (const SnippetSet* set = itemSet())
        m_model.showSetInfo(set->id);
}

// Globals count as taken too: chipStyle() looks at the item's own variables first, so an equal
// name would hide the global.
QSet<QString> ExpansionSection::takenVariableNames() const
{
    QSet<QString> names;
    for (const SnippetVariable& variable : draft().variables)
        names.insert(variable.name);
    for (const SnippetVariable& variable : setGlobals())
        names.insert(variable.name);
    return names;
}

bool ExpansionSection::supportsSeveralChoices() const
{
    const std::optional<EngineVersion>& version = m_model.engineVersion();
    // An unknown version counts as new enough.
    return !version || version->isAtLeast240();
}

// Returns the message for the sheet to show, or nothing on success. An existing variable is
// replaced under its original name, which lets the sheet rename it.
std::optional<QString> ExpansionSection::saveVariable(const SnippetVariable& variable, const VariableRequest& request)
{
    if (request.originalName) {
        m_model.replaceVariable(*request.originalName, variable);
        return std::nullopt;
    }
    const std::optional<QString> reference = m_model.addVariable(variable);
    if (!reference)
        return QStringLiteral("This item can't be changed.");
    // Comes after addVariable(), so the variable is already in the draft when the editor looks up
    // the style of its new chip. A replaced variable has its reference in the text already and
    // inserts nothing.
    insert(*reference);
    return std::nullopt;
}

void ExpansionSection::removeVariable(const VariableRequest& request)
{
    if (request.originalName)
        m_model.removeVariable(*request.originalName);
}

void ExpansionSection::addNewField(const FormField& field)
{
    // The model returns no reference when it doesn't add the field, and the text is then left
    // alone.
    if (const std::optional<QString> reference = m_model.addField(field))
        insert(*reference);
}

void ExpansionSection::saveField(const FormField& field, const FieldRequest& request)
{
    if (request.originalName)
        m_model.replaceField(*request.originalName, field);
}

void ExpansionSection::removeField(const FieldRequest& request)
{
    // Asked again here, since the item may have become read-only while the editor was open.
    if (!isReadOnly() && request.originalName)
        m_model.removeField(*request.originalName);
}

// Must cover everything chipStyle() draws on, since chips are rebuilt only for a new value.
// Whatever is added to the styles has to be hashed here as well.
int ExpansionSection::editorSignature() const
{
    const MatchDraft current = draft();
    size_t seed = 0;
    hashList(seed, current.variables);
    hashList(seed, current.formFields);
    hashList(seed, setGlobals());
    hashTexts(seed, m_model.draftRegexGroups());
    const QDateTime now = m_model.clock().now().toTimeZone(m_model.clock().timeZone());
    // The start of the day gives the same number from morning to night, so chips aren't rebuilt by
    // each refresh. The first update after midnight gets a new number and redraws the date chips.
    hashValue(seed, now.date().startOfDay(m_model.clock().timeZone()).toMSecsSinceEpoch());
    // Folds the upper half into the lower, so that it isn't simply lost in the int: 0x100000002
    // has the halves 1 and 2 and gives 3.
    return int(seed ^ (seed >> 32));
}

// The value is stored before the signal, because the slots take no argument and read the member.
// Clearing emits too, which is how the presenter learns that a request is over.
void ExpansionSection::setVariableRequest(std::optional<VariableRequest> request)
{
    m_variableRequest = std::move(request);
    Q_EMIT variableRequestChanged();
}

void ExpansionSection::setFieldRequest(std::optional<FieldRequest> request)
{
    m_fieldRequest = std::move(request);
    Q_EMIT fieldRequestChanged();
}

// Kept apart from m_fieldRequest, so that showFieldEditor() can tell from the signal alone whether
// to add a field or change one.
void ExpansionSection::setNewFieldRequest(std::optional<FieldRequest> request)
{
    m_newFieldRequest = std::move(request);
    Q_EMIT newFieldRequestChanged();
}

} // namespace tavrin
