#pragma once

#include "ConfigStore/AppSwitch.h"
#include "ConfigStore/ConfigFile.h"
#include "ConfigStore/ConfigValue.h"
#include "ConfigStore/ConfigWriter.h"
#include "ConfigStore/EditError.h"
#include "Platform/FileError.h"

#include <QByteArray>
#include <QStringList>
#include <expected>
#include <functional>
#include <optional>

namespace tavrin {

// Every change the Apps and Settings windows make to files of config/.
// Each reads the file through the writer, edits one key, parses the result
// again and writes it back naming the bytes it read, so a file changed
// meanwhile is refused and nothing else of it is touched. Paths are
// relative to the config folder (config/default.yml). An application is
// named by its class, the text Espanso's "filter_class" is matched against.
struct AppConfigEditor {
    // Disposes of a deleted file, given its absolute location: the App
    // model's moves it to the Trash.
    using Discard = std::function<std::expected<void, FileError>(const QString& url)>;

    // Tavrin's own application class, whose config file switches
    // expansion off inside Tavrin's windows.
    static const QString ownAppClass;

    ConfigWriter writer;
    Discard discard;

    // A new file whose "filter_class" names exactly this application,
    // optionally with expansion off; gives its path. An existing file is
    // never replaced: the name gets "-2", "-3" and so on.
    std::expected<QString, EditError> createConfig(const QString& appClass, bool disabled) const;
    std::expected<void, EditError> deleteConfig(const QString& path) const;
    // Switches a set or package on or off under one per-application file
    // through its extra lists, inheriting the default file's where it has
    // none of its own, and leaving a list out when it equals the default's.
    std::expected<void, EditError> setEnabled(bool enabled, const AppSwitch& appSwitch, const QString& path,
                                              const std::optional<ConfigFile>& defaultConfig) const;
    // Off writes "enable: false"; on removes the key, so that the default
    // file's switch applies.
    std::expected<void, EditError> setDisabled(bool disabled, const QString& path) const;
    std::expected<void, EditError> set(const QString& key, const std::optional<ConfigValue>& value,
                                       const QString& path) const;
    std::expected<void, EditError> setList(const QString& key, const std::optional<QStringList>& items,
                                           const QString& path) const;
    std::expected<void, EditError> setStatisticsEnabled(std::optional<bool> enabled, const QString& path) const;

    // The bytes read as a config file, invalid UTF-8 replaced.
    ConfigFile parseConfig(const QByteArray& bytes, const QString& path) const;

    // The file name stem for an application: every character but letters,
    // numbers, ".", "-" and "_" becomes "-"; a stem that would be empty or
    // hidden (beginning with ".") begins with "app".
    static QString fileStem(const QString& appClass);
    // The text begins with the header createConfig writes: a comment line
    // ending in ", written by Tavrin". A file the user wrote has none.
    static bool isWrittenByTavrin(QStringView text);

private:
    // Reads, edits, checks that the result still reads as a config file and
    // writes it back. With `skipUnchanged`, an edit that changes nothing
    // ends without writing.
    std::expected<void, EditError> editFile(const QString& path, bool skipUnchanged,
                                            const std::function<std::expected<QByteArray, EditError>(const QByteArray&)>& change) const;
};

} // namespace tavrin
