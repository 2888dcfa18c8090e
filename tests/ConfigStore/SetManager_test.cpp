/*
 * Runs SetManager on scratch folders to check how match files are created, copied, switched on and
 * off, renamed and deleted, and how entries in the config files follow them. A call yields an
 * Outcome with the set's id, or none after a deletion, plus the config files that still name the
 * old path. Failing to move the set is an error and leaves the files as they were; failing to
 * update a config file is merely listed, because the set has moved by then. Faults and hooks on
 * the shared file system act between those steps.
 */
#include "ConfigStore/SetManager.h"
#include "Platform/FakeTrash.h"
#include "tests/ConfigStore/EditPrinters.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace tavrin {

// Has to be in the namespace of SetManager, outside the unnamed one below, because gtest finds
// PrintTo through the namespace of its argument's type.
inline void PrintTo(const SetManager::Outcome& outcome, std::ostream* out)
{
    *out << "Outcome(" << outcome.id.value_or(QStringLiteral("none")).toStdString() << ", "
         << ::testing::PrintToString(outcome.remainingReferences) << ")";
}

} // namespace tavrin

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;
using Call = FaultyFileSystem::Call;
using Outcome = SetManager::Outcome;

namespace {

const QString corpusFolder = QStringLiteral("corpus/dotfiles/PauliusU__dotfiles/espanso/");

// The order of the members matters: they are initialized as declared, and both the trash and the
// manager are built from the ones above them.
class SetManagerTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Shared with the trash and the manager, so a fault or hook that a test sets later reaches the
    // file calls they make.
    std::shared_ptr<FaultyFileSystem> files = std::make_shared<FaultyFileSystem>();
    FakeTrash trash {files};
    SetManager manager {ConfigWriter(folder.path(), ConfigWriter::defaultBackupLimit, files),
                        [this](const QString& url) -> std::expected<void, TrashError> {
                            const TrashResult<QString> moved = trash.moveToTrash(url, folder.path());
                            if (!moved)
                                return std::unexpected(moved.error());
                            return {};
                        }};

    // A copy of a user's config folder: two app configs, two sets, and the
    // switched-off set that one app config includes.
    void copyCorpusFolder()
    {
        for (const char* path : {"config/default.yml", "config/vscode.yml", "match/base.yml", "match/date-time.yml"})
            folder.copyFixture(corpusFolder + path, path);
        // Written by hand with a leading underscore, which marks a set as switched off.
        folder.write("match/_code_snippets.yml", "matches:\n  - trigger: \":fn\"\n    replace: \"function\"\n");
    }

    QStringList matchFiles(const QString& subfolder = QStringLiteral("match")) { return folder.entries(subfolder); }
};

} // namespace

TEST_F(SetManagerTest, NewFilesAreNamedBySlugAndNeverTakeAnotherSetsName)
{
    // A name counts as taken if a file has it with or without the underscore, in any letter case.
    // With _work.yml and work-2.yml present, work.yml is blocked by its switched-off twin and
    // work-2.yml by itself, which leaves work-3.yml. Accents are reduced to plain letters, and a
    // name without usable characters becomes "untitled".
    const struct {
        const char* name;
        QStringList existing;
        QString file;
    } cases[] = {
        {"Work", {}, "work.yml"},
        {"Work", {"work.yml"}, "work-2.yml"},
        {"Work", {"_work.yml"}, "work-2.yml"},
        {"Work", {"_work.yml", "work-2.yml"}, "work-3.yml"},
        // Another file but for the case of its letters is taken too.
        {"Work", {"Work.yml"}, "work-2.yml"},
        {"!!! ???", {}, "untitled.yml"},
        {"Café Menü", {}, "cafe-menu.yml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (" with " + c.existing.join(", ")).toStdString());
        ScratchFolder scratch;
        // Creating files has no use for the Trash, so no callback is given.
        SetManager inScratch {ConfigWriter(scratch.path()), {}};
        for (const QString& name : c.existing)
            scratch.write("match/" + name, "x");
        EXPECT_EQ(inScratch.createFile(QString::fromUtf8(c.name), "matches: []\n"), (Outcome {c.file, {}}));
        EXPECT_EQ(scratch.read("match/" + c.file), "matches: []\n");
        EXPECT_EQ(scratch.mode("match/" + c.file), 0644);
        // The existing files must keep their "x": a clash leads to another name, not to
        // overwriting.
        for (const QString& name : c.existing)
            EXPECT_EQ(scratch.read("match/" + name), "x");
    }
}

TEST_F(SetManagerTest, NewSetsAreEmptyOrHoldTheItemsGiven)
{
    EXPECT_EQ(manager.createSet("Work"), (Outcome {"work.yml", {}}));
    // A new set holds an explicit empty list and is not an empty file; 12 is the length of that
    // whole line.
    EXPECT_EQ(folder.read("match/work.yml"), QByteArray("matches: []\n", 12));

    Snippet item;
    item.triggers = {":hi"};
    item.expansion = Expansion::of(Expansion::Kind::text, "Hello, World");
    // The set created above already took work.yml, so the same name now gets the suffix -2.
    EXPECT_EQ(manager.createSet("Work", {item}), (Outcome {"work-2.yml", {}}));
    EXPECT_EQ(folder.read("match/work-2.yml"), "matches:\n  - trigger: \":hi\"\n    replace: Hello, World\n");

    // An item that can't be written leaves no file behind.
    Snippet empty;
    // The valid item comes first, so the refusal must cover the whole list: neither a file with
    // one item nor an empty work-3.yml may remain.
    EXPECT_EQ(manager.createSet("Work", {item, empty}).error().kind(), EditError::Kind::invalidDraft);
    EXPECT_EQ(matchFiles(), (QStringList {"work-2.yml", "work.yml"}));
}

TEST_F(SetManagerTest, CreatingMakesTheMatchFolderOrSaysWhyItCouldNot)
{
    // The rest of the test relies on a new scratch folder having no match folder, so that
    // createFile has to make it.
    ASSERT_FALSE(folder.exists("match"));
    EXPECT_EQ(manager.createFile("Work", "matches: []\n"), (Outcome {"work.yml", {}}));
    EXPECT_EQ(folder.read("match/work.yml"), "matches: []\n");

    ScratchFolder other;
    const auto refusing = std::make_shared<FaultyFileSystem>();
    // Makes creating the match folder fail. The message expected below ends with the system's own
    // text for EACCES.
    refusing->fail(Call::mkdir, EACCES, "match");
    const SetManager withoutFolder {ConfigWriter(other.path(), ConfigWriter::defaultBackupLimit, refusing), {}};
    EXPECT_EQ(withoutFolder.createFile("Work", "matches: []\n"),
              std::unexpected(EditError::fileSystem("The match folder could not be created: Permission denied")));
    EXPECT_TRUE(other.entries().isEmpty());
}

TEST_F(SetManagerTest, DuplicatesAreByteForByteCopiesUnderCopyNames)
{
    // Windows line ends and quotes around "b" would probably not survive parsing and writing
    // again, so they show that the bytes are copied as they are.
    const QByteArray crlf = "matches:\r\n  - trigger: \":a\"\r\n    replace: \"b\"\r\n";
    folder.write("match/x", crlf);
    folder.write("match/_notes.yaml", "matches: []\n");
    folder.write("match/team/a.yml", crlf);

    // A file without an extension gets .yml on its copy.
    EXPECT_EQ(manager.duplicateSet("x"), (Outcome {"x-copy.yml", {}}));
    // The underscore stays in front, so the copy of a switched-off set is off too. Its extension
    // stays .yaml, and the second copy moves on to -copy-2.
    EXPECT_EQ(manager.duplicateSet("_notes.yaml"), (Outcome {"_notes-copy.yaml", {}}));
    EXPECT_EQ(manager.duplicateSet("_notes.yaml"), (Outcome {"_notes-copy-2.yaml", {}}));
    // The copy goes next to its original in team/, and the id it returns includes that subfolder.
    EXPECT_EQ(manager.duplicateSet("team/a.yml"), (Outcome {"team/a-copy.yml", {}}));
    EXPECT_EQ(folder.read("match/x-copy.yml"), crlf);
    EXPECT_EQ(folder.read("match/team/a-copy.yml"), crlf);
    EXPECT_EQ(folder.read("match/_notes-copy-2.yaml"), "matches: []\n");

    // A file that can't be read is not copied.
    EXPECT_EQ(manager.duplicateSet("gone.yml").error().kind(), EditError::Kind::fileSystem);
    // Ids are relative to match/, and one that climbs out with ".." is refused. The message shows
    // the joined path as given, not resolved.
    EXPECT_EQ(manager.duplicateSet("../config/default.yml"),
              std::unexpected(EditError::fileSystem("match/../config/default.yml is outside the config folder.")));
}

TEST_F(SetManagerTest, SwitchingOnAndOffMovesTheUnderscore)
{
    folder.write("match/__x.yml", "x");
    // Switching on strips all leading underscores, while switching off adds one, so __x.yml comes
    // back as _x.yml after a round trip.
    EXPECT_EQ(manager.setEnabled(true, "__x.yml"), (Outcome {"x.yml", {}}));
    EXPECT_EQ(manager.setEnabled(false, "x.yml"), (Outcome {"_x.yml", {}}));
    // Already off: nothing moves.
    EXPECT_EQ(manager.setEnabled(false, "_x.yml"), (Outcome {"_x.yml", {}}));
    EXPECT_EQ(matchFiles(), QStringList {"_x.yml"});
    EXPECT_EQ(folder.read("match/_x.yml"), "x");

    // Its twin stands in the way of switching it on.
    folder.write("match/x.yml", "twin");
    // Both files can exist side by side, but the switched-on name is now taken. The error gives
    // that name, and both files keep their content.
    EXPECT_EQ(manager.setEnabled(true, "_x.yml"), std::unexpected(EditError::alreadyExists("x.yml")));
    EXPECT_EQ(EditError::alreadyExists("x.yml").message(), QStringLiteral("A file named x.yml already exists."));
    EXPECT_EQ(folder.read("match/_x.yml"), "x");
    EXPECT_EQ(folder.read("match/x.yml"), "twin");
}

TEST_F(SetManagerTest, RenamesKeepTheUnderscoreAndTheExtension)
{
    folder.write("match/_Old Stuff.yaml", "old");
    folder.write("match/Work.yml", "work");
    folder.write("match/notes", "notes");

    // The new name supplies just the middle part; the underscore and .yaml are carried over from
    // the old file name.
    EXPECT_EQ(manager.renameSet("_Old Stuff.yaml", "Café Menü"), (Outcome {"_cafe-menu.yaml", {}}));
    // Only the case changes: the file itself is no obstacle.
    EXPECT_EQ(manager.renameSet("Work.yml", "work"), (Outcome {"work.yml", {}}));
    // The name itself stays "notes" but the missing extension is added, so this is a real move.
    EXPECT_EQ(manager.renameSet("notes", "Notes"), (Outcome {"notes.yml", {}}));
    // The same file name: nothing happens, not even a look at the folder.
    const qsizetype callsBefore = files->calls().size();
    EXPECT_EQ(manager.renameSet("work.yml", "WORK"), (Outcome {"work.yml", {}}));
    EXPECT_EQ(files->calls().size(), callsBefore);

    EXPECT_EQ(matchFiles(), (QStringList {"_cafe-menu.yaml", "notes.yml", "work.yml"}));
    EXPECT_EQ(folder.read("match/_cafe-menu.yaml"), "old");
    EXPECT_EQ(folder.read("match/work.yml"), "work");
    // Works on names alone, without a folder. The doubled underscore shrinks to one, which still
    // means switched off.
    EXPECT_EQ(SetManager::renamedFileName("__a.yml", "Work notes"), QStringLiteral("_work-notes.yml"));
}

TEST_F(SetManagerTest, ARenameOntoATakenNameIsRefusedAndLosesNothing)
{
    // refusedName is the file name the rename was heading for, not the one in its way: renaming to
    // "B" aims at b.yml, and _B.yml blocks it.
    const struct {
        const char* what;
        QString existing;
        QString newName;
        QString refusedName;
    } cases[] = {
        {"the same name", "b.yml", "b", "b.yml"},
        {"its switched-off twin", "_b.yml", "b", "b.yml"},
        {"another file differing in case", "B.yml", "b", "b.yml"},
        {"a twin differing in case", "_B.yml", "B", "b.yml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        SetManager inScratch {ConfigWriter(scratch.path()), {}};
        scratch.write("match/a.yml", "a");
        scratch.write("match/" + c.existing, "other");
        // Names a.yml so that a config file rewritten before the move was certain would show up
        // below.
        scratch.write("config/default.yml", "includes:\n  - ../match/a.yml\n");
        EXPECT_EQ(inScratch.renameSet("a.yml", c.newName), std::unexpected(EditError::alreadyExists(c.refusedName)));
        QStringList both {c.existing, "a.yml"};
        // Puts the expected names in code unit order, where "B.yml" and "_b.yml" come before
        // "a.yml" but "b.yml" comes after it.
        both.sort();
        EXPECT_EQ(scratch.entries("match"), both);
        EXPECT_EQ(scratch.read("match/a.yml"), "a");
        EXPECT_EQ(scratch.read("match/" + c.existing), "other");
        EXPECT_EQ(scratch.read("config/default.yml"), "includes:\n  - ../match/a.yml\n");
    }
}

TEST_F(SetManagerTest, ARenameNeverReplacesAFileThatAppearsMeanwhile)
{
    folder.write("match/a.yml", "a");
    // b.yml appears just before the move, too late for an earlier look at the folder. The move
    // itself has to refuse an existing target, and that refusal is reported like any other taken
    // name.
    files->before(Call::renameNoReplace, [&] { folder.write("match/b.yml", "another program's"); });
    EXPECT_EQ(manager.renameSet("a.yml", "b"), std::unexpected(EditError::alreadyExists("b.yml")));
    EXPECT_EQ(folder.read("match/a.yml"), "a");
    EXPECT_EQ(folder.read("match/b.yml"), "another program's");
}

TEST_F(SetManagerTest, ARenameToAnotherNameOfTheSameFileGoesThroughATemporaryName)
{
    // Two names of one file, as a file system that ignores case shows a
    // case change: the file is moved aside and back, and where the other
    // name stays taken it comes back whole under its own.
    folder.write("match/Work.yml", "work");
    // A hard link imitates this on a file system that does tell case apart: work.yml remains when
    // Work.yml is moved aside, so the last step finds its target taken.
    ASSERT_EQ(::link(folder.pathOf("match/Work.yml").toLocal8Bit(), folder.pathOf("match/work.yml").toLocal8Bit()), 0);
    EXPECT_EQ(manager.renameSet("Work.yml", "work"), std::unexpected(EditError::alreadyExists("work.yml")));
    // Exactly the two names are left, so the temporary one is gone.
    EXPECT_EQ(matchFiles(), (QStringList {"Work.yml", "work.yml"}));
    EXPECT_EQ(folder.read("match/Work.yml"), "work");
}

TEST_F(SetManagerTest, MovesThatCanNotHappenChangeNothing)
{
    folder.write("match/a.yml", "a");
    // A missing source has its own message, without an appended system error.
    EXPECT_EQ(manager.renameSet("gone.yml", "b"), std::unexpected(EditError::fileSystem("gone.yml is no longer there.")));
    files->fail(Call::renameNoReplace, EACCES);
    EXPECT_EQ(manager.renameSet("a.yml", "b"),
              std::unexpected(EditError::fileSystem("a.yml could not be renamed: Permission denied")));
    // The source of a move is checked here and the target below, so a set can neither be fetched
    // from outside match/ nor be sent there.
    EXPECT_EQ(manager.renameSet("../a.yml", "b"),
              std::unexpected(EditError::fileSystem("match/../a.yml is outside the config folder.")));
    EXPECT_EQ(manager.moveFile("a.yml", "../b.yml"),
              std::unexpected(EditError::fileSystem("match/../b.yml is outside the config folder.")));
    EXPECT_EQ(matchFiles(), QStringList {"a.yml"});
}

TEST_F(SetManagerTest, DeletingMovesTheFileToTheTrashInsideTheConfigFolderOnly)
{
    folder.write("match/team/a.yml", "a");
    // A deleted set has no id any more, hence nullopt; the empty list says that no config file
    // still names it.
    EXPECT_EQ(manager.deleteSet("team/a.yml"), (Outcome {std::nullopt, {}}));
    EXPECT_EQ(trash.trashedPaths(), QStringList {folder.pathOf("match/team/a.yml")});
    EXPECT_FALSE(folder.exists("match/team/a.yml"));

    folder.write("config/default.yml", "x: 1\n");
    // The file exists, so the refusal comes from its path and not from a failed lookup.
    EXPECT_EQ(manager.deleteSet("../config/default.yml"),
              std::unexpected(EditError::fileSystem("match/../config/default.yml is outside the config folder.")));
    EXPECT_TRUE(folder.exists("config/default.yml"));

    folder.write("match/b.yml", "b");
    // A Trash that can't take the file must not turn the deletion into a permanent one: b.yml
    // stays, and the list of trashed paths keeps its one earlier entry.
    trash.failWith(FileError {EXDEV});
    EXPECT_EQ(manager.deleteSet("b.yml"),
              std::unexpected(EditError::fileSystem("b.yml could not be moved to the Trash: Invalid cross-device link")));
    EXPECT_EQ(folder.read("match/b.yml"), "b");
    EXPECT_EQ(trash.trashedPaths().size(), 1);
}

TEST_F(SetManagerTest, RenamingASetRewritesTheConfigsOfACorpusFolder)
{
    copyCorpusFolder();
    // default.yml doesn't name the set, so its bytes must stay the same through all three
    // operations below.
    const QByteArray defaultBefore = folder.read("config/default.yml");
    EXPECT_EQ(manager.renameSet("_code_snippets.yml", "Code"), (Outcome {"_code.yml", {}}));
    // Only the entry's file name changed; the file still has no final line break.
    EXPECT_EQ(folder.read("config/vscode.yml"), "filter_class: \"VSCode\"\n\nextra_includes:\n  - \"../match/_code.yml\"");
    EXPECT_EQ(folder.read("config/default.yml"), defaultBefore);
    EXPECT_EQ(matchFiles(), (QStringList {"_code.yml", "base.yml", "date-time.yml"}));

    // Builds on the rename above: the entry to find is now the one written by the previous step,
    // and it loses its underscore along with the file.
    EXPECT_EQ(manager.setEnabled(true, "_code.yml"), (Outcome {"code.yml", {}}));
    EXPECT_EQ(folder.read("config/vscode.yml"), "filter_class: \"VSCode\"\n\nextra_includes:\n  - \"../match/code.yml\"");

    // Taken away: the entry goes, and the key that only held it.
    EXPECT_EQ(manager.deleteSet("code.yml"), (Outcome {std::nullopt, {}}));
    // The blank line in front of the removed key goes as well, and the file now ends in a line
    // break.
    EXPECT_EQ(folder.read("config/vscode.yml"), "filter_class: \"VSCode\"\n");
    EXPECT_EQ(folder.read("config/default.yml"), defaultBefore);
}

TEST_F(SetManagerTest, EntriesBetweenCommentsOfACorpusConfigAreRewrittenAlone)
{
    const QString obsidian = QStringLiteral("corpus/dotfiles/JackMatanky__dotfiles/home/.chezmoitemplates/espanso/"
                                            "espanso_config_obsidian.yml");
    folder.copyFixture(obsidian, "config/obsidian.yml");
    for (const char* name : {"00_base.yml", "markdown.yml", "obsidian_callout.yml", "autocorrect.yml"})
        folder.write(QStringLiteral("match/") + name, "matches: []\n");
    // The expected text is made from these bytes by plain replacement, so a change to any comment,
    // quote or indent elsewhere in the file would fail the comparison.
    const QByteArray before = folder.read("config/obsidian.yml");

    EXPECT_EQ(manager.renameSet("autocorrect.yml", "Typos"), (Outcome {"typos.yml", {}}));
    QByteArray expected = before;
    expected.replace("../match/autocorrect.yml", "../match/typos.yml");
    EXPECT_EQ(folder.read("config/obsidian.yml"), expected);

    EXPECT_EQ(manager.deleteSet("markdown.yml"), (Outcome {std::nullopt, {}}));
    // Removes the whole line with its indent and line break. The comment above it is not part of
    // the entry and stays.
    expected.replace("    - \"../match/markdown.yml\"\n", "");
    EXPECT_EQ(folder.read("config/obsidian.yml"), expected);
    // replace() does nothing when it finds no match. This makes sure that the line was there, and
    // that the comment now stands directly above the next entry.
    EXPECT_TRUE(expected.contains("    # Markdown\n    - \"../match/obsidian_callout.yml\"\n"));
}

TEST_F(SetManagerTest, ARenameChangesTheEntryNotACommentNamingTheOldFile)
{
    folder.write("match/a.yml", "a");
    // Covers double-quoted, plain and single-quoted entries, the last inside brackets. Each keeps
    // its quoting, spacing and trailing comment. The glob stays as it is, although it would match
    // the file.
    folder.write("config/default.yml", "includes:\n"
                                       "  - \"../match/a.yml\" # a.yml is the old one\n"
                                       "  - ../match/a.yml    # a.yml\n"
                                       "excludes: ['../match/a.yml', ../match/*.yml] # a.yml\n");
    // An entry that spells the name with an escape can't be rewritten in place.
    folder.write("config/escaped.yml", "extra_includes:\n  - \"../match/\\x61.yml\" # a.yml\n");
    // \x61 is the letter a, so the entry resolves to a.yml although its text doesn't contain that
    // name. The file is left alone and reported by its path relative to the root folder.
    EXPECT_EQ(manager.renameSet("a.yml", "B"), (Outcome {"b.yml", {"config/escaped.yml"}}));
    EXPECT_EQ(folder.read("config/escaped.yml"), "extra_includes:\n  - \"../match/\\x61.yml\" # a.yml\n");
    EXPECT_EQ(folder.read("config/default.yml"), "includes:\n"
                                                 "  - \"../match/b.yml\" # a.yml is the old one\n"
                                                 "  - ../match/b.yml    # a.yml\n"
                                                 "excludes: ['../match/b.yml', ../match/*.yml] # a.yml\n");
}

TEST_F(SetManagerTest, DeletingRemovesEntriesAndTheKeysTheyAloneFilled)
{
    folder.write("match/work.yml", "w");
    // The key of a list that is emptied goes, except "includes", which stays
    // as an empty list: without it every set would be included.
    folder.write("config/app.yml", "filter_class: app\n"
                                   "excludes:\n"
                                   "  - ../match/work.yml\n"
                                   "  - ../match/other.yml\n"
                                   "includes: # only work\n"
                                   "  - ../match/work.yml\n"
                                   "extra_excludes:\n"
                                   "  - ../match/work.yml\n"
                                   "  - /elsewhere/work.yml\n"
                                   "extra_includes:\n"
                                   "  - ../match/work.yml\n"
                                   "enable: true\n");
    folder.write("config/default.yml", "includes:\n  - ../match/work.yml\n");
    EXPECT_EQ(manager.deleteSet("work.yml"), (Outcome {std::nullopt, {}}));
    // excludes has another entry and stays. /elsewhere/work.yml has the same file name but a
    // different path, so it is kept. extra_includes held nothing else and goes with its key, while
    // includes becomes [] and keeps its comment.
    EXPECT_EQ(folder.read("config/app.yml"), "filter_class: app\n"
                                             "excludes:\n"
                                             "  - ../match/other.yml\n"
                                             "includes: [] # only work\n"
                                             "extra_excludes:\n"
                                             "  - /elsewhere/work.yml\n"
                                             "enable: true\n");
    EXPECT_EQ(folder.read("config/default.yml"), "includes: []\n");
}

TEST_F(SetManagerTest, EntriesThatCanNotBeRewrittenAreReported)
{
    folder.write("match/a.yml", "a");
    // Renaming inside brackets works, as an earlier test shows, but removing an entry there does
    // not, so the file is left as it was.
    folder.write("config/bracketed.yml", "includes: [../match/a.yml, ../match/b.yml]\n");
    folder.write("config/broken.yml", "includes: [../match/a.yml\n");
    folder.write("config/notes.txt", "includes:\n  - ../match/a.yml\n");
    // The two keys hold one list: removing its entry would leave both without.
    folder.write("config/shared.yml", "excludes: &lists\n  - ../match/a.yml\nextra_excludes: *lists\n");
    const QByteArray bracketed = folder.read("config/bracketed.yml");
    const QByteArray shared = folder.read("config/shared.yml");

    // broken.yml doesn't parse and notes.txt is not a YAML file by name; both are passed over
    // without being listed, although their text contains the path.
    EXPECT_EQ(manager.deleteSet("a.yml"),
              (Outcome {std::nullopt, {"config/bracketed.yml", "config/shared.yml"}}));
    EXPECT_EQ(folder.read("config/bracketed.yml"), bracketed);
    EXPECT_EQ(folder.read("config/shared.yml"), shared);
    EXPECT_EQ(folder.read("config/broken.yml"), "includes: [../match/a.yml\n");
    EXPECT_EQ(folder.read("config/notes.txt"), "includes:\n  - ../match/a.yml\n");
}

// What can be changed in a file is written even when some entry can't be:
// the file is listed for what was left.
TEST_F(SetManagerTest, APartlyUpdatedConfigFileKeepsTheChangesThatCouldBeMade)
{
    folder.write("match/work.yml", "w");
    // The key of the emptied extra_includes carries a comment, so the key
    // line can't go: that list keeps its entry, the rest is written.
    folder.write("config/app.yml", "excludes:\n"
                                   "  - ../match/work.yml\n"
                                   "  - ../match/other.yml\n"
                                   "extra_includes: # only work\n"
                                   "  - ../match/work.yml\n"
                                   "enable: true\n");
    // A list in brackets can't lose an entry; the list below can, key and all.
    folder.write("config/mixed.yml", "excludes: [../match/work.yml]\n"
                                     "extra_excludes:\n"
                                     "  - ../match/work.yml\n"
                                     "filter_class: x\n");
    // Both files were changed and are listed all the same, because each still has an entry for the
    // deleted set.
    EXPECT_EQ(manager.deleteSet("work.yml"), (Outcome {std::nullopt, {"config/app.yml", "config/mixed.yml"}}));
    // The edits are judged list by list: excludes lost its entry although extra_includes could
    // not.
    EXPECT_EQ(folder.read("config/app.yml"), "excludes:\n"
                                             "  - ../match/other.yml\n"
                                             "extra_includes: # only work\n"
                                             "  - ../match/work.yml\n"
                                             "enable: true\n");
    EXPECT_EQ(folder.read("config/mixed.yml"), "excludes: [../match/work.yml]\n"
                                               "filter_class: x\n");
}

TEST_F(SetManagerTest, EntriesAreMatchedByTheirResolvedPath)
{
    // match/ is a link into the user's dotfiles; entries name the set
    // through either path, relative or absolute; a glob never matches.
    folder.makeFolder("dotfiles/match/team");
    folder.makeLink("match", "dotfiles/match");
    folder.write("match/team/a.yml", "a");
    // Leads through the real folder, not the link, so comparing text with match/team/a.yml would
    // miss it.
    const QString absolute = folder.pathOf("dotfiles/match/team/a.yml");
    folder.write("config/default.yml", ("extra_includes:\n"
                                        "  - ../match/team/a.yml\n"
                                        "  - ../dotfiles/match/./team//a.yml\n"
                                        "  - " + absolute + "\n"
                                        "  - ../match/team/*.yml\n"
                                        "  - ../match/a.yml\n").toUtf8());
    // Three spellings resolve to the set. Just the last part of each path is replaced, so "/./"
    // and "//" survive. ../match/a.yml has the same file name but lies outside team/, so it is
    // another file and stays.
    EXPECT_EQ(manager.renameSet("team/a.yml", "B"), (Outcome {"team/b.yml", {}}));
    EXPECT_EQ(folder.read("config/default.yml"), ("extra_includes:\n"
                                                  "  - ../match/team/b.yml\n"
                                                  "  - ../dotfiles/match/./team//b.yml\n"
                                                  "  - " + folder.pathOf("dotfiles/match/team/b.yml") + "\n"
                                                  "  - ../match/team/*.yml\n"
                                                  "  - ../match/a.yml\n").toUtf8());
}

TEST_F(SetManagerTest, AConfigFolderThatCanNotBeListedIsReported)
{
    folder.write("match/a.yml", "a");
    folder.write("config/default.yml", "includes:\n  - ../match/a.yml\n");
    // Without a listing, no single config file can be checked. The rename still succeeds, and the
    // folder itself is reported in place of a file.
    files->fail(Call::listFolder, EACCES, "config");
    EXPECT_EQ(manager.renameSet("a.yml", "b"), (Outcome {"b.yml", {"config"}}));

    // A config folder that is not there names nothing.
    ScratchFolder scratch;
    scratch.write("match/a.yml", "a");
    // A missing folder differs from an unreadable one: there can be no entries in it, so nothing
    // is reported.
    EXPECT_EQ((SetManager {ConfigWriter(scratch.path()), {}}.renameSet("a.yml", "b")), (Outcome {"b.yml", {}}));
}

TEST_F(SetManagerTest, AConfigFileThatCanNotBeWrittenIsReportedAndTheOthersFollowTheFile)
{
    folder.write("match/a.yml", "a");
    for (const char* name : {"config/a.yml", "config/b.yml", "config/c.yml"})
        folder.write(name, "includes:\n  - ../match/a.yml\n");
    // The set is moved with renameNoReplace, so this fault leaves that move alone and hits the
    // replacement of config/b.yml. It is the middle one of three, so c.yml shows that the work
    // goes on after a failure.
    files->fail(Call::rename, ENOSPC, "config/b.yml");
    EXPECT_EQ(manager.renameSet("a.yml", "d"), (Outcome {"d.yml", {"config/b.yml"}}));
    EXPECT_EQ(matchFiles(), QStringList {"d.yml"});
    EXPECT_EQ(folder.read("config/a.yml"), "includes:\n  - ../match/d.yml\n");
    // The failed update leaves the old content whole, not cut short or half rewritten, which is
    // why the file is reported as still naming a.yml.
    EXPECT_EQ(folder.read("config/b.yml"), "includes:\n  - ../match/a.yml\n");
    EXPECT_EQ(folder.read("config/c.yml"), "includes:\n  - ../match/d.yml\n");
}
