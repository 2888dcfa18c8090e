/*
 * Checks the switch that starts the program at login, which is an entry file in the autostart
 * folder. Switching on writes the file and switching off removes it. The state is read back from
 * the file's text, so a change made by the desktop counts too. The tests work in scratch folders,
 * reached through the environment or by handing the folder to the item.
 */
#include "Platform/AutostartLoginItem.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::ScopedEnvironment;
using tavrin::test::ScratchFolder;

TEST(AutostartLoginItem, OnWritesTheEntryUnderXdgConfigHomeAndOffRemovesOnlyIt)
{
    const ScratchFolder scratch;
    // Set before the item exists, because the item gets an empty folder and has to find its place
    // through this variable.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", scratch.pathOf("config").toUtf8());
    scratch.write("config/autostart/other.desktop", "[Desktop Entry]\nType=Application\nExec=other\n");
    AutostartLoginItem item({}, QStringLiteral("/opt/tavrin/bin/tavrin"));
    EXPECT_EQ(item.entryPath(), scratch.pathOf("config/autostart/tavrin.desktop"));
    EXPECT_FALSE(item.isEnabled());

    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(scratch.read("config/autostart/tavrin.desktop"),
              "[Desktop Entry]\nType=Application\nName=Tavrin\nExec=\"/opt/tavrin/bin/tavrin\"\n");
    EXPECT_EQ(scratch.mode("config/autostart/tavrin.desktop"), 0644);
    // The listing shows that writing left no temporary file beside the entry.
    EXPECT_EQ(scratch.entries("config/autostart"), QStringList({"other.desktop", "tavrin.desktop"}));

    ASSERT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(scratch.entries("config/autostart"), QStringList({"other.desktop"}));
    EXPECT_TRUE(item.setEnabled(false)) << "switching off what is off is no failure";
}

TEST(AutostartLoginItem, AnEntryTheDesktopSwitchedOffCountsAsOff)
{
    const ScratchFolder scratch;
    const AutostartLoginItem item(scratch.path(), QStringLiteral("/usr/bin/tavrin"));
    // Hidden=true or the GNOME key set to false switches the entry off, also with blanks around
    // the equals sign. A commented line, or a key in another group, has no effect.
    const struct {
        const char* text;
        bool isOn;
    } cases[] = {
        {"[Desktop Entry]\nExec=tavrin\n", true},
        {"[Desktop Entry]\nExec=tavrin\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Desktop Entry]\n#Hidden=true\n", true},
        {"[Desktop Entry]\nExec=tavrin\n[Desktop Action quit]\nHidden=true\n", true},
    };
    for (const auto& entry : cases) {
        scratch.write("autostart/tavrin.desktop", entry.text);
        EXPECT_EQ(item.isEnabled(), entry.isOn) << entry.text;
    }
}

TEST(AutostartLoginItem, TheProgramIsOneQuotedArgumentWhateverItsCharacters)
{
    // Characters are escaped for the quotes first, and then each backslash is doubled for the
    // string value. A quote becomes \" and then \\", and a single backslash becomes two and then
    // four. A percent sign is doubled because a single one would start a field code.
    const struct {
        const char* program;
        const char* argument;
    } cases[] = {
        {"/usr/bin/tavrin", R"("/usr/bin/tavrin")"},
        {"/home/a b/tavrin", R"("/home/a b/tavrin")"},
        {"/x/100%/tavrin", R"("/x/100%%/tavrin")"},
        {R"(/x/"q"/$HOME/`t`)", R"("/x/\\"q\\"/\\$HOME/\\`t\\`")"},
        {R"(/x/back\slash)", R"("/x/back\\\\slash")"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(AutostartLoginItem::execArgument(QString::fromUtf8(entry.program)), QString::fromUtf8(entry.argument))
            << entry.program;
}

TEST(AutostartLoginItem, AnEntryThatCantBeWrittenIsRefusedWithAReason)
{
    const ScratchFolder scratch;
    // A file where the autostart folder should be: no rights make that work.
    scratch.write("config/autostart", "not a folder");
    AutostartLoginItem item(scratch.pathOf("config"), QStringLiteral("/usr/bin/tavrin"));
    const auto refused = item.setEnabled(true);
    // Must stop the test on success, since the next line reads an error that would not exist.
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().isEmpty());
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(scratch.read("config/autostart"), "not a folder");
}
