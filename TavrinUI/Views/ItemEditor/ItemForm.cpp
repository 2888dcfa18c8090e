/*
 * Lays out the fields that edit one snippet and keeps them in step with the model in both
 * directions. A user's edit goes from a widget's handler into the model, and the model's signals
 * bring refresh() back to redraw the fields from the draft and the trigger form. This does not
 * feed itself, because the handlers connected here listen to signals that a user's action raises,
 * while refresh() sets the widgets from code. The build methods run once in the constructor, and
 * refresh() does nothing until setItem() has supplied an item.
 */
#include "TavrinUI/Views/ItemEditor/ItemForm.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/ItemEditor/ChipTextView.h"
#include "TavrinUI/Views/ItemEditor/ConflictBanner.h"
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"
#include "TavrinUI/Views/ItemEditor/ExpansionTypeBar.h"
#include "TavrinUI/Views/ItemEditor/Field.h"
#include "TavrinUI/Views/ItemEditor/RegexPatternNotes.h"
#include "TavrinUI/Views/ItemEditor/RegexTester.h"
#include "TavrinUI/Views/ItemEditor/TokenField.h"
#include "TavrinUI/Views/Widgets/FlowLayout.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Folds three flags into one picker entry by the first that is set, in the order word, leftWord,
// rightWord. With word off and both leftWord and rightWord on, the result is wordStart. No draft
// and no flag both give onMatch.
ExpandChoice expandChoice(const std::optional<MatchDraft>& draft)
{
    if (!draft)
        return ExpandChoice::onMatch;
    const SnippetOptions& options = draft->options;
    if (options.word)
        return ExpandChoice::wordBreak;
    if (options.leftWord)
        return ExpandChoice::wordStart;
    if (options.rightWord)
        return ExpandChoice::wordEnd;
    return ExpandChoice::onMatch;
}

// Sets the picker to the entry holding the value, without telling anyone.
void choose(QComboBox& picker, int value)
{
    // An unlisted value gives index -1, which leaves the picker without a selection. The handlers
    // use activated, which setCurrentIndex does not raise, so showing a value here starts no edit
    // or save.
    const int index = picker.findData(value);
    if (picker.currentIndex() != index)
        picker.setCurrentIndex(index);
}

// setText moves the cursor to the end and clears the undo history. Typing comes back through
// refresh(), so text that already matches is left alone and the cursor stays where the user put
// it.
void showText(QLineEdit& field, const QString& text)
{
    if (field.text() != text)
        field.setText(text);
}

QLabel* affixLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ViewStyle::monospaced(13));
    ViewStyle::makeSecondary(*label);
    return label;
}

void showAffix(QLabel& label, const QString& affix, const QString& title)
{
    label.setText(affix);
    label.setVisible(!affix.isEmpty());
    label.setToolTip(title + QStringLiteral(". Change it in Set Info."));
    label.setAccessibleName(title + QStringLiteral(": ") + affix);
}

// The layout has no parent yet: the caller has to give it to a widget with setLayout, which then
// owns it.
QHBoxLayout* row(int spacing)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// The initialisers run in the order the members are declared, so m_expansionSlot exists before
// m_expansion is made inside it. The remaining widget pointers have no value until the two build
// methods have run, and the tab order below reads many of them.
ItemForm::ItemForm(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_banner(new ConflictBanner([this] { m_model.keepMyVersion(); }, [this] { m_model.takeTheirVersion(); }, this))
    , m_blockReason(new Note(this))
    , m_basic(new QWidget(this))
    , m_expansionSlot(new QWidget(this))
    , m_expansion(new ExpansionSection(model, m_expansionSlot))
    , m_tester(new RegexTester(model, this))
    , m_advancedToggle(new QToolButton(this))
    , m_advanced(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(m_banner);
    layout->addWidget(m_blockReason);
    auto* basic = new QVBoxLayout(m_basic);
    basic->setContentsMargins(0, 0, 0, 0);
    basic->setSpacing(14);
    buildBasicFields(basic);
    layout->addWidget(m_basic);

    auto* expansion = new QVBoxLayout(m_expansionSlot);
    expansion->setContentsMargins(0, 0, 0, 0);
    expansion->setSpacing(6);
    expansion->addWidget(m_expansion);
    layout->addWidget(m_expansionSlot);
    layout->addWidget(m_tester);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);

    m_advancedToggle->setText(QStringLiteral("Advanced"));
    m_advancedToggle->setCheckable(true);
    // Checked before toggled is connected, so the handler does not run for the opening state. The
    // down arrow is therefore set by hand below.
    m_advancedToggle->setChecked(true);
    m_advancedToggle->setAutoRaise(true);
    m_advancedToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_advancedToggle->setArrowType(Qt::DownArrow);
    m_advancedToggle->setFont(ViewStyle::font(12, QFont::DemiBold));
    // A disclosure, not a button that stays pressed.
    m_advancedToggle->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    connect(m_advancedToggle, &QToolButton::toggled, this, [this](bool open) {
        m_advancedToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_advanced->setVisible(open);
    });
    buildAdvancedFields();
    auto* advancedGroup = new QVBoxLayout;
    advancedGroup->setSpacing(10);
    advancedGroup->addWidget(m_advancedToggle, 0, Qt::AlignLeft);
    advancedGroup->addWidget(m_advanced);
    layout->addLayout(advancedGroup);
    layout->addStretch(1);

    // The keyboard goes through the form top to bottom, whatever order its
    // parts were built in.
    const QList<QWidget*> order {m_banner->keepMineButton(), m_banner->loadFromDiskButton(), m_trigger, m_case,
                                 m_expand, m_description, m_expansion->typeBar(), m_expansion->insertButton(),
                                 m_expansion->editor(), m_tester->sampleField(), m_advancedToggle,
                                 m_aliases->entry(), m_insertMode, m_searchTerms->entry(), m_capitalize, m_paragraph};
    // Each call places one widget right after another, so the chain is linked from the front:
    // items 0 and 1 first, then 1 and 2. A new field needs its place in the list above, or its
    // position would depend on when it was created.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // The loop variable takes a single pointer type, so each signal listed must have the same
    // signature. If several arrive for one change, refresh() just shows the current state again.
    for (auto signal : {&AppModel::draftChanged, &AppModel::triggerFormChanged, &AppModel::saveStateChanged,
                        &AppModel::editingIDChanged, &AppModel::setsChanged, &AppModel::selectedSnippetIDChanged})
        connect(&m_model, signal, this, &ItemForm::refresh);
}

void ItemForm::buildBasicFields(QVBoxLayout* layout)
{
    m_triggerRow = new Field(QStringLiteral("Abbreviation"), m_basic);
    auto* input = new QWidget(m_triggerRow);
    auto* inputRow = row(4);
    input->setLayout(inputRow);
    m_prefix = affixLabel(input);
    m_trigger = new QLineEdit(input);
    m_trigger->setFont(ViewStyle::monospaced(13));
    m_suffix = affixLabel(input);
    inputRow->addWidget(m_prefix);
    inputRow->addWidget(m_trigger, 1);
    inputRow->addWidget(m_suffix);
    m_triggerRow->addContent(input);
    m_affixNote = new Note(m_triggerRow);
    m_caseNote = new Note(m_triggerRow);
    m_problemNote = new Note(m_triggerRow);
    m_sharedNote = new Note(m_triggerRow);
    for (Note* note : {m_affixNote, m_caseNote, m_problemNote, m_sharedNote})
        m_triggerRow->addContent(note);
    m_patternNotes = new RegexPatternNotes(m_model, m_triggerRow);
    m_triggerRow->addContent(m_patternNotes);
    layout->addWidget(m_triggerRow);

    // A regex item writes its pattern straight into the draft, while any other goes through
    // setAbbreviation, since the field then shows the trigger form's abbreviation with the affixes
    // in labels beside it. refresh() reads from the same two places, and the two choices have to
    // match.
    connect(m_trigger, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_item && m_item->isRegex())
            m_model.editDraft([text](MatchDraft& draft) { draft.setTrigger(text); });
        else
            m_model.setAbbreviation(text);
    });
    connect(m_trigger, &QLineEdit::returnPressed, this, [this] { m_model.saveNow(); });

    m_caseAndExpand = new QWidget(m_basic);
    // Side by side, or one under the other in a narrow pane.
    auto* pickers = new FlowLayout(12, m_caseAndExpand);
    pickers->setContentsMargins(0, 0, 0, 0);
    auto* caseRow = new Field(QStringLiteral("Case"), m_caseAndExpand);
    m_case = new QComboBox(caseRow);
    m_case->setAccessibleName(QStringLiteral("Case"));
    m_case->addItem(QStringLiteral("Case must match"), int(CaseMode::mustMatch));
    m_case->addItem(QStringLiteral("Case does not matter"), int(CaseMode::insensitive));
    m_case->addItem(QStringLiteral("Case affects expansion"), int(CaseMode::affectsExpansion));
    caseRow->addContent(m_case);
    auto* expandRow = new Field(QStringLiteral("Expand"), m_caseAndExpand);
    m_expand = new QComboBox(expandRow);
    m_expand->setAccessibleName(QStringLiteral("Expand"));
    m_expand->addItem(QStringLiteral("At word break"), int(ExpandChoice::wordBreak));
    m_expand->addItem(QStringLiteral("On match"), int(ExpandChoice::onMatch));
    // The separator takes an index of its own: it sits at 2 and the next two entries at 3 and 4.
    // An index is therefore no guide to ExpandChoice, and both the handler and choose() go by the
    // entry's data.
    m_expand->insertSeparator(2);
    m_expand->addItem(QStringLiteral("At word start only"), int(ExpandChoice::wordStart));
    m_expand->addItem(QStringLiteral("At word end only"), int(ExpandChoice::wordEnd));
    expandRow->addContent(m_expand);
    pickers->addWidget(caseRow);
    pickers->addWidget(expandRow);
    layout->addWidget(m_caseAndExpand);
    connect(m_case, &QComboBox::activated, this, [this](int index) {
        m_model.setCaseMode(CaseMode(m_case->itemData(index).toInt()));
    });
    connect(m_expand, &QComboBox::activated, this, [this](int index) {
        const ExpandChoice choice = ExpandChoice(m_expand->itemData(index).toInt());
        applyAndSave([this, choice] { m_model.editDraft(DraftChanges::expand(choice)); });
    });

    auto* descriptionRow = new Field(QStringLiteral("Description"), m_basic);
    m_description = new QLineEdit(descriptionRow);
    m_description->setAccessibleName(QStringLiteral("Description"));
    descriptionRow->addContent(m_description);
    layout->addWidget(descriptionRow);
    connect(m_description, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.editDraft([text](MatchDraft& draft) { draft.label = text; });
    });
    connect(m_description, &QLineEdit::returnPressed, this, [this] { m_model.saveNow(); });
}

void ItemForm::buildAdvancedFields()
{
    auto* layout = new QVBoxLayout(m_advanced);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    m_aliasesRow = new QWidget(m_advanced);
    auto* aliasesAndInsert = row(12);
    m_aliasesRow->setLayout(aliasesAndInsert);
    auto* aliasesRow = new Field(QStringLiteral("Aliases"), m_aliasesRow);
    // Aliases go through setAliases, unlike the search terms below, which are edited in the draft.
    // refreshAdvanced() reads each list back from its own place, the trigger form for aliases and
    // the draft for search terms.
    m_aliases = new TokenField(QStringLiteral("Add alias"), true, [this](const QStringList& aliases) {
        applyAndSave([this, aliases] { m_model.setAliases(aliases); });
    }, aliasesRow);
    aliasesRow->addContent(m_aliases);
    auto* insertRow = new Field(QStringLiteral("Insert using"), m_aliasesRow);
    m_insertMode = new QComboBox(insertRow);
    m_insertMode->setAccessibleName(QStringLiteral("Insert using"));
    // -1 marks the entry that has no ForceMode, which works as long as no ForceMode value is
    // negative. The handler turns it into nullopt, and refreshAdvanced() turns nullopt back into
    // -1 to find this entry.
    m_insertMode->addItem(QStringLiteral("Automatic"), -1);
    m_insertMode->addItem(QStringLiteral("Keystrokes"), int(ForceMode::keys));
    m_insertMode->addItem(QStringLiteral("Clipboard"), int(ForceMode::clipboard));
    insertRow->addContent(m_insertMode);
    aliasesAndInsert->addWidget(aliasesRow, 1, Qt::AlignTop);
    aliasesAndInsert->addWidget(insertRow, 0, Qt::AlignTop);
    layout->addWidget(m_aliasesRow);
    connect(m_insertMode, &QComboBox::activated, this, [this](int index) {
        const int value = m_insertMode->itemData(index).toInt();
        const std::optional<ForceMode> mode = value < 0 ? std::nullopt : std::optional(ForceMode(value));
        applyAndSave([this, mode] { m_model.editDraft(DraftChanges::insertMode(mode)); });
    });

    auto* searchRow = new Field(QStringLiteral("Search terms"), m_advanced);
    m_searchTerms = new TokenField(QStringLiteral("Add search term"), false, [this](const QStringList& terms) {
        applyAndSave([this, terms] { m_model.editDraft(DraftChanges::searchTerms(terms)); });
    }, searchRow);
    searchRow->addContent(m_searchTerms);
    layout->addWidget(searchRow);

    m_capitalize = new QCheckBox(QStringLiteral("Capitalize every word"), m_advanced);
    m_capitalize->setToolTip(QStringLiteral("Only with \"Case affects expansion\""));
    layout->addWidget(m_capitalize);
    // clicked comes from the user, whereas toggled would also fire from setChecked in
    // refreshAdvanced() and save an edit nobody made.
    connect(m_capitalize, &QCheckBox::clicked, this, [this](bool on) {
        applyAndSave([this, on] { m_model.editDraft(DraftChanges::capitalizeWords(on)); });
    });

    auto* markdownRow = new QWidget(m_advanced);
    auto* markdown = new FlowLayout(6, markdownRow);
    markdown->setContentsMargins(0, 0, 0, 0);
    m_paragraph = new QCheckBox(QStringLiteral("Markdown without a new paragraph"), markdownRow);
    auto* markdownOnly = new QLabel(QStringLiteral("Markdown only"), markdownRow);
    markdownOnly->setFont(ViewStyle::font(11));
    QPalette tertiary = markdownOnly->palette();
    tertiary.setColor(QPalette::WindowText, toneColour(Tone::tertiary, tertiary));
    markdownOnly->setPalette(tertiary);
    markdown->addWidget(m_paragraph);
    markdown->addWidget(markdownOnly);
    layout->addWidget(markdownRow);
    connect(m_paragraph, &QCheckBox::clicked, this, [this](bool on) {
        applyAndSave([this, on] { m_model.editDraft(DraftChanges::paragraph(on)); });
    });
}

// The change runs first so that saveNow() finds it in the model; the other way round, this save
// would miss it.
void ItemForm::applyAndSave(const std::function<void()>& change)
{
    change();
    m_model.saveNow();
}

// The item has to be stored before refresh(), which returns early without one. The form takes from
// it the kind of item and the icon for a blocked edit; the field values come from the model, so
// they belong to this item only once the model is editing it.
void ItemForm::setItem(const Snippet& item)
{
    m_item = item;
    m_expansion->setItem(item);
    refresh();
}

ItemForm::Affixes ItemForm::setAffixes() const
{
    const std::optional<TriggerForm>& form = m_model.triggerForm();
    const std::optional<Snippet::ID>& editing = m_model.editingID();
    // Without a trigger form that uses affixes, an edited item or a set containing its file, both
    // strings stay empty and showAffix() hides the labels.
    if (!form || !form->usesAffixes || !editing)
        return {};
    const SnippetSet* set = m_model.setContaining(editing->file);
    if (!set)
        return {};
    return {set->info.prefix, set->info.suffix};
}

QList<Note*> ItemForm::shownTriggerNotes() const
{
    QList<Note*> shown;
    for (Note* note : {m_affixNote, m_caseNote, m_problemNote, m_sharedNote}) {
        // isHidden() tells what setVisible() last asked of the note itself. isVisible() would also
        // be false while a parent is not on screen, and the list would then come out empty.
        if (!note->isHidden())
            shown.append(note);
    }
    return shown;
}

// Sets the fields anew on each call instead of tracking what changed, so calls may repeat. Without
// a draft or trigger form, the text fields that read it go blank.
void ItemForm::refresh()
{
    if (!m_item)
        return;
    const bool isRule = m_item->isRegex();
    const std::optional<MatchDraft>& draft = m_model.draft();
    const std::optional<TriggerForm>& form = m_model.triggerForm();
    const std::optional<QString> blockReason = m_model.editBlockReason();

    m_banner->setVisible(m_model.saveState().kind == SaveState::Kind::conflict);
    m_blockReason->setVisible(blockReason.has_value());
    if (blockReason) {
        m_blockReason->setContent(*blockReason,
                                  m_item->needsAdvancedYAML ? QStringLiteral("curlybraces") : QStringLiteral("lock"),
                                  Tone::secondary);
    }
    // A disabled container disables what is inside it, and a child's own setEnabled(true) can't
    // override that. So refreshAdvanced() may enable single fields without undoing the block. The
    // banner and the Advanced toggle lie outside both containers and keep working.
    m_basic->setEnabled(!blockReason);
    m_advanced->setEnabled(!blockReason);

    const QString title = isRule ? QStringLiteral("Pattern") : QStringLiteral("Abbreviation");
    m_triggerRow->setTitle(title);
    m_trigger->setPlaceholderText(title);
    m_trigger->setAccessibleName(title);
    const Affixes affixes = setAffixes();
    showAffix(*m_prefix, affixes.prefix, QStringLiteral("Prefix of this set"));
    showAffix(*m_suffix, affixes.suffix, QStringLiteral("Suffix of this set"));
    // A rule shows its whole pattern from the draft; other items show the abbreviation from the
    // trigger form.
    showText(*m_trigger, isRule ? (draft ? draft->trigger() : QString()) : (form ? form->abbreviation : QString()));
    refreshTriggerNotes();

    // Both pickers are set even while hidden for a rule, so no old choice is left in them when
    // they come back.
    m_caseAndExpand->setVisible(!isRule);
    choose(*m_case, int(m_model.caseMode()));
    choose(*m_expand, int(expandChoice(draft)));
    showText(*m_description, draft ? draft->label : QString());

    m_tester->setVisible(isRule);
    refreshAdvanced();
}

void ItemForm::refreshTriggerNotes()
{
    const std::optional<TriggerForm>& form = m_model.triggerForm();
    const std::optional<Snippet::ID>& editing = m_model.editingID();
    const SnippetSet* set = editing ? m_model.setContaining(editing->file) : nullptr;

    const bool lacksAffixes = form && !form->usesAffixes;
    m_affixNote->setVisible(lacksAffixes);
    if (lacksAffixes) {
        // The sentence names one affix: a set with both a prefix and a suffix gives "prefix", and
        // "suffix" is used when there is no prefix or no set was found.
        const bool hasPrefix = set && !set->info.prefix.isEmpty();
        m_affixNote->setContent(QStringLiteral("This item doesn't carry the set's %1, so it is shown and saved as written.")
                                    .arg(hasPrefix ? QStringLiteral("prefix") : QStringLiteral("suffix")),
                                QStringLiteral("info.circle"), Tone::secondary);
    }
    const bool listsCaseForms = form && form->isCaseInsensitive && !form->abbreviation.isEmpty();
    m_caseNote->setVisible(listsCaseForms);
    if (listsCaseForms) {
        m_caseNote->setContent(QStringLiteral("Written as %1. Other mixes of capitals won't expand.")
                                   .arg(TriggerForm::caseVariants(form->abbreviation).join(QStringLiteral(", "))),
                               QStringLiteral("textformat"), Tone::secondary);
    }
    const SaveState& state = m_model.saveState();
    // The message is read only in the invalid state. A conflict is shown by the banner instead,
    // which refresh() has set before this runs.
    const bool isInvalid = state.kind == SaveState::Kind::invalid;
    m_problemNote->setVisible(isInvalid);
    if (isInvalid)
        m_problemNote->setContent(state.message, QStringLiteral("exclamationmark.circle"), Tone::red);
    const QStringList sharing = m_model.setsSharingDraftTriggers();
    m_sharedNote->setVisible(!sharing.isEmpty());
    if (!sharing.isEmpty()) {
        m_sharedNote->setContent(QStringLiteral("Also used in %1. Espanso will ask which one to use.")
                                     .arg(sharing.join(QStringLiteral(", "))),
                                 QStringLiteral("exclamationmark.triangle"), Tone::orange);
    }
}

void ItemForm::refreshAdvanced()
{
    const std::optional<MatchDraft>& draft = m_model.draft();
    const std::optional<TriggerForm>& form = m_model.triggerForm();
    // Aliases and the insert picker share this row, so a regex draft greys out both.
    m_aliasesRow->setEnabled(!(draft && draft->isRegex()));
    m_aliases->setTokens(form ? form->aliases : QStringList());
    const std::optional<ForceMode> mode = draft ? draft->options.insertMode() : std::nullopt;
    choose(*m_insertMode, mode ? int(*mode) : -1);
    m_searchTerms->setTokens(draft ? draft->searchTerms : QStringList());
    // The tick follows the stored style even when propagateCase is off; the box is then greyed out
    // but still shows it.
    m_capitalize->setChecked(draft && draft->options.uppercaseStyle == UppercaseStyle::capitalizeWords);
    m_capitalize->setEnabled(draft && draft->options.propagateCase);
    m_paragraph->setChecked(draft && draft->options.paragraph);
    // Available for Markdown expansions only, though the stored value still shows for other kinds.
    // With no draft, this box and the one above are clear and disabled.
    m_paragraph->setEnabled(draft && draft->expansion.kind == Expansion::Kind::markdown);
}

} // namespace tavrin
