#pragma once

#include <QSet>
#include <QStringList>
#include <chrono>
#include <optional>

namespace tavrin {

// Gathers changed paths into batches. The first change after a quiet spell
// (a latency without a batch) is a batch of its own, due at once, so an
// outside change reaches the windows without delay; the changes that follow
// within the latency of that batch are gathered into one batch due when the
// latency is over, however many they are, so a burst of writes (an editor's
// save: a temporary file, a rename) costs at most two reads and a steady
// stream of changes gives one batch per latency. Time is passed in, so tests
// need no clock.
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
    std::optional<Clock::time_point> m_lastTaken;
    QStringList m_paths;
    QSet<QString> m_seen;
};

} // namespace tavrin
