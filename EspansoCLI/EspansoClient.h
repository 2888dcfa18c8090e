#pragma once

#include "EspansoCLI/CommandRunner.h"
#include "EspansoCLI/EnginePaths.h"
#include "SnippetModel/StatisticsPeriod.h"
#include "SnippetModel/UsageCount.h"
#include "SnippetModel/EngineVersion.h"

#include <QList>
#include <QSet>
#include <memory>

namespace tavrin {

// The typed face of the espanso command line, and the only place where its
// command lines are written. Each command is one run through the runner with
// the client's environment; no text from the user or a package can be read as
// an option. A value: operations read the fields before they first suspend,
// so a client may be changed or destroyed while its commands run.
struct EspansoClient {
    QString executable; // absolute path
    std::shared_ptr<CommandRunner> runner;
    // Handed to every run: none inherits Tavrin's environment, a map is the
    // whole environment.
    std::optional<EnvironmentVariables> environment;
    // The time-out of every command that does not fix its own.
    Seconds timeout;

    EspansoClient(QString executable, std::shared_ptr<CommandRunner> runner,
        std::optional<EnvironmentVariables> environment, Seconds timeout);

    // Runs espanso with these arguments and yields the result of a run that
    // ended with status 0; any other status fails with failed, carrying the
    // trimmed standard error, else the trimmed standard output.
    QCoro::Task<CommandOutcome<CommandResult>> run(QStringList arguments,
        std::optional<Seconds> timeout = std::nullopt, std::stop_token cancellation = {}) const;

    // "--version". A version on standard output counts whatever the exit
    // status: Espanso 2.3 prints the bare number and exits with 1.
    QCoro::Task<CommandOutcome<EngineVersion>> version(std::stop_token cancellation = {}) const;
    // "path".
    QCoro::Task<CommandOutcome<EnginePaths>> paths(std::stop_token cancellation = {}) const;
    // "status": whether Espanso runs. Never fails: any failure is "no".
    QCoro::Task<bool> status(std::stop_token cancellation = {}) const;
    // "match list --json": every trigger Espanso has loaded.
    QCoro::Task<CommandOutcome<QSet<QString>>> matchList(std::stop_token cancellation = {}) const;
    QCoro::Task<CommandOutcome<void>> disable(std::stop_token cancellation = {}) const;
    QCoro::Task<CommandOutcome<void>> enable(std::stop_token cancellation = {}) const;
    QCoro::Task<CommandOutcome<void>> restart(std::stop_token cancellation = {}) const;
    QCoro::Task<CommandOutcome<void>> startService(std::stop_token cancellation = {}) const;
    // "stats --json --period <word> --count 100000", the word being one of
    // "today", "week", "month", "year" and "all".
    QCoro::Task<CommandOutcome<QList<UsageCount>>> stats(StatisticsPeriod period, std::stop_token cancellation = {}) const;
    QCoro::Task<CommandOutcome<void>> clearStats(std::stop_token cancellation = {}) const;
    // Refuses a negative number of days.
    QCoro::Task<CommandOutcome<void>> pruneStats(qint64 days, std::stop_token cancellation = {}) const;
    // Has Espanso expand a trigger; the trigger is passed as the value of
    // "--trigger=", so that one beginning with "-" stays a trigger.
    QCoro::Task<CommandOutcome<void>> execute(QString trigger, std::stop_token cancellation = {}) const;
    // These yield what espanso printed.
    QCoro::Task<CommandOutcome<QString>> install(QString name, std::optional<QString> version,
        std::optional<QString> gitURL, std::stop_token cancellation = {}) const;
    QCoro::Task<CommandOutcome<QString>> updatePackage(QString name, std::stop_token cancellation = {}) const;
    QCoro::Task<CommandOutcome<QString>> uninstall(QString name, std::stop_token cancellation = {}) const;

    // The arguments of an install, or none when the name, the version or the
    // git address is refused.
    static std::optional<QStringList> installArguments(const QString& name,
        const std::optional<QString>& version, const std::optional<QString>& gitURL);
    // Reads the JSON object that starts at the first "{" of the output.
    static CommandOutcome<QList<UsageCount>> decodeStats(const QString& text);

    // Any character other than ASCII letters, digits, "-", "." and "_".
    static bool hasForbiddenNameCharacters(QStringView text);
    // Any control or format character (Unicode Cc, Cf) or white space.
    static bool hasUnsafeCharacters(QStringView text);
    // For package names and versions.
    static bool isAcceptablePackageName(QStringView text);
    // Only "https://host/…" without a user name or password, or the scp-like
    // "git@host:path", free of unsafe characters.
    static bool isAcceptableGitAddress(QStringView text);

    static constexpr Seconds serviceTimeout {15};
    static constexpr Seconds uninstallTimeout {30};
    static constexpr Seconds packageTimeout {120};
};

} // namespace tavrin
