#pragma once

#include "SnippetModel/EngineOption.h"
#include "TavrinUI/Views/Settings/SettingsRow.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tavrin {

class AppModel;
class CommitField;
class NumberField;

// One of Espanso's options on its Settings page: the title with its note,
// the key it writes, the editor for its kind and, while the key is in
// config/default.yml, the changed dot and "Reset". Everything it shows is
// read from the model again after each change of the config files, so the
// row always shows the file; only typing that is not yet committed is its
// own. Options of kind tokens have their own row (TokenRow).
class OptionRow : public SettingsRow {
    Q_OBJECT

public:
    OptionRow(AppModel& model, EngineOption option, bool showsDivider, QWidget* parent = nullptr);

    const EngineOption& option() const { return m_option; }
    // The editor of the option's kind (none for tokens) and "Reset".
    QCheckBox* toggle() const { return m_toggle; }
    NumberField* numberField() const { return m_numberField; }
    QComboBox* menu() const { return m_menu; }
    CommitField* textField() const { return m_textField; }
    QPushButton* resetButton() const { return m_reset; }

    // The note the row shows: the version gate first, then a value the file
    // holds that the row can't show, then the option's own note.
    static std::optional<QString> noteFor(const AppModel& model, const EngineOption& option);
    // The pop-up menu's values: the option's own, then a value the file
    // holds that is not among them.
    static QStringList menuValues(const EngineOption::Choice& choice, const std::optional<EngineOptionValue>& current);
    // "Auto (default)", "Inject", "Left Ctrl".
    static QString menuLabel(const QString& value, const EngineOption::Choice& choice);

    void refresh();

private:
    void build();
    void write(const std::optional<EngineOptionValue>& value);
    std::optional<EngineOptionValue> currentValue() const;

    AppModel& m_model;
    const EngineOption m_option;
    QCheckBox* m_toggle = nullptr;
    NumberField* m_numberField = nullptr;
    QComboBox* m_menu = nullptr;
    CommitField* m_textField = nullptr;
    QPushButton* m_reset;
};

} // namespace tavrin
