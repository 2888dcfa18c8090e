/*
 * Builds a window's identity from its X properties, with the class as the gate: without one
 * nothing else is read. The title and the program are extras, and an identity without them still
 * stands.
 */
#include "Platform/X11WindowIdentity.h"

#include "Platform/X11Property.h"

#include <QByteArray>
#include <QFile>

namespace tavrin {

namespace {

// An empty _NET_WM_NAME counts as absent, so WM_NAME is asked next; only when both are empty is
// there no title.
std::optional<QString> title(xcb_connection_t* connection, xcb_window_t window)
{
    const QList<char> utf8 =
        x11Property<char>(connection, window, x11Atom(connection, "_NET_WM_NAME"), x11Atom(connection, "UTF8_STRING"));
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8.constData(), utf8.size());
    const QList<char> latin1 = x11Property<char>(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    if (!latin1.isEmpty())
        return QString::fromLatin1(latin1.constData(), latin1.size());
    return std::nullopt;
}

} // namespace

std::optional<WindowIdentity> x11WindowIdentity(xcb_connection_t* connection, xcb_window_t window)
{
    // WM_CLASS holds the instance name and then the class, each ended by a NUL.
    const QList<char> wmClass = x11Property<char>(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // "a", NUL, "B", NUL splits into "a", "B" and an empty last piece; a value without any NUL
    // gives one piece and so no identity.
    const QList<QByteArray> names = QByteArray(wmClass.constData(), wmClass.size()).split('\0');
    if (names.size() < 2 || names[1].isEmpty())
        return std::nullopt;
    WindowIdentity identity {QString::fromLocal8Bit(names[0]), QString::fromLocal8Bit(names[1]),
                             title(connection, window), std::nullopt};
    const QList<quint32> pid =
        x11Property<quint32>(connection, window, x11Atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!pid.isEmpty()) {
        // The target is empty when the link can't be read, as for a process that has ended; the
        // program then stays unset.
        const QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid.first()));
        if (!program.isEmpty())
            identity.executable = program;
    }
    return identity;
}

} // namespace tavrin
