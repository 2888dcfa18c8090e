/*
 * Runs StatsDatabase against real SQLite files in temporary folders and checks which files it
 * refuses, what its queries return and how it opens the database. A test usually builds stats.db
 * through a writing connection of its own, queries it through StatsDatabase, and unwraps the
 * answer with rowsOf or errorOf. The last tests watch the choice of connection: immutable when no
 * log lies beside the file, read-only when one does, and read-only as a second try when an
 * immutable read meets damaged pages. For that second try a shim under SQLite logs each opening of
 * a database and spoils chosen reads; its state is static, so one instance at a time can be in
 * use.
 */
#include "ConfigStore/StatsDatabase.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <sys/stat.h>

using namespace tavrin;

namespace tavrin {

// GoogleTest finds PrintTo through the namespace of the argument's type, so these overloads have
// to be in tavrin; in the unnamed namespace below they would not be found.
void PrintTo(const UsageCount& usage, std::ostream* out)
{
    *out << '{' << usage.typed.toStdString() << ", " << usage.count << '}';
}

// Prints milliseconds too, so that two moments within the same second don't look equal in a
// failure message.
void PrintTo(const UsageMoment& moment, std::ostream* out)
{
    *out << '{' << moment.typed.toStdString() << ", " << moment.date.toString(Qt::ISODateWithMs).toStdString() << '}';
}

void PrintTo(const StatsDatabaseError& error, std::ostream* out)
{
    // Indexed by the number behind error.kind, so the order must follow the enumerators. A new
    // kind needs a text here, or the index runs past the end.
    static const char* const kinds[] = {"unreadable", "missing", "unknownLayout", "tookTooLong"};
    *out << kinds[static_cast<int>(error.kind)] << ' ' << error.message.toStdString();
}

} // namespace tavrin

namespace {

// The rows of a query that must succeed.
template<typename Rows>
Rows rowsOf(const std::expected<Rows, StatsDatabaseError>& result)
{
    // An ASSERT can't be used in a function that returns a value. The failure is recorded and the
    // test goes on with no rows, so the caller's comparison may then fail as well.
    if (!result) {
        ADD_FAILURE() << ::testing::PrintToString(result.error());
        return {};
    }
    return *result;
}

// The error of a query that must fail.
template<typename Rows>
std::optional<StatsDatabaseError> errorOf(const std::expected<Rows, StatsDatabaseError>& result)
{
    // Success becomes nullopt, which equals no error, so a query that should have failed is caught
    // by the caller's comparison.
    if (result)
        return std::nullopt;
    return result.error();
}

// The layout Espanso's stats recorder creates.
constexpr const char* espansoSchema =
    "CREATE TABLE triggers(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE expansions(id INTEGER PRIMARY KEY AUTOINCREMENT, trigger_id INTEGER NOT NULL,"
    " timestamp TEXT NOT NULL DEFAULT (datetime('now')));"
    "CREATE INDEX idx_expansions_timestamp ON expansions(timestamp);"
    "CREATE INDEX idx_expansions_trigger ON expansions(trigger_id);";

// Gives three uses of ":a", two of ":b" and one of ":c". Two uses of ":a" lie on either side of a
// boundary, at 09:29:59 and 09:30:00. The ids don't follow the names or the counts, so rows
// returned in id order would not pass.
constexpr const char* sampleUses =
    "INSERT INTO triggers(id, name) VALUES (1, ':b'), (2, ':a'), (3, ':c');"
    "INSERT INTO expansions(trigger_id, timestamp) VALUES"
    " (2, '2024-05-01 09:29:59'), (2, '2024-05-01 09:30:00'), (2, '2024-05-01 10:00:00'),"
    " (1, '2024-05-01 09:30:00'), (1, '2024-05-02 12:00:00'),"
    " (3, '2024-04-30 23:59:59');";

// Closing does more than free memory: when the last connection to a database in write-ahead mode
// closes, SQLite folds the log into the file and removes it. The write-ahead test depends on this.
struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using Writer = std::unique_ptr<sqlite3, ConnectionCloser>;

// A connection that writes the database the way Espanso does.
Writer openWriter(const QString& path)
{
    sqlite3* connection = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    EXPECT_EQ(opened, SQLITE_OK);
    // SQLite usually hands out a connection even when opening fails, and it still has to be
    // closed, so it is wrapped whatever the result was.
    return Writer(connection);
}

// Runs all statements in the text, separated by semicolons. SQLite allocates the message and
// leaves it null on success; sqlite3_free accepts null, so no check is needed before it.
void execute(sqlite3* connection, const char* sql)
{
    char* message = nullptr;
    const int result = sqlite3_exec(connection, sql, nullptr, nullptr, &message);
    EXPECT_EQ(result, SQLITE_OK) << (message ? message : "") << " in " << sql;
    sqlite3_free(message);
}

// The writer closes when this returns, so a query that follows meets a finished file that nobody
// has locked.
void createDatabase(const QString& path, const char* sql)
{
    const Writer writer = openWriter(path);
    execute(writer.get(), sql);
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int millisecond = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), Qt::UTC);
}

// Hidden and System make the listing complete, with dot files and pipes, so whatever a query
// leaves behind is seen.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(StatsDatabase, MissingDatabaseIsMissingAndNothingIsCreated)
{
    QTemporaryDir folder;
    const StatsDatabase database(folder.path());

    EXPECT_EQ(database.url(), folder.filePath("stats.db"));
    EXPECT_FALSE(database.exists());
    // SQLite creates a missing file if it is allowed to. Each query has to report the absence
    // instead, and the empty listing at the end shows that none of them left a file.
    EXPECT_EQ(errorOf(database.counts(std::nullopt)), StatsDatabaseError::missing());
    EXPECT_EQ(errorOf(database.counts(utc(2024, 5, 1, 0, 0, 0))), StatsDatabaseError::missing());
    EXPECT_EQ(errorOf(database.lastUses(100)), StatsDatabaseError::missing());
    EXPECT_EQ(folderEntries(folder.path()), QStringList());
}

TEST(StatsDatabase, RefusesLayoutsItDoesNotKnow)
{
    // Each case lacks one thing the queries need: a table, or one of the columns name and
    // timestamp. The wrong columns are near misses, such as "time" for "timestamp".
    const std::pair<const char*, const char*> cases[] = {
        {"no expansions table", "CREATE TABLE triggers(id INTEGER PRIMARY KEY, name TEXT);"},
        {"no triggers table", "CREATE TABLE expansions(trigger_id INTEGER, timestamp TEXT);"},
        {"triggers without name",
         "CREATE TABLE triggers(id INTEGER PRIMARY KEY, label TEXT);"
         "CREATE TABLE expansions(trigger_id INTEGER, timestamp TEXT);"},
        {"expansions without timestamp",
         "CREATE TABLE triggers(id INTEGER PRIMARY KEY, name TEXT);"
         "CREATE TABLE expansions(trigger_id INTEGER, time TEXT);"},
        {"empty database", ""},
    };
    for (const auto& [label, schema] : cases) {
        QTemporaryDir folder;
        // The last case runs no statement, so its file comes from opening the connection alone.
        // Without that file the answer would be missing() and not unknownLayout().
        createDatabase(folder.filePath("stats.db"), schema);
        const StatsDatabase database(folder.path());
        EXPECT_EQ(errorOf(database.counts(std::nullopt)), StatsDatabaseError::unknownLayout()) << label;
        EXPECT_EQ(errorOf(database.lastUses(10)), StatsDatabaseError::unknownLayout()) << label;
    }
}

TEST(StatsDatabase, FileThatIsNoDatabaseIsUnreadableWithSQLitesMessage)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("stats.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // At 37 bytes a line this makes 7400 bytes, well over the 100 of an SQLite header, so the file
    // is refused for its content and not for being too short.
    file.write(QByteArray("This is a text file, not a database.\n").repeated(200));
    file.close();

    const StatsDatabase database(folder.path());
    EXPECT_TRUE(database.exists());
    EXPECT_EQ(errorOf(database.counts(std::nullopt)), StatsDatabaseError::unreadable("file is not a database"));
}

// A view that never ends where Espanso keeps its expansions: every query is
// stopped at the time limit.
TEST(StatsDatabase, AQueryThatNeverEndsIsStoppedAtTheTimeLimit)
{
    QTemporaryDir folder;
    // The view has the name and columns of the real table, so the layout is accepted and the time
    // runs out in the query itself. The recursion counts 1, 2, 3 and so on without a limit, and
    // each number yields one more use of ":a".
    createDatabase(folder.filePath("stats.db"),
                   "CREATE TABLE triggers(id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
                   "INSERT INTO triggers VALUES (1, ':a');"
                   "CREATE VIEW expansions(trigger_id, timestamp) AS"
                   " WITH RECURSIVE endless(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM endless)"
                   " SELECT 1, '2024-05-01 09:30:00' FROM endless;");
    // The limit is short because three queries run into it one after the other.
    const StatsDatabase database(folder.path(), std::chrono::milliseconds(200));
    EXPECT_EQ(errorOf(database.counts(std::nullopt)), StatsDatabaseError::tookTooLong());
    EXPECT_EQ(errorOf(database.counts(utc(2024, 5, 1, 0, 0, 0))), StatsDatabaseError::tookTooLong());
    EXPECT_EQ(errorOf(database.lastUses(10)), StatsDatabaseError::tookTooLong());
}

// SQLite would wait for a pipe's writer for ever, and read a device as an
// empty database.
TEST(StatsDatabase, AStatsFileThatIsNoRegularFileIsNotRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("stats.db");
    // Built before the path exists and kept while the file behind it changes kind three times, so
    // the kind has to be checked at every query and not once in the constructor.
    const StatsDatabase database(folder.path());
    const StatsDatabaseError refused = StatsDatabaseError::unreadable("stats.db is not a regular file.");

    ASSERT_TRUE(QFile::link("/dev/zero", path));
    EXPECT_EQ(errorOf(database.counts(std::nullopt)), refused);
    EXPECT_EQ(errorOf(database.lastUses(10)), refused);
    // This removes the link, not the device it points to.
    ASSERT_TRUE(QFile::remove(path));
    // Nobody ever writes to this pipe, so a query that opened it for reading in the usual way
    // would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(errorOf(database.counts(std::nullopt)), refused);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(folder.path()).mkdir("stats.db"));
    EXPECT_EQ(errorOf(database.counts(std::nullopt)), refused);
}

TEST(StatsDatabase, CountsUsesSinceAMomentIncludingOneStampedExactlyThen)
{
    QTemporaryDir folder;
    createDatabase(folder.filePath("stats.db"), (QByteArray(espansoSchema) + sampleUses).constData());
    const StatsDatabase database(folder.path());

    // The most used trigger comes first, whatever its id.
    EXPECT_EQ(rowsOf(database.counts(std::nullopt)),
              (QList<UsageCount> {{":a", 3}, {":b", 2}, {":c", 1}}));

    // The moment is bound to the whole second in UTC, however it is given.
    const QList<UsageCount> sinceHalfPastNine {{":a", 2}, {":b", 2}};
    // All three mean 09:30:00 UTC. The second must lose its 750 milliseconds, or the uses stamped
    // 09:30:00 would fall before it. The third is 11:30 at an offset of 7200 seconds, two hours
    // ahead of UTC. The use at 09:29:59 drops out, which leaves ":a" with two, level with ":b",
    // and ":a" is expected first.
    const QDateTime moments[] = {
        utc(2024, 5, 1, 9, 30, 0),
        utc(2024, 5, 1, 9, 30, 0, 750),
        QDateTime(QDate(2024, 5, 1), QTime(11, 30, 0), QTimeZone(7200)),
    };
    for (const QDateTime& moment : moments)
        EXPECT_EQ(rowsOf(database.counts(moment)), sinceHalfPastNine) << moment.toString(Qt::ISODateWithMs).toStdString();

    // No uses since that moment is a successful answer with no rows, not an error.
    EXPECT_EQ(rowsOf(database.counts(utc(2024, 6, 1, 0, 0, 0))), QList<UsageCount>());
}

TEST(StatsDatabase, AcceptsExtraColumnsAndSkipsRowsWithoutText)
{
    QTemporaryDir folder;
    createDatabase(folder.filePath("stats.db"),
                   "CREATE TABLE triggers(id INTEGER PRIMARY KEY, name TEXT, app TEXT);"
                   "CREATE TABLE expansions(trigger_id INTEGER, timestamp TEXT, app TEXT);"
                   "INSERT INTO triggers(id, name) VALUES (1, ':ok'), (2, NULL);"
                   "INSERT INTO expansions(trigger_id, timestamp) VALUES"
                   " (1, '2024-05-01 10:00:00'), (2, '2024-05-01 11:00:00'), (1, NULL);");
    const StatsDatabase database(folder.path());

    // ":ok" has two uses, one of them without a timestamp. That one still counts when no moment is
    // given, but it can't be placed in time, so lastUses leaves it out. The use whose trigger has
    // no name is missing from both answers.
    EXPECT_EQ(rowsOf(database.counts(std::nullopt)), (QList<UsageCount> {{":ok", 2}}));
    EXPECT_EQ(rowsOf(database.lastUses(10)), (QList<UsageMoment> {{":ok", utc(2024, 5, 1, 10, 0, 0)}}));
}

TEST(StatsDatabase, LatestUsesNewestFirstReadAsUtcToTheSecond)
{
    QTemporaryDir folder;
    // The stamps are stored as text and vary in form. Only the first 19 characters matter to the
    // result: the fraction ".123456" is cut off, and "+02:00" is ignored, so 08:00:00 is read as
    // UTC. The space at the start of " teh" is part of the name and must survive.
    createDatabase(folder.filePath("stats.db"),
                   (QByteArray(espansoSchema)
                    + "INSERT INTO triggers(id, name) VALUES (1, ':old'), (2, ':micro'), (3, ' teh'), (4, ':junk');"
                      "INSERT INTO expansions(trigger_id, timestamp) VALUES"
                      " (1, '2023-12-31 23:59:59'), (2, '2024-01-01 00:00:00'),"
                      " (2, '2024-05-01 09:30:00.123456'), (3, '2024-03-01 08:00:00+02:00'),"
                      " (4, 'not a date');")
                       .constData());
    const StatsDatabase database(folder.path());

    // "not a date" sorts after every digit, so it is the newest row; it is
    // dropped alone.
    EXPECT_EQ(rowsOf(database.lastUses(10)), (QList<UsageMoment> {
                                         {":micro", utc(2024, 5, 1, 9, 30, 0)},
                                         {" teh", utc(2024, 3, 1, 8, 0, 0)},
                                         {":old", utc(2023, 12, 31, 23, 59, 59)},
                                     }));
    // The limit applies before undated rows are dropped: the two newest rows are "not a date" and
    // the one from May, so a single use comes back.
    EXPECT_EQ(rowsOf(database.lastUses(2)), (QList<UsageMoment> {{":micro", utc(2024, 5, 1, 9, 30, 0)}}));
    // A limit below one still asks for one row, here the undated one.
    EXPECT_EQ(rowsOf(database.lastUses(0)), QList<UsageMoment>());
    // SQLite reads a negative LIMIT as no limit, so passing -3 on unchanged would return every
    // dated use.
    EXPECT_EQ(rowsOf(database.lastUses(-3)), QList<UsageMoment>());
}

TEST(StatsDatabase, ReadsEspansosWriteAheadLayoutWhileEspansoWrites)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("stats.db");
    Writer espanso = openWriter(path);
    // With automatic checkpoints off, SQLite doesn't move pages from the log into stats.db on its
    // own while the writer is open.
    execute(espanso.get(), "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
    execute(espanso.get(), espansoSchema);
    execute(espanso.get(), sampleUses);
    // If the log were missing, the queries below would take the immutable route and this test
    // would prove nothing about reading beside a writer.
    ASSERT_TRUE(QFile::exists(path + "-wal"));
    ASSERT_TRUE(QFile::exists(path + "-shm"));

    // Every row is still in the log, which an immutable connection ignores.
    const StatsDatabase database(folder.path());
    EXPECT_TRUE(database.connectionURI().endsWith("?mode=ro"));
    EXPECT_EQ(rowsOf(database.counts(std::nullopt)), (QList<UsageCount> {{":a", 3}, {":b", 2}, {":c", 1}}));

    // The writer is still open and the same StatsDatabase is asked again, so the new row has to be
    // read from the log and not from anything kept since the last query.
    execute(espanso.get(), "INSERT INTO expansions(trigger_id, timestamp) VALUES (3, '2024-06-01 08:00:00');");
    EXPECT_EQ(rowsOf(database.lastUses(1)), (QList<UsageMoment> {{":c", utc(2024, 6, 1, 8, 0, 0)}}));

    // Espanso stopped: the log is folded in and removed.
    espanso.reset();
    ASSERT_FALSE(QFile::exists(path + "-wal"));
    // The same object now gives another URI, so the choice is made at each call, by what lies
    // beside the file at that moment.
    EXPECT_TRUE(database.connectionURI().endsWith("?immutable=1"));
    // ":c" has gone from 1 to 2: the row added in June was folded into the main file.
    EXPECT_EQ(rowsOf(database.counts(std::nullopt)), (QList<UsageCount> {{":a", 3}, {":b", 2}, {":c", 2}}));
    // The file is still marked as being in write-ahead mode, and an ordinary connection would want
    // its side files again. The immutable one reads it without creating any.
    EXPECT_EQ(folderEntries(folder.path()), QStringList {"stats.db"});
}

TEST(StatsDatabase, PathIsPercentEncodedInTheConnectionURI)
{
    QTemporaryDir parent;
    // Each odd character would change the meaning of the URI if left as it is: "?" starts the
    // parameters, "#" starts a fragment, and "%41" would be decoded to "A". The percent sign is
    // therefore encoded too, which turns "%41" into "%2541".
    const QString folder = parent.filePath("odd ?name#here%41");
    ASSERT_TRUE(QDir().mkpath(folder));
    createDatabase(folder + "/stats.db", (QByteArray(espansoSchema) + sampleUses).constData());
    const StatsDatabase database(folder);

    const QString uri = database.connectionURI();
    EXPECT_TRUE(uri.startsWith("file:/"));
    EXPECT_TRUE(uri.endsWith("/odd%20%3Fname%23here%2541/stats.db?immutable=1")) << uri.toStdString();
    // Finding all three triggers shows that SQLite decodes the URI back to the same folder.
    EXPECT_EQ(rowsOf(database.counts(std::nullopt)).size(), 3);
}

// A file system under SQLite that records every database opened and can
// make an immutable connection see the pages after the first as garbage,
// which is what a connection that trusts the file not to change sees when
// Espanso rewrites it meanwhile.
class TornReadFileSystem {
public:
    // Recorded for main databases only; journals and temporary files pass through openFile without
    // an entry.
    struct Open {
        bool immutable = false;
        bool readOnly = false;
    };

    TornReadFileSystem()
    {
        // Taken before the shim is registered, while this is still the system's own file system.
        // The copy below keeps all its functions, so only xOpen has to be replaced.
        s_real = sqlite3_vfs_find(nullptr);
        s_shim = *s_real;
        s_shim.zName = "tavrin-torn-reads";
        // SQLite allocates this many bytes for each file before it calls xOpen. There has to be
        // room for a ShimFile and, right behind it, for the real file system's own structure.
        s_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + s_real->szOsFile;
        s_shim.xOpen = &openFile;
        s_opens.clear();
        // The 1 makes this the default, so a connection that names no file system goes through it.
        // SQLite keeps the pointer, which is one reason why s_shim is static.
        sqlite3_vfs_register(&s_shim, 1);
    }
    // Without this, connections opened by later tests would go on passing through the shim.
    ~TornReadFileSystem() { sqlite3_vfs_unregister(&s_shim); }

    // Static because SQLite calls openFile and read as plain functions that have no object. The
    // constructor clears only s_opens, so a test that sets this has to set it back.
    static inline bool tearsImmutableReads = false;
    static inline QList<Open> s_opens;

private:
    // SQLite knows the file only as an sqlite3_file, so base has to stay the first member for the
    // cast in real() to work.
    struct ShimFile {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }

    static int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        // The name may be null for a temporary file. sqlite3_uri_boolean may be asked only about a
        // name that SQLite itself passed to xOpen, as here.
        const bool mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) && name;
        const bool immutable = mainDatabase && sqlite3_uri_boolean(name, "immutable", 0);
        if (mainDatabase)
            s_opens.append({immutable, (flags & SQLITE_OPEN_READONLY) != 0});
        // In this case the whole buffer belongs to the real file system and holds no ShimFile.
        // real() must not be used on it, and isn't, because such a file never gets s_tornMethods.
        if (!(immutable && tearsImmutableReads))
            return s_real->xOpen(s_real, name, file, flags, outFlags);
        auto* shim = reinterpret_cast<ShimFile*>(file);
        // One past the ShimFile is where the extra room reserved through szOsFile begins.
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        const int result = s_real->xOpen(s_real, name, shim->real, flags, outFlags);
        // If pMethods is set, SQLite calls xClose even after a failed open, so it has to be null
        // when there is nothing to close.
        shim->base.pMethods = result == SQLITE_OK ? &s_tornMethods : nullptr;
        return result;
    }

    static int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
    {
        const int result = real(file)->pMethods->xRead(real(file), buffer, amount, offset);
        // Reads that start in the first 4096 bytes stay intact. With SQLite's usual page size that
        // is page 1, with the header and the schema, so the database still opens and looks valid.
        // Pages behind it come back as 0xff bytes, which SQLite reports as damage once a query
        // reaches a table.
        if (result == SQLITE_OK && offset >= 4096)
            std::memset(buffer, 0xff, static_cast<size_t>(amount));
        return result;
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_shim {};
    // The entries must keep the order of sqlite3_io_methods. The leading 1 is the structure's
    // version: it tells SQLite that the later methods for shared memory and memory mapping are
    // absent, so no read can get past read(). The lambdas only forward to the real file.
    static inline const sqlite3_io_methods s_tornMethods {
        1,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        &read,
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xWrite(real(f), b, n, o); },
        [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); },
        [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    };
};

TEST(StatsDatabase, ImmutableReadThatMeetsAChangeIsRetriedReadOnly)
{
    QTemporaryDir folder;
    createDatabase(folder.filePath("stats.db"), (QByteArray(espansoSchema) + sampleUses).constData());
    const StatsDatabase database(folder.path());
    const TornReadFileSystem fileSystem;

    TornReadFileSystem::tearsImmutableReads = false;
    // The untorn query comes first and needs a single immutable opening. This shows that the
    // second opening further down is caused by the damage.
    EXPECT_EQ(rowsOf(database.lastUses(1)), (QList<UsageMoment> {{":b", utc(2024, 5, 2, 12, 0, 0)}}));
    ASSERT_EQ(TornReadFileSystem::s_opens.size(), 1);
    EXPECT_TRUE(TornReadFileSystem::s_opens[0].immutable);

    // Emptied so that the indexes below count the openings of the next query alone.
    TornReadFileSystem::s_opens.clear();
    TornReadFileSystem::tearsImmutableReads = true;
    // The counts are complete, so nothing from the spoiled first try is mixed into the answer.
    EXPECT_EQ(rowsOf(database.counts(std::nullopt)), (QList<UsageCount> {{":a", 3}, {":b", 2}, {":c", 1}}));
    ASSERT_EQ(TornReadFileSystem::s_opens.size(), 2);
    EXPECT_TRUE(TornReadFileSystem::s_opens[0].immutable);
    EXPECT_FALSE(TornReadFileSystem::s_opens[1].immutable);
    // The second try gives up the immutable flag but must still not open the database for writing.
    for (const auto& open : TornReadFileSystem::s_opens)
        EXPECT_TRUE(open.readOnly);
    TornReadFileSystem::tearsImmutableReads = false;
}

} // namespace
