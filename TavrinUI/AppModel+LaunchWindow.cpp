#include "TavrinUI/AppModel.h"

namespace tavrin {

bool AppModel::shouldCloseLaunchWindow()
{
    if (hasHandledLaunchWindow)
        return false;
    // Set before the preference is read: the decision is taken once per
    // process, so that a main window opened later stays open.
    hasHandledLaunchWindow = true;
    return !m_preferences->showsMainWindowAtLaunch() && !wasReopened;
}

} // namespace tavrin
