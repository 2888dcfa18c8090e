/*
 * Checks whether an expansion is typed or pasted, and with which shortcut. chosen() parses config
 * text held in memory, applies the app configs when there is a target window, and passes the
 * result to InsertionMethod::choose(). described() turns either outcome into one string, so a
 * table can expect a method or an error sentence in the same column. No config file is read and
 * nothing is inserted; FakeInsertionDevice only spells the shortcuts.
 */
#include "ConfigStore/ConfigFileParser.h"
#include "Platform/FakeInsertionDevice.h"
#include "TavrinUI/InsertionMethod.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The path matters although no file is opened: the error sentences name it, which shows whose
// shortcut was unreadable.
ConfigFile config(const QString& path, const char* text)
{
    return ConfigFileParser::parse(QString::fromUtf8(text), path, QString());
}

// The title is the same for each window and the executable is unset, so the class is what tells
// windows apart for the config filters below.
WindowIdentity window(const char* instanceName, const char* appClass)
{
    return {QString::fromUtf8(instanceName), QString::fromUtf8(appClass), QStringLiteral("title"), std::nullopt};
}

// "type", or "paste" and the shortcut; the sentence when there is none.
QString described(const std::expected<InsertionMethod, QString>& method)
{
    // Returned without a prefix, so the tests compare the whole sentence shown for the failure.
    if (!method)
        return method.error();
    if (method->kind == InsertionMethod::Kind::type)
        return QStringLiteral("type");
    return QStringLiteral("paste ") + FakeInsertionDevice::shortcutText(method->shortcut);
}

// Without a target there is nothing to match filters against, so appConfigs is ignored and the
// default file applies alone.
QString chosen(const char* defaultText, const QList<ConfigFile>& appConfigs, const std::optional<WindowIdentity>& target,
               std::optional<ForceMode> forceMode = std::nullopt)
{
    const ConfigFile base = config("config/default.yml", defaultText);
    const AppliedConfig applied =
        target ? AppliedConfig::forWindow(base, appConfigs, target->appClass, target->title, target->executable)
               : AppliedConfig {base, std::nullopt};
    return described(InsertionMethod::choose(applied, target, forceMode));
}

} // namespace

TEST(InsertionMethod, TerminalsAreKnownByEitherNameTheySetInAnyLetterCase)
{
    // Either name is enough: the row with an empty instance name passes on "XTERM" alone. A shared
    // beginning is not: "steam" starts with "st" and "xterm-notes" with "xterm", yet both stay
    // false.
    const struct {
        const char* instanceName;
        const char* appClass;
        bool terminal;
    } cases[] = {
        {"xterm", "XTerm", true},
        {"uxterm", "UXTerm", true},
        {"urxvt", "URxvt", true},
        {"gnome-terminal-server", "Gnome-terminal", true},
        {"konsole", "konsole", true},
        {"xfce4-terminal", "Xfce4-terminal", true},
        {"lxterminal", "Lxterminal", true},
        {"kitty", "kitty", true},
        {"Alacritty", "Alacritty", true},
        {"tilix", "Tilix", true},
        {"terminator", "Terminator", true},
        {"org.wezfurlong.wezterm", "org.wezfurlong.wezterm", true},
        {"foot", "foot", true},
        {"st", "St", true},
        {"st-256color", "st-256color", true},
        {"", "XTERM", true},
        // Whole names only: a class that merely holds one is no terminal.
        {"Navigator", "firefox-esr", false},
        {"steam", "Steam", false},
        {"xterm-notes", "Notes", false},
        {"gedit", "Gedit", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsertionMethod::isTerminal(window(c.instanceName, c.appClass)), c.terminal) << c.appClass;
}

TEST(InsertionMethod, TheItemTheConfigAndTheWindowDecideHowTheTextGoesIn)
{
    const WindowIdentity xterm = window("xterm", "XTerm");
    const WindowIdentity editor = window("gedit", "Gedit");
    const std::optional<ForceMode> keys = ForceMode::keys;
    const std::optional<ForceMode> clipboard = ForceMode::clipboard;
    // The rows fix an order: the item's force mode first, then a known backend, then the kind of
    // window. With "backend: Clipboard", forced keys still give "type". With "backend: Auto" or an
    // unknown backend the window decides, so xterm types and gedit pastes. When pasting without a
    // configured shortcut, a terminal gets Ctrl+Shift+V and other windows Ctrl+V.
    const struct {
        const char* name;
        const char* defaultText;
        std::optional<WindowIdentity> target;
        std::optional<ForceMode> forceMode;
        const char* expected;
    } cases[] = {
        {"a window with nothing set", "", editor, std::nullopt, "paste Ctrl+V"},
        {"no window in front", "", std::nullopt, std::nullopt, "paste Ctrl+V"},
        {"a terminal with nothing set", "", xterm, std::nullopt, "type"},
        {"the automatic backend", "backend: Auto\n", xterm, std::nullopt, "type"},
        {"a backend Espanso doesn't know", "backend: Typewriter\n", editor, std::nullopt, "paste Ctrl+V"},
        {"inject", "backend: Inject\n", editor, std::nullopt, "type"},
        {"inject in capitals", "backend: INJECT\n", editor, std::nullopt, "type"},
        {"clipboard in a terminal", "backend: clipboard\n", xterm, std::nullopt, "paste Ctrl+Shift+V"},
        {"clipboard with a shortcut", "backend: Clipboard\npaste_shortcut: SHIFT+INSERT\n", xterm, std::nullopt,
         "paste Shift+Insert"},
        {"a shortcut elsewhere", "paste_shortcut: CTRL+ALT+V\n", editor, std::nullopt, "paste Ctrl+Alt+V"},
        {"a shortcut in a terminal, which types", "paste_shortcut: CTRL+ALT+V\n", xterm, std::nullopt, "type"},
        {"the item's keys over the backend", "backend: Clipboard\n", editor, keys, "type"},
        {"the item's clipboard over the backend", "backend: Inject\n", editor, clipboard, "paste Ctrl+V"},
        {"the item's clipboard in a terminal", "", xterm, clipboard, "paste Ctrl+Shift+V"},
        {"an unreadable shortcut", "paste_shortcut: CTRL+PASTE\n", editor, std::nullopt,
         "Tavrin can't read the paste shortcut “CTRL+PASTE” in config/default.yml, so nothing was pasted."},
        {"an unreadable shortcut, not needed for typing", "paste_shortcut: CTRL+PASTE\n", editor, keys, "type"},
    };
    // An unreadable shortcut is an error only when it would be used: "CTRL+PASTE" fails in the
    // editor with no force mode, but the same config gives "type" when keys are forced.
    for (const auto& c : cases)
        EXPECT_EQ(chosen(c.defaultText, {}, c.target, c.forceMode), c.expected) << c.name;
}

TEST(InsertionMethod, TheAppConfigOfTheWindowGoesBeforeTheDefaultFile)
{
    // Each file matches one window class and sets something different: the first a backend and a
    // shortcut, the second only a shortcut, the third a shortcut that can't be read.
    const QList<ConfigFile> appConfigs {
        config("config/terminal.yml", "filter_class: XTerm\nbackend: Clipboard\npaste_shortcut: CTRL+SHIFT+INSERT\n"),
        config("config/editor.yml", "filter_class: Gedit\npaste_shortcut: ctrl+shift+v\n"),
        config("config/broken.yml", "filter_class: Kate\npaste_shortcut: CTRL+NOTHING\n"),
    };
    // Both values differ from those in the app configs, so each result shows which file it came
    // from.
    const char* defaults = "backend: Inject\npaste_shortcut: CTRL+V\n";
    // Both settings come from the terminal's file: Clipboard replaces Inject, and its shortcut
    // replaces CTRL+V as well as the usual terminal one.
    EXPECT_EQ(chosen(defaults, appConfigs, window("xterm", "XTerm")), "paste Ctrl+Shift+Insert");
    // The editor's own file sets no backend: the default file's types.
    EXPECT_EQ(chosen(defaults, appConfigs, window("gedit", "Gedit")), "type");
    // Forcing the clipboard brings out the shortcut that typing left unused: the editor file's
    // own, written in lower case, goes before the default file's CTRL+V.
    EXPECT_EQ(chosen(defaults, appConfigs, window("gedit", "Gedit"), ForceMode::clipboard), "paste Ctrl+Shift+V");
    // A broken shortcut in the app config doesn't fall back to the readable CTRL+V of the default
    // file, and the sentence names the app config.
    EXPECT_EQ(chosen(defaults, appConfigs, window("kate", "Kate"), ForceMode::clipboard),
              "Tavrin can't read the paste shortcut “CTRL+NOTHING” in config/broken.yml, so nothing was pasted.");
    // No filter matches this class, so the default file applies alone; the force mode still
    // overrides its Inject.
    EXPECT_EQ(chosen(defaults, appConfigs, window("mousepad", "Mousepad"), ForceMode::clipboard), "paste Ctrl+V");
}
