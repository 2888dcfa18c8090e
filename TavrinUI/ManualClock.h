#pragma once

#include "EspansoCLI/Completion.h"
#include "TavrinUI/ModelClock.h"

#include <QList>

namespace tavrin {

// A clock for tests that moves only when told to. A sleep ends when the
// clock is moved past its end, resuming its coroutine from the event loop
// as a timer would; nothing waits in real time. Lives on one thread, where
// its sleeps are also cancelled.
class ManualClock final : public ModelClock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(9, 30), QTimeZone::utc()),
                         QTimeZone timeZone = QTimeZone::utc());
    // Sleeps still pending end as cancelled.
    ~ManualClock() override;

    void setTimeZone(QTimeZone timeZone) { m_timeZone = std::move(timeZone); }
    // Moves the clock on; the sleeps that are then over end, earliest first.
    void advance(std::chrono::milliseconds duration);
    // Sleeps that have not ended yet.
    qsizetype pendingSleeps() const { return m_sleeps.size(); }

    QDateTime now() const override { return m_now; }
    QTimeZone timeZone() const override { return m_timeZone; }
    // How far the clock was moved since it was made.
    std::chrono::nanoseconds monotonicNow() const override { return m_moved; }
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration, std::stop_token cancellation) override;

private:
    struct Sleep {
        quint64 id;
        QDateTime end;
        Completion<bool>* completion;
    };

    void finish(quint64 id, bool elapsed);

    QDateTime m_now;
    std::chrono::nanoseconds m_moved {0};
    QTimeZone m_timeZone;
    QList<Sleep> m_sleeps;
    quint64 m_lastID = 0;
};

} // namespace tavrin
