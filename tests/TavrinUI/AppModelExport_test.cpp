/*
 * Exports sets from a scratch config folder, either as a CSV list or as a package folder, and
 * compares the bytes on disk and the alert text with what is expected. The fixture writes sets of
 * different shapes and only then loads the model, so a test that needs other content writes it
 * afterwards. The alert stays on the model between calls, which is why tests clear it before a
 * call whose message they check. One test without the fixture covers cutting a full name out of a
 * GECOS field.
 */
#include "Platform/UserAccount.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Two items that give three rows: the first has three triggers sharing one replacement, the second
// has a picture and no text. After the C++ and YAML escapes are undone the replacement is Alpha,
// "quoted", with a comma and quotation marks that a CSV field has to protect. The upper-case
// $CONFIG also serves the placeholder test.
const QByteArray threeTriggers = "matches:\n"
                                 "  - triggers: [\":a\", \":b\", \":c\"]\n"
                                 "    replace: \"Alpha, \\\"quoted\\\"\"\n"
                                 "    label: \"First\"\n"
                                 "  - trigger: \":pic\"\n"
                                 "    image_path: \"$CONFIG/images/x.png\"\n";
// Escaped twice: four backslashes here are two in the file, and YAML's double quotes turn those
// into the single one of \d+.
const QByteArray regexRules = "matches:\n  - regex: \"(?P<n>\\\\d+)km\"\n    replace: \"{{n}} kilometres\"\n";
// An exported list starts with this line even when no row follows. Lines end in CR LF, the last
// one included.
const QByteArray header = "abbreviation,expansion,description\r\n";

// A loaded copy of a user's config folder with sets of every shape beside
// its own, and a folder outside it to export into.
struct ExportTest : test::EditingTest {
    // Full path of the scratch folder "out", set in SetUp. Exports into the config folder are
    // refused, so the successful ones go here.
    QString outside;

    // The corpus is copied first, so the files written after it add to it or take the place of its
    // own. load() comes last because the model has to find them all on disk.
    void SetUp() override
    {
        test::copyCorpusFolder(parts);
        parts.write("match/three.yml", threeTriggers);
        parts.write("match/regex.yml", regexRules);
        parts.write("match/empty.yml", "matches: []\n");
        // The bracket is never closed, so this file does not parse. Its set can't be exported,
        // while the sets beside it still load.
        parts.write("match/broken.yml", "matches: [\n");
        // The lower-case $config in the comment is deliberate: the placeholder test needs a near
        // miss.
        parts.write("match/work-notes.yml", "# Helpers. Pictures live in $config/images.\n" + test::plainItems({":wn", ":wm"}));
        parts.write("match/packages/greek/package.yml", test::plainItems({":alpha"}));
        parts.write("match/packages/greek/_manifest.yml", "name: greek\ntitle: Greek\nversion: 0.1.0\n");
        parts.scratch.makeFolder("out");
        outside = parts.scratch.pathOf("out");
        load();
    }

    QString csvPath(const QString& name) const { return outside + u'/' + name; }
};

TEST_F(ExportTest, ReadableSetsExportAsListsAndOneFileSetsOfTheUsersOwnAsPackages)
{
    struct Case {
        std::optional<QString> id;
        bool list;
        bool package;
    };
    // The two answers are independent. The package greek can be read and so gives a list, but it
    // is not offered for export as a package again. regex.yml may be exported as a list although
    // its one rule gives no row; what is left out is reported by the export itself.
    const Case cases[] = {
        {std::nullopt, false, false},
        {QStringLiteral("nowhere.yml"), false, false},
        {QStringLiteral("three.yml"), true, true},
        {QStringLiteral("regex.yml"), true, true},
        {QStringLiteral("broken.yml"), false, false},
        {QStringLiteral("packages/greek"), true, false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(model->canExportList(test.id), test.list) << test.id.value_or("none").toStdString();
        EXPECT_EQ(model->canExportPackage(test.id), test.package) << test.id.value_or("none").toStdString();
    }

    // A set of two files is made in memory only: a copy of three.yml takes a new id and names its
    // single file twice. It remains readable, so a list is still possible, but a package is
    // refused for having more than one file.
    QList<SnippetSet> sets = model->sets();
    SnippetSet twoFiles = *model->setWithID("three.yml");
    twoFiles.id = "two.yml";
    twoFiles.files.append(twoFiles.files.first());
    sets.append(twoFiles);
    model->setSets(sets);
    EXPECT_TRUE(model->canExportList(QStringLiteral("two.yml")));
    EXPECT_FALSE(model->canExportPackage(QStringLiteral("two.yml")));
}

TEST_F(ExportTest, EachTriggerIsARowAndWhatCanNotBeARowIsCountedInTheAlert)
{
    // Rows are counted by trigger and omissions by item: three triggers of one item make three
    // rows, and the picture is the one item left out.
    const std::optional<SnippetExport> written = model->exportList("three.yml", csvPath("three.csv"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->rowCount, 3);
    // The replacement is quoted and its inner quotation marks are doubled, while the plain label
    // First stays bare.
    EXPECT_EQ(parts.scratch.read("out/three.csv"), header
                  + ":a,\"Alpha, \"\"quoted\"\"\",First\r\n"
                    ":b,\"Alpha, \"\"quoted\"\"\",First\r\n"
                    ":c,\"Alpha, \"\"quoted\"\"\",First\r\n");
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("1 item was left out. Pictures, forms and regular expression rules can't be written as a list."));

    // The next export expects the very same sentence, so a message left from this one would make
    // that check pass by itself.
    model->setAlertMessage(std::nullopt);
    // A set with nothing but a rule still exports successfully, as a header without rows, and the
    // alert tells why.
    ASSERT_TRUE(model->exportList("regex.yml", csvPath("regex.csv")));
    EXPECT_EQ(parts.scratch.read("out/regex.csv"), header);
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("1 item was left out. Pictures, forms and regular expression rules can't be written as a list."));

    model->setAlertMessage(std::nullopt);
    // An empty set gives the same bytes as the rule-only one, but nothing was left out, so no
    // alert appears.
    ASSERT_TRUE(model->exportList("empty.yml", csvPath("empty.csv")));
    EXPECT_EQ(parts.scratch.read("out/empty.csv"), header);
    EXPECT_EQ(model->alertMessage(), std::nullopt);

    // A package is a readable set like any other.
    ASSERT_TRUE(model->exportList("packages/greek", csvPath("greek.csv")));
    // The item has no label, so the row ends in a comma followed by an empty third field.
    EXPECT_EQ(parts.scratch.read("out/greek.csv"), header + ":alpha,text of :alpha,\r\n");
}

TEST_F(ExportTest, AnExistingFileIsReplacedWholeAndAFailedWriteOrTheConfigFolderWritesNothing)
{
    // The old content is far longer than the header that replaces it, so a write that did not
    // shorten the file would leave a tail of x. The mode is checked too, because a replacement
    // created as a new file could lose 0600.
    parts.scratch.write("out/old.csv", QByteArray(4096, 'x'), 0600);
    ASSERT_TRUE(model->exportList("empty.yml", csvPath("old.csv")));
    EXPECT_EQ(parts.scratch.read("out/old.csv"), header);
    EXPECT_EQ(parts.scratch.mode("out/old.csv"), 0600);
    // The folder lists the target alone, so no temporary file stayed behind.
    EXPECT_EQ(parts.scratch.entries("out"), QStringList {"old.csv"});

    // The parent folder "missing" does not exist, so the write fails and the alert ends with the
    // system's own reason.
    EXPECT_EQ(model->exportList("empty.yml", csvPath("missing/x.csv")), std::nullopt);
    EXPECT_EQ(model->alertMessage(), QStringLiteral("The file could not be saved: No such file or directory."));

    model->setAlertMessage(std::nullopt);
    // Listed before the attempt, so that the comparison below shows any file the refused export
    // might have left.
    const QStringList before = parts.scratch.entries("cf");
    EXPECT_EQ(model->exportList("empty.yml", parts.folder + QStringLiteral("/empty.csv")), std::nullopt);
    EXPECT_EQ(model->alertMessage(), QStringLiteral("Choose a folder outside Espanso's config folder."));
    EXPECT_EQ(parts.scratch.entries("cf"), before);

    // No such set: nothing to say.
    model->setAlertMessage(std::nullopt);
    EXPECT_EQ(model->exportList("nowhere.yml", csvPath("nowhere.csv")), std::nullopt);
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(ExportTest, AnEditWaitingForItsAutosaveIsInTheFile)
{
    model->setSelectedSetID(QStringLiteral("work-notes.yml"));
    select("match/work-notes.yml", 0);
    typeExpansion(QStringLiteral("edited"));
    // Without a pending autosave the text could already be on disk, and the export below would
    // prove nothing about unsaved edits.
    ASSERT_TRUE(hasPendingAutosave());

    ASSERT_TRUE(model->exportList("work-notes.yml", csvPath("notes.csv")));
    // The typed text is in the row for :wn, while :wm keeps its text from the file.
    EXPECT_EQ(parts.scratch.read("out/notes.csv"), header + ":wn,edited,\r\n:wm,text of :wm,\r\n");
}

TEST_F(ExportTest, PackageDefaultsComeFromTheSetItsNotesAndTheAccount)
{
    // info() is changed as a copy and has to be put back with setInfo. The notes then go to disk
    // and the model reloads, so the defaults below come from what was read back.
    Sidecar notes = model->sidecar();
    SetInfo info = notes.info("work-notes.yml");
    info.name = QStringLiteral("Work Notes");
    // The description is the first line with text in it: the two empty lines before it are
    // skipped, its leading spaces are kept, and "More lines" is dropped.
    info.notes = QStringLiteral("\n\n  Helpers for the office\nMore lines");
    notes.setInfo(info, "work-notes.yml");
    SetInfo cyrillic = notes.info("empty.yml");
    // A name in Cyrillic letters gives nothing usable for a package name, so the default falls
    // back to "untitled".
    cyrillic.name = QStringLiteral("Заметки");
    notes.setInfo(cyrillic, "empty.yml");
    writeNotes(notes);
    model->reload();

    EXPECT_EQ(model->packageExportDefaults("work-notes.yml"),
              (PackageManifest {"work-notes", "Work Notes", "  Helpers for the office", "0.1.0", UserAccount::fullName()}));
    EXPECT_EQ(model->packageExportDefaults("empty.yml").name, QStringLiteral("untitled"));
    // For an unknown set the version is still filled in, but the author is left empty along with
    // the rest.
    EXPECT_EQ(model->packageExportDefaults("nowhere.yml"), (PackageManifest {"", "", "", "0.1.0", ""}));
}

TEST(UserAccount, TheFullNameIsTheGecosTextBeforeItsFirstComma)
{
    EXPECT_EQ(UserAccount::fullNameFromGecos("Ada Lovelace,Room 1,555-1234,,"), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(UserAccount::fullNameFromGecos("Ada Lovelace"), QStringLiteral("Ada Lovelace"));
    // Text that starts with a comma has an empty name. Qt compares null and empty strings as
    // equal, so either result passes here and below.
    EXPECT_EQ(UserAccount::fullNameFromGecos(",,,"), QString());
    EXPECT_EQ(UserAccount::fullNameFromGecos(""), QString());
}

TEST_F(ExportTest, OnlyTheExactPlaceholderCountsAsAReferenceToTheConfigFolder)
{
    EXPECT_TRUE(model->refersToConfigFolder("three.yml"));
    EXPECT_FALSE(model->refersToConfigFolder("work-notes.yml")); // "$config" in its comment
    // Written without a reload, so the model's loaded copy still has the old comment and the new
    // answer has to come from the disk.
    parts.write("match/work-notes.yml", "# Scripts run from $CONFIG/scripts.\n" + test::plainItems({":wn"}));
    EXPECT_TRUE(model->refersToConfigFolder("work-notes.yml")); // read again each time, comments included
    EXPECT_FALSE(model->refersToConfigFolder("nowhere.yml"));
}

TEST_F(ExportTest, TheWrittenPackageLoadsInAnotherConfigFolderWithTheSameItems)
{
    const PackageManifest manifest {"work-notes", "Work Notes", "Office helpers", "0.1.0", "Ada"};
    const std::optional<QString> folder = model->exportPackage("work-notes.yml", manifest, outside);
    ASSERT_EQ(folder, outside + QStringLiteral("/work-notes")) << model->alertMessage().value_or("").toStdString();
    // The set's file is carried over byte for byte, so its leading comment survives as well.
    EXPECT_EQ(parts.scratch.read("out/work-notes/package.yml"), parts.read("match/work-notes.yml"));
    EXPECT_EQ(parts.scratch.entries("out"), QStringList {"work-notes"});

    // A second, separate config folder. The three package files are copied into it by hand, then a
    // new model loads it as it would an installed package.
    test::FolderModelParts other;
    QDir().mkpath(other.folder + QStringLiteral("/match/packages/work-notes"));
    for (const char* file : {"package.yml", "_manifest.yml", "README.md"})
        other.write(QStringLiteral("match/packages/work-notes/") + file, parts.scratch.read(QStringLiteral("out/work-notes/") + file));
    std::unique_ptr<AppModel> loaded = other.makeModel();
    test::await(loaded->load());
    const SnippetSet* found = loaded->setWithID("packages/work-notes");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isPackage());
    // The loop indexes both lists by the same number, so a difference in size has to stop the test
    // here.
    ASSERT_EQ(found->snippets.size(), model->setWithID("work-notes.yml")->snippets.size());
    for (qsizetype i = 0; i < found->snippets.size(); ++i) {
        EXPECT_EQ(found->snippets[i].triggers, model->setWithID("work-notes.yml")->snippets[i].triggers);
        EXPECT_EQ(found->snippets[i].expansion, model->setWithID("work-notes.yml")->snippets[i].expansion);
    }
    // Dropped by hand rather than at the end of the scope, so that settle() runs once the model is
    // gone but while its folder object still exists.
    loaded.reset();
    test::settle();
}

TEST_F(ExportTest, AnExistingItemOrTheConfigFolderAsDestinationWritesNothing)
{
    const PackageManifest manifest {"work-notes", "Work Notes", "", "0.1.0", ""};
    // A plain file, not a folder, holds the package's name. It must be neither replaced nor
    // written into.
    parts.scratch.write("out/work-notes", "a file of that name");
    EXPECT_EQ(model->exportPackage("work-notes.yml", manifest, outside), std::nullopt);
    EXPECT_EQ(model->alertMessage(), QStringLiteral("There is already an item named work-notes in that folder."));
    EXPECT_EQ(parts.scratch.entries("out"), QStringList {"work-notes"});
    EXPECT_EQ(parts.scratch.read("out/work-notes"), "a file of that name");

    // The packages folder is made first so that its refusal can't come from a missing destination.
    // The link lies outside the config folder but leads into it, so comparing path texts would not
    // be enough to refuse it.
    parts.scratch.makeFolder("cf/match/packages");
    parts.scratch.makeLink("link", parts.folder + QStringLiteral("/match"));
    for (const QString& destination : {parts.folder, parts.folder + QStringLiteral("/match/packages"),
                                       parts.scratch.pathOf("link")}) {
        model->setAlertMessage(std::nullopt);
        EXPECT_EQ(model->exportPackage("work-notes.yml", manifest, destination), std::nullopt);
        EXPECT_EQ(model->alertMessage(), QStringLiteral("Choose a folder outside Espanso's config folder."));
    }
    // One check for each destination above, in another order: the packages folder, the config
    // folder itself, and match as reached through the link.
    EXPECT_FALSE(parts.exists("match/packages/work-notes"));
    EXPECT_FALSE(parts.exists("work-notes"));
    EXPECT_FALSE(parts.exists("match/work-notes"));
}

} // namespace
