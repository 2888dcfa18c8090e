#include "EspansoCLI/FakeCommandRunner.h"

#include "EspansoCLI/CancellableSleep.h"

namespace tavrin {

void FakeCommandRunner::setReply(const QStringList& arguments, Reply reply)
{
    replies.insert(arguments, std::move(reply));
}

void FakeCommandRunner::setDefaultReply(Reply reply)
{
    defaultReply = std::move(reply);
}

void FakeCommandRunner::setDelay(std::chrono::milliseconds newDelay)
{
    delay = newDelay;
}

QCoro::Task<FakeCommandRunner::Reply> FakeCommandRunner::run(QString executable, QStringList arguments,
    std::optional<EnvironmentVariables> environment, Seconds timeout, std::stop_token cancellation)
{
    // Everything the reply needs is taken before the first suspension, so a
    // test may change the script while runs are under way.
    recorded.append({executable, arguments, environment, timeout});
    Reply reply = replies.value(arguments, defaultReply);
    const auto wait = delay;
    const bool elapsed = co_await sleepUnlessCancelled(wait, std::move(cancellation));
    if (!elapsed)
        co_return std::unexpected(CommandError::cancelled());
    co_return reply;
}

} // namespace tavrin
