#pragma once

#include "EspansoCLI/CommandRunner.h"

#include <QHash>
#include <QList>

namespace tavrin {

// A runner for tests of code that runs programs: it starts nothing, records
// every call and answers each from a script set up by the test. Replies come
// from the event loop, like a real program's, after an optional delay during
// which a cancellation fails the run with cancelled.
class FakeCommandRunner final : public CommandRunner {
public:
    struct Call {
        QString executable;
        QStringList arguments;
        std::optional<EnvironmentVariables> environment;
        Seconds timeout {0};
    };
    using Reply = CommandOutcome<CommandResult>;

    // Runs with exactly these arguments get this reply from now on.
    void setReply(const QStringList& arguments, Reply reply);
    // Every other run gets this reply (at first: exit status 0, no output).
    void setDefaultReply(Reply reply);
    void setDelay(std::chrono::milliseconds delay);

    const QList<Call>& calls() const { return recorded; }
    const Call& lastCall() const { return recorded.last(); }

    QCoro::Task<Reply> run(QString executable, QStringList arguments,
        std::optional<EnvironmentVariables> environment, Seconds timeout,
        std::stop_token cancellation = {}) override;

private:
    QHash<QStringList, Reply> replies;
    Reply defaultReply = CommandResult {};
    std::chrono::milliseconds delay {0};
    QList<Call> recorded;
};

} // namespace tavrin
