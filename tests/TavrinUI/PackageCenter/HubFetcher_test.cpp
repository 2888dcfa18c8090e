/*
 * Downloads from a local https server through HubFetcher and compares the result, either the bytes
 * or the exact error message. Each test registers canned answers by path and then calls the
 * fixture's fetch(), which builds a fetcher that accepts only "localhost" and blocks until it is
 * done. The cases cover which addresses are allowed, the size limit, redirects, broken framing and
 * the deadline. HubService's own list of allowed addresses is tested separately, without a server.
 */
#include "TavrinUI/PackageCenter/HubFetcher.h"
#include "tests/TavrinUI/PackageCenter/LocalHttpsServer.h"
#include "tests/support/QtPrinters.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace tavrin;
using Response = test::LocalHttpsServer::Response;

namespace {

// 32 MiB (32 × 1,048,576). A body of exactly this size must pass and one byte more must fail.
constexpr qint64 limit = 33'554'432;
// Errors are compared with their whole message, so rewording one in the fetcher means changing it
// here as well.
const HubError tooLarge {"The download is too large."};
const HubError sentOnElsewhere {"The download was sent on to an address Tavrin doesn't fetch from."};
const HubError refused {"Tavrin fetches only from GitHub over https."};

struct HubFetcherTest : ::testing::Test {
    test::LocalHttpsServer server;

    HubFetchResult fetch(const QUrl& address, std::chrono::milliseconds deadline = std::chrono::seconds(60))
    {
        HubFetcher::Settings settings;
        settings.allowedHosts = {QStringLiteral("localhost")};
        settings.trustedCertificates = QList<QSslCertificate> {test::LocalHttpsServer::certificate()};
        settings.deadline = deadline;
        // A local is enough: waitFor returns only when the download has finished, so the fetcher
        // outlives its own coroutine.
        HubFetcher fetcher(settings);
        return QCoro::waitFor(fetcher.fetch(address));
    }
};

TEST(HubServiceTest, AllowsOnlyGitHubOverHttpsWithoutCredentials)
{
    // QUrl lower-cases scheme and host, which is why the upper-case address passes. The two
    // lookalike hosts begin or end with "github.com", so a prefix or suffix comparison in place of
    // a whole-host match would let one of them in.
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://github.com/espanso/hub/releases/latest/download/package_index.json", true},
        {"HTTPS://GITHUB.COM/x", true},
        {"https://raw.githubusercontent.com:443/espanso/hub-frontend/main/app/model/packages.ts", true},
        {"https://release-assets.githubusercontent.com/a.zip", true},
        {"https://objects.githubusercontent.com/a.zip", true},
        {"http://github.com/x", false},
        {"https://u@github.com/x", false},
        {"https://u:p@github.com/x", false},
        {"https://github.com.evil.example/x", false},
        {"https://evilgithub.com/x", false},
        {"ftp://github.com/x", false},
        {"/espanso/hub", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HubService::isAllowed(QUrl(c.address)), c.allowed) << c.address;
    EXPECT_FALSE(HubService::isAllowed(std::nullopt));
}

TEST_F(HubFetcherTest, ARefusedAddressFailsBeforeAnyConnection)
{
    // The path has a real answer, so the errors below come from the address and not from a 404.
    server.answer("/a", Response {200, "body"});
    EXPECT_EQ(fetch(QUrl(QStringLiteral("http://localhost:%1/a").arg(server.port()))), std::unexpected(refused));
    EXPECT_EQ(fetch(server.url("/a", "127.0.0.1")), std::unexpected(refused));
    EXPECT_EQ(server.connections(), 0);

    // The same path at an allowed address succeeds, which shows that the count of 0 above wasn't
    // just a server nobody could reach.
    EXPECT_EQ(fetch(server.url("/a")), HubDownload {"body"});
    EXPECT_EQ(server.connections(), 1);
    // Sizes count the bytes that arrive, never a body inflated on the way.
    EXPECT_TRUE(server.requests().first().toLower().contains("accept-encoding: identity"));
    EXPECT_FALSE(server.requests().first().toLower().contains("cookie"));
}

TEST_F(HubFetcherTest, BodiesOverTheLimitFailHoweverTheyAreAnnounced)
{
    const QByteArray full(limit, 'x');
    server.answer("/exact", Response {200, full});
    server.answer("/chunked-exact", Response {200, full, Response::Length::chunked});
    server.answer("/over", Response {200, full + "y"});
    server.answer("/over-chunked", Response {200, full + "y", Response::Length::chunked});
    server.answer("/announced-over", Response {200, {}, Response::Length::announced, limit + 1, {}, false});
    server.answer("/announced-smaller", Response {200, full + "y", Response::Length::announced, 1000});

    // A failed download turns into an empty one here, so the check reports a size of 0 instead of
    // printing megabytes.
    EXPECT_EQ(fetch(server.url("/exact")).value_or(HubDownload {}).bytes.size(), limit);
    EXPECT_EQ(fetch(server.url("/chunked-exact")).value_or(HubDownload {}).bytes.size(), limit);
    EXPECT_EQ(fetch(server.url("/over")), std::unexpected(tooLarge));
    EXPECT_EQ(fetch(server.url("/over-chunked")), std::unexpected(tooLarge));
    // The body never comes: the announcement alone ends the download.
    EXPECT_EQ(fetch(server.url("/announced-over")), std::unexpected(tooLarge));
    // A body longer than announced ends where the announcement says, as
    // HTTP has it: never more than the limit reaches Tavrin.
    EXPECT_EQ(fetch(server.url("/announced-smaller")).value_or(HubDownload {}).bytes.size(), 1000);
}

TEST_F(HubFetcherTest, FollowsRedirectsOnlyWhereTavrinFetches)
{
    server.answer("/final", Response {200, "arrived"});
    // A Location without a host is resolved against the address that was asked.
    server.answer("/to-final", Response {302, {}, Response::Length::truthful, 0, {{"Location", "/final"}}});
    // Points at the same server and the same content, so nothing but the host name can cause the
    // refusal. The next two differ from an accepted address in the same way, by scheme and by user
    // name.
    server.answer("/to-foreign-host",
        Response {302, {}, Response::Length::truthful, 0, {{"Location", server.url("/final", "127.0.0.1").toEncoded()}}});
    server.answer("/to-http", Response {301, {}, Response::Length::truthful, 0,
                                  {{"Location", QStringLiteral("http://localhost:%1/final").arg(server.port()).toUtf8()}}});
    server.answer("/to-user", Response {307, {}, Response::Length::truthful, 0,
                                  {{"Location", QStringLiteral("https://u@localhost:%1/final").arg(server.port()).toUtf8()}}});
    // A chain from /hop1 to /hop11 and then /final. Starting at /hop2 follows ten redirects (hop2
    // to hop11), starting at /hop1 follows eleven, which sets the limit between the two.
    for (int hop = 1; hop <= 11; ++hop) {
        const QByteArray next = hop == 11 ? "/final" : "/hop" + QByteArray::number(hop + 1);
        server.answer(QStringLiteral("/hop%1").arg(hop), Response {302, {}, Response::Length::truthful, 0, {{"Location", next}}});
    }
    server.answer("/not-modified", Response {304});
    server.answer("/no-content", Response {204});
    server.answer("/partial", Response {206, "part"});

    EXPECT_EQ(fetch(server.url("/to-final")), HubDownload {"arrived"});
    EXPECT_EQ(fetch(server.url("/to-foreign-host")), std::unexpected(sentOnElsewhere));
    EXPECT_EQ(fetch(server.url("/to-http")), std::unexpected(sentOnElsewhere));
    EXPECT_EQ(fetch(server.url("/to-user")), std::unexpected(sentOnElsewhere));
    EXPECT_EQ(fetch(server.url("/hop2")), HubDownload {"arrived"}); // ten hops
    EXPECT_EQ(fetch(server.url("/hop1")), std::unexpected(sentOnElsewhere)); // eleven
    // A 304 carries no Location here, yet it is reported like a refused redirect and not by its
    // status, unlike 204 and 206 below.
    EXPECT_EQ(fetch(server.url("/not-modified")), std::unexpected(sentOnElsewhere));
    EXPECT_EQ(fetch(server.url("/no-content")), std::unexpected(HubError {"The server answered with status 204."}));
    EXPECT_EQ(fetch(server.url("/partial")), std::unexpected(HubError {"The server answered with status 206."}));
    // No answer was registered for this path; the server's fallback is a 404.
    EXPECT_EQ(fetch(server.url("/missing")), std::unexpected(HubError {"The server answered with status 404."}));
}

// A chunked body whose framing is broken arrived as an empty or shortened
// body with status 200; it is a failed download now.
TEST_F(HubFetcherTest, ABodyWhoseFramingIsBrokenOrCutShortIsAFailedDownload)
{
    const HubError broken {"The download arrived in pieces that don't fit together."};
    const HubError cutShort {"The download ended before all of it had arrived."};
    // Each body brings its own chunk framing and goes out unchanged. In the first, sizes 4 and 3
    // give "body" and "abc", joined to "bodyabc". In the fourth, "XX" stands where the line end
    // after the four bytes belongs. The last announces more than the limit, so its size line alone
    // ends the download.
    const struct {
        const char* body;
        HubFetchResult result;
    } cases[] = {
        {"4\r\nbody\r\n3\r\nabc\r\n0\r\n\r\n", HubDownload {"bodyabc"}},
        {"FFFFFFFFFFFFFFFFFF\r\nbody\r\n0\r\n\r\n", std::unexpected(broken)},
        {"zz\r\nbody\r\n0\r\n\r\n", std::unexpected(broken)},
        {"4\r\nbodyXX3\r\nabc\r\n0\r\n\r\n", std::unexpected(broken)},
        {"4\r\nbody\r\nFFFFFFFFFFFFFFFFFF\r\nmore\r\n0\r\n\r\n", std::unexpected(broken)},
        {"4\r\nbody\r\n", std::unexpected(cutShort)},
        {"7FFFFFFFFFFFFFF\r\nbody", std::unexpected(tooLarge)},
    };
    int path = 0;
    for (const auto& example : cases) {
        SCOPED_TRACE(example.body);
        // Gives each case its own path, /framed0, /framed1 and so on.
        const QString address = QStringLiteral("/framed%1").arg(path++);
        server.answer(address, Response {200, example.body, Response::Length::framed});
        EXPECT_EQ(fetch(server.url(address)), example.result);
    }
    // A body announced by its length must arrive whole too.
    server.answer("/short", Response {200, "part", Response::Length::announced, 10});
    // Four of the ten announced bytes arrive before the server closes the connection; the partial
    // body must not be returned.
    EXPECT_EQ(fetch(server.url("/short")), std::unexpected(cutShort));
}

TEST_F(HubFetcherTest, ABodyThatNeverEndsStopsAtTheDeadline)
{
    // The headers announce ten bytes, none follow, and the server leaves the connection open, so
    // nothing but the deadline can end this download.
    server.answer("/stalls", Response {200, "never sent", Response::Length::truthful, 0, {}, false});
    EXPECT_EQ(fetch(server.url("/stalls"), std::chrono::milliseconds(300)),
        std::unexpected(HubError {"The download took too long."}));
}

} // namespace
