#pragma once

#include <QSet>
#include <QStringList>
#include <chrono>
#include <optional>

namespace tavrin {

// Gathers changed paths into batches. The first change after a quiet spell
// opens a batch that stays open for the latency, however many changes join
// it, so a burst of writes (an editor's save: a temporary file, a rename)
// is one batch read once it is over, and a steady stream of changes still
// gives one batch per latency. Time is passed in, so tests need no clock.
class ChangeBatcher {
public:
    using Clock = std::chrono::steady_clock;

    explicit ChangeBatcher(Clock::duration latency);

    void add(const QString& path, Clock::time_point now);
    // When the open batch closes; none while nothing is gathered.
    std::optional<Clock::time_point> dueTime() const;
    // The batch's paths, each once and in the order they first came, when
    // it has closed by `now`; it is emptied then. Otherwise none.
    std::optional<QStringList> takeIfDue(Clock::time_point now);

private:
    Clock::duration m_latency;
    std::optional<Clock::time_point> m_due;
    QStringList m_paths;
    QSet<QString> m_seen;
};

} // namespace tavrin
