/*
 * Tells from /proc whether a process has ended, at once or by polling every 10 ms.
 */
#include "tests/support/ProcessEnd.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace tavrin::test {

bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself contain parentheses or spaces, so the state is sought
    // after the last one: "7 (a) b) Z" gives Z.
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 2, 1) == "Z";
}

bool endsSoon(qint64 pid)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        if (hasEnded(pid))
            return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace tavrin::test
