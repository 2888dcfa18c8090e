/*
 * Hands paths and addresses to other programs, over the session bus or through QDesktopServices,
 * and reports no result to the caller. Only showInFileManager() has a second way, taken when its
 * D-Bus call ends in an error.
 */
#include "Platform/DesktopWorkspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tavrin {

namespace {

void openContainingFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void DesktopWorkspace::showInFileManager(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QStringList addresses;
    for (const QString& path : paths)
        addresses.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes the list of URIs and a startup ID, left empty here.
    call << addresses << QString();
    // Asked without waiting: the file manager may first have to be started.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    // Copied into the handler, as the reply comes after this method has returned and `paths` may
    // be gone.
    const QString first = paths.first();
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [first](QDBusPendingCallWatcher* finished) {
        if (finished->isError())
            openContainingFolder(first);
        // The watcher has no parent to delete it, and it is still emitting its signal here, so the
        // deletion is deferred.
        finished->deleteLater();
    });
}

void DesktopWorkspace::open(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopWorkspace::openWebAddress(const QUrl& address)
{
    QDesktopServices::openUrl(address);
}

} // namespace tavrin
