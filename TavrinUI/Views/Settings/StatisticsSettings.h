#pragma once

#include "TavrinUI/Views/Settings/SettingsPage.h"

class QCheckBox;
class QPushButton;

namespace tavrin {

class AppModel;
class SettingsCard;
class SettingsRow;

// The "Statistics" tab of the Settings window: switches Espanso's own
// counting on and off through `stats: enabled` in config/default.yml, says
// that Espanso keeps the counts and Tavrin only reads them, and opens the
// Statistics window. Keeps nothing of its own.
class StatisticsSettings : public SettingsPage {
    Q_OBJECT

public:
    explicit StatisticsSettings(AppModel& model, QWidget* parent = nullptr);

    SettingsCard* card() const { return m_card; }
    SettingsRow* row() const { return m_row; }
    QCheckBox* toggle() const { return m_toggle; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* openButton() const { return m_open; }

private:
    void refresh();

    AppModel& m_model;
    SettingsCard* m_card = nullptr;
    SettingsRow* m_row = nullptr;
    QCheckBox* m_toggle = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_open = nullptr;
};

} // namespace tavrin
