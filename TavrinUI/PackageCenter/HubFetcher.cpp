/*
 * Downloads one address over TLS, following redirects hop by hop. fetch() checks each address
 * against the allow-list and shares one deadline among the hops, while get() opens a connection
 * for a single request and feeds what arrives to an HttpResponseReader. Bytes, the connection's
 * end, errors, timers and a stop request all lead to the one Completion that get() waits on. The
 * signals and timers need the thread's event loop to run.
 */
#include "TavrinUI/PackageCenter/HubFetcher.h"

#include "EspansoCLI/Completion.h"
#include "TavrinUI/PackageCenter/HttpResponseReader.h"

#include <QDeadlineTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace tavrin {

namespace {

const QString refusedAddress = QStringLiteral("Tavrin fetches only from GitHub over https.");
const QString sentOnElsewhere = QStringLiteral("The download was sent on to an address Tavrin doesn't fetch from.");
const QString tooLarge = QStringLiteral("The download is too large.");
const QString noAnswer = QStringLiteral("The server gave no answer.");
const QString tookTooLong = QStringLiteral("The download took too long.");
const QString stopped = QStringLiteral("The download was stopped.");
const QString cutShort = QStringLiteral("The download ended before all of it had arrived.");
const QString brokenChunks = QStringLiteral("The download arrived in pieces that don't fit together.");
const QString unreadable = QStringLiteral("The server's answer could not be read.");

QString statusSentence(int status)
{
    return QStringLiteral("The server answered with status %1.").arg(status);
}

// The whole 3xx range counts, 304 included; one without a usable Location fails in fetch().
bool isRedirect(int status)
{
    return status >= 300 && status <= 399;
}

// Where a 3xx answer sends the download on to; none when it names nowhere.
std::optional<QUrl> redirectTarget(const std::optional<QByteArray>& location, const QUrl& address)
{
    // A missing Location becomes an empty URL and so gives none, like one that doesn't parse.
    const QUrl target = QUrl::fromEncoded(location.value_or(QByteArray()), QUrl::StrictMode);
    if (!target.isValid() || target.isEmpty())
        return std::nullopt;
    // A relative target such as "/a" keeps the scheme and host of the hop that sent it.
    return address.resolved(target);
}

QString sentenceFor(HttpResponseReader::Failure failure)
{
    switch (failure) {
    case HttpResponseReader::Failure::tooLarge: return tooLarge;
    case HttpResponseReader::Failure::cutShort: return cutShort;
    case HttpResponseReader::Failure::brokenChunks: return brokenChunks;
    case HttpResponseReader::Failure::unknownCoding:
    case HttpResponseReader::Failure::unreadableHead: break;
    }
    return unreadable;
}

// A GET that asks for the bytes as they are (sizes count what arrives,
// nothing is inflated unseen) and ends the connection after the answer.
QByteArray requestFor(const QUrl& address)
{
    QByteArray target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray host = address.host(QUrl::FullyEncoded).toUtf8();
    // The port is named only when it isn't 443, the default for https.
    if (address.port(443) != 443)
        host += ':' + QByteArray::number(address.port());
    return "GET " + target + " HTTP/1.1\r\nHost: " + host
        + "\r\nUser-Agent: Tavrin\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

} // namespace

// What one request gave: the body, where it was sent on to (none when the
// 3xx answer named no address), or why it failed.
struct HubFetcher::Hop {
    std::optional<HubFetchResult> result;
    std::optional<QUrl> redirect;
};

HubFetcher::HubFetcher(Settings settings)
    : m_settings(std::move(settings))
{
}

QCoro::Task<HubFetchResult> HubFetcher::fetch(QUrl address, std::stop_token cancellation)
{
    if (!HubService::isAllowed(address, m_settings.allowedHosts))
        co_return std::unexpected(HubError {refusedAddress});
    // Made once for all hops: when the first takes 50 of the default 120 seconds, the second gets
    // 70.
    const QDeadlineTimer deadline(m_settings.deadline);
    // hop counts the redirects already followed, so a limit of 10 allows eleven requests, and a
    // redirect in the eleventh answer ends the download.
    for (int hop = 0;; ++hop) {
        const auto timeLeft = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
        Hop answer = co_await get(address, timeLeft, cancellation);
        if (answer.result)
            co_return std::move(*answer.result);
        // A 3xx that leads nowhere Tavrin fetches from ends here, as does
        // one hop too many.
        if (hop >= m_settings.maxRedirects || !answer.redirect
            || !HubService::isAllowed(answer.redirect, m_settings.allowedHosts))
            co_return std::unexpected(HubError {sentOnElsewhere});
        // get() holds this address by reference, so it may change only now that the hop has ended.
        address = *answer.redirect;
    }
}

QCoro::Task<HubFetcher::Hop> HubFetcher::get(const QUrl& address, std::chrono::milliseconds timeLeft,
    std::stop_token cancellation)
{
    if (timeLeft.count() <= 0)
        co_return Hop {std::unexpected(HubError {tookTooLong}), std::nullopt};
    if (cancellation.stop_requested())
        co_return Hop {std::unexpected(HubError {stopped}), std::nullopt};

    QSslSocket socket;
    // The given certificates take the place of the default authorities, they don't join them.
    if (m_settings.trustedCertificates) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(*m_settings.trustedCertificates);
        socket.setSslConfiguration(tls);
    }
    HttpResponseReader reader(m_settings.maxBodySize);
    Completion<Hop> done;
    const auto failWith = [&](const QString& sentence) {
        done.complete(Hop {std::unexpected(HubError {sentence}), std::nullopt});
    };
    // Decided as soon as the answer allows: a redirect or another status by
    // its head, a download once its body has arrived whole.
    const auto judge = [&] {
        // The head is judged before the reader's failure, so a 404 whose body breaks off is still
        // reported as status 404.
        if (reader.hasHead()) {
            const int status = reader.status();
            if (isRedirect(status))
                return done.complete(Hop {std::nullopt, redirectTarget(reader.field("Location"), address)});
            if (status != 200)
                return failWith(statusSentence(status));
        }
        if (const std::optional<HttpResponseReader::Failure> failure = reader.failure()) {
            // Status 0 at the connection's end means that no final status line was read, which
            // gets its own sentence rather than that of a download cut short.
            const bool answeredNothing = reader.status() == 0 && failure == HttpResponseReader::Failure::cutShort;
            return failWith(answeredNothing ? noAnswer : sentenceFor(*failure));
        }
        if (reader.state() == HttpResponseReader::State::done)
            done.complete(Hop {HubDownload {reader.takeBody()}, std::nullopt});
    };

    // Two clocks run side by side: idle starts anew with each arrival, deadline doesn't, so a slow
    // trickle of bytes can't hold the download open.
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, &socket, [&] { failWith(tookTooLong); });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &socket, [&] { failWith(tookTooLong); });
    // The request goes out only after the TLS handshake. No handler ignores certificate errors, so
    // a refused certificate arrives through errorOccurred instead.
    QObject::connect(&socket, &QSslSocket::encrypted, &socket, [&] {
        socket.write(requestFor(address));
        idle.start(m_settings.idleTimeout);
    });
    QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&] {
        // Signals may still come between the completion and the socket's end, when the body may
        // already have been taken out of the reader.
        if (done.isDone())
            return;
        reader.take(socket.readAll());
        idle.start(m_settings.idleTimeout);
        judge();
    });
    // The end of the connection ends a body that runs to it, and cuts any
    // other short.
    const auto ended = [&] {
        if (done.isDone())
            return;
        // Bytes that came together with the close must reach the reader before the end does, or a
        // whole body would count as cut short. After takeEnd() the reader is done or failed, so
        // judge() always reaches a decision.
        reader.take(socket.readAll());
        reader.takeEnd();
        judge();
    };
    QObject::connect(&socket, &QSslSocket::disconnected, &socket, ended);
    QObject::connect(&socket, &QSslSocket::errorOccurred, &socket, [&](QAbstractSocket::SocketError error) {
        // For a body without a length this is the normal end, not an error. The close may be
        // signalled here and by disconnected; the second call stops at isDone().
        if (error == QAbstractSocket::RemoteHostClosedError)
            return ended();
        failWith(socket.errorString());
    });
    // A stop can be requested from another thread, so the callback only queues the work for the
    // socket's thread. A call still queued when the socket is destroyed is dropped.
    const std::stop_callback onStop(cancellation, [&] {
        QMetaObject::invokeMethod(&socket, [&] { failWith(stopped); }, Qt::QueuedConnection);
    });

    // Both timers start before the connection is made, so looking up the host, connecting and the
    // handshake count too.
    idle.start(m_settings.idleTimeout);
    deadline.start(timeLeft);
    socket.connectToHostEncrypted(address.host(), quint16(address.port(443)));
    Hop outcome = co_await done.wait();
    // abort() may emit disconnected while the lambdas are still connected; ended() then returns at
    // its isDone() check.
    socket.abort();
    co_return outcome;
}

} // namespace tavrin
