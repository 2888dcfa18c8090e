#pragma once

#include "ConfigStore/ConfigFile.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavrin {

// The config Espanso applies in one window: the first per-application
// file whose filters all match the window, over the default file, which
// gives every option the per-application file leaves unset.
struct AppliedConfig {
    std::optional<ConfigFile> base; // config/default.yml
    std::optional<ConfigFile> app;  // the per-application file that matched

    // The per-application files in the order they are tried. One that can't
    // be read, or whose filters can't be judged for the window (a pattern
    // the engine refuses, a program that isn't known), doesn't apply:
    // Espanso loads no file with a broken pattern.
    static AppliedConfig forWindow(std::optional<ConfigFile> base, const QList<ConfigFile>& appConfigs,
                                   const QString& appClass, const std::optional<QString>& title,
                                   const std::optional<QString>& executable);

    // The option's value as the file that sets it holds it: the
    // per-application file, else the default file.
    std::optional<QString> value(const QString& key) const;
    // That file's path, relative to the config folder.
    std::optional<QString> source(const QString& key) const;

    bool operator==(const AppliedConfig&) const = default;
};

} // namespace tavrin
