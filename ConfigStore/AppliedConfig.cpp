/*
 * Chooses the first per-application file that surely matches a window, then looks options up there
 * before the default file. value and source share one lookup, so both answer from the same file.
 */
#include "ConfigStore/AppliedConfig.h"

#include "ConfigStore/AppFilter.h"

namespace tavrin {

namespace {

// The pointer leads into config and is valid only as long as that is; null means neither file has
// the key. Presence decides, not content, so an empty value still hides the default's.
const ConfigFile* settingFile(const AppliedConfig& config, const QString& key)
{
    for (const std::optional<ConfigFile>* file : {&config.app, &config.base}) {
        if (*file && (*file)->values.contains(key))
            return &**file;
    }
    return nullptr;
}

} // namespace

AppliedConfig AppliedConfig::forWindow(std::optional<ConfigFile> base, const QList<ConfigFile>& appConfigs,
                                       const QString& appClass, const std::optional<QString>& title,
                                       const std::optional<QString>& executable)
{
    AppliedConfig config {std::move(base), std::nullopt};
    for (const ConfigFile& file : appConfigs) {
        if (!file.problem && AppFilter::match(file, appClass, executable, title) == FilterMatch::yes) {
            config.app = file;
            break;
        }
    }
    return config;
}

std::optional<QString> AppliedConfig::value(const QString& key) const
{
    const ConfigFile* file = settingFile(*this, key);
    return file ? std::optional(file->values.value(key)) : std::nullopt;
}

std::optional<QString> AppliedConfig::source(const QString& key) const
{
    const ConfigFile* file = settingFile(*this, key);
    return file ? std::optional(file->path) : std::nullopt;
}

} // namespace tavrin
