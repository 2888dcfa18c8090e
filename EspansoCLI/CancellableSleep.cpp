#include "EspansoCLI/CancellableSleep.h"

#include "EspansoCLI/Completion.h"

#include <QTimer>
#include <functional>
#include <optional>

namespace tavrin {

namespace {

// The timer and the stop request race; the first to arrive decides.
class Sleep {
public:
    Sleep(std::chrono::milliseconds duration, std::stop_token cancellation)
    {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { done.complete(true); });
        timer.start(duration);
        // A stop may be asked from another thread: the answer is given on
        // the timer's own.
        onStop.emplace(std::move(cancellation), [this] {
            QMetaObject::invokeMethod(&timer, [this] {
                timer.stop();
                done.complete(false);
            }, Qt::QueuedConnection);
        });
    }

    Completion<bool>& completion() { return done; }

private:
    QTimer timer;
    Completion<bool> done;
    std::optional<std::stop_callback<std::function<void()>>> onStop;
};

} // namespace

QCoro::Task<bool> sleepUnlessCancelled(std::chrono::milliseconds duration, std::stop_token cancellation)
{
    if (cancellation.stop_requested())
        co_return false;
    Sleep sleep(duration, std::move(cancellation));
    const bool elapsed = co_await sleep.completion().wait();
    co_return elapsed;
}

} // namespace tavrin
