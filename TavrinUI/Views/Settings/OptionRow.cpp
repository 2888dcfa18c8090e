#include "TavrinUI/Views/Settings/OptionRow.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Settings/CommitField.h"
#include "TavrinUI/Views/Widgets/NumberField.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace tavrin {

namespace {

template<typename... Kinds>
struct Overloaded : Kinds... {
    using Kinds::operator()...;
};

} // namespace

OptionRow::OptionRow(AppModel& model, EngineOption option, bool showsDivider, QWidget* parent)
    : SettingsRow(option.title, parent)
    , m_model(model)
    , m_option(std::move(option))
{
    setShowsDivider(showsDivider);
    auto* tag = new Tag(m_option.key, Tag::Kind::yaml);
    tag->setToolTip(m_option.key);
    trailing()->addWidget(tag);
    build();
    m_reset = makeLinkButton(QStringLiteral("Reset"));
    m_reset->setToolTip(QStringLiteral("Remove ") + m_option.key + QStringLiteral(" from the file, so Espanso’s default applies"));
    connect(m_reset, &QPushButton::clicked, this, [this] { write(std::nullopt); });
    trailing()->addWidget(m_reset);

    for (auto signal : {&AppModel::configFilesChanged, &AppModel::engineVersionChanged})
        connect(&m_model, signal, this, &OptionRow::refresh);
    refresh();
}

void OptionRow::build()
{
    std::visit(Overloaded {
                   [this](const EngineOption::Toggle&) {
                       m_toggle = new QCheckBox;
                       m_toggle->setAccessibleName(m_option.title);
                       connect(m_toggle, &QCheckBox::clicked, this, [this](bool on) {
                           write(EngineOptionValue::boolean(on));
                       });
                       trailing()->addWidget(m_toggle);
                   },
                   [this](const EngineOption::Number& number) {
                       m_numberField = new NumberField(
                           std::nullopt, {number.lowerBound, number.upperBound},
                           number.defaultValue ? QString() : QStringLiteral("auto"), [this](std::optional<qint64> n) {
                               write(n ? std::optional(EngineOptionValue::integer(*n))
                                                             : std::nullopt);
                           });
                       m_numberField->setAccessibleName(m_option.title);
                       trailing()->addWidget(m_numberField);
                       auto* unit = new QLabel(number.unit);
                       ViewStyle::makeSecondary(*unit);
                       trailing()->addWidget(unit);
                   },
                   [this](const EngineOption::Choice&) {
                       m_menu = new QComboBox;
                       m_menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                       m_menu->setAccessibleName(m_option.title);
                       connect(m_menu, &QComboBox::activated, this, [this](int index) {
                           write(EngineOptionValue::string(m_menu->itemData(index).toString()));
                       });
                       trailing()->addWidget(m_menu);
                   },
                   [this](const EngineOption::Text& text) {
                       m_textField = new CommitField(QString(), text.defaultValue.value_or(QStringLiteral("automatic")),
                                                     150, [this](const QString& typed) {
                                                         write(
                                                                           typed.isEmpty()
                                                                               ? std::nullopt
                                                                               : std::optional(EngineOptionValue::string(typed)));
                                                     });
                       m_textField->setAccessibleName(m_option.title);
                       trailing()->addWidget(m_textField);
                   },
                   [](const EngineOption::Tokens&) {},
               },
               m_option.kind);
}

void OptionRow::write(const std::optional<EngineOptionValue>& value)
{
    m_model.setOption(m_option, value);
    // A write that changed nothing (refused, or the file unchanged) sends
    // no signal; the control must still show the file, not the click.
    refresh();
}

std::optional<EngineOptionValue> OptionRow::currentValue() const
{
    if (std::optional<EngineOptionValue> value = m_model.optionValue(m_option))
        return value;
    return m_option.defaultValue();
}

std::optional<QString> OptionRow::noteFor(const AppModel& model, const EngineOption& option)
{
    if (!option.isSupported(model.engineVersion()))
        return QStringLiteral("Needs Espanso ") + option.minimumVersion->description() + QStringLiteral(" or later.");
    if (model.isOptionWritten(option) && !model.optionValue(option))
        return QStringLiteral("The file holds a value the app can’t show. Reset removes it.");
    return option.note;
}

QStringList OptionRow::menuValues(const EngineOption::Choice& choice, const std::optional<EngineOptionValue>& current)
{
    QStringList values = choice.values;
    if (current) {
        if (const std::optional<QString> text = current->stringValue(); text && !values.contains(*text))
            values.append(*text);
    }
    return values;
}

QString OptionRow::menuLabel(const QString& value, const EngineOption::Choice& choice)
{
    static const std::pair<QString, QString> named[] = {
        {QStringLiteral("auto"), QStringLiteral("Auto")},
        {QStringLiteral("inject"), QStringLiteral("Inject")},
        {QStringLiteral("clipboard"), QStringLiteral("Clipboard")},
        {QStringLiteral("OFF"), QStringLiteral("Off")},
    };
    QString label;
    for (const auto& [raw, shown] : named) {
        if (raw == value)
            label = shown;
    }
    if (label.isEmpty()) {
        QStringList words = QString(value).replace(u'_', u' ').split(u' ');
        for (QString& word : words) {
            if (!word.isEmpty())
                word = word.first(1).toUpper() + word.sliced(1).toLower();
        }
        label = words.join(u' ');
    }
    return value == choice.defaultValue ? label + QStringLiteral(" (default)") : label;
}

void OptionRow::refresh()
{
    const bool isWritten = m_model.isOptionWritten(m_option);
    setChanged(isWritten);
    setNote(noteFor(m_model, m_option));
    m_reset->setVisible(isWritten);
    setEnabled(m_option.isSupported(m_model.engineVersion()));

    const std::optional<EngineOptionValue> current = currentValue();
    std::visit(Overloaded {
                   [&](const EngineOption::Toggle& toggle) {
                       const std::optional<bool> flag = current ? current->boolValue() : std::nullopt;
                       m_toggle->setChecked(flag.value_or(toggle.defaultValue));
                   },
                   [&](const EngineOption::Number&) {
                       m_numberField->setValue(current ? current->intValue() : std::nullopt);
                   },
                   [&](const EngineOption::Choice& choice) {
                       const std::optional<QString> text = current ? current->stringValue() : std::nullopt;
                       const QSignalBlocker blocked(m_menu);
                       m_menu->clear();
                       for (const QString& value : menuValues(choice, current))
                           m_menu->addItem(menuLabel(value, choice), value);
                       m_menu->setCurrentIndex(m_menu->findData(text.value_or(choice.defaultValue)));
                   },
                   [&](const EngineOption::Text&) {
                       const std::optional<QString> text = current ? current->stringValue() : std::nullopt;
                       m_textField->setValue(isWritten ? text.value_or(QString()) : QString());
                   },
                   [](const EngineOption::Tokens&) {},
               },
               m_option.kind);
}

} // namespace tavrin
