#pragma once

#include "EspansoCLI/CommandRunner.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

namespace tavrin::test {

// Runs a task to its end on a nested event loop: fine in a test, never in
// model code.
template<typename T>
T await(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

// The stand-in espanso of tests/fake-espanso, linked into a fresh temporary
// folder that holds its state (see the program's own comment for the files).
class StandIn {
public:
    StandIn();

    QString executable() const;
    QString folder() const { return directory.path(); }
    QString configFolder() const;
    QString logPath() const;

    void setVersion(const QString& version);
    void setRunning(bool running);
    void setReloads(bool reloads);
    // The command (named by its key, such as "match-list") fails with this
    // status and standard error.
    void failCommand(const QString& key, int status, const QString& standardError);
    void hang(const QString& key);
    void flood(const QString& key);

    QStringList lastArguments() const;
    EnvironmentVariables lastEnvironment() const;
    QStringList calls() const;

    void writeFile(const QString& name, const QByteArray& bytes) const;
    // The Hub's packages the stand-in installs from (see the program's comment).
    void setCatalog(const QByteArray& blocks) const { writeFile(QStringLiteral("catalog"), blocks); }
    // Runs SQL on stats.db in the config folder with the sqlite3 program,
    // creating the database with Espanso's tables first.
    void runStatisticsSQL(const QString& statements) const;
    QByteArray log() const;

private:
    QTemporaryDir directory;
};

// The test process's own environment, as a map.
EnvironmentVariables processEnvironment();

} // namespace tavrin::test
