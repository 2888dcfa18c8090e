/*
 * Runs ConfigLoader over real scratch folders and checks the ConfigSnapshot it returns: the sets,
 * the config files, the notes and the problems. A test lays out files and links, arms faults or
 * hooks on the shared FaultyFileSystem if it needs them, and only then loads, because a fault has
 * to be in place before the call it is meant for. The fixture builds a new loader for each load,
 * while the cache and the file system stay the same throughout a test. So the cache's counters
 * tell what a later load took over from an earlier one and what it parsed again.
 */
#include "ConfigStore/ConfigLoader.h"
#include "ConfigStore/SidecarStore.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;
using Call = FaultyFileSystem::Call;
using Kind = SnippetSet::Kind;

namespace tavrin {

void PrintTo(const SetProblem& problem, std::ostream* out)
{
    *out << problem.file.toStdString() << ':' << problem.line.value_or(0) << ' ' << problem.message.toStdString();
}

} // namespace tavrin

namespace {

// Builds the text of a match file with one item per entry. A leading slash makes a regex item and
// is cut off, so {"/a(b)", ":t"} gives the regex a(b) and then the trigger :t. Nothing is escaped:
// a quote or backslash in an entry would change the YAML around it.
QByteArray itemsFile(const QStringList& triggers)
{
    QByteArray text = "matches:\n";
    for (const QString& trigger : triggers) {
        if (trigger.startsWith(u'/'))
            text += "  - regex: \"" + trigger.mid(1).toUtf8() + "\"\n    replace: x\n";
        else
            text += "  - trigger: \"" + trigger.toUtf8() + "\"\n    replace: x\n";
    }
    return text;
}

// Keeps the order of the sets, so one comparison with a list of ids checks the sorting as well as
// a missing or surplus set.
QStringList idsOf(const QList<SnippetSet>& sets)
{
    QStringList ids;
    for (const SnippetSet& set : sets)
        ids << set.id;
    return ids;
}

// The pointer leads into snapshot.sets, so the snapshot has to outlive it; that is why the tests
// hold the snapshot in a local before they look up a set. An unknown id records a failure that
// names it.
const SnippetSet* setWithId(const ConfigSnapshot& snapshot, const QString& id)
{
    for (const SnippetSet& set : snapshot.sets) {
        if (set.id == id)
            return &set;
    }
    ADD_FAILURE() << "no set " << id.toStdString();
    return nullptr;
}

// The line is left out by default because the problems built with this helper concern a file or
// folder as a whole. They are compared with ==, so severity, path and wording all have to match
// exactly.
SetProblem unreadable(const QString& file, const QString& message, std::optional<int> line = std::nullopt)
{
    return {SetProblem::Severity::unreadable, file, line, message};
}

// One text for match files and config files alike. It says 16 MB, while the limit that the size
// test pins is 16,777,216 bytes.
const QString tooLarge = QStringLiteral("The file is larger than 16 MB, so Tavrin does not read it.");

class ConfigLoaderTest : public ::testing::Test {
protected:
    // A new loader per call keeps nothing from the load before. What two loads share is the cache
    // and the file system passed in here.
    ConfigSnapshot load() const { return ConfigLoader(folder.path(), cache, files).load(); }

    // Writes the notes through Sidecar's own encoder, so a test that compares snapshot.sidecar
    // with them checks encoding and decoding together. It replaces earlier notes and has no effect
    // on a snapshot that was already loaded.
    void writeNotes(const Sidecar& notes) const { folder.write(".tavrin/metadata.json", notes.encodedData()); }

    ScratchFolder folder;
    // Shared with the loaders, so a test can arm faults through this pointer after the fixture was
    // built and the next load meets them.
    std::shared_ptr<FaultyFileSystem> files = std::make_shared<FaultyFileSystem>();
    std::shared_ptr<MatchFileCache> cache = std::make_shared<MatchFileCache>();
};

// The walk goes into subfolders and takes .yml and .yaml in any case. Names that begin with a dot
// are left out, and for a folder such as .git that covers the files in it too. The display name
// drops a leading underscore and the extension and gets a capital: sub/_old.yml becomes Old.
TEST_F(ConfigLoaderTest, EveryYamlFileUnderMatchIsASetNamedAfterItsFile)
{
    folder.write("match/base.yml", itemsFile({":hi"}));
    folder.write("match/Work.YAML", itemsFile({":mail"}));
    folder.write("match/sub/_old.yml", itemsFile({":old"}));
    folder.write("match/_off/on.yml", itemsFile({":on"}));
    folder.write("match/notes.txt", itemsFile({":txt"}));
    folder.write("match/.scratch.yml", itemsFile({":hidden"}));
    folder.write("match/.git/config.yml", itemsFile({":git"}));

    const ConfigSnapshot snapshot = load();
    EXPECT_EQ(snapshot.root, folder.path());
    // In the order of their names: Base, Old, On, Work.
    EXPECT_EQ(idsOf(snapshot.sets), QStringList({"base.yml", "sub/_old.yml", "_off/on.yml", "Work.YAML"}));
    // What the walk passes over, here a .txt file and the hidden ones, is not reported as a
    // problem.
    EXPECT_EQ(snapshot.problems, QList<SetProblem>());

    const SnippetSet& base = *setWithId(snapshot, "base.yml");
    EXPECT_EQ(base.name, QString("Base"));
    EXPECT_EQ(base.kind, Kind::abbreviations);
    EXPECT_TRUE(base.isEnabled);
    // The set's id is relative to match/, but the paths of its files and the ids of its snippets
    // keep the match/ in front. Mixing up the two forms makes lookups miss.
    EXPECT_EQ(base.files, QList<SetFile>({{"match/base.yml", folder.pathOf("match/base.yml")}}));
    ASSERT_EQ(base.snippets.size(), 1);
    // A snippet is identified by its file and its position there, counted from 0.
    EXPECT_EQ(base.snippets[0].id, (Snippet::ID {"match/base.yml", 0}));
    EXPECT_EQ(base.packageVersion, std::nullopt);

    // Only the file's own name switches a set off, not its folder's.
    EXPECT_FALSE(setWithId(snapshot, "sub/_old.yml")->isEnabled);
    EXPECT_EQ(setWithId(snapshot, "sub/_old.yml")->name, QString("Old"));
    EXPECT_TRUE(setWithId(snapshot, "_off/on.yml")->isEnabled);
}

TEST_F(ConfigLoaderTest, NotesGiveNamesOrderAndSettingsAndTheFileGivesGlobalVariables)
{
    folder.write("match/base.yml", "global_vars:\n  - name: who\n    type: echo\n    params:\n      echo: me\n"
                                   + itemsFile({":hi"}));
    folder.write("match/work.yml", itemsFile({":mail"}));
    Sidecar notes;
    SetInfo named;
    // An empty name is still a given name. The set has to keep it and not fall back to Work, the
    // name that its file would give it.
    named.name = QString("");
    named.prefix = ":";
    // Notes are filed under the set's id, so without the match/ prefix.
    notes.setInfo(named, "work.yml");
    writeNotes(notes);

    const ConfigSnapshot snapshot = load();
    EXPECT_EQ(snapshot.sidecar, notes);
    const SnippetSet& work = *setWithId(snapshot, "work.yml");
    EXPECT_EQ(work.name, QString(""));
    EXPECT_EQ(work.info, named);
    const SnippetSet& base = *setWithId(snapshot, "base.yml");
    EXPECT_EQ(base.info, SetInfo());
    ASSERT_EQ(base.globalVariables.size(), 1);
    EXPECT_EQ(base.globalVariables[0].name, QString("who"));
    EXPECT_EQ(base.globalVariableList.size(), 1);
    EXPECT_TRUE(base.globalVariablesAreEditable);
}

// Items come first: a file is a regular expression set when all its items are regexes, and one
// plain trigger, as in mixed.yml, makes it an abbreviation set. Without items the notes decide,
// and without notes it counts as abbreviations. The file that does not parse has no items either,
// so its notes keep it among the regular expressions while it is broken.
TEST_F(ConfigLoaderTest, TheKindFollowsTheItemsOrForAFileWithoutItemsItsNotes)
{
    folder.write("match/patterns.yml", itemsFile({"/a(b)", "/c"}));
    folder.write("match/mixed.yml", itemsFile({"/a(b)", ":t"}));
    folder.write("match/empty-regex.yml", "matches: []\n");
    folder.write("match/empty.yml", "");
    folder.write("match/broken-regex.yml", "matches: [\n");
    Sidecar notes;
    SetInfo regex;
    regex.holdsRegularExpressions = true;
    notes.setInfo(regex, "empty-regex.yml");
    notes.setInfo(regex, "broken-regex.yml");
    writeNotes(notes);

    const ConfigSnapshot snapshot = load();
    EXPECT_EQ(idsOf(snapshot.setsOfKind(Kind::abbreviations)), QStringList({"empty.yml", "mixed.yml"}));
    EXPECT_EQ(idsOf(snapshot.setsOfKind(Kind::regularExpressions)),
              QStringList({"broken-regex.yml", "empty-regex.yml", "patterns.yml"}));
}

TEST_F(ConfigLoaderTest, SetsSortByKindThenOrderThenNameAsAFileBrowserDoesThenId)
{
    // Names compare without regard to case and with digits read as numbers: set-2 comes before
    // set-10, and zeta-a before zeta-B, where a plain character comparison would reverse both
    // pairs.
    for (const char* file : {"beta.yml", "alpha.yml", "gamma.yml", "set-10.yml", "set-2.yml", "zeta-B.yml",
                             "zeta-a.yml", "Apple.yml", "apple.yaml"})
        folder.write(QString("match/") + file, itemsFile({":x"}));
    folder.write("match/regex.yml", itemsFile({"/r"}));
    // The name aaa would put this package in front of everything, yet it has to come last, because
    // the kind is compared before the name. regex.yml shows the same between abbreviations and
    // regular expressions.
    folder.write("match/packages/aaa/package.yml", itemsFile({":p"}));
    Sidecar notes;
    // The orders run against the alphabet, gamma 0 and beta 1, so the result can't come from the
    // names. Sets without an order, such as alpha, follow those that have one.
    SetInfo first;
    first.order = 0;
    SetInfo second;
    second.order = 1;
    notes.setInfo(second, "beta.yml");
    notes.setInfo(first, "gamma.yml");
    writeNotes(notes);

    // Apple.yml and apple.yaml are both named Apple: their ids decide.
    const QList<SnippetSet> sets = load().sets;
    EXPECT_EQ(idsOf(sets),
              QStringList({"gamma.yml", "beta.yml", "alpha.yml", "Apple.yml", "apple.yaml", "set-2.yml", "set-10.yml",
                           "zeta-a.yml", "zeta-B.yml", "regex.yml", "packages/aaa"}));
    // The rule on its own says the same of every neighbouring pair.
    for (qsizetype i = 1; i < sets.size(); ++i) {
        EXPECT_TRUE(ConfigLoader::setOrder(sets[i - 1], sets[i])) << sets[i].id.toStdString();
        // Asked the other way round the answer has to be no. A comparison that holds both ways is
        // no strict order, and sorting by it would have no defined result.
        EXPECT_FALSE(ConfigLoader::setOrder(sets[i], sets[i - 1])) << sets[i].id.toStdString();
    }
}

// A folder directly in match/packages is one set, whatever number of match files it holds, while a
// file lying there, extra.yml, is an ordinary set. Inside a package, files whose names begin with
// an underscore are not read as match files; the manifest and the source marker are read for what
// they say about the package.
TEST_F(ConfigLoaderTest, APackageIsItsFolderWithItsManifestSourceMarkerAndMatchFiles)
{
    folder.write("match/packages/extra.yml", itemsFile({":extra"}));
    folder.write("match/packages/greek/_manifest.yml",
                 "name: greek-letters\ntitle: Greek Letters\nversion: 1.2.0\nauthor: Jane\ntags: [greek]\n");
    folder.write("match/packages/greek/_pkgsource.yml", "---\nhub\n");
    folder.write("match/packages/greek/package.yml", itemsFile({":alpha", ":beta"}));
    // The first item is a number and not a mapping. It is skipped with a problem of its own, and
    // the valid item after it is still loaded.
    folder.write("match/packages/greek/more/letters.yml", "matches:\n  - 3\n  - trigger: \":gamma\"\n    replace: x\n");
    folder.write("match/packages/greek/_notes.yml", itemsFile({":ignored"}));
    folder.write("match/packages/greek/README.md", "# Greek\n");
    folder.write("match/packages/marked/_pkgsource.yml", "---\ngit:\n  repo_url: \"https://example.org/m.git\"\n");
    // An empty version counts as none, so packageVersion has no value here although the manifest
    // has the key.
    folder.write("match/packages/unversioned/_manifest.yml", "name: u\nversion: \"\"\n");
    // The marker is found whatever the case of its name, and the leading --- line is not required.
    folder.write("match/packages/unversioned/_PKGSOURCE.yml", "hub\n");
    // Notes are never looked up for a package.
    Sidecar notes;
    SetInfo named;
    named.name = QString("Renamed");
    notes.setInfo(named, "packages/greek");
    writeNotes(notes);

    const ConfigSnapshot snapshot = load();
    EXPECT_EQ(idsOf(snapshot.setsOfKind(Kind::abbreviations)), QStringList {"packages/extra.yml"});
    EXPECT_EQ(idsOf(snapshot.setsOfKind(Kind::package)),
              QStringList({"packages/greek", "packages/marked", "packages/unversioned"}));

    const SnippetSet& greek = *setWithId(snapshot, "packages/greek");
    // The set is named after its folder and keeps the small first letter. The manifest's name,
    // greek-letters, and its title stay in packageInfo.
    EXPECT_EQ(greek.name, QString("greek"));
    EXPECT_TRUE(greek.isEnabled);
    EXPECT_EQ(greek.info, SetInfo());
    EXPECT_EQ(greek.packageVersion, QString("1.2.0"));
    ASSERT_TRUE(greek.packageInfo.has_value());
    EXPECT_EQ(greek.packageInfo->name, QString("greek-letters"));
    EXPECT_EQ(greek.packageInfo->title, QString("Greek Letters"));
    EXPECT_EQ(greek.packageInfo->tags, QStringList {"greek"});
    EXPECT_EQ(greek.packageInfo->source, PackageInfo::Source::hub());
    // Files are ordered by path, so more/letters.yml comes before package.yml. The snippets follow
    // that order of files, which the list of triggers below confirms.
    EXPECT_EQ(greek.files, QList<SetFile>({
                               {"match/packages/greek/more/letters.yml", folder.pathOf("match/packages/greek/more/letters.yml")},
                               {"match/packages/greek/package.yml", folder.pathOf("match/packages/greek/package.yml")},
                           }));
    QStringList triggers;
    for (const Snippet& snippet : greek.snippets)
        triggers << snippet.id.file.section(u'/', -1) + u' ' + snippet.displayTrigger();
    EXPECT_EQ(triggers, QStringList({"letters.yml :gamma", "package.yml :alpha", "package.yml :beta"}));
    ASSERT_EQ(greek.problems.size(), 1);
    EXPECT_EQ(greek.problems[0].severity, SetProblem::Severity::skipped);
    EXPECT_EQ(greek.problems[0].file, QString("match/packages/greek/more/letters.yml"));

    // A folder with nothing but a source marker is still a package. Its info takes the folder's
    // name where no manifest gives one.
    const SnippetSet& marked = *setWithId(snapshot, "packages/marked");
    EXPECT_TRUE(marked.files.isEmpty());
    EXPECT_TRUE(marked.snippets.isEmpty());
    PackageInfo markedInfo;
    markedInfo.name = "marked";
    markedInfo.source = PackageInfo::Source::git("https://example.org/m.git");
    EXPECT_EQ(marked.packageInfo, markedInfo);
    EXPECT_EQ(marked.packageVersion, std::nullopt);

    const SnippetSet& unversioned = *setWithId(snapshot, "packages/unversioned");
    EXPECT_EQ(unversioned.packageVersion, std::nullopt);
    EXPECT_EQ(unversioned.packageInfo->name, QString("u"));
    EXPECT_EQ(unversioned.packageInfo->source, PackageInfo::Source::hub());
}

// Three ways to fail, in decoding, parsing and opening, with one outcome: the set stays in the
// snapshot, empty and marked unreadable, and the files beside it load as usual.
TEST_F(ConfigLoaderTest, AFileThatCantBeReadIsASetWithoutItemsAndItsProblem)
{
    // The byte E9 is an é in Latin-1, but in UTF-8 it announces two more bytes of a character, and
    // a line feed follows instead.
    folder.write("match/latin1.yml", "matches:\n  - trigger: caf\xE9\n    replace: x\n");
    folder.write("match/broken.yml", "matches:\n  - trigger: a\n    replace: [\n");
    folder.write("match/locked.yml", itemsFile({":l"}));
    folder.write("match/ok.yml", itemsFile({":ok"}));
    // The error is injected because taking away the file's permissions would not stop a test that
    // runs as root.
    files->fail(Call::open, EACCES, "locked.yml");

    const ConfigSnapshot snapshot = load();
    EXPECT_EQ(setWithId(snapshot, "latin1.yml")->problems,
              QList<SetProblem>({unreadable("match/latin1.yml", "The file is not UTF-8 text.")}));
    EXPECT_EQ(setWithId(snapshot, "locked.yml")->problems,
              QList<SetProblem>({unreadable("match/locked.yml", "The file could not be read: Permission denied.")}));
    // The wording comes with the parse error, so the test asks just for some text and a line and
    // does not pin either.
    const SnippetSet& broken = *setWithId(snapshot, "broken.yml");
    ASSERT_EQ(broken.problems.size(), 1);
    EXPECT_EQ(broken.problems[0].severity, SetProblem::Severity::unreadable);
    EXPECT_TRUE(broken.problems[0].line.has_value());
    EXPECT_FALSE(broken.problems[0].message.isEmpty());
    for (const char* id : {"latin1.yml", "locked.yml", "broken.yml"}) {
        EXPECT_TRUE(setWithId(snapshot, id)->snippets.isEmpty()) << id;
        EXPECT_TRUE(setWithId(snapshot, id)->isUnreadable()) << id;
    }
    EXPECT_EQ(setWithId(snapshot, "ok.yml")->snippets.size(), 1);
    // Failed reads store nothing: only ok.yml was parsed and kept.
    EXPECT_EQ(cache->parses(), 1);
    EXPECT_EQ(cache->count(), 1);
}

// Opening a FIFO for reading normally blocks until somebody opens it for writing. Here the file
// turns into one after the folder was listed and just before it is opened, so a check of its type
// made earlier does not help: the open itself must not wait, and the type has to be checked on
// what was opened.
TEST_F(ConfigLoaderTest, AFifoOrDevicePutInAFilesPlaceIsRefusedWithoutHangingTheLoad)
{
    folder.write("match/base.yml", itemsFile({":hi"}));
    folder.write("config/default.yml", "toggle_key: ALT\n");
    const auto replaceByFifo = [this](const QString& relative) {
        // The hook runs long after this call returned, so it holds its own copy of the path. It
        // returns nothing because ASSERT_EQ needs a void function; a failure leaves the hook, not
        // the test.
        return [this, relative] {
            // mkfifo fails with EEXIST while the name is taken, so the file has to go first.
            QFile::remove(folder.pathOf(relative));
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder.pathOf(relative)).constData(), 0600), 0);
        };
    };
    files->before(Call::open, replaceByFifo("match/base.yml"), "match/base.yml");
    files->before(Call::open, replaceByFifo("config/default.yml"), "config/default.yml");
    // Notes that would never end are no notes.
    folder.makeLink(".tavrin/metadata.json", "/dev/zero");

    const ConfigSnapshot snapshot = load();
    EXPECT_EQ(snapshot.sidecar, Sidecar());
    EXPECT_EQ(setWithId(snapshot, "base.yml")->problems,
              QList<SetProblem>({unreadable("match/base.yml", "This is not a regular file.")}));
    ASSERT_EQ(snapshot.configFiles.size(), 1);
    EXPECT_EQ(snapshot.configFiles[0].problem, unreadable("config/default.yml", "This is not a regular file."));
}

TEST_F(ConfigLoaderTest, FilesUpTo16MiBAreReadAndLargerOnesAreNot)
{
    // The start is 13 bytes long. 16,777,216 - 13 - 1 = 16,777,202 letters and a line feed fill it
    // up to the limit exactly. The filler is a YAML comment, so the file at the limit is valid and
    // has to load without a problem.
    QByteArray largest = "matches: []\n#";
    largest += QByteArray(int(ConfigLoader::fileSizeLimit) - largest.size() - 1, 'x') + '\n';
    ASSERT_EQ(largest.size(), 16'777'216);
    folder.write("match/largest.yml", largest);
    // One line feed more makes 16,777,217 bytes, the smallest size that is refused.
    folder.write("match/too-large.yml", largest + "\n");
    folder.write("config/default.yml", largest + "\n");

    const ConfigSnapshot snapshot = load();
    EXPECT_EQ(setWithId(snapshot, "largest.yml")->problems, QList<SetProblem>());
    EXPECT_EQ(setWithId(snapshot, "too-large.yml")->problems,
              QList<SetProblem>({unreadable("match/too-large.yml", tooLarge)}));
    ConfigFile expected("config/default.yml", folder.pathOf("config/default.yml"));
    expected.problem = unreadable("config/default.yml", tooLarge);
    EXPECT_EQ(snapshot.configFiles, QList<ConfigFile> {expected});
}

// A folder or file that fails while match/ is walked belongs to no set, so its problem goes to the
// snapshot's own list. The problems of match/ come first, in path order, and then that of config/.
TEST_F(ConfigLoaderTest, AMatchFolderThatCantBeListedIsAProblemNotAnEmptyLibrary)
{
    folder.write("match/base.yml", itemsFile({":hi"}));
    folder.write("match/work/mail.yml", itemsFile({":mail"}));
    folder.write("config/default.yml", "");
    files->fail(Call::listFolder, EACCES, "/match/work");
    files->fail(Call::lstat, EIO, "/match/base.yml");
    files->fail(Call::listFolder, EACCES, "/config");

    const ConfigSnapshot snapshot = load();
    EXPECT_EQ(snapshot.sets, QList<SnippetSet>());
    EXPECT_EQ(snapshot.configFiles, QList<ConfigFile>());
    EXPECT_EQ(snapshot.problems, QList<SetProblem>({
                                     unreadable("match/base.yml", "The file could not be read: Input/output error."),
                                     unreadable("match/work", "The folder could not be read: Permission denied."),
                                     unreadable("config", "The folder could not be read: Permission denied."),
                                 }));

    // A file system of its own keeps the three faults armed above out of this load. The null cache
    // shows that a loader also works when it is given a file system but no cache.
    auto denied = std::make_shared<FaultyFileSystem>();
    denied->fail(Call::listFolder, EACCES, "/match", 0);
    EXPECT_EQ(ConfigLoader(folder.path(), nullptr, denied).load().problems,
              QList<SetProblem>({unreadable("match", "The folder could not be read: Permission denied.")}));

    // A folder without match/ and config/ is simply empty.
    ScratchFolder empty;
    // A missing folder is told apart from one that can't be listed: it gives no problem at all.
    const ConfigSnapshot nothing = ConfigLoader(empty.path()).load();
    EXPECT_EQ(nothing, (ConfigSnapshot {empty.path(), {}, {}, Sidecar(), {}}));
}

// alias.yml and again.yml both lead to base.yml, which is in the list anyway, so the three names
// make one set with the id of the real file. Links that lead out of the folder, to nothing, or
// from a .yml name to a folder add neither a set nor a problem.
TEST_F(ConfigLoaderTest, LinksCountOnceUnderTheirTargetsPathAndOnlyInsideTheFolder)
{
    folder.write("match/base.yml", itemsFile({":hi"}));
    folder.makeLink("match/alias.yml", "base.yml");
    folder.makeLink("match/again.yml", folder.pathOf("match/base.yml"));
    folder.write("match/real/work.yml", itemsFile({":work"}));
    folder.makeLink("match/linked-folder", folder.pathOf("match/real"));
    folder.write("outside/secret.yml", itemsFile({":secret"}));
    folder.makeLink("match/secret.yml", folder.pathOf("outside/secret.yml"));
    folder.makeLink("match/outside-folder", folder.pathOf("outside"));
    folder.makeLink("match/dangling.yml", folder.pathOf("match/nothing.yml"));
    folder.makeLink("match/folder.yml", folder.pathOf("match/real"));

    const ConfigSnapshot snapshot = load();
    EXPECT_EQ(idsOf(snapshot.sets), QStringList({"base.yml", "real/work.yml"}));
    EXPECT_EQ(snapshot.problems, QList<SetProblem>());
    EXPECT_EQ(setWithId(snapshot, "base.yml")->files,
              QList<SetFile>({{"match/base.yml", folder.pathOf("match/base.yml")}}));
    // Two parses for two real files: no link caused a second one, and the file outside was not
    // parsed.
    EXPECT_EQ(cache->parses(), 2);
}

// The link here is the config folder itself, and match/ and config/ are reached through it.
TEST_F(ConfigLoaderTest, AMatchFolderOrConfigFolderThatIsALinkIsReadThroughIt)
{
    ScratchFolder dotfiles;
    dotfiles.write("espanso/match/base.yml", itemsFile({":hi"}));
    dotfiles.write("espanso/config/default.yml", "backend: Clipboard\n");
    folder.makeLink("espanso", dotfiles.pathOf("espanso"));

    // The detour is removed from the text of the path, and the link is not resolved: root and the
    // files' urls keep the path that the caller knows, not the one in the other folder.
    const ConfigSnapshot snapshot = ConfigLoader(folder.pathOf("espanso/../espanso")).load();
    EXPECT_EQ(snapshot.root, folder.pathOf("espanso"));
    EXPECT_EQ(idsOf(snapshot.sets), QStringList {"base.yml"});
    EXPECT_EQ(snapshot.sets[0].files[0].url, folder.pathOf("espanso/match/base.yml"));
    ASSERT_EQ(snapshot.configFiles.size(), 1);
    EXPECT_EQ(snapshot.configFiles[0].values.value("backend"), QString("Clipboard"));
}

// Unlike match/, config/ is not searched below its first level. The order is by plain characters,
// so the capital in Editor.YML puts it before default.yml; sets, in contrast, sort without regard
// to case.
TEST_F(ConfigLoaderTest, ConfigFilesAreTheYamlFilesDirectlyInConfigInNameOrder)
{
    folder.write("config/default.yml", "search_shortcut: off\n");
    folder.write("config/vscode.yaml", "filter_class: code\nenable: false\n");
    folder.write("config/Editor.YML", "filter_exec: vim\n");
    folder.write("config/sub/deeper.yml", "filter_class: x\n");
    folder.write("config/.hidden.yml", "filter_class: x\n");
    folder.write("config/notes.txt", "filter_class: x\n");
    folder.write("config/latin1.yml", "filter_title: caf\xE9\n");

    const ConfigSnapshot snapshot = load();
    QStringList paths;
    for (const ConfigFile& file : snapshot.configFiles)
        paths << file.path;
    EXPECT_EQ(paths, QStringList({"config/Editor.YML", "config/default.yml", "config/latin1.yml", "config/vscode.yaml"}));
    EXPECT_EQ(snapshot.configFiles[0].filterExec, QString("vim"));
    EXPECT_EQ(snapshot.configFiles[0].url, folder.pathOf("config/Editor.YML"));
    // A config file that can't be decoded keeps its place in the list and carries the problem.
    EXPECT_EQ(snapshot.configFiles[2].problem, unreadable("config/latin1.yml", "The file is not UTF-8 text."));
    EXPECT_EQ(snapshot.configFiles[3].enable, false);
    // Config files are not cached.
    EXPECT_EQ(cache->count(), 0);
}

TEST_F(ConfigLoaderTest, UnchangedMatchFilesAreParsedOnceAcrossLoads)
{
    folder.write("match/base.yml", itemsFile({":hi"}));
    folder.write("match/work.yml", itemsFile({":mail"}));
    folder.write("match/packages/greek/package.yml", itemsFile({":alpha"}));

    const ConfigSnapshot first = load();
    // The second load finds all three files unchanged: the count stays at 3, and the snapshot put
    // together from the cache equals the parsed one.
    EXPECT_EQ(load(), first);
    EXPECT_EQ(cache->parses(), 3);

    // :mall is as long as :mail, so the size of the file can't give the change away.
    folder.write("match/work.yml", itemsFile({":mall"}));
    const ConfigSnapshot changed = load();
    EXPECT_EQ(cache->parses(), 4);
    EXPECT_EQ(setWithId(changed, "work.yml")->snippets[0].triggers, QStringList {":mall"});

    // A load also drops the entries of files that are gone: three entries become two, and nothing
    // is parsed for it.
    QFile::remove(folder.pathOf("match/work.yml"));
    (void)load();
    EXPECT_EQ(cache->count(), 2);
    EXPECT_EQ(cache->parses(), 4);

    // Without a cache every load parses, and gives the same snapshot.
    EXPECT_EQ(ConfigLoader(folder.path()).load(), load());
}

// The load stores a changed file's parse with the digest it worked out
// beside it: the next load of those bytes hits, while other bytes of the
// same size, the file's earlier ones, are parsed again.
TEST_F(ConfigLoaderTest, AChangedFileHitsOnlyForItsNewBytes)
{
    // Parse 1 is for :mail and parse 2 for :mall. The third load, of unchanged bytes, adds none.
    folder.write("match/work.yml", itemsFile({":mail"}));
    (void)load();
    folder.write("match/work.yml", itemsFile({":mall"}));
    (void)load();
    EXPECT_EQ(cache->parses(), 2);

    const ConfigSnapshot again = load();
    EXPECT_EQ(cache->parses(), 2);
    EXPECT_EQ(setWithId(again, "work.yml")->snippets[0].triggers, QStringList {":mall"});

    // The entry now belongs to the :mall bytes, so going back to the first content is a miss and
    // makes parse 3, although these bytes were parsed once before.
    folder.write("match/work.yml", itemsFile({":mail"}));
    const ConfigSnapshot back = load();
    EXPECT_EQ(cache->parses(), 3);
    EXPECT_EQ(setWithId(back, "work.yml")->snippets[0].triggers, QStringList {":mail"});
}

} // namespace
