#pragma once

#include "TavrinUI/Views/SettingsPage.h"

namespace tavrin {

class AppModel;

// The "Statistics" tab of the Settings window: where Espanso's own usage
// recording will be switched on and off. Empty for now.
class StatisticsSettings : public SettingsPage {
    Q_OBJECT

public:
    explicit StatisticsSettings(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& m_model;
};

} // namespace tavrin
