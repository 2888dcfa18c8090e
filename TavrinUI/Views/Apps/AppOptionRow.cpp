/*
 * Builds one row that edits a single config key and turns what the user enters into a call of the
 * change callback. The constructor makes either a combo box or a line edit, so one of m_picker and
 * m_field is set and the other stays null. A pick goes straight to the callback, while typed text
 * passes through commit, which checks it and may show a problem instead of writing. The value
 * given at construction is const, so the row reflects a changed file only when a new row is built.
 */
#include "TavrinUI/Views/Apps/AppOptionRow.h"

#include "SnippetModel/EngineOption.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/Views/Widgets/NumberField.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <limits>

namespace tavrin {

AppOptionRow::AppOptionRow(QString path, QString key, std::optional<QString> value, std::optional<QString> inherited, Change change,
                           QWidget* parent)
    : QWidget(parent)
    , m_path(std::move(path))
    , m_key(std::move(key))
    , m_value(std::move(value))
    , m_inherited(std::move(inherited))
    , m_change(std::move(change))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* label = new QLabel(m_key);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ViewStyle::monospaced(12));
    label->setFixedWidth(150);
    layout->addWidget(label);
    QWidget* editor = m_key == QStringLiteral("backend") ? makePicker() : makeField();
    editor->setFixedWidth(200);
    label->setBuddy(editor);
    layout->addWidget(editor);
    if (m_value)
        layout->addWidget(new Tag(QStringLiteral("set here"), Tag::Kind::yaml));
    m_problemLabel = new QLabel;
    m_problemLabel->setTextFormat(Qt::PlainText);
    m_problemLabel->setFont(ViewStyle::font(11));
    QPalette red = m_problemLabel->palette();
    red.setColor(QPalette::WindowText, ViewStyle::red(palette()));
    m_problemLabel->setPalette(red);
    m_problemLabel->hide();
    layout->addWidget(m_problemLabel);
    layout->addStretch(1);
}

QWidget* AppOptionRow::makePicker()
{
    m_picker = new QComboBox;
    m_picker->setAccessibleName(m_key);
    m_picker->setObjectName(QStringLiteral("option:") + m_key);
    // The first entry carries an empty string as its data, which the handler below reads as
    // "remove the key".
    m_picker->addItem(m_inherited ? QStringLiteral("Inherited (") + *m_inherited + u')' : QStringLiteral("Inherited"),
                      QString());
    for (const char* backend : {"Auto", "Clipboard", "Inject"})
        m_picker->addItem(QString::fromLatin1(backend), QString::fromLatin1(backend));
    int selected = 0;
    if (m_value && !m_value->isEmpty()) {
        // MatchFixedString ignores case, so "clipboard" in the file selects "Clipboard" at index
        // 2. A value that matches none gives -1 and is appended as a fifth entry, so the picker
        // still shows what the file says.
        selected = m_picker->findData(*m_value, Qt::UserRole, Qt::MatchFixedString);
        if (selected < 0) {
            m_picker->addItem(*m_value, *m_value);
            selected = m_picker->count() - 1;
        }
    }
    m_picker->setCurrentIndex(selected);
    // activated comes only from the user's choice, not from setCurrentIndex, so building the row
    // writes nothing.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_picker->itemData(index).toString();
        if (chosen.isEmpty())
            m_change(std::nullopt);
        else
            m_change(ConfigValue::string(chosen));
    });
    return m_picker;
}

QWidget* AppOptionRow::makeField()
{
    m_field = new QLineEdit(m_value.value_or(QString()));
    m_field->setAccessibleName(m_key);
    m_field->setObjectName(QStringLiteral("option:") + m_key);
    m_field->setFont(ViewStyle::monospaced(12));
    m_field->setPlaceholderText(m_inherited.value_or(QStringLiteral("Espanso's default")));
    connect(m_field, &QLineEdit::returnPressed, this, &AppOptionRow::commit);
    return m_field;
}

QString AppOptionRow::text() const
{
    // A picker row has no field and gives an empty text here; setText likewise does nothing on it,
    // so callers may treat both sorts of row alike.
    return m_field ? m_field->text() : QString();
}

void AppOptionRow::setText(const QString& text)
{
    if (m_field)
        m_field->setText(text);
}

void AppOptionRow::commit()
{
    const QString trimmed = UnicodeText::trimmedSpaces(text());
    // The last problem is cleared first, so each way out except the failed number check leaves the
    // label hidden.
    m_problem.reset();
    showProblem();
    if (trimmed.isEmpty()) {
        m_change(std::nullopt);
        return;
    }
    if (m_key == QStringLiteral("backend") || m_key == QStringLiteral("paste_shortcut")) {
        m_change(ConfigValue::string(trimmed));
        return;
    }
    const std::optional<qint64> number = NumberField::parse(trimmed);
    if (!number || *number < 0) {
        m_problem = QStringLiteral("Enter a whole number.");
        showProblem();
        return;
    }
    // Within the range Settings gives the same key.
    m_change(ConfigValue::integer(std::min(*number, highestValue(m_key))));
}

qint64 AppOptionRow::highestValue(const QString& key)
{
    const std::optional<EngineOption> option = EngineOption::named(key);
    // An unknown key, or an option that is not a number, ends with a null pointer and so the
    // largest qint64, which lets commit's std::min pass the number unchanged. With an upper bound
    // of 1000, a typed 5000 is written as 1000.
    const auto* number = option ? std::get_if<EngineOption::Number>(&option->kind) : nullptr;
    return number ? number->upperBound : std::numeric_limits<qint64>::max();
}

void AppOptionRow::showProblem()
{
    m_problemLabel->setText(m_problem.value_or(QString()));
    m_problemLabel->setVisible(m_problem.has_value());
}

} // namespace tavrin
