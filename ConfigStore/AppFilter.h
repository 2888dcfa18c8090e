#pragma once

#include "ConfigStore/ConfigFile.h"
#include "ConfigStore/FilterMatch.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace tavrin {

// Espanso's per-application filters and include globs, judged without
// asking Espanso. An application is named by its class (on Linux the X11
// WM_CLASS or the Wayland app id that "filter_class" is matched against).
// Patterns come from files, so every match runs under the regular-
// expression time limit; a match that runs out of time is no match.
class AppFilter {
public:
    // The 14 characters that mean something in a pattern: \ . + * ? ( ) | [ ] { } ^ $
    static bool isMetacharacter(QChar character);

    // "^" + the class with each metacharacter behind a backslash + "$".
    static QString classPattern(const QString& appClass);
    // The class a pattern written by classPattern names; none for any other
    // pattern (one written by hand, which names no single application).
    static std::optional<QString> literal(const QString& pattern);

    // no as soon as a filter that can be judged fails; maybe when one can't
    // be judged; yes otherwise. A file without filters is no. The title
    // filter is judged only against a title given, that of one window.
    static FilterMatch match(const ConfigFile& file, const QString& appClass,
                             const std::optional<QString>& executablePath,
                             const std::optional<QString>& title = std::nullopt);

    // A path written relative to config/ as a path relative to the config
    // folder: ../match/base.yml is match/base.yml.
    static QString normalize(const QString& path);
    // Whether a glob of a config file ("**", "*", "?", "[...]", "[!...]")
    // matches the whole of a normalised path.
    static bool globMatches(const QString& pattern, const QString& path);
    // The text with "*", "?", "[" and "]" written so that a glob matches
    // them literally ("[*]", "[?]", "[[]", "[]]"), as Espanso's glob reading
    // takes them.
    static QString globEscaped(const QString& text);
};

} // namespace tavrin
