#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>
#include <utility>

namespace tavrin {

// The answer to one HTTP/1.1 GET, read strictly from the bytes as they
// arrive: the status line and the header fields, then the body as its
// framing says (a length, chunks, or the end of the connection). A body
// whose framing is broken, or that ends before its framing does, is a
// failure, never a shorter body: a download counts only when it arrived
// whole. Interim answers (1xx) are passed over.
class HttpResponseReader {
public:
    enum class State { head, body, done, failed };
    enum class Failure {
        unreadableHead, // no status line and header fields as HTTP has them
        unknownCoding,  // a transfer coding other than chunked
        brokenChunks,   // a chunk size or a chunk's end that is not what HTTP has
        cutShort,       // the connection ended before the body did
        tooLarge,       // the body is, or is announced, larger than the limit
    };

    explicit HttpResponseReader(qint64 bodyLimit);

    // The next bytes of the connection; once done or failed, none count.
    void take(QByteArrayView bytes);
    // The connection ended.
    void takeEnd();

    State state() const { return m_state; }
    std::optional<Failure> failure() const { return m_failure; }
    // The status line and the header fields have all arrived.
    bool hasHead() const { return m_hasHead; }
    // Once the head is read: the status, and the header fields in order.
    int status() const { return m_status; }
    // The value of the first header field of that name, names compared
    // without regard to case.
    std::optional<QByteArray> field(QByteArrayView name) const;
    // What the body holds so far; the whole of it once done.
    QByteArray takeBody() { return std::exchange(m_body, {}); }
    qint64 bodySize() const { return m_body.size(); }

private:
    enum class Step { head, length, chunkSize, chunkData, chunkEnd, trailers, untilEnd };

    void fail(Failure failure);
    // One line of the head or of a chunked body, without its ending; none
    // while it has not all arrived (or is longer than HTTP allows: then
    // the reader has failed).
    std::optional<QByteArray> takeLine(qsizetype limit, Failure tooLong);
    void readHead();
    void beginBody();
    void readChunkSize();
    void readChunkEnd();
    void readTrailers();
    void takeBodyBytes(qint64 count);

    const qint64 m_limit;
    State m_state = State::head;
    Step m_step = Step::head;
    std::optional<Failure> m_failure;
    QByteArray m_pending;
    qsizetype m_headSize = 0;
    bool m_hasHead = false;
    int m_status = 0;
    QList<std::pair<QByteArray, QByteArray>> m_fields;
    qint64 m_remaining = 0;
    QByteArray m_body;
};

} // namespace tavrin
