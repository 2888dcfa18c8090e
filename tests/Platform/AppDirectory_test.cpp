/*
 * Checks how desktop entry files become application records, first from text alone through
 * AppEntry and then through a DesktopAppDirectory over a scratch tree. The fixture gives the
 * directory a home folder ahead of a system folder, one program search folder and a German locale.
 * A test writes its .desktop files first and then asks the directory, by listing, by class or ID,
 * or by the path of a single file. Lookups that name nothing are expected to give an empty
 * optional.
 */
#include "Platform/DesktopAppDirectory.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tavrin;
using tavrin::test::ScratchFolder;

namespace {

// The keys are appended as they stand, so they must be whole lines that end in a newline.
QByteArray entryText(const QByteArray& keys)
{
    return "[Desktop Entry]\nType=Application\n" + keys;
}

// The member order matters: scratch is declared first because the initializer of directory already
// asks it for paths. GoogleTest builds a new fixture for each test, so no entries carry over from
// one to the next.
struct AppDirectoryTest : ::testing::Test {
    ScratchFolder scratch;
    DesktopAppDirectory directory {{{scratch.pathOf("home/applications"), scratch.pathOf("system/applications")},
                                    QStringList {scratch.pathOf("bin")},
                                    QStringLiteral("de_DE")}};

    // Gives "id=name" pairs in the order the directory lists them, so a comparison checks order as
    // well as content.
    QStringList ids() const
    {
        QStringList ids;
        for (const AppEntry& entry : directory.entries())
            ids.append(entry.desktopID + u'=' + entry.name);
        return ids;
    }
};

TEST(AppEntryTest, ReadsTheApplicationKeysOfTheEntryGroupInTheUsersLanguage)
{
    // The name is there in three languages, and the action group at the end has a Name and Exec of
    // its own. These must not replace the ones of the entry group.
    const QByteArray text = "# a comment\n[Desktop Entry]\nType=Application\nName=Text Editor\n"
                            "Name[de]=Texteditor\nName[fr]=Éditeur\nIcon=org.gnome.TextEditor\n"
                            // Escaped twice: once as a string value, once inside the quotes.
                            "Exec=\"/opt/my apps/edit\\\\\\\\or\" --new-window %U\nStartupWMClass=gnome-text-editor\n"
                            "NoDisplay=true\nComment=Edit\\stext\n"
                            "[Desktop Action new]\nName=New Window\nExec=other\n";
    // No name is given for de_DE@euro, so the lookup has to drop the modifier and the country to
    // arrive at Name[de].
    const std::optional<AppEntry> entry = AppEntry::parse(text, "org.gnome.TextEditor", "/a/x.desktop", "de_DE@euro");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("Texteditor"));
    EXPECT_EQ(entry->icon, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(entry->startupWMClass, QStringLiteral("gnome-text-editor"));
    EXPECT_EQ(entry->appClass(), QStringLiteral("gnome-text-editor"));
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden);
    // The eight backslashes in the literal above are four in the text. Reading the string value
    // leaves two, and reading the quoted argument leaves one, which is what this literal spells.
    // The quotes also keep the space inside the path, and the arguments after them are dropped.
    EXPECT_EQ(AppEntry::program(entry->exec), QStringLiteral("/opt/my apps/edit\\or"));

    EXPECT_EQ(AppEntry::parse(text, "x", "x", "fr")->name, QStringLiteral("Éditeur"));
    // The C locale has no translation to look for, so the plain Name is used.
    EXPECT_EQ(AppEntry::parse(text, "x", "x", "C")->name, QStringLiteral("Text Editor"));
}

TEST(AppEntryTest, OnlyApplicationEntriesCountAndTheClassFallsBackToTheDesktopID)
{
    struct Case {
        const char* text;
        bool isApplication;
        const char* appClass;
    };
    // An empty StartupWMClass counts the same as a missing one. The refused texts are another
    // type, a Type key in the wrong group, a Type key before any group, and a name that is not
    // valid UTF-8, which rejects the entry as a whole.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Tool\n", true, "tool-id"},
        {"[Desktop Entry]\nType=Application\nStartupWMClass=\nName=Tool\n", true, "tool-id"},
        {"[Desktop Entry]\nType=Link\nURL=https://example.org\n", false, ""},
        {"[Desktop Action x]\nType=Application\n", false, ""},
        {"Type=Application\n", false, ""},
        {"[Desktop Entry]\nType=Application\nName=\xff\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<AppEntry> entry = AppEntry::parse(c.text, "tool-id", "f", "C");
        // A wrong outcome ends the test here, and the trace names the text that caused it.
        ASSERT_EQ(entry.has_value(), c.isApplication);
        if (entry) {
            EXPECT_EQ(entry->appClass(), QString::fromUtf8(c.appClass));
        }
    }
    // With neither a window class nor an ID there is nothing to fall back to, and the class is
    // empty. The missing Name doesn't stop the entry from being read.
    EXPECT_EQ(AppEntry::parse("[Desktop Entry]\nType=Application\n", "", "f", "C")->appClass(), QString());
    // Leading blanks are skipped and the first word is taken as it is: env is the program, not the
    // tool it would start.
    EXPECT_EQ(AppEntry::program("  env  FOO=1 tool"), QStringLiteral("env"));
    EXPECT_EQ(AppEntry::program(""), QString());
}

TEST_F(AppDirectoryTest, TheUsersOwnEntryOfAnIDHidesTheSystemsAndFoldersBelowJoinTheID)
{
    // Both folders hold an editor.desktop, and the one in the folder given first to the directory
    // has to win even though it is marked hidden.
    scratch.write("home/applications/editor.desktop", entryText("Name=My Editor\nHidden=true\n"));
    scratch.write("system/applications/editor.desktop", entryText("Name=Editor\n"));
    scratch.write("system/applications/kde/konsole.desktop", entryText("Name=Konsole\n"));
    scratch.write("system/applications/link.desktop", "[Desktop Entry]\nType=Link\n");
    scratch.write("system/applications/readme.txt", entryText("Name=No\n"));

    // The hidden entry is still listed, under the user's name for it, while entry() refuses it.
    // The link type and the .txt file are left out, and kde/konsole.desktop becomes kde-konsole.
    EXPECT_EQ(ids(), (QStringList {"editor=My Editor", "kde-konsole=Konsole"}));
    // The user's entry says the application is deleted: it names nothing.
    EXPECT_EQ(directory.entry(QStringLiteral("editor")), std::nullopt);
    // IDs are matched without regard to case.
    EXPECT_EQ(directory.entry(QStringLiteral("KDE-Konsole"))->name, QStringLiteral("Konsole"));
}

TEST_F(AppDirectoryTest, AClassNamesTheEntryOfThatWindowClassBeforeOneOfThatID)
{
    // The two entries compete for nearly the same word: one has it as its ID, the other as its
    // window class with a capital C.
    scratch.write("system/applications/code.desktop", entryText("Name=Code by ID\n"));
    scratch.write("system/applications/vscode.desktop", entryText("Name=Visual Studio Code\nStartupWMClass=Code\n"));
    EXPECT_EQ(directory.entry(QStringLiteral("Code"))->name, QStringLiteral("Visual Studio Code"));
    // In lower case the word equals the ID exactly, and that beats a window class that differs in
    // case.
    EXPECT_EQ(directory.entry(QStringLiteral("code"))->name, QStringLiteral("Code by ID"));
    EXPECT_EQ(directory.entry(QStringLiteral("unknown")), std::nullopt);
    EXPECT_EQ(directory.entry(QString()), std::nullopt);
}

TEST_F(AppDirectoryTest, TheExecutableIsTheExecProgramFoundOnTheSearchPath)
{
    // The two files differ in their execute bits, and that decides whether an entry naming them
    // gets an executable.
    scratch.write("bin/tool", "#!/bin/sh\n", 0755);
    scratch.write("bin/plain", "not a program\n", 0644);
    scratch.write("system/applications/tool.desktop", entryText("Exec=tool %F\n"));
    scratch.write("system/applications/plain.desktop", entryText("Exec=plain\n"));
    scratch.write("system/applications/absolute.desktop", entryText("Exec=" + scratch.pathOf("bin/tool").toUtf8() + "\n"));
    scratch.write("system/applications/missing.desktop", entryText("Exec=missing\n"));

    EXPECT_EQ(directory.entry(QStringLiteral("tool"))->executable, scratch.pathOf("bin/tool"));
    // An absolute Exec leads to the same file as the bare name found in bin.
    EXPECT_EQ(directory.entry(QStringLiteral("absolute"))->executable, scratch.pathOf("bin/tool"));
    // The entry itself is found in both cases. A program that can't be run, or isn't there, leaves
    // just its executable empty.
    EXPECT_EQ(directory.entry(QStringLiteral("plain"))->executable, std::nullopt);
    EXPECT_EQ(directory.entry(QStringLiteral("missing"))->executable, std::nullopt);
}

TEST_F(AppDirectoryTest, AnEntryHandedOverIsReadOnlyFromAModestRegularFile)
{
    scratch.write("system/applications/sub/tool.desktop", entryText("Name=Tool\n"));
    scratch.write("Downloads/Tool.desktop", entryText("Name=Tool\n"));
    // The comment's value alone is as long as the limit, so the group header and the other keys
    // push the file over it.
    scratch.write("Downloads/big.desktop", entryText("Name=Big\nComment=" + QByteArray(DesktopAppDirectory::sizeLimit, 'x') + "\n"));
    scratch.write("Downloads/tool.txt", entryText("Name=Tool\n"));
    scratch.makeFolder("Downloads/folder.desktop");
    ASSERT_EQ(mkfifo(scratch.pathOf("Downloads/pipe.desktop").toLocal8Bit().constData(), 0644), 0);

    // A file below one of the directory's folders gets the ID it has in the listing, with its
    // subfolder joined in. A file elsewhere gets its base name, case kept.
    EXPECT_EQ(directory.readEntry(scratch.pathOf("system/applications/sub/tool.desktop"))->desktopID,
              QStringLiteral("sub-tool"));
    EXPECT_EQ(directory.readEntry(scratch.pathOf("Downloads/Tool.desktop"))->desktopID, QStringLiteral("Tool"));
    // A FIFO would hang a blocking read until someone writes to it.
    for (const char* refused : {"Downloads/big.desktop", "Downloads/tool.txt", "Downloads/folder.desktop",
                                "Downloads/pipe.desktop", "Downloads/gone.desktop"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(directory.readEntry(scratch.pathOf(refused)), std::nullopt);
    }
}

} // namespace
