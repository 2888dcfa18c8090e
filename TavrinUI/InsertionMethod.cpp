#include "TavrinUI/InsertionMethod.h"

#include "SnippetModel/PasteShortcut.h"

#include <QStringList>
#include <algorithm>

namespace tavrin {

namespace {

const QString backendKey = QStringLiteral("backend");
const QString pasteShortcutKey = QStringLiteral("paste_shortcut");

// The WM_CLASS names of the terminals, instance names and classes alike.
const QStringList& terminalNames()
{
    static const QStringList names {
        QStringLiteral("xterm"),          QStringLiteral("uxterm"),
        QStringLiteral("urxvt"),          QStringLiteral("rxvt"),
        QStringLiteral("gnome-terminal"), QStringLiteral("gnome-terminal-server"),
        QStringLiteral("konsole"),        QStringLiteral("xfce4-terminal"),
        QStringLiteral("lxterminal"),     QStringLiteral("kitty"),
        QStringLiteral("alacritty"),      QStringLiteral("tilix"),
        QStringLiteral("terminator"),     QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("wezterm"),        QStringLiteral("foot"),
        QStringLiteral("footclient"),     QStringLiteral("st"),
        QStringLiteral("st-256color"),    QStringLiteral("mate-terminal"),
        QStringLiteral("qterminal"),      QStringLiteral("sakura"),
        QStringLiteral("terminology"),    QStringLiteral("guake"),
        QStringLiteral("tilda"),          QStringLiteral("yakuake"),
    };
    return names;
}

bool isNamed(const QString& name)
{
    return std::any_of(terminalNames().begin(), terminalNames().end(),
                       [&](const QString& terminal) { return name.compare(terminal, Qt::CaseInsensitive) == 0; });
}

// The insertion an item or a config asks for: keys, the clipboard, or
// none (Espanso's automatic backend, or an unknown value).
std::optional<ForceMode> requested(const AppliedConfig& config, std::optional<ForceMode> forceMode)
{
    if (forceMode)
        return forceMode;
    const std::optional<QString> backend = config.value(backendKey);
    if (!backend)
        return std::nullopt;
    if (backend->compare(QLatin1String("inject"), Qt::CaseInsensitive) == 0)
        return ForceMode::keys;
    if (backend->compare(QLatin1String("clipboard"), Qt::CaseInsensitive) == 0)
        return ForceMode::clipboard;
    return std::nullopt;
}

} // namespace

std::expected<InsertionMethod, QString> InsertionMethod::choose(const AppliedConfig& config,
                                                                const std::optional<WindowIdentity>& window,
                                                                std::optional<ForceMode> forceMode)
{
    const bool terminal = window && isTerminal(*window);
    const std::optional<ForceMode> mode = requested(config, forceMode);
    if (mode == ForceMode::keys || (!mode && terminal))
        return typing();
    const std::optional<QString> written = config.value(pasteShortcutKey);
    if (!written)
        return paste(terminal ? QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V)
                              : QKeyCombination(Qt::ControlModifier, Qt::Key_V));
    if (const std::optional<QKeyCombination> shortcut = PasteShortcut::parse(*written))
        return paste(*shortcut);
    return std::unexpected(QStringLiteral("Tavrin can't read the paste shortcut “%1” in %2, so nothing was pasted.")
                               .arg(*written, config.source(pasteShortcutKey).value_or(QString())));
}

bool InsertionMethod::isTerminal(const WindowIdentity& window)
{
    return isNamed(window.appClass) || isNamed(window.instanceName);
}

} // namespace tavrin
