#include "TavrinUI/ManualClock.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace tavrin {

ManualClock::ManualClock(QDateTime start, QTimeZone timeZone)
    : m_now(std::move(start))
    , m_timeZone(std::move(timeZone))
{
}

ManualClock::~ManualClock()
{
    while (!m_sleeps.isEmpty())
        finish(m_sleeps.first().id, false);
}

void ManualClock::advance(std::chrono::milliseconds duration)
{
    m_now = m_now.addMSecs(duration.count());
    m_moved += duration;
    QList<Sleep> over;
    for (const Sleep& sleep : std::as_const(m_sleeps)) {
        if (sleep.end <= m_now)
            over.append(sleep);
    }
    std::stable_sort(over.begin(), over.end(), [](const Sleep& a, const Sleep& b) { return a.end < b.end; });
    for (const Sleep& sleep : over)
        finish(sleep.id, true);
}

QCoro::Task<bool> ManualClock::sleep(std::chrono::milliseconds duration, std::stop_token cancellation)
{
    if (cancellation.stop_requested())
        co_return false;
    Completion<bool> done;
    const quint64 id = ++m_lastID;
    m_sleeps.append({id, m_now.addMSecs(duration.count()), &done});
    if (duration.count() <= 0)
        finish(id, true);
    const std::stop_callback onStop(cancellation, std::function<void()>([this, id] { finish(id, false); }));
    const bool elapsed = co_await done.wait();
    co_return elapsed;
}

void ManualClock::finish(quint64 id, bool elapsed)
{
    const auto found = std::find_if(m_sleeps.begin(), m_sleeps.end(), [id](const Sleep& s) { return s.id == id; });
    if (found == m_sleeps.end())
        return;
    Completion<bool>* completion = found->completion;
    m_sleeps.erase(found);
    completion->complete(elapsed);
}

} // namespace tavrin
