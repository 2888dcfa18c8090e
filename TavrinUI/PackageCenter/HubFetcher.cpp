#include "TavrinUI/PackageCenter/HubFetcher.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QCoro/QCoroSignal>

namespace tavrin {

namespace {

const QString refusedAddress = QStringLiteral("Tavrin fetches only from GitHub over https.");
const QString sentOnElsewhere = QStringLiteral("The download was sent on to an address Tavrin doesn't fetch from.");
const QString tooLarge = QStringLiteral("The download is too large.");
const QString noAnswer = QStringLiteral("The server gave no answer.");
const QString tookTooLong = QStringLiteral("The download took too long.");
const QString stopped = QStringLiteral("The download was stopped.");

QString statusSentence(int status)
{
    return QStringLiteral("The server answered with status %1.").arg(status);
}

bool isRedirect(int status)
{
    return status >= 300 && status <= 399;
}

// Where a 3xx answer sends the download on to; none when it names nowhere.
std::optional<QUrl> redirectTarget(const QNetworkReply& reply, const QUrl& address)
{
    // Read raw: Qt's parsed Location header drops relative addresses.
    const QUrl target = QUrl::fromEncoded(reply.rawHeader("Location"), QUrl::StrictMode);
    if (!target.isValid() || target.isEmpty())
        return std::nullopt;
    return address.resolved(target);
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
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    // Every hop is judged here, so none is followed unseen.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HubFetcher::~HubFetcher() = default;

QCoro::Task<HubFetchResult> HubFetcher::fetch(QUrl address, std::stop_token cancellation)
{
    if (!HubService::isAllowed(address, m_settings.allowedHosts))
        co_return std::unexpected(HubError {refusedAddress});
    const QDeadlineTimer deadline(m_settings.deadline);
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

    QNetworkRequest request(address);
    // Sizes count the bytes that arrive: nothing is inflated unseen.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(static_cast<int>(m_settings.idleTimeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (m_settings.trustedCertificates) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(*m_settings.trustedCertificates);
        request.setSslConfiguration(tls);
    }

    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(m_manager->get(request),
        [](QNetworkReply* done) {
            done->disconnect();
            done->deleteLater();
        });
    QPointer<QNetworkReply> guarded(reply.get());
    QByteArray body;
    Hop outcome;
    const qint64 limit = m_settings.maxBodySize;
    bool stopping = false;
    const auto stop = [&] {
        if (!std::exchange(stopping, true))
            guarded->abort();
    };
    const auto failWith = [&](const QString& sentence) {
        if (!outcome.result && !outcome.redirect)
            outcome.result = std::unexpected(HubError {sentence});
        stop();
    };

    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        const QVariant status = guarded->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        const int code = status.toInt();
        if (isRedirect(code)) {
            outcome.redirect = redirectTarget(*guarded, address);
            stop();
            return;
        }
        if (code != 200)
            return failWith(statusSentence(code));
        const QVariant announced = guarded->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid()) {
            const qint64 length = announced.toLongLong();
            if (length > limit)
                return failWith(tooLarge);
            if (length > 0)
                body.reserve(length);
        }
    });
    const auto take = [&] {
        if (outcome.result || outcome.redirect)
            return;
        const QByteArray chunk = guarded->readAll();
        if (body.size() + chunk.size() > limit)
            return failWith(tooLarge);
        body.append(chunk);
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] { failWith(tookTooLong); });
    deadline.start(timeLeft);
    const std::stop_callback onStop(cancellation, [&] { failWith(stopped); });

    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    deadline.stop();
    if (outcome.redirect || outcome.result)
        co_return outcome;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
            co_return Hop {std::unexpected(HubError {reply->errorString()}), std::nullopt};
        co_return Hop {std::unexpected(HubError {noAnswer}), std::nullopt};
    }
    if (isRedirect(status.toInt()))
        co_return Hop {std::nullopt, redirectTarget(*reply, address)};
    if (status.toInt() != 200)
        co_return Hop {std::unexpected(HubError {statusSentence(status.toInt())}), std::nullopt};
    if (reply->error() != QNetworkReply::NoError)
        co_return Hop {std::unexpected(HubError {reply->errorString()}), std::nullopt};
    take();
    if (outcome.result)
        co_return outcome;
    co_return Hop {HubDownload {std::move(body)}, std::nullopt};
}

} // namespace tavrin
