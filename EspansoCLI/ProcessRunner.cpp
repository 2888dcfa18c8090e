#include "EspansoCLI/ProcessRunner.h"

#include "EspansoCLI/Completion.h"
#include "EspansoCLI/TimeLimit.h"
#include "Platform/BootClockTimer.h"
#include "Platform/ProcessGroup.h"

#include <QDir>
#include <QProcess>
#include <QTimer>
#include <functional>

namespace tavrin {

namespace {

// One run of one program: the process, its clock, the teardown and the
// outcome, which is known only once the program has ended.
class ProcessRun {
public:
    ProcessRun(QString executable, QStringList arguments, std::optional<EnvironmentVariables> environment,
        Seconds timeout, std::stop_token cancellation)
        : timeout(timeout)
    {
        if (cancellation.stop_requested()) {
            done.complete(std::unexpected(CommandError::cancelled()));
            return;
        }
        // QProcess would look a bare name up in PATH.
        if (!QDir::isAbsolutePath(executable)) {
            done.complete(std::unexpected(
                CommandError::launchFailed(QStringLiteral("the program is not given by an absolute path"))));
            return;
        }
        configure(std::move(executable), std::move(arguments), environment);
        clock.start(clockInterval(timeout));
        process.start(QIODevice::ReadOnly);
        leader = process.processId();
        // The child makes its own group before exec; doing it from here too
        // closes the moment in which a teardown would miss it.
        ProcessGroup::makeLeader(leader);
        onStop.emplace(std::move(cancellation), [this] {
            // A stop may be asked from any thread; the run answers on its own.
            QMetaObject::invokeMethod(&process, [this] { tearDown(Ending::cancelled); }, Qt::QueuedConnection);
        });
    }

    ~ProcessRun()
    {
        // A run is awaited to its end, so the program has normally ended
        // here; should it still run, nothing it started may outlive the run.
        // QProcess waits for it on destruction, and must not call back into
        // members that are gone by then.
        QObject::disconnect(&process, nullptr, nullptr, nullptr);
        if (process.state() != QProcess::NotRunning)
            ProcessGroup::kill(leader);
    }

    Completion<CommandOutcome<CommandResult>>& completion() { return done; }

private:
    enum class Ending { timedOut, cancelled, outputTooLarge, processError };

    void configure(QString executable, QStringList arguments, const std::optional<EnvironmentVariables>& environment)
    {
        process.setProgram(executable);
        process.setArguments(arguments);
        if (environment) {
            QProcessEnvironment variables;
            for (auto it = environment->cbegin(); it != environment->cend(); ++it)
                variables.insert(it.key(), it.value());
            process.setProcessEnvironment(variables);
        }
        process.setStandardInputFile(QProcess::nullDevice());
        process.setChildProcessModifier([] { ProcessGroup::leadNewGroup(); });

        QObject::connect(&process, &QProcess::started, [this] { leader = process.processId(); });
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { collect(); });
        QObject::connect(&process, &QProcess::readyReadStandardError, [this] { collect(); });
        QObject::connect(&process, &QProcess::errorOccurred, [this](QProcess::ProcessError error) { failed(error); });
        QObject::connect(&process, &QProcess::finished,
            [this](int exitCode, QProcess::ExitStatus status) { ended(exitCode, status); });
        QObject::connect(&clock, &BootClockTimer::timeout, [this] { tearDown(Ending::timedOut); });
        grace.setSingleShot(true);
        grace.setTimerType(Qt::PreciseTimer);
        QObject::connect(&grace, &QTimer::timeout, [this] { ProcessGroup::kill(leader); });
    }

    void collect()
    {
        const QByteArray output = process.readAllStandardOutput();
        const QByteArray errors = process.readAllStandardError();
        if (ending)
            return; // being torn down: what it still prints is dropped
        standardOutput += output;
        standardError += errors;
        if (standardOutput.size() > ProcessRunner::standardOutputLimit
            || standardError.size() > ProcessRunner::standardErrorLimit) {
            standardOutput.clear();
            standardError.clear();
            tearDown(Ending::outputTooLarge);
        }
    }

    void failed(QProcess::ProcessError error)
    {
        if (done.isDone())
            return;
        switch (error) {
        case QProcess::FailedToStart:
            clock.stop();
            done.complete(std::unexpected(CommandError::launchFailed(process.errorString())));
            return;
        case QProcess::Crashed: // ended by a signal: reported as its exit status
            return;
        default:
            processErrorText = process.errorString();
            tearDown(Ending::processError);
            return;
        }
    }

    void tearDown(Ending reason)
    {
        if (done.isDone() || ending)
            return;
        ending = reason;
        clock.stop();
        if (process.state() == QProcess::NotRunning) {
            finish();
            return;
        }
        ProcessGroup::terminate(leader);
        grace.start(ProcessRunner::teardownGrace);
    }

    void ended(int exitCode, QProcess::ExitStatus status)
    {
        if (done.isDone())
            return;
        collect();
        if (ending) {
            // The program is gone; what it started and left behind goes too.
            grace.stop();
            ProcessGroup::kill(leader);
            finish();
            return;
        }
        clock.stop();
        CommandResult result;
        result.exitCode = status == QProcess::CrashExit ? 128 + exitCode : exitCode;
        result.standardOutput = QString::fromUtf8(standardOutput);
        result.standardError = QString::fromUtf8(standardError);
        done.complete(std::move(result));
    }

    void finish()
    {
        switch (*ending) {
        case Ending::timedOut:
            done.complete(std::unexpected(CommandError::timedOut(timeout.count())));
            return;
        case Ending::cancelled:
            done.complete(std::unexpected(CommandError::cancelled()));
            return;
        case Ending::outputTooLarge:
            done.complete(std::unexpected(CommandError::outputTooLarge()));
            return;
        case Ending::processError:
            done.complete(std::unexpected(CommandError::processError(processErrorText)));
            return;
        }
    }

    const Seconds timeout;
    QProcess process;
    BootClockTimer clock;
    QTimer grace;
    qint64 leader = 0;
    QByteArray standardOutput;
    QByteArray standardError;
    std::optional<Ending> ending;
    QString processErrorText;
    Completion<CommandOutcome<CommandResult>> done;
    // Last, so that it is removed first: no stop request reaches a run
    // that is being destroyed.
    std::optional<std::stop_callback<std::function<void()>>> onStop;
};

} // namespace

QCoro::Task<CommandOutcome<CommandResult>> ProcessRunner::run(QString executable, QStringList arguments,
    std::optional<EnvironmentVariables> environment, Seconds timeout, std::stop_token cancellation)
{
    ProcessRun run(std::move(executable), std::move(arguments), std::move(environment), timeout,
        std::move(cancellation));
    auto outcome = co_await run.completion().wait();
    co_return outcome;
}

} // namespace tavrin
