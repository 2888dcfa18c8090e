#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tavrin {

// One application of the desktop, as its freedesktop.org desktop entry
// (a "*.desktop" file of type Application) describes it.
struct AppEntry {
    // The entry's name among the desktop's applications: its path below an
    // applications folder without ".desktop", folders joined by "-"
    // ("org.gnome.TextEditor"); for a file elsewhere, its file name alone.
    QString desktopID;
    // Name, in the language of the user where the entry has it.
    QString name;
    // Icon: a theme icon's name or the path of a picture; empty when none.
    QString icon;
    // Exec, as written.
    QString exec;
    std::optional<QString> startupWMClass;
    bool noDisplay = false;
    // Hidden: the entry counts as deleted.
    bool hidden = false;
    // The entry's own file.
    QString file;
    // The program Exec starts, found on the search path; none when it can't
    // be found. Only looked up, never run.
    std::optional<QString> executable;

    // What Espanso's filter_class matches for the application's windows:
    // StartupWMClass, else the desktop ID; empty when the entry has neither.
    QString appClass() const;

    // Reads the bytes of a desktop entry; none unless they hold a
    // [Desktop Entry] group of type Application. `language` is the user's
    // ("de_DE"), whose Name[de_DE], then Name[de], are taken before Name.
    static std::optional<AppEntry> parse(const QByteArray& bytes, const QString& desktopID, const QString& file,
                                         const QString& language);
    // The program an Exec line starts: its first word, quotes and escapes
    // taken out; empty for an empty line.
    static QString program(const QString& exec);

    bool operator==(const AppEntry&) const = default;
};

} // namespace tavrin
