/*
 * Steers a fake espanso program, and reads back what it did, through files in one temporary
 * folder. The program runs in processes of its own, so these files are the whole link between it
 * and a test: setters write or remove them before a run, and getters read them afresh afterwards.
 * Nothing is cached here, so a getter shows the state at the moment of the call.
 */
#include "tests/EspansoCLI/StandIn.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace tavrin::test {

namespace {

// A missing file reads as empty, so the getters give empty results before the program has written
// anything.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Arguments and variables can't contain a NUL, so this separator keeps line breaks and empty items
// intact. The bytes "a\0\0" split into "a", "" and ""; dropping the last leaves "a" and a real
// empty argument.
QStringList nulSeparated(const QByteArray& bytes)
{
    QStringList items;
    for (const QByteArray& item : bytes.split('\0'))
        items.append(QString::fromUtf8(item));
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast(); // after the last terminator
    return items;
}

} // namespace

// These are EXPECT checks because the fatal ASSERT ones return from the function, which a
// constructor doesn't allow.
StandIn::StandIn()
{
    EXPECT_TRUE(directory.isValid());
    EXPECT_TRUE(QFile::link(QStringLiteral(TAVRIN_SOURCE_DIR "/tests/fake-espanso/espanso"), executable()));
}

QString StandIn::executable() const
{
    return directory.filePath(QStringLiteral("espanso"));
}

QString StandIn::configFolder() const
{
    return directory.filePath(QStringLiteral("config"));
}

QString StandIn::logPath() const
{
    return directory.filePath(QStringLiteral("runtime/espanso.log"));
}

void StandIn::setVersion(const QString& version)
{
    writeFile(QStringLiteral("version"), version.toUtf8());
}

void StandIn::setRunning(bool running)
{
    if (running)
        writeFile(QStringLiteral("running"), {});
    else
        QFile::remove(directory.filePath(QStringLiteral("running")));
}

// The flag is stored inverted, so a fresh folder without the file stands for reloading.
void StandIn::setReloads(bool reloads)
{
    if (reloads)
        QFile::remove(directory.filePath(QStringLiteral("no-reload")));
    else
        writeFile(QStringLiteral("no-reload"), {});
}

// The first line holds the status and the rest the error text, so status 2 with "no" is stored as
// "2\nno". Nothing in this class removes the file, so the setting outlasts a single run.
void StandIn::failCommand(const QString& key, int status, const QString& standardError)
{
    writeFile(QStringLiteral("fail-") + key, QByteArray::number(status) + '\n' + standardError.toUtf8());
}

void StandIn::hang(const QString& key)
{
    writeFile(QStringLiteral("hang-") + key, {});
}

void StandIn::flood(const QString& key)
{
    writeFile(QStringLiteral("flood-") + key, {});
}

QStringList StandIn::lastArguments() const
{
    return nulSeparated(readAll(directory.filePath(QStringLiteral("arguments"))));
}

EnvironmentVariables StandIn::lastEnvironment() const
{
    EnvironmentVariables variables;
    for (const QString& entry : nulSeparated(readAll(directory.filePath(QStringLiteral("environment"))))) {
        // Split at the first "=" only: "A=b=c" gives A the value "b=c".
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        variables.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return variables;
}

QStringList StandIn::calls() const
{
    return QString::fromUtf8(readAll(directory.filePath(QStringLiteral("calls")))).split(QLatin1Char('\n'),
        Qt::SkipEmptyParts);
}

// Creates parent folders as needed and replaces old content. The file is closed on return, so a
// program started next sees all the bytes.
void StandIn::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = directory.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void StandIn::runStatisticsSQL(const QString& statements) const
{
    // sqlite3 creates a missing database file but not its folder.
    QDir().mkpath(configFolder());
    QProcess sqlite;
    sqlite.start(QStringLiteral("/usr/bin/sqlite3"), {QDir(configFolder()).filePath(QStringLiteral("stats.db"))});
    ASSERT_TRUE(sqlite.waitForStarted());
    // The tables are sent ahead of the caller's statements on the same input. IF NOT EXISTS lets a
    // test call this more than once.
    sqlite.write(R"(CREATE TABLE IF NOT EXISTS triggers (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS expansions (id INTEGER PRIMARY KEY AUTOINCREMENT, trigger_id INTEGER NOT NULL,
    timestamp TEXT NOT NULL DEFAULT (datetime('now')));
)");
    sqlite.write(statements.toUtf8());
    // sqlite3 reads until its input ends; without this, it would wait for more and never finish.
    sqlite.closeWriteChannel();
    ASSERT_TRUE(sqlite.waitForFinished());
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
}

QByteArray StandIn::log() const
{
    return readAll(logPath());
}

// Serves as a base when a test changes one variable, since an environment given to a run replaces
// the inherited one entirely.
EnvironmentVariables processEnvironment()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    EnvironmentVariables variables;
    for (const QString& name : system.keys())
        variables.insert(name, system.value(name));
    return variables;
}

} // namespace tavrin::test
