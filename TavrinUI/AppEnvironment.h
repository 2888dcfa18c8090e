#pragma once

#include "EspansoCLI/CommandRunner.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tavrin {

// What Tavrin takes from its start-up environment: the config folder and
// the espanso program to use instead of the usual ones, and the folders to
// try when neither an override nor Espanso names a config folder.
struct AppEnvironment {
    std::optional<QString> configFolderOverride;
    std::optional<QString> binaryOverride;
    QStringList fallbackConfigFolders; // in the order they are tried
    // Why the copy of TAVRIN_CONFIG_TEMPLATE failed: a sentence to show
    // the user, who would otherwise work on an empty or partial folder.
    std::optional<QString> templateProblem;

    // From the process's own environment, home and temporary folder.
    static AppEnvironment current();

    // TAVRIN_CONFIG_DIR names the config folder; without it, a folder named
    // by TAVRIN_CONFIG_TEMPLATE is copied into the temporary folder as
    // "tavrin-config-" and a fresh UUID, after removing the copies that
    // earlier starts left there, and the copy is the config folder: the
    // template itself is never used or changed. TAVRIN_ESPANSO_BINARY names
    // the program. A variable counts only when it is not empty, and a
    // leading "~" stands for the home folder. The fallbacks are
    // "Library/Application Support/espanso" under the home folder,
    // Espanso's Linux folder under XDG_CONFIG_HOME when that names another
    // absolute folder than ~/.config, and ".config/espanso".
    static AppEnvironment fromVariables(const EnvironmentVariables& variables, const QString& home,
                                        const QString& temporaryFolder);

    static inline const QString templateCopyPrefix = QStringLiteral("tavrin-config-");

    bool operator==(const AppEnvironment&) const = default;
};

} // namespace tavrin
