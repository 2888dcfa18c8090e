/*
 * Feeds raw HTTP/1.1 responses to HttpResponseReader and checks the state, failure and body it
 * ends with. Bytes go in through take(), takeEnd() reports that the connection closed, and
 * takeBody() hands over what was collected. The table of framings is run twice, with the response
 * in one piece and byte by byte, and both must give the same result. The remaining tests look at
 * the reader while a response is still coming in.
 */
#include "TavrinUI/PackageCenter/HttpResponseReader.h"

#include <gtest/gtest.h>

using namespace tavrin;
using Failure = HttpResponseReader::Failure;
using State = HttpResponseReader::State;

namespace {

// Ends with the blank line, so a case appends its chunks directly.
const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// A copy of the outcome, since the reader itself lives only inside the helper that fills this in.
struct Read {
    State state;
    std::optional<Failure> failure;
    QByteArray body;
};

// The bytes arrive one at a time, as a slow connection hands them over,
// then the connection ends.
Read readByteByByte(const QByteArray& bytes, qint64 limit = 1000)
{
    // The small default limit lets the table go over it with 1001 bytes.
    HttpResponseReader reader(limit);
    // Splits each line end, size and field between calls, so a reader that expects any of them
    // whole in one piece fails here.
    for (const char byte : bytes)
        reader.take(QByteArrayView(&byte, 1));
    // Completes a body that has no length and turns an unfinished one into cutShort.
    reader.takeEnd();
    // Braced initialisers are evaluated left to right, so state and failure are read before the
    // body is taken out.
    return {reader.state(), reader.failure(), reader.takeBody()};
}

Read readAtOnce(const QByteArray& bytes, qint64 limit = 1000)
{
    HttpResponseReader reader(limit);
    reader.take(bytes);
    reader.takeEnd();
    return {reader.state(), reader.failure(), reader.takeBody()};
}

TEST(HttpResponseReader, TakesABodyOnlyWhenItsFramingHoldsToTheEnd)
{
    // The limit applies to the running total: 1F4 is 500 bytes and 1F5 is 501, together 1001, so
    // that case fails at the second size line, before any of its data. A size with more digits
    // than 64 bits can hold counts as broken, while a huge one that still fits is tooLarge. Bytes
    // after an announced length are dropped, so "body" with a length of 2 gives "bo".
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<Failure> failure; // none: done, with the body
        QByteArray body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody", std::nullopt, "body"},
        {"length, more bytes than announced", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nbody", std::nullopt, "bo"},
        {"length, cut short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nbody", Failure::cutShort, {}},
        {"no length: to the end", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nbody", std::nullopt, "body"},
        {"chunks", chunkedHead + "4\r\nbody\r\n4 ;note=x\r\n abc\r\n0\r\nTrailer: y\r\n\r\n", std::nullopt, "body abc"},
        {"chunks, upper-case size", chunkedHead + "A\r\n0123456789\r\n0\r\n\r\n", std::nullopt, "0123456789"},
        {"chunks, bare line feeds", chunkedHead + "4\nbody\n0\n\n", std::nullopt, "body"},
        {"an over-long chunk size", chunkedHead + "FFFFFFFFFFFFFFFFFF\r\nbody\r\n0\r\n\r\n", Failure::brokenChunks, {}},
        {"a chunk size that is no number", chunkedHead + "zz\r\nbody\r\n0\r\n\r\n", Failure::brokenChunks, {}},
        {"a negative chunk size", chunkedHead + "-4\r\nbody\r\n0\r\n\r\n", Failure::brokenChunks, {}},
        {"an empty chunk size", chunkedHead + "\r\nbody\r\n0\r\n\r\n", Failure::brokenChunks, {}},
        {"a chunk size with junk after it", chunkedHead + "4x\r\nbody\r\n0\r\n\r\n", Failure::brokenChunks, {}},
        {"a chunk longer than its size", chunkedHead + "4\r\nbodyXX3\r\nabc\r\n0\r\n\r\n", Failure::brokenChunks, {}},
        {"a later chunk's size broken", chunkedHead + "4\r\nbody\r\nFFFFFFFFFFFFFFFFFF\r\nmore\r\n0\r\n\r\n",
         Failure::brokenChunks, {}},
        {"no last chunk", chunkedHead + "4\r\nbody\r\n", Failure::cutShort, {}},
        {"a chunk cut short", chunkedHead + "4\r\nbo", Failure::cutShort, {}},
        {"trailers cut short", chunkedHead + "4\r\nbody\r\n0\r\nTrailer: y\r\n", Failure::cutShort, {}},
        {"a chunk size beyond the limit", chunkedHead + "7FFFFFFFFFFFFFF\r\nbody", Failure::tooLarge, {}},
        {"an announced length beyond the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n", Failure::tooLarge, {}},
        {"a body beyond the limit", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(1001, 'x'), Failure::tooLarge, {}},
        {"chunks beyond the limit", chunkedHead + "1F4\r\n" + QByteArray(500, 'x') + "\r\n1F5\r\n", Failure::tooLarge, {}},
        {"another coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", Failure::unknownCoding, {}},
        {"two lengths that differ", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\nbody",
         Failure::unreadableHead, {}},
        {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nbody", Failure::unreadableHead, {}},
        {"no status line", "HTP/1.1 200 OK\r\n\r\nbody", Failure::unreadableHead, {}},
        {"a folded field", "HTTP/1.1 200 OK\r\nX-A: 1\r\n 2\r\n\r\nbody", Failure::unreadableHead, {}},
        {"a head cut short", "HTTP/1.1 200 OK\r\nContent-Len", Failure::cutShort, {}},
        {"nothing at all", "", Failure::cutShort, {}},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         std::nullopt, "ok"},
        {"no content", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", std::nullopt, {}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        // How the network cuts up the bytes must make no difference to the result.
        for (const Read& read : {readAtOnce(example.bytes), readByteByByte(example.bytes)}) {
            EXPECT_EQ(read.state, example.failure ? State::failed : State::done);
            EXPECT_EQ(read.failure, example.failure);
            // After a failure the body is left unchecked; those rows carry an empty one as a
            // filler.
            if (!example.failure)
                EXPECT_EQ(read.body, example.body);
        }
    }
}

TEST(HttpResponseReader, TellsTheStatusAndFieldsOnceTheHeadIsIn)
{
    HttpResponseReader reader(1000);
    reader.take("HTTP/1.1 302 Found\r\nlocation: /next\r\nX-Note: a\r\n");
    // The last field line has ended but the blank line hasn't come, so the head is still open.
    EXPECT_EQ(reader.state(), State::head);
    reader.take("Content-Length: 0\r\n\r\n");
    // With a length of 0 the response is complete at the blank line, without takeEnd().
    EXPECT_EQ(reader.state(), State::done);
    EXPECT_EQ(reader.status(), 302);
    // Names match in either case: "location" was sent and "Location" is asked for, and the other
    // way round for X-Note.
    EXPECT_EQ(reader.field("Location"), QByteArray("/next"));
    EXPECT_EQ(reader.field("x-note"), QByteArray("a"));
    EXPECT_EQ(reader.field("Missing"), std::nullopt);
}

TEST(HttpResponseReader, AHeadLongerThanHTTPAllowsIsRefused)
{
    HttpResponseReader reader(1000);
    // One field of 71,680 bytes that never ends. The reader must refuse it while it is still
    // arriving, as neither a line end nor takeEnd() follows.
    reader.take("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(70 * 1024, 'a'));
    EXPECT_EQ(reader.failure(), Failure::unreadableHead);
}

} // namespace
