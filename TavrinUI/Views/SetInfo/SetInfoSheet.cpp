/*
 * Puts the sheet together, keeps its display in step with the model and runs the save behind OK.
 * The constructor builds the sections, copies the set into `m_info` and the name field once, and
 * from then on refresh() only derives labels, callout, button state and height from them. commit()
 * starts again from the top after each answered question: the answers are kept in
 * `m_adoptsAffixes` and `m_renamesFile`, and it saves once nothing is left to ask. Questions are
 * shown without blocking, so the rest of the work happens in their callbacks.
 */
#include "TavrinUI/Views/SetInfo/SetInfoSheet.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/SetInfo/GlobalVariablesSection.h"
#include "TavrinUI/Views/SetInfo/SectionHeading.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ScreenFit.h"
#include "TavrinUI/Views/Widgets/SheetBody.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Plain text, because set names and paths are shown through these labels and anything in them that
// looks like markup must appear as it is.
QLabel* smallLabel(const QString& text, bool monospaced = false)
{
    auto* label = new QLabel(text);
    label->setFont(monospaced ? ViewStyle::monospaced(11) : ViewStyle::font(11));
    label->setTextFormat(Qt::PlainText);
    ViewStyle::makeSecondary(*label);
    return label;
}

QLineEdit* affixField(const QString& accessibleName)
{
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("None"));
    field->setFont(ViewStyle::monospaced(13));
    field->setAccessibleName(accessibleName);
    return field;
}

QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// The order matters: the sections create the controls that load() and showInfo() fill, and
// refresh() reads them all, including the error note from the footer. The last refresh() gives the
// sheet its first height.
SetInfoSheet::SetInfoSheet(AppModel& model, QString setID, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_setID(std::move(setID))
{
    setWindowTitle(QStringLiteral("Set Info"));
    setFixedWidth(560);
    auto* sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 22);
    sheet->setSpacing(16);
    // On a short screen the sections scroll above the buttons.
    auto* body = new SheetBody(QMargins(22, 22, 22, 0), 16);
    // The body takes all the stretch, so the footer added below it keeps its own height and stays
    // outside the scrolling part.
    sheet->addWidget(body, 1);
    QVBoxLayout* layout = body->column();
    layout->addWidget(headerSection());
    layout->addWidget(nameSection());
    layout->addWidget(affixSection());
    layout->addWidget(itemDefaultsSection());
    auto* countingAndSearch = new QHBoxLayout;
    countingAndSearch->setSpacing(12);
    countingAndSearch->addWidget(countingSection(), 1, Qt::AlignTop);
    countingAndSearch->addWidget(searchSection(), 1, Qt::AlignTop);
    layout->addLayout(countingAndSearch);
    m_globalVariables = new GlobalVariablesSection(m_model, m_setID);
    layout->addWidget(m_globalVariables);
    layout->addWidget(notesSection());
    QWidget* footer = footerSection();
    footer->setContentsMargins(22, 0, 22, 0);
    sheet->addWidget(footer);
    ScreenFit::fitEachShowing(*this);

    load();
    showInfo();
    // A change in the model redraws what depends on the set but never loads `m_info` again, so
    // what the user has typed survives it.
    connect(&m_model, &AppModel::setsChanged, this, &SetInfoSheet::refresh);
    connect(&m_model.preferences(), &AppPreferences::renameFilePolicyChanged, this, &SetInfoSheet::refresh);
    refresh();
}

// The pointer is looked up for each use and not kept in a member; it is null once the model has no
// set of this ID.
const SnippetSet* SetInfoSheet::set() const
{
    return m_model.setWithID(m_setID);
}

QString SetInfoSheet::name() const
{
    return m_nameField->text();
}

// Takes the copy the sheet edits, once at most. Without a set, `m_info` keeps its defaults and the
// name field stays empty, which in turn keeps OK disabled in refresh().
void SetInfoSheet::load()
{
    const SnippetSet* set = this->set();
    if (m_hasLoaded || !set)
        return;
    m_hasLoaded = true;
    m_info = set->info;
    m_nameField->setText(set->name);
}

// Works from the affixes as typed, not as stored. Both refresh() and commit() ask for it anew, so
// the decision to save rests on the model's present state.
AffixPreview SetInfoSheet::preview() const
{
    return m_model.affixPreview(m_setID, m_info.prefix, m_info.suffix);
}

QWidget* SetInfoSheet::headerSection()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* title = new QLabel(QStringLiteral("Set Info"));
    title->setFont(ViewStyle::font(13, QFont::Bold));
    titles->addWidget(title);
    auto* where = new QHBoxLayout;
    where->setSpacing(4);
    // Both labels start empty; refresh() fills them, so they follow a set whose name or path
    // changes while the sheet is open.
    m_headerName = smallLabel({});
    m_headerPath = smallLabel({}, true);
    where->addWidget(m_headerName);
    where->addWidget(m_headerPath);
    where->addStretch(1);
    titles->addLayout(where);
    row->addLayout(titles, 1);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(6);
    legend->addWidget(new Tag(QStringLiteral("YAML"), Tag::Kind::yaml));
    legend->addWidget(smallLabel(QStringLiteral("changes the file")));
    legend->addSpacing(6);
    legend->addWidget(new Tag(QStringLiteral("Tavrin"), Tag::Kind::sidecar));
    legend->addWidget(smallLabel(QStringLiteral("kept by Tavrin, not Espanso")));
    row->addLayout(legend);
    row->setAlignment(legend, Qt::AlignTop);
    return header;
}

QWidget* SetInfoSheet::nameSection()
{
    auto* section = new QWidget;
    QVBoxLayout* layout = column(section, 6);
    layout->addWidget(new SectionHeading(QStringLiteral("Name"), SectionHeading::TagText {QStringLiteral("Tavrin · name"),
                                                                                          Tag::Kind::sidecar}));
    m_nameField = new QLineEdit;
    m_nameField->setAccessibleName(QStringLiteral("Name"));
    layout->addWidget(m_nameField);
    m_nameNote = smallLabel({});
    m_nameNote->setWordWrap(true);
    layout->addWidget(m_nameNote);
    // The name is not copied into `m_info`; commit() reads it from the field. The refresh is
    // needed so that OK is enabled or disabled as the user types.
    connect(m_nameField, &QLineEdit::textEdited, this, &SetInfoSheet::refresh);
    return section;
}

QWidget* SetInfoSheet::affixSection()
{
    auto* section = new QWidget;
    QVBoxLayout* layout = column(section, 8);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(12);
    // Both columns get the same stretch, so the two fields share the width equally even though
    // only one heading has a tag.
    auto addColumn = [&](QWidget* heading, QLineEdit* field) {
        auto* part = new QVBoxLayout;
        part->setSpacing(6);
        part->addWidget(heading);
        part->addWidget(field);
        fields->addLayout(part, 1);
    };
    m_prefixField = affixField(QStringLiteral("Prefix"));
    m_suffixField = affixField(QStringLiteral("Suffix"));
    addColumn(new SectionHeading(QStringLiteral("Prefix"),
                                 SectionHeading::TagText {QStringLiteral("rewrites every trigger"), Tag::Kind::yaml}),
              m_prefixField);
    addColumn(new SectionHeading(QStringLiteral("Suffix"), std::nullopt), m_suffixField);
    layout->addLayout(fields);
    m_callout = new Callout;
    layout->addWidget(m_callout);
    // `m_info` has to be updated first, because affixesEdited() leads to refresh(), which computes
    // the preview from it.
    connect(m_prefixField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_info.prefix = text;
        affixesEdited();
    });
    connect(m_suffixField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_info.suffix = text;
        affixesEdited();
    });
    return section;
}

// Clears only the answer about the affixes; a decision about the file name does not depend on them
// and stays.
void SetInfoSheet::affixesEdited()
{
    // An earlier answer was about other affixes.
    m_adoptsAffixes.reset();
    refresh();
}

QWidget* SetInfoSheet::footerSection()
{
    auto* footer = new QWidget;
    QVBoxLayout* layout = column(footer, 8);
    m_errorNote = new Note;
    layout->addWidget(m_errorNote);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(smallLabel(QStringLiteral("Kept by Tavrin in")));
    row->addWidget(smallLabel(QStringLiteral(".tavrin/metadata.json"), true));
    row->addStretch(1);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"));
    // Buttons in a dialog are auto-default unless told otherwise, and a focused one would take
    // over the Return key. This leaves Return to OK.
    m_cancelButton->setAutoDefault(false);
    m_okButton = new QPushButton(QStringLiteral("OK"));
    m_okButton->setDefault(true);
    row->addWidget(m_cancelButton);
    row->addSpacing(4);
    row->addWidget(m_okButton);
    layout->addLayout(row);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &SetInfoSheet::commit);
    return footer;
}

// Blocked items come first: they give the red callout even if other triggers would change.
// Otherwise a count below 1 gives none. With the examples “:a” and “:b” and a count of 5 the text
// is “Triggers become :a :b … All 5 are rewritten in one save.”; with “:a” alone and a count of 1
// it is “Triggers become :a. It is rewritten on save.”
std::optional<SetInfoSheet::CalloutContent> SetInfoSheet::calloutFor(const AffixPreview& preview)
{
    if (!preview.blockedItems.isEmpty())
        return CalloutContent {QStringLiteral("These items use YAML the form can't change: ")
                                   + preview.blockedItems.join(QStringLiteral(", "))
                                   + QStringLiteral(". Change them on the YAML tab first; until then the prefix and "
                                                    "suffix stay as they are."),
                               Callout::Tint::red};
    if (preview.count < 1)
        return std::nullopt;
    QString text = QStringLiteral("Triggers become ") + preview.examples.join(QLatin1Char(' '));
    // The ellipsis of a list cut short ends its sentence itself.
    text += preview.examples.size() < preview.count ? QStringLiteral(" …") : QStringLiteral(".");
    text += preview.count == 1 ? QStringLiteral(" It is rewritten on save.")
                               : QStringLiteral(" All %1 are rewritten in one save.").arg(preview.count);
    return CalloutContent {text, Callout::Tint::yellow};
}

// If both affixes differ from the stored ones, only the prefix is named: nothing stored, with “:”
// and “;” typed, gives “Triggers already start with “:””.
QString SetInfoSheet::adoptQuestionTitle(const SetInfo& stored, const SetInfo& typed)
{
    const bool newPrefix = typed.prefix != stored.prefix;
    return QStringLiteral("Triggers already ") + (newPrefix ? QStringLiteral("start") : QStringLiteral("end"))
         + QStringLiteral(" with “") + (newPrefix ? typed.prefix : typed.suffix) + QStringLiteral("”");
}

// Safe to call at any time after construction is not assumed here of the set: it may be gone, and
// then the header shows no name and no path. The fields and `m_info` are read, never written.
void SetInfoSheet::refresh()
{
    const SnippetSet* set = this->set();
    m_headerName->setText((set ? set->name : QString()) + QStringLiteral(" ·"));
    m_headerPath->setText(set && !set->files.isEmpty() ? set->files.first().path : QString());

    QString note = QStringLiteral("Sets the file name when the set is created.");
    // Under the other policies a rename never asks.
    if (m_model.preferences().renameFilePolicy() == RenameFilePolicy::ask)
        note += QStringLiteral(" Renaming later asks before renaming the file.");
    m_nameNote->setText(note);

    const AffixPreview preview = this->preview();
    const std::optional<CalloutContent> callout = calloutFor(preview);
    // The content is set only when there is some; otherwise the callout is hidden with its old
    // text, and its height drops out of the layout.
    if (callout)
        m_callout->setContent(callout->text, callout->tint);
    m_callout->setVisible(callout.has_value());

    const bool hasName = !UnicodeText::trimmedSpaces(name()).isEmpty();
    // A name that is empty once trimmed, or a single blocked item, is enough to disable OK.
    m_okButton->setEnabled(hasName && preview.blockedItems.isEmpty());

    if (m_error)
        m_errorNote->setContent(*m_error, QStringLiteral("exclamationmark.circle"), Tone::red);
    m_errorNote->setVisible(m_error.has_value());
    // As tall as what it shows now at its one width: the callout and the
    // error come and go, and their lines wrap.
    setFixedHeight(layout()->hasHeightForWidth() ? layout()->heightForWidth(width()) : layout()->sizeHint().height());
}

// Run by OK and again by each answer. A question returns at once, and its callback stores the
// answer and calls this anew, so the set, the preview and the name are read afresh each time. With
// both questions due, the affixes are asked about first, then the file, and the third run saves.
void SetInfoSheet::commit()
{
    const SnippetSet* set = this->set();
    // The set went away while the sheet was open, so there is nothing left to save to.
    if (!set) {
        reject();
        return;
    }
    const AffixPreview preview = this->preview();
    // `!m_adoptsAffixes` asks whether there is an answer, not what it is: a stored false counts as
    // answered and does not bring the question back.
    if (preview.canAdopt && !m_adoptsAffixes) {
        askAboutAffixes();
        return;
    }
    const QString trimmed = UnicodeText::trimmedSpaces(name());
    // The file is a matter only if the trimmed name differs from the stored one, the model says
    // this name would rename the file, and nothing is decided yet. Under the policies always and
    // never the decision is stored without a question and the save goes on.
    if (trimmed != set->name && AppModel::renamesFile(trimmed, m_setID) && !m_renamesFile) {
        switch (m_model.preferences().renameFilePolicy()) {
        case RenameFilePolicy::ask: askAboutFile(trimmed); return;
        case RenameFilePolicy::always: m_renamesFile = true; break;
        case RenameFilePolicy::never: m_renamesFile = false; break;
        }
    }
    // An answer to adopt counts only while the preview still allows it. A rename never decided on,
    // such as when the name is unchanged, is passed as false.
    m_error = m_model.saveSetInfo(m_info, trimmed, m_setID, preview.canAdopt && m_adoptsAffixes.value_or(false),
                                  m_renamesFile.value_or(false));
    // An empty result means success. After a failure the sheet stays open with the error shown,
    // and the answers are kept, so pressing OK again does not repeat the questions.
    if (!m_error) {
        accept();
        return;
    }
    refresh();
}

QMessageBox* SetInfoSheet::question() const
{
    return m_question;
}

// Returns as soon as the box is up; the answer arrives later through one of the callbacks. While a
// question is open a further call does nothing, so there is one box at a time.
void SetInfoSheet::ask(const QString& title, const QString& message, const QString& first,
                       std::function<void()> onFirst, const QString& second, std::function<void()> onSecond)
{
    if (m_question)
        return;
    m_question = new QMessageBox(QMessageBox::Question, QStringLiteral("Set Info"), title, QMessageBox::NoButton, this);
    // The title can contain an affix the user typed, which must not be read as markup.
    m_question->setTextFormat(Qt::PlainText);
    m_question->setInformativeText(message);
    QPushButton* firstButton = m_question->addButton(first, QMessageBox::AcceptRole);
    QPushButton* secondButton = m_question->addButton(second, QMessageBox::ActionRole);
    QPushButton* cancel = m_question->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return picks the first answer, so callers pass the one to be preferred there. Escape counts
    // as Cancel.
    m_question->setDefaultButton(firstButton);
    m_question->setEscapeButton(cancel);
    // The box deletes itself when closed, and `m_question` is a QPointer, so it turns null even if
    // no button handler cleared it.
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    m_question->setWindowModality(Qt::WindowModal);
    connect(m_question, &QMessageBox::buttonClicked, this,
            [this, firstButton, secondButton, onFirst = std::move(onFirst),
             onSecond = std::move(onSecond)](QAbstractButton* chosen) {
                // Gone first, so that the answer can put up the next question.
                m_question = nullptr;
                // Answers are told apart by the button itself. Cancel matches neither, so no
                // callback runs, nothing is stored and the next OK asks again.
                if (chosen == firstButton)
                    onFirst();
                else if (chosen == secondButton)
                    onSecond();
            });
    m_question->open();
}

// Compares the stored affixes with the typed ones for the title. Both answers continue in
// commit(): true saves the affixes as already present, false has them added again.
void SetInfoSheet::askAboutAffixes()
{
    const SnippetSet* set = this->set();
    ask(set ? adoptQuestionTitle(set->info, m_info) : QString(),
        QStringLiteral("Every trigger in this set already has it. Using it as the existing one changes nothing in the "
                       "file. Adding it again rewrites every trigger."),
        QStringLiteral("Use as Existing"),
        [this] {
            m_adoptsAffixes = true;
            commit();
        },
        QStringLiteral("Add It Again"), [this] {
            m_adoptsAffixes = false;
            commit();
        });
}

// `m_setID` is used as a path here: for “match/base.yml” the message names “base.yml”. Keeping the
// file name is the first answer and so the default. The callbacks do not hold on to `trimmedName`;
// commit() trims the field's text again.
void SetInfoSheet::askAboutFile(const QString& trimmedName)
{
    ask(QStringLiteral("Also rename the file?"),
        QStringLiteral("The file ") + fileNameOf(m_setID) + QStringLiteral(" would become ")
            + AppModel::renamedFileName(trimmedName, m_setID)
            + QStringLiteral(". Lines in config files that mention it are updated."),
        QStringLiteral("Keep File Name"),
        [this] {
            m_renamesFile = false;
            commit();
        },
        QStringLiteral("Rename File"), [this] {
            m_renamesFile = true;
            commit();
        });
}

} // namespace tavrin
