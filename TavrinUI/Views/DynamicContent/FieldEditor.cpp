/*
 * Edits one form field in a dialog and hands it over when the user saves. The constructor copies
 * the requested field into m_field and builds rows for either a pop-up menu or a text input; the
 * controls then write straight into that copy. Edits that affect validity or visible rows also
 * call refresh, which sets the message, the save button and the list-only widgets. Nothing reaches
 * the owner until save passes m_field to m_onSave, so rejecting the dialog drops the edits.
 */
#include "TavrinUI/Views/DynamicContent/FieldEditor.h"

#include "Platform/PlatformWords.h"
#include "SnippetModel/Humanized.h"
#include "SnippetModel/SnippetVariable.h"
#include "TavrinUI/Views/DynamicContent/StringList.h"
#include "TavrinUI/Views/Widgets/SegmentedButtons.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QLabel* rowTitle(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title, parent);
    label->setTextFormat(Qt::PlainText);
    ViewStyle::makeSecondary(*label);
    return label;
}

QString kindTagText(FormField::Kind kind)
{
    return QStringLiteral("type: ") + textOf(kind);
}

} // namespace

// An original name in the request means an existing field: its button says Done and there is no
// Cancel. Without one the field is new, with Insert and Cancel. The rows are all built before the
// closing refresh, which hides those that don't apply.
FieldEditor::FieldEditor(FieldRequest request, QSet<QString> takenNames, bool supportsSeveralChoices, Save onSave,
                         Remove onRemove, QWidget* parent)
    : QDialog(parent)
    , m_request(std::move(request))
    , m_takenNames(std::move(takenNames))
    , m_supportsSeveralChoices(supportsSeveralChoices)
    , m_onSave(std::move(onSave))
    , m_onRemove(std::move(onRemove))
    , m_field(m_request.field)
    , m_title(new QLabel(this))
    , m_grid(new QGridLayout)
    , m_name(new QLineEdit(m_field.name, this))
    , m_validation(new QLabel(this))
    , m_listNote(new QLabel(this))
    , m_saveButton(new QPushButton(m_request.originalName ? QStringLiteral("Done") : QStringLiteral("Insert"), this))
{
    setFont(ViewStyle::font(13));
    setFixedWidth(340);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    m_title->setFont(ViewStyle::font(13, QFont::DemiBold));
    m_title->setText(isPopUp() ? QStringLiteral("Pop-up Menu") : QStringLiteral("Input Field"));
    setWindowTitle(m_title->text());
    layout->addWidget(m_title);

    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(9);
    m_grid->setColumnStretch(1, 1);
    layout->addLayout(m_grid);

    auto* nameColumn = new QWidget(this);
    auto* nameLayout = new QVBoxLayout(nameColumn);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(3);
    m_name->setFont(ViewStyle::monospaced(13));
    m_name->setAccessibleName(QStringLiteral("Name"));
    // While the label follows the name, it is rewritten at each keystroke. setText doesn't emit
    // textEdited, so this rewrite isn't taken for the user's own label and the following goes on.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_field.name = text;
        if (m_labelFollowsName) {
            m_field.label = humanized(text);
            m_label->setText(*m_field.label);
        }
        refresh();
    });
    nameLayout->addWidget(m_name);
    m_validation->setTextFormat(Qt::PlainText);
    m_validation->setWordWrap(true);
    m_validation->setFont(ViewStyle::font(11));
    QPalette red = m_validation->palette();
    red.setColor(QPalette::WindowText, ViewStyle::red(red));
    m_validation->setPalette(red);
    nameLayout->addWidget(m_validation);
    addRow(QStringLiteral("Name"), nameColumn, std::nullopt, Qt::AlignRight | Qt::AlignTop);

    // A field without a label gets no row for one, so m_label isn't created and m_field.label
    // stays unset.
    if (m_field.label) {
        m_label = new QLineEdit(*m_field.label, this);
        m_label->setAccessibleName(QStringLiteral("Label"));
        // An emptied label stays a label: only the short form has none.
        connect(m_label, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_field.label = text;
            m_labelFollowsName = false;
        });
        // A label that is only the name made readable follows a new name
        // until the user writes one of their own.
        m_labelFollowsName = !m_field.label->isEmpty() && *m_field.label == humanized(m_field.name);
        addRow(QStringLiteral("Label"), m_label, std::nullopt);
    }
    if (isPopUp())
        buildPopUpRows();
    else
        buildTextRows();

    m_listNote->setTextFormat(Qt::PlainText);
    m_listNote->setWordWrap(true);
    m_listNote->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*m_listNote);
    m_listNote->setText(m_supportsSeveralChoices
                            ? QStringLiteral("A list box. Several values can be picked with ") + PlatformWords::commandKey
                                + QStringLiteral(" or Shift held down.")
                            : QStringLiteral("A list box. Picking several values needs Espanso 2.4 or later."));
    layout->addWidget(m_listNote);

    auto* buttons = new QHBoxLayout;
    if (m_onRemove) {
        m_remove = new QPushButton(QStringLiteral("Remove Field"), this);
        m_remove->setFlat(true);
        // Push buttons in a dialog are auto-default unless told otherwise; switching it off here
        // and on Cancel leaves Enter to the save button.
        m_remove->setAutoDefault(false);
        QPalette palette = m_remove->palette();
        palette.setColor(QPalette::ButtonText, ViewStyle::red(palette));
        m_remove->setPalette(palette);
        // The owner removes the field first, then the dialog closes as rejected, so m_onSave isn't
        // called for a field that is gone.
        connect(m_remove, &QPushButton::clicked, this, [this] {
            m_onRemove();
            reject();
        });
        buttons->addWidget(m_remove);
    }
    buttons->addStretch(1);
    if (!m_request.originalName) {
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        m_cancel->setAutoDefault(false);
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(m_cancel);
    }
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &FieldEditor::save);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);
    refresh();
}

// Appends below the rows present, so right after a call the new row is rowCount() - 1;
// buildPopUpRows finds its widgets that way. Title, control and optional tag take columns 0, 1 and
// 2.
void FieldEditor::addRow(const QString& title, QWidget* control, const std::optional<QString>& tag,
                         Qt::Alignment labelAlignment)
{
    const int row = m_grid->rowCount();
    m_grid->addWidget(rowTitle(title, this), row, 0, labelAlignment);
    m_grid->addWidget(control, row, 1);
    // The tag takes over just the vertical part of the title's alignment: beside a tall control
    // both sit at the top, but the tag isn't pushed to the right.
    if (tag)
        m_grid->addWidget(new Tag(*tag, Tag::Kind::yaml, this), row, 2, labelAlignment & ~Qt::AlignHorizontal_Mask);
}

// Collects the buttons of every segmented control in one list, which segment searches by title.
// Titles must therefore differ across the controls of a dialog.
QWidget* FieldEditor::segmented(const QStringList& titles, int checked, std::function<void(int)> choose)
{
    auto* control = new SegmentedButtons(titles, checked, std::move(choose), this);
    m_segments.append(control->buttons());
    return control;
}

QPushButton* FieldEditor::segment(const QString& title) const
{
    for (QPushButton* button : m_segments) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

void FieldEditor::buildPopUpRows()
{
    // The default menu lists the values, so it is refilled on each change. refresh follows because
    // a pop-up with no values can't be saved. The callback uses m_defaultMenu, which is assigned
    // further down, so it must not run before then.
    m_values = new StringList(m_field.values, QStringLiteral("Add a value"), [this](const QStringList& values) {
        m_field.values = values;
        fillDefaultMenu();
        refresh();
    }, this);
    addRow(QStringLiteral("Values"), m_values, QStringLiteral("values"), Qt::AlignRight | Qt::AlignTop);

    m_defaultMenu = new QComboBox(this);
    m_defaultMenu->setAccessibleName(QStringLiteral("Default"));
    connect(m_defaultMenu, &QComboBox::activated, this,
            [this](int index) { m_field.defaultValue = m_defaultMenu->itemData(index).toString(); });
    fillDefaultMenu();
    addRow(QStringLiteral("Default"), m_defaultMenu, QStringLiteral("default"));

    // Index 0 stands for one choice and index 1 for several, both for the button checked at the
    // start and for the kind written back.
    QWidget* choose = segmented({QStringLiteral("One"), QStringLiteral("Several")},
                                m_field.kind == FormField::Kind::list ? 1 : 0, [this](int index) {
                                    m_field.kind = index == 1 ? FormField::Kind::list : FormField::Kind::choice;
                                    refresh();
                                });
    addRow(QStringLiteral("Choose"), choose, kindTagText(m_field.kind));
    // Takes the tag from the row just added, so this must stay directly after that addRow, and the
    // row must have a tag. refresh needs the pointer to replace the tag when the kind changes.
    m_kindTag = static_cast<Tag*>(m_grid->itemAtPosition(m_grid->rowCount() - 1, 2)->widget());

    m_separator = new QLineEdit(m_field.separator.value_or(QString()), this);
    m_separator->setPlaceholderText(QStringLiteral(", "));
    m_separator->setAccessibleName(QStringLiteral("Join with"));
    m_separator->setFixedWidth(70);
    m_separator->setEnabled(m_supportsSeveralChoices);
    // An emptied field stores no separator instead of an empty one, and the placeholder shows
    // again.
    connect(m_separator, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_field.separator = text.isEmpty() ? std::nullopt : std::optional(text);
    });
    auto* separatorCell = new QWidget(this);
    auto* separatorLayout = new QHBoxLayout(separatorCell);
    separatorLayout->setContentsMargins(0, 0, 0, 0);
    separatorLayout->addWidget(m_separator);
    separatorLayout->addStretch(1);
    addRow(QStringLiteral("Join with"), separatorCell, QStringLiteral("separator"));
    // Remembers title, cell and tag of the last row so that refresh can show or hide them
    // together. The grid holds the cell around the line edit, so the cell is what gets hidden.
    const int row = m_grid->rowCount() - 1;
    for (int column = 0; column < 3; ++column)
        m_separatorRow.append(m_grid->itemAtPosition(row, column)->widget());
}

void FieldEditor::buildTextRows()
{
    m_defaultText = new QLineEdit(m_field.defaultValue, this);
    m_defaultText->setAccessibleName(QStringLiteral("Default"));
    connect(m_defaultText, &QLineEdit::textEdited, this, [this](const QString& text) { m_field.defaultValue = text; });
    addRow(QStringLiteral("Default"), m_defaultText, QStringLiteral("default"));
    QWidget* lines = segmented({QStringLiteral("Single"), QStringLiteral("Multi-line")}, m_field.isMultiline ? 1 : 0,
                               [this](int index) { m_field.isMultiline = index == 1; });
    addRow(QStringLiteral("Lines"), lines, QStringLiteral("multiline"));
}

// Rebuilds the menu from m_field and selects the current default without changing it, since
// activated isn't emitted for setCurrentIndex. With values a and b, a default of b selects row 2
// after None; a default of c is added as row 3 and selected there.
void FieldEditor::fillDefaultMenu()
{
    m_defaultMenu->clear();
    m_defaultMenu->addItem(QStringLiteral("None"), QString());
    for (const QString& value : m_field.values)
        m_defaultMenu->addItem(value, value);
    // A default no value offers any more stays visible until saving clears it.
    if (!m_field.defaultValue.isEmpty() && !m_field.values.contains(m_field.defaultValue))
        m_defaultMenu->addItem(m_field.defaultValue, m_field.defaultValue);
    // findData answers -1 when nothing matches; the menu then falls back to None.
    m_defaultMenu->setCurrentIndex(std::max(0, m_defaultMenu->findData(m_field.defaultValue)));
}

// The form of the name is checked first, even for an unchanged one. The original name is let
// through before the search in m_takenNames, so a field doesn't clash with itself. A new field has
// no original name, and that comparison is then false.
std::optional<QString> FieldEditor::validationMessage() const
{
    if (!SnippetVariable::isValidName(m_field.name))
        return QStringLiteral("Use only letters, numbers and underscores.");
    if (m_request.originalName == m_field.name)
        return std::nullopt;
    if (m_takenNames.contains(m_field.name))
        return QStringLiteral("Another field has this name.");
    return std::nullopt;
}

void FieldEditor::refresh()
{
    const std::optional<QString> message = validationMessage();
    m_validation->setText(message.value_or(QString()));
    m_validation->setVisible(message.has_value());
    // A pop-up needs at least one value; this blocks saving without a message of its own.
    m_saveButton->setEnabled(!message && !(isPopUp() && m_field.values.isEmpty()));
    const bool isList = m_field.kind == FormField::Kind::list;
    for (QWidget* widget : m_separatorRow)
        widget->setVisible(isList);
    m_listNote->setVisible(isList);
    // A change of kind swaps the tag for a new one in the same grid row. Its position is read
    // before the delete, because deleting a widget also takes it out of the layout. Text fields
    // have no kind tag, hence the null check.
    if (m_kindTag && m_kindTag->text() != kindTagText(m_field.kind)) {
        int gridRow = 0, column = 0, rowSpan = 0, columnSpan = 0;
        m_grid->getItemPosition(m_grid->indexOf(m_kindTag), &gridRow, &column, &rowSpan, &columnSpan);
        delete m_kindTag;
        m_kindTag = new Tag(kindTagText(m_field.kind), Tag::Kind::yaml, this);
        m_grid->addWidget(m_kindTag, gridRow, 2, Qt::AlignVCenter);
    }
}

// Tests the button's state again so that a direct call obeys the same rules as a click.
void FieldEditor::save()
{
    if (!m_saveButton->isEnabled())
        return;
    // The default may have lost its value while the list was edited. It is dropped here and not
    // earlier, so adding the value back before saving keeps it.
    if (isPopUp() && !m_field.defaultValue.isEmpty() && !m_field.values.contains(m_field.defaultValue))
        m_field.defaultValue.clear();
    // The field is handed over before the dialog finishes, so the owner already has it when
    // accepted is emitted.
    m_onSave(m_field);
    accept();
}

} // namespace tavrin
