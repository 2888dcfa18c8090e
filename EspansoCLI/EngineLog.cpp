/*
 * Reads Espanso's log from a byte offset, turns its lines into events and tells whether a
 * configuration reload was logged. The file is opened anew for each read, so the offset the caller
 * hands back is all that links one call to the next. To follow events, pass the next position of
 * one tail to the following one. To confirm a reload, take the position before causing it, then
 * wait from there; a position taken afterwards could lie behind the line being looked for.
 */
#include "EspansoCLI/EngineLog.h"

#include "EspansoCLI/CancellableSleep.h"
#include "EspansoCLI/TimeLimit.h"
#include "Platform/BootClock.h"
#include "SnippetModel/UnicodeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace {

const QByteArray reloadLine = QByteArrayLiteral("configuration change detected");

// Everything from the position to the end of the file; none when the file
// can't be opened or read there.
std::optional<QByteArray> readFrom(const QString& path, quint64 position)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(static_cast<qint64>(position)))
        return std::nullopt;
    // A failed read also just yields bytes, perhaps none, so the error state is what tells it from
    // a log with nothing new.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> holderIn(QStringView line)
{
    const QLatin1StringView marker("caused by '");
    const qsizetype start = line.indexOf(marker);
    if (start < 0)
        return std::nullopt;
    const qsizetype nameStart = start + marker.size();
    const qsizetype end = line.indexOf(QLatin1Char('\''), nameStart);
    // Covers both a missing closing quote (-1) and an empty name, where the closing quote sits
    // right at the name's start.
    if (end <= nameStart)
        return std::nullopt;
    return line.mid(nameStart, end - nameStart).toString();
}

} // namespace

EngineLog EngineLog::inRuntimeFolder(const QString& runtimeFolder)
{
    return {QDir(runtimeFolder).filePath(QStringLiteral("espanso.log"))};
}

quint64 EngineLog::size() const
{
    const QFileInfo file(path);
    return file.exists() ? static_cast<quint64>(file.size()) : 0;
}

// Keeps a missing log (none) apart from an empty one (0): hasReload refuses the first but searches
// the whole file for the second.
std::optional<quint64> EngineLog::position() const
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    return static_cast<quint64>(file.size());
}

std::optional<EngineEvent> EngineLog::event(QStringView line)
{
    if (line.contains(QLatin1StringView("toggled enabled state, is_enabled = false")))
        return EngineEvent::paused();
    if (line.contains(QLatin1StringView("toggled enabled state, is_enabled = true")))
        return EngineEvent::resumed();
    if (line.contains(QLatin1StringView("spawning the worker process")))
        return EngineEvent::workerStarted();
    if (line.contains(QLatin1StringView("secure input has been acquired")))
        return EngineEvent::secureInputAcquired(holderIn(line));
    if (line.contains(QLatin1StringView("secure input has been disabled")))
        return EngineEvent::secureInputReleased();
    return std::nullopt;
}

EngineLog::Tail EngineLog::tail(std::optional<quint64> from) const
{
    // Without a position, a log of 600 KiB is read from 88 KiB on, which may fall inside a line. A
    // position beyond the length leaves the start at 0.
    const quint64 length = size();
    quint64 start = 0;
    if (!from)
        start = length > firstTailLength ? length - firstTailLength : 0;
    else if (*from <= length)
        start = *from;

    const auto bytes = readFrom(path, start);
    if (!bytes)
        return {{}, start};
    const qsizetype lastLineFeed = bytes->lastIndexOf('\n');
    if (lastLineFeed < 0)
        return {{}, start};
    const qsizetype complete = lastLineFeed + 1;

    // Counted from the bytes really read, as the log may have grown since its size was taken. From
    // position 100, "ab\ncd" gives 103, and "cd" is read again next time. Cutting after a line
    // feed never splits a UTF-8 character.
    Tail result {{}, start + static_cast<quint64>(complete)};
    const QString text = QString::fromUtf8(bytes->constData(), complete);
    for (const QString& line : UnicodeText::splitLines(text)) {
        if (line.isEmpty())
            continue;
        if (const auto found = event(line))
            result.events.append(*found);
    }
    return result;
}

bool EngineLog::hasReload(std::optional<quint64> after) const
{
    if (!after)
        return false;
    // A log now shorter than the position was truncated or replaced since
    // (Espanso empties it when it starts): all of it is newer than the note.
    const quint64 start = *after <= size() ? *after : 0;
    const auto bytes = readFrom(path, start);
    // The phrase is ASCII, so it is found in the bytes exactly where it would
    // be found in their UTF-8 decoding.
    return bytes && bytes->contains(reloadLine);
}

QCoro::Task<bool> EngineLog::waitForReload(std::optional<quint64> after, Seconds timeout,
    std::stop_token cancellation) const
{
    // The coroutine outlives the call, so it works on a copy instead of reaching through this
    // after a suspension.
    const EngineLog log = *this;
    if (!after)
        co_return false;
    const auto deadline = BootClock::now() + clockInterval(timeout);
    while (true) {
        // The clock is read before the log, so a "no" always rests on a read begun after the
        // deadline. With a time-out of 0.4 s the log is read at about 0, 0.15, 0.3 and 0.45 s.
        const bool beforeDeadline = BootClock::now() < deadline;
        if (log.hasReload(after))
            co_return true;
        if (!beforeDeadline)
            co_return false;
        const bool slept = co_await sleepUnlessCancelled(pollInterval, cancellation);
        if (!slept)
            co_return false;
    }
}

} // namespace tavrin
