/*
 * Implements a small TLS server for tests that answers each request with the response registered
 * for its path. The constructor loads certificate and key and starts listening, and each accepted
 * socket goes to serve(), which collects the request head, records it, and writes the reply. The
 * Length of a response decides how its body is announced and sent, which lets a test describe a
 * body wrongly on purpose. It all runs on Qt signals, so an event loop must be running while a
 * client waits.
 */
#include "tests/TavrinUI/PackageCenter/LocalHttpsServer.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace tavrin::test {

namespace {

QByteArray fixture(const char* name)
{
    // The path comes from the source tree, so the tests don't depend on the working directory. If
    // the file can't be opened the test is marked failed but carries on.
    QFile file(QStringLiteral(TAVRIN_SOURCE_DIR "/tests/fixtures/tls/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray chunked(const QByteArray& body)
{
    // A body of 32 MiB becomes 512 chunks with the size line "10000", and one byte more adds a
    // chunk of size 1. An empty body skips the loop and gives just the closing zero chunk.
    constexpr qsizetype piece = 64 * 1024;
    QByteArray coded;
    for (qsizetype at = 0; at < body.size(); at += piece) {
        const QByteArray part = body.mid(at, piece);
        coded += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return coded + "0\r\n\r\n";
}

} // namespace

LocalHttpsServer::LocalHttpsServer()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate());
    tls.setPrivateKey(QSslKey(fixture("localhost.key"), QSsl::Rsa));
    m_server.setSslConfiguration(tls);
    QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
    // Counted when the client knocks, before any handshake.
    QObject::connect(&m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_connections; });
    // Port 0 lets the system pick a free port, so test processes can run side by side; port() and
    // url() tell which one it was.
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
}

QSslCertificate LocalHttpsServer::certificate()
{
    return QSslCertificate(fixture("localhost.crt"));
}

QUrl LocalHttpsServer::url(const QString& path, const QString& host) const
{
    return QUrl(QStringLiteral("https://%1:%2%3").arg(host).arg(port()).arg(path));
}

void LocalHttpsServer::serve(QTcpSocket* socket)
{
    // A request may arrive in several pieces. The lambda shares ownership of this buffer, so it
    // lasts as long as the connection to the socket.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        const qsizetype end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = request->left(end);
        request->clear();
        m_requests.append(head);
        // "GET /a HTTP/1.1" splits into three parts, and the second is the path. If it is missing,
        // value(1) is empty and the request normally ends at the 404.
        const QString path = QString::fromLatin1(head.split(' ').value(1));
        const Response response = m_routes.value(path, Response {404, "not found"});

        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        for (const auto& [name, value] : response.headers)
            reply += name + ": " + value + "\r\n";
        switch (response.length) {
        case Response::Length::truthful:
            reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            break;
        case Response::Length::announced:
            reply += "Content-Length: " + QByteArray::number(response.announcedLength) + "\r\n";
            break;
        case Response::Length::chunked:
        case Response::Length::framed: reply += "Transfer-Encoding: chunked\r\n"; break;
        }
        reply += "Connection: close\r\n\r\n";
        socket->write(reply);
        // Returns without closing, so the client keeps waiting for a body that never comes.
        if (!response.sendsBody)
            return;
        socket->write(response.length == Response::Length::chunked ? chunked(response.body) : response.body);
        // Closes only after the pending bytes are written, so a large body isn't cut off. For a
        // body shorter than announced, this is what ends it early.
        socket->disconnectFromHost();
    });
}

} // namespace tavrin::test
