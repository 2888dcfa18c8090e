/*
 * Checks that rereading a config folder after a change gives the same picture as loading it from
 * nothing, and that it opens and lists just what the change calls for. The tests write a scratch
 * folder, load it through a file system that records calls, change something on disk and then
 * reread from the earlier picture. One group drives reload, which looks for changes itself. The
 * other drives reloadReported, which goes by the reported paths, together with unreportedChanges,
 * the sweep whose findings are fed back into reloadReported. The record inside a picture and the
 * shared match file cache carry knowledge from one read to the next.
 */
#include "ConfigStore/ConfigLoader.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;
using Call = FaultyFileSystem::Call;

namespace {

// The size depends on the number of triggers and their lengths alone, so {":a", ":b"} and {":c",
// ":d"} give files of equal size. The cases about rewrites to the same size rely on this.
QByteArray itemsFile(const QStringList& triggers)
{
    QByteArray text = "matches:\n";
    for (const QString& trigger : triggers)
        text += "  - trigger: \"" + trigger.toUtf8() + "\"\n    replace: x\n";
    return text;
}

// Reports the status a file had when it was frozen, whatever happens to it
// since: a rewrite to the same size within the same instant, as a coarse
// file-system clock lets it happen.
class FrozenStatusFileSystem final : public FaultyFileSystem {
public:
    // Call this before the change it is to hide, with a file that exists, since the result is used
    // without a check. The path is the full one, as the loader passes it to stat.
    void freeze(const QString& path)
    {
        // The lock is held across the read and the insert, so a thread in stat finds either no
        // entry or a complete one.
        const std::lock_guard lock(m_mutex);
        // The qualified call goes past the override below. A virtual call would come back to it
        // and lock m_mutex a second time, which a std::mutex doesn't allow.
        m_frozen.insert(path, *FaultyFileSystem::stat(path));
    }

    // A frozen path is answered from the table and never reaches the base class. The other paths
    // go on to the base class after the lock is released, so that threads don't wait for each
    // other's disk access.
    FileResult<FileStatus> stat(const QString& path) override
    {
        {
            const std::lock_guard lock(m_mutex);
            if (const auto found = m_frozen.constFind(path); found != m_frozen.constEnd())
                return *found;
        }
        return FaultyFileSystem::stat(path);
    }

private:
    // Guards m_frozen, because the loader may ask for the status of many files from several
    // threads at once.
    std::mutex m_mutex;
    // Entries are never taken out: a frozen path keeps its old status through later reloads of the
    // same test too.
    QHash<QString, FileStatus> m_frozen;
};

// Rewrites the file with bytes of the same size and gives it back its
// modification time, as a file system that keeps times to the second shows
// a rewrite within the same second: only its status change time tells.
void rewriteWithinTheSameSecond(const ScratchFolder& folder, const QString& path, const QByteArray& bytes)
{
    // The system calls below need the full path in the file system's own encoding, not a QString
    // relative to the folder.
    const QByteArray location = QFile::encodeName(folder.pathOf(path));
    struct stat before {};
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // own checks.
    ASSERT_EQ(::stat(location.constData(), &before), 0);
    // Precondition of the trick: with another size the change would show in the status without any
    // look at the status change time.
    ASSERT_EQ(bytes.size(), before.st_size);
    folder.write(path, bytes);
    // The times were taken before the write and are put back after it; the other way round the
    // write would set a new modification time. Neither the write nor utimensat lets the caller
    // choose the status change time, so that one still moves on.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, location.constData(), times, 0), 0);
}

// Notes that give one set a name, and an order when given one.
QByteArray notesNaming(const char* id, const char* name, std::optional<int> order = std::nullopt)
{
    // Starts from empty notes, so writing the result over the notes of a ReadFolder also drops the
    // name "Work mail" given there.
    Sidecar notes;
    SetInfo info;
    info.order = order;
    info.name = QString::fromUtf8(name);
    notes.setInfo(info, QString::fromUtf8(id));
    return notes.encodedData();
}

// An empty list gives the same value as FolderChanges(), which stands for nothing reported. That
// differs from a list holding one empty path, which reports the config folder as a whole.
FolderChanges changesOf(const QStringList& paths)
{
    FolderChanges changes;
    for (const QString& path : paths)
        changes.add(path);
    return changes;
}

// The ids of the sets the reload says it built again, after checking that
// it kept every other set of `previous` where it stood; none when it says
// nothing (sets came, went or moved).
std::optional<QStringList> rebuiltSets(const ConfigSnapshot& previous, const ConfigSnapshot& reloaded)
{
    // The picture must come from a loader: record is followed without a check, and a picture whose
    // record was reset has none.
    const std::optional<ConfigSnapshot::ReadRecord::RebuiltSets>& rebuilt = reloaded.record->rebuiltSets;
    if (!rebuilt)
        return std::nullopt;
    // Compares addresses, not contents: the positions mean something only against the very list
    // they were worked out from, and an equal copy stored elsewhere doesn't count.
    EXPECT_EQ(rebuilt->from.constData(), previous.sets.constData());
    EXPECT_EQ(reloaded.sets.size(), previous.sets.size());
    EXPECT_TRUE(std::is_sorted(rebuilt->positions.begin(), rebuilt->positions.end()));
    QStringList ids;
    // The size check above lets the test go on when it fails, so the loop stops at the end of the
    // shorter list instead of running past it.
    for (qsizetype position = 0; position < std::min(reloaded.sets.size(), previous.sets.size()); ++position) {
        // A position the reload names gives its id to the result; each other position must hold an
        // equal set. With positions {1} out of three sets, the result is the id of set 1, and sets
        // 0 and 2 are compared.
        if (std::find(rebuilt->positions.begin(), rebuilt->positions.end(), position) != rebuilt->positions.end())
            ids << reloaded.sets[position].id;
        else
            EXPECT_EQ(reloaded.sets[position], previous.sets[position]) << "kept at " << position;
    }
    return ids;
}

// A folder of two sets, one in a subfolder, a package, a config file and
// notes, read once into the first picture. A settled folder's folders were
// last changed an hour ago, so a reload may keep their listings; a fresh
// folder is listed again each time.
struct ReadFolder {
    // The order matters: the files are written first, then the folders are aged, then the load
    // records what it sees. Writing a file after the ageing would give its folder a new
    // modification time and make it fresh again.
    explicit ReadFolder(bool settled = false)
    {
        folder.write("match/base.yml", itemsFile({":a", ":b"}));
        folder.write("match/work/mail.yml", itemsFile({":m"}));
        // The two files of the package make one set with the id packages/greek, so a change to
        // either has both opened again.
        folder.write("match/packages/greek/_manifest.yml", "name: greek\nversion: 1.0.0\n");
        folder.write("match/packages/greek/package.yml", itemsFile({":alpha"}));
        folder.write("config/default.yml", "toggle_key: OFF\n");
        Sidecar notes;
        SetInfo named;
        named.name = QStringLiteral("Work mail");
        // Notes are keyed by the set's id, which is its path below match/, not below the config
        // folder.
        notes.setInfo(named, "work/mail.yml");
        folder.write(".tavrin/metadata.json", notes.encodedData());
        if (settled) {
            // Names each folder the writes above create, with the empty path for the config folder
            // itself. A folder added to the fixture belongs in this list too, or it stays fresh in
            // a settled fixture.
            for (const char* path : {"", "match", "match/work", "match/packages", "match/packages/greek", "config", ".tavrin"})
                folder.setModifiedAgo(QString::fromLatin1(path), std::chrono::hours(1));
        }
        previous = loader().load();
        // Both marks are set after the first load, so its calls don't count as work of the reload
        // under test.
        callsBefore = files->calls().size();
        listingsBefore = callsBefore;
    }

    // Makes a new loader each time, around the same cache and the same recording file system. What
    // one read learned therefore reaches the next through the picture and the cache, not through
    // the loader.
    ConfigLoader loader() const { return ConfigLoader(folder.path(), cache, files); }
    // The yardstick of the tests: an empty cache and no recording file system. It sees the real
    // status of frozen files, and its own opens and listings don't turn up in filesRead or
    // foldersListed.
    ConfigSnapshot fullLoad() const { return ConfigLoader(folder.path(), std::make_shared<MatchFileCache>()).load(); }

    // The paths below the config folder opened since the last call, and the
    // folders listed.
    QStringList filesRead() { return pathsSince(Call::open, callsBefore); }
    // Has a mark of its own, so asking for the files read doesn't use up the listings, nor the
    // other way round.
    QStringList foldersListed() { return pathsSince(Call::listFolder, listingsBefore); }

    // Moves the mark to the end of the record, so asking twice in a row gives an empty list the
    // second time. Some tests call filesRead just for this, to drop what came before.
    QStringList pathsSince(Call kind, qsizetype& since)
    {
        QStringList paths;
        const QList<FaultyFileSystem::Record> calls = files->calls();
        for (const FaultyFileSystem::Record& call : calls.sliced(since)) {
            // The added slash keeps out a neighbour with the same beginning and lets the folder
            // itself in. With the folder /t/cfg, the path /t/cfg2 doesn't match, while /t/cfg
            // does.
            if (call.call == kind && (call.path + u'/').startsWith(folder.path() + u'/'))
                paths << call.path.sliced(std::min(call.path.size(), folder.path().size() + 1));
        }
        since = calls.size();
        // Calls may come from several threads in any order, so the expected lists are written in
        // sorted order as well. Repeats stay in, so a file opened twice fails a comparison that
        // expects it once.
        paths.sort();
        return paths;
    }

    ScratchFolder folder;
    std::shared_ptr<FrozenStatusFileSystem> files = std::make_shared<FrozenStatusFileSystem>();
    std::shared_ptr<MatchFileCache> cache = std::make_shared<MatchFileCache>();
    ConfigSnapshot previous;
    // A position in the list of recorded calls: entries before it have been accounted for.
    qsizetype callsBefore = 0;
    qsizetype listingsBefore = 0;
};

// Each case runs on its own folder, once fresh and once settled, and checks three things: which
// files the reload opened, that the picture equals a full load, and that reloading again with
// nothing changed opens no file.
TEST(ConfigLoaderReload, AReloadReadsOnlyWhatChangedAndGivesWhatAFullLoadGives)
{
    struct Case {
        const char* name;
        std::function<void(ScratchFolder&, FrozenStatusFileSystem&)> change;
        // Paths relative to the config folder, as the watch would report them; they may name fewer
        // changes than were made, or files that didn't change.
        QStringList reported;
        QStringList read; // files opened by the reload
    };
    const QString notes = QStringLiteral(".tavrin/metadata.json");
    const Case cases[] = {
        {"nothing changed", [](ScratchFolder&, FrozenStatusFileSystem&) {}, {}, {}},
        {"a file rewritten to the same size in the same instant, reported",
         [](ScratchFolder& f, FrozenStatusFileSystem& fs) {
             // Frozen before the write, so the reload sees the status it has on record. Nothing
             // but the report can make it open the file.
             fs.freeze(f.pathOf("match/base.yml"));
             f.write("match/base.yml", itemsFile({":c", ":d"}));
         },
         {"match/base.yml"}, {"match/base.yml"}},
        {"a file rewritten to the same size in the same instant, its folder reported",
         [](ScratchFolder& f, FrozenStatusFileSystem& fs) {
             // The same trick with the report naming the folder above: a reported folder must
             // count for the files below it.
             fs.freeze(f.pathOf("match/work/mail.yml"));
             f.write("match/work/mail.yml", itemsFile({":n"}));
         },
         {"match/work"}, {"match/work/mail.yml"}},
        {"a file changed but not reported",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("match/base.yml", itemsFile({":a", ":b", ":c"})); }, {},
         {"match/base.yml"}},
        {"a file reported but unchanged", [](ScratchFolder&, FrozenStatusFileSystem&) {}, {"match/work/mail.yml"},
         {"match/work/mail.yml"}},
        {"a file added",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("match/added.yml", itemsFile({":n"})); },
         {"match/added.yml"}, {"match/added.yml"}},
        {"a file removed",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { QFile::remove(f.pathOf("match/base.yml")); }, {"match/base.yml"},
         {}},
        {"a file added but not reported",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("match/work/added.yml", itemsFile({":n"})); }, {},
         {"match/work/added.yml"}},
        {"a file removed but not reported",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { QFile::remove(f.pathOf("match/work/mail.yml")); }, {}, {}},
        {"a file replaced by a folder, reported",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             QFile::remove(f.pathOf("match/base.yml"));
             f.write("match/base.yml/inner.yml", itemsFile({":i"}));
         },
         {"match/base.yml"}, {"match/base.yml/inner.yml"}},
        {"a file replaced by a link to another, not reported",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             // The link leads to a file whose bytes were read by the first load, and the reload is
             // expected to open nothing for it.
             QFile::remove(f.pathOf("match/base.yml"));
             f.makeLink("match/base.yml", f.pathOf("match/work/mail.yml"));
         },
         {}, {}},
        {"a file renamed",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             // The old name is gone and the new one is opened, although the bytes are the same.
             QFile::rename(f.pathOf("match/base.yml"), f.pathOf("match/_base.yml"));
         },
         {"match/base.yml", "match/_base.yml"}, {"match/_base.yml"}},
        {"a package folder added",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("match/packages/emoji/package.yml", itemsFile({":smile"})); },
         {"match/packages/emoji"}, {"match/packages/emoji/package.yml"}},
        {"a file of a package changed",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             // Both files of the package are expected, the unchanged one included, because they
             // are read together into one set.
             f.write("match/packages/greek/_manifest.yml", "name: greek\nversion: 1.1.0\n");
         },
         {"match/packages/greek/_manifest.yml"},
         {"match/packages/greek/_manifest.yml", "match/packages/greek/package.yml"}},
        {"a config file changed",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("config/default.yml", "toggle_key: ALT\n"); },
         {"config/default.yml"}, {"config/default.yml"}},
        {"a config file added",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("config/editor.yml", "filter_class: code\n"); },
         {"config/editor.yml"}, {"config/editor.yml"}},
        {"the notes changed, which the watch never reports",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             f.write(".tavrin/metadata.json", notesNaming("work/mail.yml", "Zebra", 0));
         },
         {}, {notes}},
        {"the match folder reported as a whole", [](ScratchFolder&, FrozenStatusFileSystem&) {}, {"match"},
         {"match/base.yml", "match/packages/greek/_manifest.yml", "match/packages/greek/package.yml",
          "match/work/mail.yml"}},
    };
    // Fresh folders are listed again each time while settled ones may keep their listings, so each
    // case takes both ways of finding the files.
    for (const bool settled : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (settled ? ", settled folders" : ", fresh folders"));
        ReadFolder read(settled);
        c.change(read.folder, *read.files);
        FolderChanges reported;
        for (const QString& path : c.reported)
            reported.add(path);

        const ConfigSnapshot reloaded = read.loader().reload(read.previous, reported);
        EXPECT_EQ(read.filesRead(), c.read);
        const ConfigSnapshot full = read.fullLoad();
        EXPECT_EQ(reloaded, full);
        // Called for the checks it makes on the sets that were kept; which ones were built again
        // is not compared here.
        rebuiltSets(read.previous, reloaded);
        // The cache holds the match files that are there (one per set here) and no others.
        EXPECT_EQ(read.cache->count(), full.sets.size());

        // A second reload without changes reads nothing and gives the same.
        EXPECT_EQ(read.loader().reload(reloaded, {}), full);
        EXPECT_EQ(read.filesRead(), QStringList());
    }
}

// Enough files that their looks and the copies of their sets are shared
// out among threads in several runs; each step reloads the picture of the
// step before.
TEST(ConfigLoaderReload, AReloadOfAFolderOfManyFilesGivesWhatAFullLoadGives)
{
    // Padded to three digits so that the order of names is the order of numbers: 31 gives
    // match/set-031.yml, which sorts before match/set-150.yml.
    const auto fileOf = [](int number) { return QStringLiteral("match/set-%1.yml").arg(number, 3, 10, QChar(u'0')); };
    struct Step {
        const char* name;
        std::function<void(ScratchFolder&, FrozenStatusFileSystem&)> change;
        QStringList reported;
        QStringList read;
    };
    const Step steps[] = {
        {"one file reported, rewritten within the same instant, and others changed without a report",
         [&](ScratchFolder& f, FrozenStatusFileSystem& fs) {
             // Stays frozen for the later steps too. The next step opens nothing, so the reported
             // read must have left a record that agrees with the frozen status.
             fs.freeze(f.pathOf(fileOf(150)));
             f.write(fileOf(150), itemsFile({":reported"}));
             f.write(fileOf(31), itemsFile({":unreported", ":longer"}));
             f.write(fileOf(299), itemsFile({":last", ":longer"}));
         },
         {fileOf(150)}, {fileOf(31), fileOf(150), fileOf(299)}},
        {"nothing changed", [](ScratchFolder&, FrozenStatusFileSystem&) {}, {}, {}},
        {"a file removed and one added without a report, one renamed into first place",
         [&](ScratchFolder& f, FrozenStatusFileSystem&) {
             QFile::remove(f.pathOf(fileOf(64)));
             f.write(fileOf(300), itemsFile({":added"}));
             // The name match/a.yml sorts before each set-NNN.yml, so the sets that stay move to
             // other positions and can't be kept by position alone.
             QFile::rename(f.pathOf(fileOf(200)), f.pathOf("match/a.yml"));
         },
         {fileOf(200), "match/a.yml"}, {"match/a.yml", fileOf(300)}},
    };
    ScratchFolder folder;
    for (int number = 0; number < 300; ++number)
        folder.write(fileOf(number), itemsFile({QStringLiteral(":t%1").arg(number)}));
    const auto files = std::make_shared<FrozenStatusFileSystem>();
    // One loader and one cache serve all the steps, so a mistake left in the cache by one step can
    // show in a later one.
    const ConfigLoader loader(folder.path(), std::make_shared<MatchFileCache>(), files);
    ConfigSnapshot picture = loader.load();
    ASSERT_EQ(picture.sets.size(), 300);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(folder, *files);
        FolderChanges reported;
        for (const QString& path : step.reported)
            reported.add(path);
        // Taken after the change and just before the reload, so the slice below holds that
        // reload's calls alone.
        const qsizetype callsBefore = files->calls().size();
        picture = loader.reload(picture, reported);

        QStringList read;
        for (const FaultyFileSystem::Record& call : files->calls().sliced(callsBefore)) {
            // Cuts the prefix without checking it, so it counts on each opened path lying below
            // the scratch folder.
            if (call.call == Call::open)
                read << call.path.sliced(folder.path().size() + 1);
        }
        read.sort();
        EXPECT_EQ(read, step.read);
        EXPECT_EQ(picture, ConfigLoader(folder.path(), std::make_shared<MatchFileCache>()).load());
    }
}

// A listing is judged by the status of the folders it came from. When it no longer holds, the
// whole tree below match is listed, whichever of its folders changed; config is judged apart from
// it.
TEST(ConfigLoaderReload, ASettledFolderIsListedAgainOnlyWhenOneOfItsFoldersChangedOrAReportedPathIsNotInIt)
{
    struct Case {
        const char* name;
        std::function<void(ScratchFolder&)> change;
        QStringList reported;
        QStringList listed; // folders listed by the reload
    };
    const QStringList matchFolders {"match", "match/packages", "match/packages/greek", "match/work"};
    const Case cases[] = {
        {"nothing changed", [](ScratchFolder&) {}, {}, {}},
        {"a file rewritten in place, reported", [](ScratchFolder& f) { f.write("match/base.yml", itemsFile({":z"})); },
         {"match/base.yml"}, {}},
        {"a file added to a subfolder, not reported",
         [](ScratchFolder& f) { f.write("match/work/added.yml", itemsFile({":n"})); }, {}, matchFolders},
        {"the mode of a subfolder changed", [](ScratchFolder& f) { f.makeFolder("match/work", 0700); }, {}, matchFolders},
        {"a path reported that no listed file has", [](ScratchFolder&) {}, {"match/notes.txt"}, matchFolders},
        {"a config file added", [](ScratchFolder& f) { f.write("config/editor.yml", "filter_class: code\n"); }, {},
         {"config"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settled, because a fresh folder would be listed in each case and the expected empty
        // lists could not hold.
        ReadFolder read(true);
        c.change(read.folder);
        FolderChanges reported;
        for (const QString& path : c.reported)
            reported.add(path);

        EXPECT_EQ(read.loader().reload(read.previous, reported), read.fullLoad());
        EXPECT_EQ(read.foldersListed(), c.listed);
    }
}

// A missing status must be taken as a possible change, not as no change and not as a missing file.
TEST(ConfigLoaderReload, AStatusThatCantBeReadHasTheFileReadOrTheFolderListedAgain)
{
    struct Case {
        const char* name;
        const char* failing; // the path whose first status read fails
        QStringList read;
        QStringList listed;
    };
    const QStringList matchFolders {"match", "match/packages", "match/packages/greek", "match/work"};
    // The two failures cost different things: for a file, that one file is opened and nothing is
    // listed; for a folder, the match tree is listed and no file is opened.
    const Case cases[] = {
        {"a file's", "match/work/mail.yml", {"match/work/mail.yml"}, {}},
        {"a folder's", "match/packages/greek", {}, matchFolders},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadFolder read(true);
        read.files->fail(Call::stat, EIO, read.folder.pathOf(QString::fromLatin1(c.failing)));
        const ConfigSnapshot reloaded = read.loader().reload(read.previous, {});
        EXPECT_EQ(reloaded, read.fullLoad());
        EXPECT_EQ(read.filesRead(), c.read);
        EXPECT_EQ(read.foldersListed(), c.listed);
        // A file whose status was missing has none on record either: the
        // next reload reads it once more, and the one after that nothing.
        const ConfigSnapshot again = read.loader().reload(reloaded, {});
        EXPECT_EQ(read.filesRead(), c.read);
        EXPECT_EQ(read.loader().reload(again, {}), read.fullLoad());
        EXPECT_EQ(read.filesRead(), QStringList());
    }
}

// Three ways in which the previous picture can't be relied on, each of which must have all the
// files opened although nothing on disk changed.
TEST(ConfigLoaderReload, APictureOfAnotherFolderOrNoLoaderOrAReportOfAnythingReadsEverything)
{
    ReadFolder read;
    const QStringList everything {".tavrin/metadata.json", "config/default.yml", "match/base.yml",
                                  "match/packages/greek/_manifest.yml", "match/packages/greek/package.yml",
                                  "match/work/mail.yml"};
    EXPECT_EQ(read.loader().reload(read.previous, FolderChanges::anything()), read.previous);
    EXPECT_EQ(read.filesRead(), everything);

    ConfigSnapshot elsewhere = read.previous;
    // The record stays in place, so the differing root alone must keep the loader from building on
    // this picture.
    elsewhere.root = read.folder.pathOf("other");
    EXPECT_EQ(read.loader().reload(elsewhere, {}).sets, read.previous.sets);
    EXPECT_EQ(read.filesRead(), everything);

    ConfigSnapshot notRead = read.previous;
    // Resets the copy's record; the original picture keeps its own and still serves for the
    // comparison.
    notRead.record.reset();
    EXPECT_EQ(read.loader().reload(notRead, {}), read.previous);
    EXPECT_EQ(read.filesRead(), everything);
}

TEST(ConfigLoaderReload, AFileWhoseBytesCouldNotBeReadIsReadAgainNextTime)
{
    ReadFolder read;
    // Three triggers instead of two give the file another size, so the reload opens it without a
    // report.
    read.folder.write("match/base.yml", itemsFile({":a", ":b", ":c"}));
    read.files->fail(Call::read, EIO, "match/base.yml");
    const ConfigSnapshot failed = read.loader().reload(read.previous, {});
    ASSERT_EQ(failed.sets.first().id, "base.yml");
    ASSERT_TRUE(failed.sets.first().isUnreadable());
    // Drops the opens of the failed reload, so the check below sees those of the next one alone.
    read.filesRead();

    // The file hasn't changed since the failed read and nobody reports it, so the failure itself
    // must be what has it opened again.
    const ConfigSnapshot again = read.loader().reload(failed, {});
    EXPECT_EQ(read.filesRead(), QStringList {"match/base.yml"});
    EXPECT_EQ(again.sets.first().snippets.size(), 3);
}

TEST(ConfigLoaderReportedReload, AReportedFileWhoseBytesCouldNotBeReadIsFoundAgainByTheSweep)
{
    ReadFolder read;
    read.folder.write("match/base.yml", itemsFile({":a", ":b", ":c"}));
    read.files->fail(Call::read, EIO, "match/base.yml");
    const ConfigSnapshot failed = read.loader().reloadReported(read.previous, changesOf({"match/base.yml"}));
    ASSERT_EQ(failed.sets.first().id, "base.yml");
    ASSERT_TRUE(failed.sets.first().isUnreadable());

    // The bytes on disk are the same as at the failed read, yet the sweep must name the file, or
    // its set would stay unreadable until the next change.
    const FolderChanges found = read.loader().unreportedChanges(failed);
    EXPECT_EQ(found, changesOf({"match/base.yml"}));
    // Moves the mark past the failed read and the sweep, leaving the opens of the second read.
    read.filesRead();
    const ConfigSnapshot again = read.loader().reloadReported(failed, found);
    EXPECT_EQ(read.filesRead(), QStringList {"match/base.yml"});
    EXPECT_EQ(again, read.fullLoad());
}

// Only what was reported is looked at; each case changes nothing else.
TEST(ConfigLoaderReportedReload, WhatWasReportedIsReadAndTheRestKeptGivingWhatAFullLoadGives)
{
    // Leaving out the last field means that the read makes no statement about rebuilt sets. An
    // empty QStringList is a statement: each set stayed in its place and none was built again.
    struct Case {
        const char* name;
        std::function<void(ScratchFolder&, FrozenStatusFileSystem&)> change;
        QStringList reported;
        QStringList read;   // files opened
        QStringList listed; // folders listed
        // The sets the read says it built again; none when sets came, went or moved.
        std::optional<QStringList> rebuilt = std::nullopt;
    };
    const Case cases[] = {
        {"nothing reported", [](ScratchFolder&, FrozenStatusFileSystem&) {}, {}, {}, {}, QStringList()},
        {"a file rewritten to the same size in the same instant",
         [](ScratchFolder& f, FrozenStatusFileSystem& fs) {
             fs.freeze(f.pathOf("match/base.yml"));
             f.write("match/base.yml", itemsFile({":c", ":d"}));
         },
         {"match/base.yml"}, {"match/base.yml"}, {}, QStringList {"base.yml"}},
        {"a file rewritten to hold only regular expressions, so that its set changes kind",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             // Four backslashes here are two in the YAML file and one in the regular expression,
             // since a double-quoted YAML string has escapes of its own.
             f.write("match/base.yml", "matches:\n  - regex: \"(?P<n>\\\\d+)ms\"\n    replace: \"{{n}} ms\"\n");
         },
         {"match/base.yml"}, {"match/base.yml"}, {}},
        {"a file added", [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("match/added.yml", itemsFile({":n"})); },
         {"match/added.yml"}, {"match/added.yml"}, {}},
        {"a file removed",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { QFile::remove(f.pathOf("match/base.yml")); }, {"match/base.yml"},
         {}, {}},
        {"a file renamed so that its set moves in the order",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             QFile::rename(f.pathOf("match/base.yml"), f.pathOf("match/zebra.yml"));
         },
         {"match/base.yml", "match/zebra.yml"}, {"match/zebra.yml"}, {}},
        {"files changed and added in a reported subfolder",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             // Just the reported folder and the one below it are listed; match itself is not,
             // unlike in a plain reload, which lists the whole tree.
             f.write("match/work/mail.yml", itemsFile({":m", ":n"}));
             f.write("match/work/more/added.yml", itemsFile({":o"}));
         },
         {"match/work"}, {"match/work/mail.yml", "match/work/more/added.yml"}, {"match/work", "match/work/more"}},
        {"a file added in a subfolder, reported",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("match/work/added.yml", itemsFile({":o"})); },
         {"match/work/added.yml"}, {"match/work/added.yml"}, {}},
        {"a subfolder removed",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { QDir(f.pathOf("match/work")).removeRecursively(); },
         {"match/work"}, {}, {}},
        {"a file replaced by a folder",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             // What is now a folder under the reported name is listed, and the file inside it is
             // read.
             QFile::remove(f.pathOf("match/base.yml"));
             f.write("match/base.yml/inner.yml", itemsFile({":i"}));
         },
         {"match/base.yml"}, {"match/base.yml/inner.yml"}, {"match/base.yml"}},
        {"a package folder added",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("match/packages/emoji/package.yml", itemsFile({":smile"})); },
         {"match/packages/emoji"}, {"match/packages/emoji/package.yml"}, {"match/packages/emoji"}},
        {"a file of a package changed",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             f.write("match/packages/greek/_manifest.yml", "name: greek\nversion: 1.1.0\n");
         },
         {"match/packages/greek/_manifest.yml"},
         {"match/packages/greek/_manifest.yml", "match/packages/greek/package.yml"}, {}, QStringList {"packages/greek"}},
        {"a config file changed",
         [](ScratchFolder& f, FrozenStatusFileSystem&) { f.write("config/default.yml", "toggle_key: ALT\n"); },
         {"config/default.yml"}, {"config/default.yml"}, {}, QStringList()},
        {"a config file added and one removed",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             // Config files belong to no set, so the sets stay as they were and the list of
             // rebuilt ones is empty rather than missing.
             f.write("config/editor.yml", "filter_class: code\n");
             QFile::remove(f.pathOf("config/default.yml"));
         },
         {"config/editor.yml", "config/default.yml"}, {"config/editor.yml"}, {}, QStringList()},
        {"the notes changed, which are looked at though the watch never reports them",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             // The reported file didn't change but is opened all the same, because a report is
             // taken at its word. The notes are opened without one.
             f.write(".tavrin/metadata.json", notesNaming("work/mail.yml", "Zebra", 0));
         },
         {"match/base.yml"}, {".tavrin/metadata.json", "match/base.yml"}, {}},
        {"paths that are in no set: hidden, not YAML, outside match/ and config/, a folder in config/",
         [](ScratchFolder& f, FrozenStatusFileSystem&) {
             f.write("match/.hidden.yml", itemsFile({":h"}));
             f.write("match/notes.txt", "notes");
             f.write("scripts/run.sh", "true");
             // A folder below config/ is not searched for config files, so reporting it leads to
             // no open and no listing.
             f.write("config/old/default.yml", "toggle_key: ALT\n");
         },
         {"match/.hidden.yml", "match/notes.txt", "scripts/run.sh", "config/old"}, {}, {}, QStringList()},
    };
    for (const bool settled : {false, true})
    for (const bool withSpare : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (settled ? ", settled folders" : ", fresh folders")
                                        << (withSpare ? ", a spare of the previous sets" : ""));
        ReadFolder read(settled);
        c.change(read.folder, *read.files);
        // Copied element by element into storage of its own. A plain copy could share its storage
        // with the picture's list, and a write into that list would then change both and go
        // unseen.
        const QList<SnippetSet> previousSets(read.previous.sets.cbegin(), read.previous.sets.cend());

        // A spare lends the read a list of sets to fill in place of a new one; SpareSets() gives
        // none. The result has to be the same either way.
        const ConfigSnapshot reloaded = read.loader().reloadReported(
            read.previous, changesOf(c.reported), withSpare ? SpareSets(read.previous.sets) : SpareSets());
        EXPECT_EQ(read.filesRead(), c.read);
        EXPECT_EQ(read.foldersListed(), c.listed);
        const ConfigSnapshot full = read.fullLoad();
        EXPECT_EQ(reloaded, full);
        // Compares the optional values, so making no statement and naming no sets are told apart.
        EXPECT_EQ(rebuiltSets(read.previous, reloaded), c.rebuilt);
        // The spare is filled, never the list it copies.
        EXPECT_EQ(read.previous.sets, previousSets);
        EXPECT_EQ(read.cache->count(), full.sets.size());
        // The sweep finds nothing more, and a full reload after it reads nothing.
        EXPECT_EQ(read.loader().unreportedChanges(reloaded), FolderChanges());
        EXPECT_EQ(read.loader().reload(reloaded, {}), full);
        // The mark was last moved right after the read under test, so this covers the sweep as
        // well as the full reload: neither may open a file.
        EXPECT_EQ(read.filesRead(), QStringList());
    }
}

// Reads one after another, each given a spare: a copy of the sets of the
// picture it reads from, or of an older picture's, which it must not use.
TEST(ConfigLoaderReportedReload, ReadsGivenASpareGiveWhatAFullLoadGives)
{
    struct Step {
        const char* name;
        std::function<void(ScratchFolder&)> change;
        QStringList reported;
        // When set, the spare comes from the picture before the current one. In the second step
        // that one still has :a and :b in base.yml while the current picture has :c, so using it
        // would bring the old items back.
        bool spareOfAnOlderPicture = false;
    };
    const Step steps[] = {
        {"a set's file changed", [](ScratchFolder& f) { f.write("match/base.yml", itemsFile({":c"})); },
         {"match/base.yml"}},
        {"another set's file changed", [](ScratchFolder& f) { f.write("match/work/mail.yml", itemsFile({":n", ":o"})); },
         {"match/work/mail.yml"}, true},
        {"a file added", [](ScratchFolder& f) { f.write("match/added.yml", itemsFile({":p"})); }, {"match/added.yml"}},
        {"a file renamed so that its set moves in the order",
         [](ScratchFolder& f) { QFile::rename(f.pathOf("match/base.yml"), f.pathOf("match/zebra.yml")); },
         {"match/base.yml", "match/zebra.yml"}},
        {"the notes changed", [](ScratchFolder& f) { f.write(".tavrin/metadata.json", notesNaming("added.yml", "Zulu")); },
         {}},
        {"a file changed after the notes", [](ScratchFolder& f) { f.write("match/zebra.yml", itemsFile({":z"})); },
         {"match/zebra.yml"}, true},
        {"a file removed", [](ScratchFolder& f) { QFile::remove(f.pathOf("match/added.yml")); }, {"match/added.yml"}},
    };
    ReadFolder read;
    ConfigSnapshot older = read.previous;
    ConfigSnapshot picture = read.previous;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(read.folder);
        // Has its own storage, for the same reason as above: it shows whether filling the spare
        // wrote into the current picture.
        const QList<SnippetSet> previousSets(picture.sets.cbegin(), picture.sets.cend());
        SpareSets spare(step.spareOfAnOlderPicture ? older.sets : picture.sets);
        ConfigSnapshot reloaded = read.loader().reloadReported(picture, changesOf(step.reported), std::move(spare));
        EXPECT_EQ(reloaded, read.fullLoad());
        EXPECT_EQ(picture.sets, previousSets);
        // Shifts both by one step: the new picture becomes the current one and the former current
        // one becomes the older. After the first step, older is still the fixture's first picture.
        older = std::exchange(picture, std::move(reloaded));
    }
}

// Each case goes through the whole round: a read that misses a change, a sweep that names it, a
// read of what was named, and a second sweep that finds nothing.
TEST(ConfigLoaderReportedReload, AChangeTheWatchDidNotReportIsLeftOutAndTheSweepFindsIt)
{
    struct Case {
        const char* name;
        std::function<void(ScratchFolder&)> change;
        QStringList reported;
        // Holds what the read left out and nothing that was reported, since a reported file is
        // already on record in its new state.
        QStringList found; // by the sweep
    };
    const Case cases[] = {
        {"a file rewritten within the same second, the same size",
         [](ScratchFolder& f) { rewriteWithinTheSameSecond(f, "match/base.yml", itemsFile({":c", ":d"})); }, {},
         {"match/base.yml"}},
        {"a reported change beside one that was not",
         [](ScratchFolder& f) {
             f.write("match/base.yml", itemsFile({":a", ":b", ":c"}));
             f.write("match/work/mail.yml", itemsFile({":m", ":n"}));
         },
         {"match/base.yml"}, {"match/work/mail.yml"}},
        {"a file added", [](ScratchFolder& f) { f.write("match/work/added.yml", itemsFile({":n"})); }, {},
         {"match/work/added.yml"}},
        {"a file removed", [](ScratchFolder& f) { QFile::remove(f.pathOf("match/base.yml")); }, {}, {"match/base.yml"}},
        {"a file of a package changed",
         [](ScratchFolder& f) { f.write("match/packages/greek/package.yml", itemsFile({":alpha", ":beta"})); }, {},
         {"match/packages/greek/package.yml"}},
        {"a config file changed and one added",
         [](ScratchFolder& f) {
             f.write("config/default.yml", "toggle_key: ALT\n");
             f.write("config/editor.yml", "filter_class: code\n");
         },
         {}, {"config/default.yml", "config/editor.yml"}},
    };
    for (const bool settled : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (settled ? ", settled folders" : ", fresh folders"));
        ReadFolder read(settled);
        c.change(read.folder);
        // The same loader does both reads and both sweeps; each call is handed the picture it is
        // to work from.
        const ConfigLoader loader = read.loader();
        const ConfigSnapshot reported = loader.reloadReported(read.previous, changesOf(c.reported));
        const ConfigSnapshot full = read.fullLoad();
        // Makes sure that the change matters and was really left out. Without this the checks
        // below could pass with nothing for the sweep to find.
        EXPECT_NE(reported, full);

        const FolderChanges found = loader.unreportedChanges(reported);
        EXPECT_EQ(found, changesOf(c.found));
        // The findings have the same type as a report from the watch, so they go straight into
        // another read.
        const ConfigSnapshot swept = loader.reloadReported(reported, found);
        EXPECT_EQ(swept, full);
        EXPECT_EQ(loader.unreportedChanges(swept), FolderChanges());
    }
}

// Some reports don't say which files to look at, or concern links, which can lead to other places
// in the tree. For these, reloadReported has to list the match folder and still give what a full
// load gives.
TEST(ConfigLoaderReportedReload, WhatCantBePlacedWithoutTheWholeFolderIsReadAsAFullReloadReadsIt)
{
    struct Case {
        const char* name;
        std::function<void(ScratchFolder&)> change;
        QStringList reported;
    };
    const Case cases[] = {
        {"the match folder itself", [](ScratchFolder& f) { f.write("match/added.yml", itemsFile({":n"})); }, {"match"}},
        {"the config folder itself", [](ScratchFolder& f) { f.write("config/editor.yml", "filter_class: code\n"); },
         {"config"}},
        {"the config folder as a whole", [](ScratchFolder& f) { f.write("match/base.yml", itemsFile({":z"})); }, {""}},
        {"a link",
         [](ScratchFolder& f) { f.makeLink("match/linked.yml", f.pathOf("match/work/mail.yml")); }, {"match/linked.yml"}},
        {"a folder that holds a link",
         [](ScratchFolder& f) { f.makeLink("match/more/linked.yml", f.pathOf("match/base.yml")); }, {"match/more"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadFolder read;
        c.change(read.folder);
        EXPECT_EQ(read.loader().reloadReported(read.previous, changesOf(c.reported)), read.fullLoad());
        // The listing of match itself is the sign of the wider read; an ordinary report of a file
        // or a subfolder doesn't cause one.
        EXPECT_TRUE(read.foldersListed().contains("match"));
    }

    // A picture no loader made, or of another folder, is read afresh.
    ReadFolder read;
    // Changed on disk and not reported, so a read that trusted either of the altered pictures
    // below would give the old items and differ from the full load.
    read.folder.write("match/base.yml", itemsFile({":z"}));
    ConfigSnapshot notRead = read.previous;
    notRead.record.reset();
    EXPECT_EQ(read.loader().reloadReported(notRead, {}), read.fullLoad());
    // With no usable record there is nothing to compare the disk with, so the sweep answers that
    // anything may have changed instead of naming paths.
    EXPECT_EQ(read.loader().unreportedChanges(notRead), FolderChanges::anything());
    ConfigSnapshot elsewhere = read.previous;
    // The record is still there, so the root has to be compared both by the read and by the sweep.
    elsewhere.root = read.folder.pathOf("other");
    EXPECT_EQ(read.loader().reloadReported(elsewhere, {}), read.fullLoad());
    EXPECT_EQ(read.loader().unreportedChanges(elsewhere), FolderChanges::anything());
}

} // namespace

