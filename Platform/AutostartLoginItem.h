#pragma once

#include "Platform/LoginItem.h"

namespace tavrin {

// Starting at login the freedesktop way: an autostart entry
// "$XDG_CONFIG_HOME/autostart/tavrin.desktop" that runs this program. On
// writes the entry whole (atomically, mode 0644); off removes that one file
// and nothing else. The entry counts as on while it exists and neither hides
// itself (Hidden=true) nor is switched off by GNOME's key
// (X-GNOME-Autostart-enabled=false), which the desktop's own settings write.
class AutostartLoginItem final : public LoginItem {
public:
    // `configHome`: the folder autostart/ lies in; empty means
    // $XDG_CONFIG_HOME, or ~/.config when that is unset or not absolute.
    // `program`: what the entry starts; empty means this executable.
    explicit AutostartLoginItem(QString configHome = {}, QString program = {});

    const QString& entryPath() const { return m_entryPath; }

    bool isEnabled() const override;
    std::expected<void, QString> setEnabled(bool enabled) override;

    // The entry's text for the program.
    static QByteArray entryText(const QString& program);
    // The program as one argument of an Exec line: quoted, with the
    // characters that the quoting and the key's string form reserve escaped.
    static QString execArgument(const QString& program);

private:
    QString m_entryPath;
    QString m_program;
};

} // namespace tavrin
