#pragma once

#include "EspansoCLI/CommandRunner.h"
#include "EspansoCLI/EngineEvent.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tavrin {

// Reads Espanso's log, espanso.log in its runtime folder, without ever
// writing it. Positions are byte offsets; the caller keeps them, the reader
// keeps nothing and holds no file open between calls. Nothing here fails: a
// missing or unreadable log reads as empty.
struct EngineLog {
    QString path;

    static EngineLog inRuntimeFolder(const QString& runtimeFolder);

    // The file's size; 0 when it is missing or its attributes can't be read.
    quint64 size() const;

    // Where the log ends now, as the position to look for a reload after;
    // none when there is no log file to note a position in. A reload is
    // confirmed only from lines written after a position that was noted.
    std::optional<quint64> position() const;

    // The event one line announces, if any.
    static std::optional<EngineEvent> event(QStringView line);

    struct Tail {
        QList<EngineEvent> events;
        quint64 nextPosition = 0;
        bool operator==(const Tail&) const = default;
    };

    // The events of the complete lines after the position (without one: of
    // the last 512 KiB), and where the next call is to start. A line still
    // being written is left for the next call; a log that shrank below the
    // position is read from its beginning.
    Tail tail(std::optional<quint64> from) const;

    // Whether Espanso logged a reload of its configuration after the
    // position; never without a position.
    bool hasReload(std::optional<quint64> after) const;

    // Polls every 0.15 seconds until the reload line is there (yes) or the
    // time, counted on the boot clock, is up (no); the log is read once more
    // after the deadline. A cancellation answers no at once.
    QCoro::Task<bool> waitForReload(std::optional<quint64> after, Seconds timeout,
        std::stop_token cancellation = {}) const;

    static constexpr quint64 firstTailLength = 512 * 1024;
    static constexpr std::chrono::milliseconds pollInterval {150};
};

} // namespace tavrin
