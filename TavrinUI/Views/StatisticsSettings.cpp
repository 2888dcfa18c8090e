/*
 * Sets up a settings page that keeps the model by reference, so the model must outlive it.
 */
#include "TavrinUI/Views/StatisticsSettings.h"

namespace tavrin {

StatisticsSettings::StatisticsSettings(AppModel& model, QWidget* parent)
    : SettingsPage(std::nullopt, parent)
    , m_model(model)
{
}

} // namespace tavrin
