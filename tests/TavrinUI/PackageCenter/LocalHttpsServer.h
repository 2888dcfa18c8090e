#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslServer>
#include <QUrl>

namespace tavrin::test {

// An https server on the loopback address with the test certificate of
// tests/fixtures/tls ("localhost" and 127.0.0.1), answering each path with a
// canned response and counting the connections it accepted.
class LocalHttpsServer : public QObject {
public:
    struct Response {
        enum class Length {
            truthful,  // Content-Length is the body's size
            announced, // Content-Length is announcedLength, whatever the body
            chunked,   // no length: chunked transfer coding
            framed,    // no length, chunked announced, and the body sent as it is: its own framing
        };
        int status = 200;
        QByteArray body;
        Length length = Length::truthful;
        qint64 announcedLength = 0;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // False: the headers go out and the body never comes.
        bool sendsBody = true;
    };

    LocalHttpsServer();

    static QSslCertificate certificate();

    void answer(const QString& path, Response response) { m_routes.insert(path, std::move(response)); }
    // https://localhost:port + path (or the given host, such as 127.0.0.1).
    QUrl url(const QString& path, const QString& host = QStringLiteral("localhost")) const;
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    // The header block of every request, in order.
    const QList<QByteArray>& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    QSslServer m_server;
    QMap<QString, Response> m_routes;
    int m_connections = 0;
    QList<QByteArray> m_requests;
};

} // namespace tavrin::test
