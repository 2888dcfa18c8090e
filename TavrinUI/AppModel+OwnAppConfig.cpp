#include "TavrinUI/AppModel.h"

namespace tavrin {

bool AppModel::expandsInOwnWindows() const
{
    if (const std::optional<ConfigFile> own = ownAppConfig(); own && own->enable)
        return *own->enable;
    if (const std::optional<ConfigFile> base = defaultConfig(); base && base->enable)
        return *base->enable;
    return true;
}

bool AppModel::canSetExpandsInOwnWindows() const
{
    return m_ownBundleID && writer();
}

bool AppModel::setExpandsInOwnWindows(bool on)
{
    if (!m_ownBundleID)
        return false;
    if (const std::optional<ConfigFile> own = ownAppConfig())
        return setAppConfigDisabled(!on, own->path);
    // Without a file of its own Tavrin's windows follow the default file,
    // like every other application's.
    if (on)
        return true;
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    if (!editor)
        return false;
    return finishConfigEdit(editor->createConfig(*m_ownBundleID, true));
}

void AppModel::ensureOwnAppConfig()
{
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    if (!m_ownBundleID || !editor || ownAppConfig())
        return;
    // A failure is dropped: no alert, and the next load tries again. The
    // load reads the new file in.
    if (editor->createConfig(*m_ownBundleID, true))
        noteOwnWrite();
}

} // namespace tavrin
