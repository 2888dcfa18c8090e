#include "Tavrin/SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace tavrin {

namespace {

// A Tavrin that holds the lock but is still starting up listens a moment later.
constexpr int answerTime = 3000; // milliseconds
constexpr qint64 longestRequest = 64;

} // namespace

QString SingleInstance::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_socketPath(folder + QStringLiteral("/tavrin.socket"))
    , m_lock(folder + QStringLiteral("/tavrin.lock"))
{
    // A lock is stale only when the Tavrin that took it is gone, never
    // because it has run for long.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
        m_lock.unlock();
    }
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lock.tryLock(0)) {
        listen();
        return Claim::first;
    }
    // Without a runtime folder to lock in, each start runs on its own.
    if (m_lock.error() != QLockFile::LockFailedError)
        return Claim::first;
    return askOther() ? Claim::askedOther : Claim::otherIsMute;
}

bool SingleInstance::askOther() const
{
    const QDeadlineTimer deadline(answerTime);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(reopenRequest);
            const bool sent = socket.waitForBytesWritten(int(deadline.remainingTime()));
            socket.disconnectFromServer();
            return sent;
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Whatever socket is there was left by a Tavrin that no longer runs:
    // the lock is this one's.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    });
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > longestRequest)
            socket->abort();
        return;
    }
    const QByteArray request = socket->readLine(longestRequest);
    socket->disconnectFromServer();
    if (request == reopenRequest)
        Q_EMIT reopenRequested();
}

} // namespace tavrin
