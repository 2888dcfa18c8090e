/*
 * The first path of a batch sets its due time; later paths join without moving it, and takeIfDue()
 * empties the batch and starts the next latency.
 */
#include "Platform/ChangeBatcher.h"

namespace tavrin {

ChangeBatcher::ChangeBatcher(Clock::duration latency)
    : m_latency(latency)
{
}

void ChangeBatcher::add(const QString& path, Clock::time_point now)
{
    if (!m_due) {
        // With a latency of 100 ms and a batch taken at 0, a change at 30 is due at 100, one at
        // 150 at once.
        const bool afterQuietSpell = !m_lastTaken || now >= *m_lastTaken + m_latency;
        m_due = afterQuietSpell ? now : *m_lastTaken + m_latency;
    }
    if (!m_seen.contains(path)) {
        m_seen.insert(path);
        m_paths.append(path);
    }
}

std::optional<ChangeBatcher::Clock::time_point> ChangeBatcher::dueTime() const
{
    return m_due;
}

std::optional<QStringList> ChangeBatcher::takeIfDue(Clock::time_point now)
{
    if (!m_due || now < *m_due)
        return std::nullopt;
    m_due.reset();
    m_lastTaken = now;
    m_seen.clear();
    return std::exchange(m_paths, {});
}

} // namespace tavrin
