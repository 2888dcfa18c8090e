/*
 * Builds the arguments of each espanso command, has the runner execute them and turns the outcome
 * into a typed value or an error. Most operations go through run and judgedRun, where a non-zero
 * exit status becomes an error; version and status call the runner directly because they judge
 * such a run differently. Package names, versions and git addresses are checked first, and a
 * refused one starts no process. JSON output is decoded whole or rejected whole.
 */
#include "EspansoCLI/EspansoClient.h"

#include "EspansoCLI/InheritedEnvironment.h"
#include "SnippetModel/UnicodeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tavrin {

namespace {

// The longest piece of unreadable output an error carries.
constexpr qsizetype quotedOutputLength = 200;

// Cuts between grapheme clusters, so that a quoted excerpt never ends in half a surrogate pair or
// without a letter's combining marks.
QString beginningOf(const QString& text)
{
    const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(text);
    // There is one boundary more than there are clusters: 201 clusters have 202 boundaries, and
    // the one at index 200 ends the 200th cluster.
    if (boundaries.size() - 1 <= quotedOutputLength)
        return text;
    return text.left(boundaries[quotedOutputLength]);
}

CommandError failureOf(const CommandResult& result)
{
    const QString& text = result.standardError.isEmpty() ? result.standardOutput : result.standardError;
    return CommandError::failed(result.exitCode, UnicodeText::trimmedWhiteSpace(text));
}

// Takes everything by value, so that a run never depends on the client that
// started it.
QCoro::Task<CommandOutcome<CommandResult>> judgedRun(std::shared_ptr<CommandRunner> runner, QString executable,
    QStringList arguments, std::optional<EnvironmentVariables> environment, Seconds timeout,
    std::stop_token cancellation)
{
    auto outcome = co_await runner->run(std::move(executable), std::move(arguments), std::move(environment), timeout,
        std::move(cancellation));
    // Two kinds of failure leave here: an error of the runner itself passes through unchanged,
    // while a run that ended badly is turned into an error with its status and message.
    if (outcome && !outcome->succeeded())
        co_return std::unexpected(failureOf(*outcome));
    co_return outcome;
}

CommandOutcome<void> withoutResult(const CommandOutcome<CommandResult>& outcome)
{
    if (!outcome)
        return std::unexpected(outcome.error());
    return {};
}

CommandOutcome<QString> standardOutputOf(const CommandOutcome<CommandResult>& outcome)
{
    if (!outcome)
        return std::unexpected(outcome.error());
    return outcome->standardOutput;
}

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() gives its default for a fraction or a number out of range,
    // so two different defaults tell a real value apart.
    const qint64 number = value.toInteger(0);
    if (number != value.toInteger(1))
        return std::nullopt;
    return number;
}

// One entry of the wrong shape voids the whole list, so a caller never takes a partial set for
// everything loaded. Triggers shared by several matches collapse into one. The output must be pure
// JSON here; unlike decodeStats, nothing before it is skipped.
std::optional<QSet<QString>> triggersOfMatchList(const QString& output)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QSet<QString> triggers;
    for (const QJsonValue entry : document.array()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonValue list = entry.toObject().value(QStringLiteral("triggers"));
        // A match without triggers is legitimate and adds nothing; a "triggers" value of another
        // type is an error.
        if (list.isUndefined() || list.isNull())
            continue;
        if (!list.isArray())
            return std::nullopt;
        for (const QJsonValue trigger : list.toArray()) {
            if (!trigger.isString())
                return std::nullopt;
            triggers.insert(trigger.toString());
        }
    }
    return triggers;
}

// Git may only fetch over https or ssh, and never stops to ask for a password
// that espanso could not show anyway.
EnvironmentVariables gitEnvironment(const std::optional<EnvironmentVariables>& environment)
{
    // A map replaces the whole environment, so with none set the inherited variables have to be
    // copied in first; otherwise git would run with just the two below, without even PATH.
    EnvironmentVariables variables = environment ? *environment : inheritedEnvironment();
    // Inserting overwrites, so these two settings win over values already present in the base
    // environment.
    variables.insert(QStringLiteral("GIT_ALLOW_PROTOCOL"), QStringLiteral("https:ssh"));
    variables.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    return variables;
}

// Compares ASCII ranges because QChar's own letter test would also admit letters of other scripts,
// which could pass for a Latin host or package name. Brackets are excluded too, so an IPv6 literal
// is no host here.
bool isHostCharacter(QChar character)
{
    return (character >= QLatin1Char('a') && character <= QLatin1Char('z'))
        || (character >= QLatin1Char('A') && character <= QLatin1Char('Z'))
        || (character >= QLatin1Char('0') && character <= QLatin1Char('9')) || character == QLatin1Char('.')
        || character == QLatin1Char('-');
}

// "https://" then an authority without "@" (no user name, no password).
bool isHttpsAddress(QStringView text)
{
    const QLatin1StringView scheme("https://");
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return false;
    const QStringView rest = text.mid(scheme.size());
    qsizetype end = 0;
    // The authority ends at the first "/", "?" or "#", so an "@" further on is allowed:
    // "host:8443/x@y" has the authority "host:8443" and the host "host".
    while (end < rest.size() && rest[end] != QLatin1Char('/') && rest[end] != QLatin1Char('?')
        && rest[end] != QLatin1Char('#'))
        ++end;
    const QStringView authority = rest.left(end);
    // Tested on the whole authority, before the port is cut off: in "user:pw@host" the host test
    // below would see just "user" and accept it.
    if (authority.contains(QLatin1Char('@')) || authority.contains(QLatin1Char('\\')))
        return false;
    const qsizetype portColon = authority.indexOf(QLatin1Char(':'));
    const QStringView host = portColon < 0 ? authority : authority.left(portColon);
    // all_of is true for an empty range, so an empty host needs its own test.
    return !host.isEmpty() && std::all_of(host.begin(), host.end(), isHostCharacter);
}

// "git@host:path", the form ssh remotes take.
bool isScpLikeAddress(QStringView text)
{
    const QLatin1StringView user("git@");
    if (!text.startsWith(user))
        return false;
    const QStringView rest = text.mid(user.size());
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    // Refuses a missing colon (-1), an empty host (0) and an empty path (colon last). The host is
    // therefore not empty when its first character is read below.
    if (colon <= 0 || colon == rest.size() - 1)
        return false;
    const QStringView host = rest.left(colon);
    // A host beginning with "-" would reach ssh as an option.
    return host.front() != QLatin1Char('-') && std::all_of(host.begin(), host.end(), isHostCharacter);
}

} // namespace

EspansoClient::EspansoClient(QString executable, std::shared_ptr<CommandRunner> runner,
    std::optional<EnvironmentVariables> environment, Seconds timeout)
    : executable(std::move(executable))
    , runner(std::move(runner))
    , environment(std::move(environment))
    , timeout(timeout)
{
}

QCoro::Task<CommandOutcome<CommandResult>> EspansoClient::run(QStringList arguments,
    std::optional<Seconds> timeout, std::stop_token cancellation) const
{
    // Not a coroutine itself: it hands the fields over to judgedRun's parameters at once, so
    // nothing refers to this client once the task is suspended.
    return judgedRun(runner, executable, std::move(arguments), environment, timeout.value_or(this->timeout),
        std::move(cancellation));
}

QCoro::Task<CommandOutcome<EngineVersion>> EspansoClient::version(std::stop_token cancellation) const
{
    // Holds the runner for as long as this coroutine lives, even if the client is destroyed or
    // given another runner meanwhile.
    const auto runner = this->runner;
    QStringList arguments {QStringLiteral("--version")};
    const auto outcome = co_await runner->run(executable, std::move(arguments), environment, timeout,
        std::move(cancellation));
    if (!outcome)
        co_return std::unexpected(outcome.error());
    // The order matters: a version in the output wins over the exit status, a bad status is
    // reported next, and only a run that succeeded without printing a version counts as unexpected
    // output. Going through run would lose the version of a run that exits with 1.
    if (const auto version = EngineVersion::fromText(outcome->standardOutput))
        co_return *version;
    if (!outcome->succeeded())
        co_return std::unexpected(failureOf(*outcome));
    co_return std::unexpected(CommandError::unexpectedOutput(outcome->standardOutput));
}

QCoro::Task<CommandOutcome<EnginePaths>> EspansoClient::paths(std::stop_token cancellation) const
{
    QStringList arguments {QStringLiteral("path")};
    const auto outcome = co_await run(std::move(arguments), std::nullopt, std::move(cancellation));
    if (!outcome)
        co_return std::unexpected(outcome.error());
    // A successful run can still lack a usable "config" line, which is reported as unexpected
    // output.
    if (const auto paths = EnginePaths::fromText(outcome->standardOutput))
        co_return *paths;
    co_return std::unexpected(CommandError::unexpectedOutput(outcome->standardOutput));
}

QCoro::Task<bool> EspansoClient::status(std::stop_token cancellation) const
{
    const auto runner = this->runner;
    QStringList arguments {QStringLiteral("status")};
    const auto outcome = co_await runner->run(executable, std::move(arguments), environment, timeout,
        std::move(cancellation));
    // A time-out, a cancellation and a failed start all read as "no" here, so a caller that
    // cancels must not take the answer as proof that Espanso is stopped.
    co_return outcome && outcome->succeeded();
}

QCoro::Task<CommandOutcome<QSet<QString>>> EspansoClient::matchList(std::stop_token cancellation) const
{
    QStringList arguments {QStringLiteral("match"), QStringLiteral("list"), QStringLiteral("--json")};
    const auto outcome = co_await run(std::move(arguments), std::nullopt, std::move(cancellation));
    if (!outcome)
        co_return std::unexpected(outcome.error());
    // None means unreadable output, whereas an empty set is a valid answer: Espanso has no
    // triggers loaded.
    if (auto triggers = triggersOfMatchList(outcome->standardOutput))
        co_return std::move(*triggers);
    co_return std::unexpected(CommandError::unexpectedOutput(beginningOf(outcome->standardOutput)));
}

QCoro::Task<CommandOutcome<void>> EspansoClient::disable(std::stop_token cancellation) const
{
    QStringList arguments {QStringLiteral("cmd"), QStringLiteral("disable")};
    const auto outcome = co_await run(std::move(arguments), std::nullopt, std::move(cancellation));
    co_return withoutResult(outcome);
}

QCoro::Task<CommandOutcome<void>> EspansoClient::enable(std::stop_token cancellation) const
{
    QStringList arguments {QStringLiteral("cmd"), QStringLiteral("enable")};
    const auto outcome = co_await run(std::move(arguments), std::nullopt, std::move(cancellation));
    co_return withoutResult(outcome);
}

QCoro::Task<CommandOutcome<void>> EspansoClient::restart(std::stop_token cancellation) const
{
    QStringList arguments {QStringLiteral("restart")};
    // The service time-out is a lower bound: a client set to 5 s waits 15 s here, one set to 60 s
    // waits 60 s.
    const auto outcome
        = co_await run(std::move(arguments), std::max(serviceTimeout, timeout), std::move(cancellation));
    co_return withoutResult(outcome);
}

QCoro::Task<CommandOutcome<void>> EspansoClient::startService(std::stop_token cancellation) const
{
    QStringList arguments {QStringLiteral("service"), QStringLiteral("start")};
    // Given the same lower bound on its time-out as restart.
    const auto outcome
        = co_await run(std::move(arguments), std::max(serviceTimeout, timeout), std::move(cancellation));
    co_return withoutResult(outcome);
}

QCoro::Task<CommandOutcome<QList<UsageCount>>> EspansoClient::stats(StatisticsPeriod period,
    std::stop_token cancellation) const
{
    QStringList arguments {QStringLiteral("stats"), QStringLiteral("--json"), QStringLiteral("--period"),
        engineArgumentOf(period),
        QStringLiteral("--count"), QStringLiteral("100000")};
    const auto outcome = co_await run(std::move(arguments), std::nullopt, std::move(cancellation));
    if (!outcome)
        co_return std::unexpected(outcome.error());
    // A run that succeeded can still end in an error here, when its output can't be decoded.
    co_return decodeStats(outcome->standardOutput);
}

QCoro::Task<CommandOutcome<void>> EspansoClient::clearStats(std::stop_token cancellation) const
{
    QStringList arguments {QStringLiteral("stats"), QStringLiteral("clear")};
    const auto outcome = co_await run(std::move(arguments), std::nullopt, std::move(cancellation));
    co_return withoutResult(outcome);
}

QCoro::Task<CommandOutcome<void>> EspansoClient::pruneStats(qint64 days, std::stop_token cancellation) const
{
    // "--days -3" would be read as another option, and a negative age means nothing.
    if (days < 0)
        co_return std::unexpected(CommandError::failed(0, QStringLiteral("The number of days can't be negative.")));
    // Zero days is let through. The refusal above carries status 0, which a failed run never has,
    // so a "failed" error with 0 comes from this client and not from an exit status of espanso.
    QStringList arguments {
        QStringLiteral("stats"), QStringLiteral("prune"), QStringLiteral("--days"), QString::number(days)};
    const auto outcome = co_await run(std::move(arguments), std::nullopt, std::move(cancellation));
    co_return withoutResult(outcome);
}

QCoro::Task<CommandOutcome<void>> EspansoClient::execute(QString trigger, std::stop_token cancellation) const
{
    // Joined to its option, the trigger remains a single argument whatever it contains: "-x y"
    // becomes "--trigger=-x y". That is why it needs no check of its characters.
    QStringList arguments {QStringLiteral("match"), QStringLiteral("exec"), QStringLiteral("--trigger=") + trigger};
    const auto outcome = co_await run(std::move(arguments), std::nullopt, std::move(cancellation));
    co_return withoutResult(outcome);
}

QCoro::Task<CommandOutcome<QString>> EspansoClient::install(QString name, std::optional<QString> version,
    std::optional<QString> gitURL, std::stop_token cancellation) const
{
    // All three inputs are checked before anything runs, and the error doesn't say which of them
    // was refused.
    auto arguments = installArguments(name, version, gitURL);
    if (!arguments)
        co_return std::unexpected(
            CommandError::failed(0, QStringLiteral("That package name or address can't be used.")));
    // Only an install from a git address gets the git settings; any other keeps the client's
    // environment, including none. This choice is why judgedRun is called directly, as run always
    // passes the client's own environment.
    auto variables = gitURL ? std::optional(gitEnvironment(environment)) : environment;
    const auto outcome = co_await judgedRun(runner, executable, std::move(*arguments), std::move(variables),
        packageTimeout, std::move(cancellation));
    co_return standardOutputOf(outcome);
}

QCoro::Task<CommandOutcome<QString>> EspansoClient::updatePackage(QString name, std::stop_token cancellation) const
{
    if (!isAcceptablePackageName(name))
        co_return std::unexpected(CommandError::failed(0, QStringLiteral("That package name can't be used.")));
    QStringList arguments {QStringLiteral("package"), QStringLiteral("update"), name};
    // The package time-out is fixed, as it is for install: a client set to 300 s still gives up
    // after 120 s.
    const auto outcome = co_await run(std::move(arguments), packageTimeout, std::move(cancellation));
    co_return standardOutputOf(outcome);
}

QCoro::Task<CommandOutcome<QString>> EspansoClient::uninstall(QString name, std::stop_token cancellation) const
{
    // The name stands as an argument of its own, so one beginning with "-" would be read as an
    // option; the check refuses it.
    if (!isAcceptablePackageName(name))
        co_return std::unexpected(CommandError::failed(0, QStringLiteral("That package name can't be used.")));
    QStringList arguments {QStringLiteral("uninstall"), name};
    // Here the client's time-out applies when it is longer than 30 s, unlike in install and
    // updatePackage.
    const auto outcome
        = co_await run(std::move(arguments), std::max(uninstallTimeout, timeout), std::move(cancellation));
    co_return standardOutputOf(outcome);
}

// One refused part refuses the whole install, so a bad version is never silently dropped in favour
// of another. Name "a-b" with version "1.0" gives install, a-b, --version, 1.0.
std::optional<QStringList> EspansoClient::installArguments(const QString& name,
    const std::optional<QString>& version, const std::optional<QString>& gitURL)
{
    if (!isAcceptablePackageName(name))
        return std::nullopt;
    QStringList arguments {QStringLiteral("install"), name};
    if (version) {
        // Versions follow the rule for names, so a leading "-" or "." is refused and "1.0-beta_2"
        // passes.
        if (!isAcceptablePackageName(*version))
            return std::nullopt;
        arguments << QStringLiteral("--version") << *version;
    }
    if (gitURL) {
        if (!isAcceptableGitAddress(*gitURL))
            return std::nullopt;
        // "--external" accompanies a git address and is never passed without one.
        arguments << QStringLiteral("--git") << *gitURL << QStringLiteral("--external");
    }
    return arguments;
}

CommandOutcome<QList<UsageCount>> EspansoClient::decodeStats(const QString& text)
{
    // Espanso may print log lines before the JSON.
    const qsizetype start = text.indexOf(QLatin1Char('{'));
    if (start < 0)
        return std::unexpected(CommandError::failed(0, QStringLiteral("espanso stats printed no JSON.")));
    const QString json = text.mid(start);
    // Built once for the rejections below; its excerpt starts at the brace, so log lines before
    // the JSON don't use up its length.
    const auto unreadable = std::unexpected(CommandError::unexpectedOutput(beginningOf(json)));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Only text before the object is tolerated: anything but white space after it makes the parse
    // fail.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return unreadable;
    const QJsonValue top = document.object().value(QStringLiteral("top"));
    if (!top.isArray())
        return unreadable;
    QList<UsageCount> entries;
    for (const QJsonValue element : top.toArray()) {
        // toObject() gives an empty object for any other type, so the lookups need no guard and
        // the test below rejects the element. A single bad entry rejects the whole list, so counts
        // are never incomplete without notice.
        const QJsonObject entry = element.toObject();
        const QJsonValue trigger = entry.value(QStringLiteral("trigger"));
        const auto count = wholeNumber(entry.value(QStringLiteral("count")));
        if (!element.isObject() || !trigger.isString() || !count)
            return unreadable;
        entries.append({trigger.toString(), *count});
    }
    return entries;
}

// An empty text has no forbidden characters, so callers must test for emptiness themselves.
bool EspansoClient::hasForbiddenNameCharacters(QStringView text)
{
    return !std::all_of(text.begin(), text.end(), [](QChar character) {
        return isHostCharacter(character) || character == QLatin1Char('_');
    });
}

bool EspansoClient::hasUnsafeCharacters(QStringView text)
{
    // Goes by code points, because a format character beyond U+FFFF, such as U+E0001, is two
    // surrogates in UTF-16 and would not be recognised from either half.
    for (const char32_t codePoint : text.toUcs4()) {
        if (UnicodeText::isControlOrFormat(codePoint) || UnicodeText::isWhiteSpace(codePoint))
            return true;
    }
    return false;
}

bool EspansoClient::isAcceptablePackageName(QStringView text)
{
    // The empty test comes first because front() needs a character. Refusing a leading "." rules
    // out "." and ".." as names; dots further on, as in "a.b", are fine.
    return !text.isEmpty() && text.front() != QLatin1Char('-') && text.front() != QLatin1Char('.')
        && !hasForbiddenNameCharacters(text);
}

bool EspansoClient::isAcceptableGitAddress(QStringView text)
{
    // Searches the whole address, since the two form checks below look at the host and not at the
    // characters of the path.
    if (text.isEmpty() || text.front() == QLatin1Char('-') || hasUnsafeCharacters(text))
        return false;
    // Any other form is refused, including plain http, file addresses, local paths and ssh written
    // with a scheme.
    return isHttpsAddress(text) || isScpLikeAddress(text);
}

} // namespace tavrin
