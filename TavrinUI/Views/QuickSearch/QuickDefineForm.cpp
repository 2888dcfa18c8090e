/*
 * Lays out a small form for a new snippet and saves it through the app model. The make functions
 * create the widgets, listSets fills the set picker, and refresh derives the rest from the fields
 * and the chosen set: the option chips, the typed trigger, the target path and whether Save is
 * enabled. Edits, a picked set and the model's setsChanged all end in refresh. The chosen set is
 * kept as an id and looked up in the model each time, so the chips follow changes to the set's
 * defaults. Cancel, Escape and a successful save finish by calling the close function.
 */
#include "TavrinUI/Views/QuickSearch/QuickDefineForm.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Widgets/CapsuleLabel.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/FieldLabel.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// One of a set's default options, as a small rounded chip.
const CapsuleLabel::Look optionChip {6, 0.08, 5};

// The switch has no default, so a compiler can warn about a mode left out; the empty string after
// it covers values outside the enum.
QString caseText(CaseMode mode)
{
    switch (mode) {
    case CaseMode::mustMatch: return QStringLiteral("Case must match");
    case CaseMode::insensitive: return QStringLiteral("Case does not matter");
    case CaseMode::affectsExpansion: return QStringLiteral("Case affects expansion");
    }
    return {};
}

// Any mode other than wordBreak reads "On match".
QString expandText(ExpandMode mode)
{
    return mode == ExpandMode::wordBreak ? QStringLiteral("At word break") : QStringLiteral("On match");
}

QString sourceText(QuickDefineRequest::Source source)
{
    return source == QuickDefineRequest::Source::clipboard ? QStringLiteral("Expansion · from the clipboard")
                                                           : QStringLiteral("Expansion · from the selection");
}

} // namespace

// The close function must not be empty, since it is called without a check. The model's default
// set may be none; the picker then starts without a choice and Save stays disabled.
QuickDefineForm::QuickDefineForm(AppModel& model, QuickDefineRequest request, std::function<void()> close,
                                 QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_request(std::move(request))
    , m_close(std::move(close))
    , m_setID(model.defaultQuickDefineSet())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The make functions set the member pointers that the connections, listSets and refresh use,
    // so they have to run before those.
    column->addWidget(makeFields());
    column->addWidget(makeSetChoice());
    m_problem = new QLabel(this);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setFont(ViewStyle::font(12));
    QPalette red = m_problem->palette();
    red.setColor(QPalette::WindowText, ViewStyle::red(red));
    m_problem->setPalette(red);
    m_problem->hide();
    column->addWidget(m_problem);
    column->addWidget(makeBottomRow());

    connect(m_abbreviation, &QLineEdit::textChanged, this, &QuickDefineForm::refresh);
    connect(m_text, &QPlainTextEdit::textChanged, this, &QuickDefineForm::refresh);
    // Only a choice by the user emits activated. Refilling the picker in code does not, so
    // listSets cannot overwrite the chosen id.
    connect(m_setPicker, &QComboBox::activated, this, [this](int index) {
        m_setID = m_setPicker->itemData(index).toString();
        refresh();
    });
    connect(&m_model, &AppModel::setsChanged, this, [this] {
        // The picker is refilled first, then the chips and the path are read afresh, since a set's
        // name or defaults may have changed.
        listSets();
        refresh();
    });
    listSets();
    refresh();
    m_abbreviation->setFocus(Qt::OtherFocusReason);
}

QWidget* QuickDefineForm::fieldHeader(QLabel* title, const QString& key)
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(new Tag(key, Tag::Kind::yaml, header));
    return header;
}

QWidget* QuickDefineForm::makeFields()
{
    auto* fields = new QWidget(this);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* names = new QHBoxLayout;
    names->setSpacing(12);
    // Takes the field by reference to its pointer, so that the helper sets the member itself. The
    // equal stretch gives both columns the same share of the width.
    const auto addField = [&](QLineEdit*& field, const QString& title, const QString& key) {
        auto* box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(fieldHeader(new FieldLabel(title, fields), key));
        field = new QLineEdit(fields);
        field->setAccessibleName(title);
        box->addWidget(field);
        names->addLayout(box, 1);
    };
    addField(m_abbreviation, QStringLiteral("Abbreviation"), QStringLiteral("trigger"));
    addField(m_description, QStringLiteral("Description"), QStringLiteral("label"));
    m_abbreviation->setFont(ViewStyle::monospaced(13));
    column->addLayout(names);

    m_expansionHeader = new FieldLabel(sourceText(m_request.source), fields);
    column->addWidget(fieldHeader(m_expansionHeader, QStringLiteral("replace")));
    m_text = new QPlainTextEdit(fields);
    m_text->setPlainText(m_request.text);
    m_text->setFont(ViewStyle::font(13));
    m_text->setFixedHeight(84);
    // Tab moves on to the next control instead of putting a tab character into the expansion.
    m_text->setTabChangesFocus(true);
    m_text->setAccessibleName(QStringLiteral("Expansion"));
    column->addWidget(m_text);
    return fields;
}

QWidget* QuickDefineForm::makeSetChoice()
{
    auto* choice = new QWidget(this);
    auto* column = new QVBoxLayout(choice);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* heading = new QHBoxLayout;
    heading->addWidget(new FieldLabel(QStringLiteral("Set"), choice));
    heading->addStretch(1);
    heading->addWidget(ViewStyle::secondaryLine(QStringLiteral("Remembers the last set used"), 11, choice));
    column->addLayout(heading);

    m_setPicker = new QComboBox(choice);
    m_setPicker->setAccessibleName(QStringLiteral("Set"));
    column->addWidget(m_setPicker);

    // Holds everything that depends on a chosen set, so refresh can hide it as a whole when there
    // is none.
    m_defaults = new QWidget(choice);
    auto* defaults = new QVBoxLayout(m_defaults);
    defaults->setContentsMargins(0, 0, 0, 0);
    defaults->setSpacing(6);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    m_caseChip = new CapsuleLabel(QString(), optionChip, m_defaults);
    m_expandChip = new CapsuleLabel(QString(), optionChip, m_defaults);
    m_defaultsSource = ViewStyle::secondaryLine(QString(), 11, m_defaults);
    chips->addWidget(m_caseChip);
    chips->addWidget(m_expandChip);
    chips->addWidget(m_defaultsSource);
    chips->addStretch(1);
    defaults->addLayout(chips);

    // Sits inside m_defaults and so disappears with it, but is also hidden by itself when there is
    // no trigger to show.
    m_typedAs = new QWidget(m_defaults);
    auto* typed = new QHBoxLayout(m_typedAs);
    typed->setContentsMargins(0, 0, 0, 0);
    typed->setSpacing(4);
    typed->addWidget(ViewStyle::secondaryLine(QStringLiteral("Typed as"), 11, m_typedAs));
    m_typedTrigger = ViewStyle::secondaryLine(QString(), 11, m_typedAs);
    m_typedTrigger->setFont(ViewStyle::monospaced(11));
    typed->addWidget(m_typedTrigger);
    typed->addStretch(1);
    defaults->addWidget(m_typedAs);
    column->addWidget(m_defaults);
    return choice;
}

QWidget* QuickDefineForm::makeBottomRow()
{
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);

    m_savesTo = new QWidget(bottom);
    auto* savesTo = new QHBoxLayout(m_savesTo);
    savesTo->setContentsMargins(0, 0, 0, 0);
    savesTo->setSpacing(4);
    savesTo->addWidget(ViewStyle::secondaryLine(QStringLiteral("Saves to"), 11, m_savesTo));
    m_savesToPath = new ElidedLabel(m_savesTo);
    // Cutting in the middle keeps both the start of a long path and the file name readable.
    m_savesToPath->setElideMode(Qt::ElideMiddle);
    m_savesToPath->setFont(ViewStyle::monospaced(11));
    ViewStyle::makeSecondary(*m_savesToPath);
    savesTo->addWidget(m_savesToPath, 1);
    row->addWidget(m_savesTo, 1);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), bottom);
    m_save = new QPushButton(QStringLiteral("Save"), bottom);
    m_save->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_close(); });
    connect(m_save, &QPushButton::clicked, this, &QuickDefineForm::save);
    row->addWidget(m_cancel);
    row->addWidget(m_save);
    return bottom;
}

// Rebuilds the picker from the model without touching m_setID. For an id that is not in the list
// findData gives -1, which clears the selection.
void QuickDefineForm::listSets()
{
    m_setPicker->clear();
    for (const SnippetSet& set : m_model.quickDefineSets())
        m_setPicker->addItem(set.name, set.id);
    // A chosen set that is no longer offered shows as no choice.
    m_setPicker->setCurrentIndex(m_setID ? m_setPicker->findData(*m_setID) : -1);
}

// The abbreviation is trimmed before the test but the expansion is not, so an expansion of spaces
// alone counts as filled. The description may be empty.
bool QuickDefineForm::canSave() const
{
    return m_setID && !UnicodeText::trimmedSpaces(m_abbreviation->text()).isEmpty()
           && !m_text->toPlainText().isEmpty();
}

// Returns a copy, so the result does not depend on the model's list staying as it is. None when
// nothing is chosen or the id is no longer offered.
std::optional<SnippetSet> QuickDefineForm::selectedSet() const
{
    if (!m_setID)
        return std::nullopt;
    for (const SnippetSet& set : m_model.quickDefineSets()) {
        if (set.id == *m_setID)
            return set;
    }
    return std::nullopt;
}

// The model answers with a problem to show, or with none on success. After a problem the form
// stays open with its entries, and the next attempt replaces or hides the message.
void QuickDefineForm::save()
{
    // The id is dereferenced below, so a missing choice has to end here.
    if (!m_setID)
        return;
    const std::optional<QString> problem =
        m_model.saveQuickDefine(m_abbreviation->text(), m_description->text(), m_text->toPlainText(), *m_setID);
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value());
    // Closing comes last because the callback belongs to the owner; nothing here touches the form
    // after it.
    if (!problem)
        m_close();
}

// Safe to repeat: it reads the current state and sets the widgets, without changing the fields or
// the chosen set.
void QuickDefineForm::refresh()
{
    const std::optional<SnippetSet> set = selectedSet();
    m_defaults->setVisible(set.has_value());
    if (set) {
        m_caseChip->setText(caseText(set->info.defaultCase));
        m_expandChip->setText(expandText(set->info.defaultExpand));
        m_defaultsSource->setText(QStringLiteral("from ") + set->name + QStringLiteral("’s default options"));
        const QString abbreviation = UnicodeText::trimmedSpaces(m_abbreviation->text());
        const bool hasAffixes = !set->info.prefix.isEmpty() || !set->info.suffix.isEmpty();
        // A blank abbreviation would show an affix alone.
        const QStringList triggers = !abbreviation.isEmpty() && hasAffixes
                                         ? m_model.quickDefineTriggers(abbreviation, set->id)
                                         : QStringList();
        m_typedAs->setVisible(!triggers.isEmpty());
        // Shows the first trigger only; value(0) gives an empty string for an empty list instead
        // of failing.
        m_typedTrigger->setText(triggers.value(0));
    }
    const std::optional<QString> path = m_model.quickDefineFilePath(m_setID);
    m_savesTo->setVisible(path.has_value());
    m_savesToPath->setText(path.value_or(QString()));
    m_save->setEnabled(canSave());
}

// Sees the keys the focused child passes on. A line edit lets Return through, while the expansion
// box keeps it as a line break.
void QuickDefineForm::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries the keypad modifier; masking it out makes that key count as
    // unmodified.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && held == Qt::NoModifier) {
        m_close();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && held == Qt::NoModifier) {
        // Return is consumed even when the form cannot be saved yet, so it does not travel on to a
        // parent widget.
        if (canSave())
            save();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Puts the cursor back in the abbreviation each time the form appears, not only after
// construction.
void QuickDefineForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_abbreviation->setFocus(Qt::OtherFocusReason);
}

} // namespace tavrin
