/*
 * Parses one HTTP/1.1 response that arrives in pieces of any size. Bytes collect in m_pending, and
 * take() runs the current step over and over, from the head into a body framed by length, by
 * chunks or by the connection's end. A step that needs a whole line or chunk ending leaves an
 * incomplete one in the buffer and reads it again when more has come, while body bytes move over
 * as they arrive. done and failed are final, and the first failure is the one kept.
 */
#include "TavrinUI/PackageCenter/HttpResponseReader.h"

#include <algorithm>
#include <cctype>

namespace tavrin {

namespace {

// The status line and header fields together, and the trailer fields.
constexpr qsizetype headLimit = 64 * 1024;
// A chunk size with its extensions.
constexpr qsizetype chunkSizeLineLimit = 1024;
// More hexadecimal digits than any size a download may have.
constexpr qsizetype chunkSizeDigitLimit = 15;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::optional<int> hexadecimalDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// The field's values, each of its comma-separated parts trimmed.
QList<QByteArray> listParts(const QList<QByteArray>& values)
{
    QList<QByteArray> parts;
    for (const QByteArray& value : values) {
        // Empty parts are kept on purpose: "5," gives "5" and an empty part, which beginBody()
        // refuses. split() yields at least one part, so parts.first() there always has something
        // to name.
        for (const QByteArray& part : value.split(','))
            parts.append(part.trimmed());
    }
    return parts;
}

} // namespace

HttpResponseReader::HttpResponseReader(qint64 bodyLimit)
    : m_limit(bodyLimit)
{
}

std::optional<QByteArray> HttpResponseReader::field(QByteArrayView name) const
{
    for (const auto& [fieldName, value] : m_fields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// A failure after done or after another failure changes nothing. Clearing m_pending drops the
// unread bytes, but what m_body already holds stays.
void HttpResponseReader::fail(Failure failure)
{
    if (m_state == State::done || m_state == State::failed)
        return;
    m_state = State::failed;
    m_failure = failure;
    m_pending.clear();
}

// The limit counts the bytes before the line feed, a carriage return included. It is also checked
// while no line feed has come, so with a limit of 1024 a buffer of 1025 bytes without one fails
// instead of growing further.
std::optional<QByteArray> HttpResponseReader::takeLine(qsizetype limit, Failure tooLong)
{
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0) {
        if (m_pending.size() > limit)
            fail(tooLong);
        return std::nullopt;
    }
    if (end > limit) {
        fail(tooLong);
        return std::nullopt;
    }
    QByteArray line = m_pending.left(end);
    m_pending.remove(0, end + 1);
    // A bare line feed ends a line too; at most one carriage return is dropped.
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void HttpResponseReader::take(QByteArrayView bytes)
{
    if (m_state == State::done || m_state == State::failed)
        return;
    m_pending.append(bytes);
    // Each step takes what it can of the bytes; reading stops at the first
    // that can take nothing yet.
    while (m_state == State::head || m_state == State::body) {
        // A pass that changes neither the buffer's size, the step nor the state would only repeat
        // itself, so these three are compared to end the loop until more bytes come.
        const qsizetype pending = m_pending.size();
        const Step step = m_step;
        const State state = m_state;
        switch (m_step) {
        case Step::head: readHead(); break;
        case Step::length:
        // The count is capped at what the length or the chunk still lacks, so bytes behind it,
        // such as the chunk's line ending, stay in m_pending for the next step.
        case Step::chunkData: takeBodyBytes(std::min<qint64>(m_remaining, m_pending.size())); break;
        case Step::untilEnd: takeBodyBytes(m_pending.size()); break;
        case Step::chunkSize: readChunkSize(); break;
        case Step::chunkEnd: readChunkEnd(); break;
        case Step::trailers: readTrailers(); break;
        }
        if (m_pending.size() == pending && m_step == step && m_state == state)
            break;
    }
}

// Only a body without a length or chunks may end with the connection. In any other step, the head
// included, the end counts as cut short.
void HttpResponseReader::takeEnd()
{
    if (m_state == State::done || m_state == State::failed)
        return;
    if (m_step == Step::untilEnd)
        m_state = State::done;
    else
        fail(Failure::cutShort);
}

void HttpResponseReader::readHead()
{
    const qsizetype before = m_pending.size();
    // m_headSize is never reset, so interim answers, the final head and the trailers all draw on
    // the same 64 KiB.
    const std::optional<QByteArray> line = takeLine(headLimit - m_headSize, Failure::unreadableHead);
    if (!line)
        return;
    m_headSize += before - m_pending.size();
    // Status 0 means that the status line is still awaited, at the start and again after an
    // interim answer.
    if (m_status == 0) {
        // "HTTP/1.1 200 OK": a version, a space, three digits, and a reason
        // phrase that may be empty.
        const QByteArrayView code = line->size() >= 12 ? QByteArrayView(*line).sliced(9, 3) : QByteArrayView();
        // In "HTTP/1.1 200 OK" the space is at index 8, the code at 9 to 11 and the next space at
        // 12. The size test on code comes before (*line)[8] because only a line of 12 bytes or
        // more gives three digits.
        if (!line->startsWith("HTTP/1.") || code.size() != 3 || (*line)[8] != ' '
            || !std::all_of(code.begin(), code.end(), [](char c) { return std::isdigit(uchar(c)); })
            || (line->size() > 12 && (*line)[12] != ' ')) {
            fail(Failure::unreadableHead);
            return;
        }
        m_status = line->mid(9, 3).toInt();
        return;
    }
    if (line->isEmpty()) {
        // An interim answer (100 Continue) is followed by the real one.
        if (m_status >= 100 && m_status < 200 && m_status != 101) {
            // Without this the interim answer's fields would be counted as the final one's, for
            // instance in its framing.
            m_status = 0;
            m_fields.clear();
            return;
        }
        beginBody();
        return;
    }
    // "Name : x" and ": x" are both refused. The line isn't empty here, so front() has a character
    // to read.
    const qsizetype colon = line->indexOf(':');
    // A line that continues the one above it is obsolete folding.
    if (isBlank(line->front()) || colon <= 0 || std::any_of(line->begin(), line->begin() + colon, isBlank)) {
        fail(Failure::unreadableHead);
        return;
    }
    m_fields.append({line->left(colon), line->mid(colon + 1).trimmed()});
}

void HttpResponseReader::beginBody()
{
    // Set before the framing is judged, so the status can be read even when this method then
    // fails: HubFetcher reports a 101 by its status, not as unreadable.
    m_hasHead = true;
    m_state = State::body;
    // A GET is never answered by switching protocols.
    if (m_status == 101) {
        fail(Failure::unreadableHead);
        return;
    }
    // These two statuses have no body whatever their fields announce, so they must be settled
    // before the framing fields are looked at.
    if (m_status == 204 || m_status == 304) {
        m_state = State::done;
        return;
    }
    QList<QByteArray> codings;
    QList<QByteArray> lengths;
    for (const auto& [name, value] : m_fields) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            codings.append(value);
        else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            lengths.append(value);
    }
    // A transfer coding outranks any Content-Length, which is then ignored. "gzip, chunked" makes
    // two parts and fails, as only chunked alone can be undone here.
    if (!codings.isEmpty()) {
        const QList<QByteArray> parts = listParts(codings);
        if (parts.size() != 1 || parts.first().compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(Failure::unknownCoding);
            return;
        }
        m_step = Step::chunkSize;
        return;
    }
    // Repeated lengths must be the same text: "5, 5" passes, "5, 6" and "5, 05" fail. Eighteen
    // digits at most keep the number within qint64.
    if (!lengths.isEmpty()) {
        const QList<QByteArray> parts = listParts(lengths);
        const QByteArray& first = parts.first();
        bool isNumber = !first.isEmpty() && first.size() <= 18
            && std::all_of(first.begin(), first.end(), [](char c) { return std::isdigit(uchar(c)); });
        isNumber = isNumber
            && std::all_of(parts.begin(), parts.end(), [&](const QByteArray& part) { return part == first; });
        if (!isNumber) {
            fail(Failure::unreadableHead);
            return;
        }
        m_remaining = first.toLongLong();
        if (m_remaining > m_limit) {
            fail(Failure::tooLarge);
            return;
        }
        m_step = Step::length;
        if (m_remaining == 0)
            m_state = State::done;
        return;
    }
    // Only takeEnd() can finish this body.
    m_step = Step::untilEnd;
}

void HttpResponseReader::readChunkSize()
{
    const std::optional<QByteArray> line = takeLine(chunkSizeLineLimit, Failure::brokenChunks);
    if (!line)
        return;
    qsizetype at = 0;
    qint64 size = 0;
    qsizetype significant = 0;
    for (; at < line->size(); ++at) {
        const std::optional<int> digit = hexadecimalDigit((*line)[at]);
        if (!digit)
            break;
        // Leading zeros don't count: "001A" has two significant digits and gives 1 * 16 + 10 = 26.
        // Fifteen such digits stay below 2^60, so the multiplication below can't overflow.
        if (size > 0 || *digit > 0)
            ++significant;
        if (significant > chunkSizeDigitLimit) {
            fail(Failure::brokenChunks);
            return;
        }
        size = size * 16 + *digit;
    }
    // At least one digit, then at most blanks and chunk extensions.
    qsizetype rest = at;
    while (rest < line->size() && isBlank((*line)[rest]))
        ++rest;
    // "1A;name=x" and "1A " pass; "1A x" and a line without a digit fail.
    if (at == 0 || (rest < line->size() && (*line)[rest] != ';')) {
        fail(Failure::brokenChunks);
        return;
    }
    // Subtracting from the limit, instead of adding the announced size to the body's, keeps the
    // comparison free of overflow.
    if (size > m_limit - m_body.size()) {
        fail(Failure::tooLarge);
        return;
    }
    m_remaining = size;
    // A chunk of size zero is the last one and carries no data, only trailer lines after it.
    m_step = size == 0 ? Step::trailers : Step::chunkData;
}

void HttpResponseReader::readChunkEnd()
{
    if (m_pending.startsWith("\r\n") || m_pending.startsWith('\n')) {
        m_pending.remove(0, m_pending.startsWith('\n') ? 1 : 2);
        m_step = Step::chunkSize;
        return;
    }
    // Nothing yet, or a carriage return whose line feed is still to come.
    if (!m_pending.isEmpty() && m_pending != "\r")
        fail(Failure::brokenChunks);
}

// Trailer fields are read and dropped; only the empty line that ends them matters, since without
// it the body isn't whole.
void HttpResponseReader::readTrailers()
{
    const qsizetype before = m_pending.size();
    const std::optional<QByteArray> line = takeLine(headLimit - m_headSize, Failure::brokenChunks);
    if (!line)
        return;
    m_headSize += before - m_pending.size();
    if (line->isEmpty())
        m_state = State::done;
}

void HttpResponseReader::takeBodyBytes(qint64 count)
{
    // For a body that runs to the connection's end this is the only size check, as nothing was
    // announced to compare beforehand.
    if (m_body.size() + count > m_limit) {
        fail(Failure::tooLarge);
        return;
    }
    m_body.append(m_pending.constData(), count);
    m_pending.remove(0, count);
    if (m_step == Step::untilEnd)
        return;
    m_remaining -= count;
    if (m_remaining > 0)
        return;
    if (m_step == Step::length)
        m_state = State::done;
    else
        m_step = Step::chunkEnd;
}

} // namespace tavrin
