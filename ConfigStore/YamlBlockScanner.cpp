#include "ConfigStore/YamlBlockScanner.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace tavrin {

namespace {

constexpr uint64_t highBits = 0x8080808080808080ULL;
constexpr uint64_t eachByte = 0x0101010101010101ULL;

// Whether each of the eight bytes is a printable ASCII character, 0x20 to
// 0x7E. With no top bit set, a byte below n leaves its top bit set in
// word - n * eachByte and clear in word.
bool onlyPrintableAscii(uint64_t word)
{
    const uint64_t below20 = (word - 0x20 * eachByte) & ~word;
    const uint64_t delete7F = ((word ^ (0x7F * eachByte)) - eachByte) & ~(word ^ (0x7F * eachByte));
    return ((word | below20 | delete7F) & highBits) == 0;
}

// A text the scanner reads is printable UTF-8 whose only line break is a
// line feed, alone or after a carriage return: no tab, no byte-order mark
// (libyaml skips one at the start of any line) and none of the other
// characters libyaml takes for a line break (NEL, U+2028, U+2029).
// Returns whether the text is ASCII alone, or none for another text.
std::optional<bool> readableText(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    bool asciiOnly = true;
    for (size_t at = 0; at < size;) {
        if (at + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, bytes + at, sizeof word);
            if (onlyPrintableAscii(word)) {
                at += 8;
                continue;
            }
        }
        const unsigned char byte = bytes[at];
        if ((byte >= 0x20 && byte < 0x7F) || byte == '\n') {
            ++at;
            continue;
        }
        if (byte == '\r') {
            if (at + 1 == size || bytes[at + 1] != '\n')
                return std::nullopt;
            at += 2;
            continue;
        }
        if (byte < 0xC2 || byte > 0xF4)
            return std::nullopt; // a control, a tab, DEL, a stray or overlong lead byte
        const size_t length = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        if (at + length > size)
            return std::nullopt;
        char32_t codePoint = byte & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            const unsigned char next = bytes[at + i];
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const bool shortest = length == 2 || (length == 3 && codePoint >= 0x800) || (length == 4 && codePoint >= 0x10000);
        const bool printable = (codePoint >= 0xA0 && codePoint <= 0xD7FF && codePoint != 0x2028 && codePoint != 0x2029)
            || (codePoint >= 0xE000 && codePoint <= 0xFFFD && codePoint != 0xFEFF)
            || (codePoint >= 0x10000 && codePoint <= 0x10FFFF);
        if (!shortest || !printable)
            return std::nullopt;
        asciiOnly = false;
        at += length;
    }
    return asciiOnly;
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// libyaml's scanner and parser for the block subset, step by step as
// libyaml takes them, so that the tokens and events come out in the same
// order with the same marks: the scanner keeps the stack of block
// indentations and whether a simple key may start, and the parser the
// stack of states. Where libyaml would take a road the subset leaves out,
// or report an error, a step returns false and the whole text is left to
// libyaml.
class YamlBlockScan {
public:
    YamlBlockScan(YamlBlockScanner& out, bool asciiOnly)
        : m_out(out)
        , m_text(out.m_utf8.data())
        , m_size(out.m_utf8.size())
        , m_asciiOnly(asciiOnly)
    {}

    bool run();

private:
    using Mark = YamlBlockScanner::Mark;

    enum class TokenType : uint8_t {
        streamEnd,
        documentStart,
        blockSequenceStart,
        blockMappingStart,
        blockEnd,
        blockEntry,
        key,
        value,
        scalar,
        flowSequenceStart,
        flowSequenceEnd,
        flowEntry
    };
    struct Token {
        TokenType type = TokenType::streamEnd;
        yaml_scalar_style_t style = YAML_PLAIN_SCALAR_STYLE;
        bool ownText = false;
        uint32_t valueOffset = 0;
        uint32_t valueLength = 0;
        Mark start;
        Mark end;
    };
    enum class State : uint8_t {
        firstDocumentStart,
        documentStart,
        documentContent,
        documentEnd,
        blockNode,
        sequenceFirstEntry,
        sequenceEntry,
        indentlessSequenceEntry,
        mappingFirstKey,
        mappingKey,
        mappingValue,
        flowSequenceFirstEntry,
        flowSequenceEntry,
        end
    };

    // Block collections nested deeper than any config file nests them are
    // left to libyaml (the composer refuses the deepest of them).
    static constexpr size_t maxIndents = 100;
    // libyaml forgets a simple key whose ":" stands more than 1024
    // characters after its start; a key that long is left to it.
    static constexpr size_t longestKey = 1000;

    // The scanner.
    bool fetchNextToken();
    void scanToNextToken();
    bool fetchStreamEnd();
    bool fetchDocumentStart();
    bool fetchBlockEntry();
    bool fetchBlockScalar();
    bool fetchFlowOrPlainScalar();
    bool fetchFlowSequence();
    void scanFlowPlain(Token& token);
    bool scanSingleQuoted(Token& token);
    bool scanDoubleQuoted(Token& token);
    void scanPlain(Token& token);
    void endPlain(Token& token, size_t end);
    bool plainScalarContinues(size_t lineBreak) const;
    bool scanBlockScalar(Token& token);
    void scanBlockScalarBreaks(int& indent, size_t& breaks, Mark& end);
    void unrollIndent(int column, const Mark& at);
    bool rollIndent(int column, TokenType type, const Mark& at);

    bool isBreak(size_t at) const { return at < m_size && (m_text[at] == '\n' || m_text[at] == '\r'); }
    bool isBlankOrEnd(size_t at) const { return at >= m_size || m_text[at] == ' ' || isBreak(at); }
    uint32_t columnAt(size_t at) const;
    Mark markAt(size_t at) const;
    static Mark after(Mark mark, uint32_t characters);
    void nextLine();
    Token& pushToken(TokenType type, const Mark& start, const Mark& end);

    // The parser.
    const Token* peekToken();
    void skipToken() { ++m_tokenHead; }
    bool parseStep();
    bool parseNode(bool indentlessSequence);
    bool parseEntryOrEnd(TokenType indicator, yaml_event_type_t endEvent, State next, bool indentlessSequence,
                         std::initializer_list<TokenType> endings);
    bool parseIndentlessSequenceEntry();
    bool parseMappingValue();
    bool parseFlowSequenceEntry(bool first);
    bool nodeAfterIndicator(State next, bool indentlessSequence, std::initializer_list<TokenType> endings);
    bool closeCollection(yaml_event_type_t type, const Token& token);
    void emit(yaml_event_type_t type, const Mark& start, const Mark& end, bool implicit = false, bool flow = false);
    void emitScalar(const Token& token);
    void emitEmptyScalar(const Mark& at);
    State popState();

    YamlBlockScanner& m_out;
    const char* m_text;
    size_t m_size;
    bool m_asciiOnly;

    size_t m_at = 0;              // the byte the scanner stands on
    uint32_t m_line = 0;          // its line, 0-based
    size_t m_lineStart = 0;       // the byte that begins the line
    uint32_t m_lineStartIndex = 0; // the characters before the line
    mutable size_t m_countedTo = 0;    // where columnAt last counted to on the line
    mutable uint32_t m_countedColumns = 0;
    int m_indent = -1;
    std::vector<int> m_indents;
    bool m_simpleKeyAllowed = true;
    bool m_fetchedAny = false;
    std::vector<Token> m_tokens;
    size_t m_tokenHead = 0;

    State m_state = State::firstDocumentStart;
    std::vector<State> m_states;
};

// ---- Places ----------------------------------------------------------------

// Columns count characters: outside ASCII, the bytes that begin one. The
// scanner asks mostly for places further along the line, so the count goes
// on from the last place asked for.
uint32_t YamlBlockScan::columnAt(size_t at) const
{
    if (m_asciiOnly)
        return uint32_t(at - m_lineStart);
    if (at < m_countedTo) {
        m_countedTo = m_lineStart;
        m_countedColumns = 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_text);
    uint32_t columns = m_countedColumns;
    size_t i = m_countedTo;
    for (; i + 8 <= at; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        // A continuation byte has its top bit set and the next one clear;
        // the multiplication adds up the eight flags in the top byte.
        const uint64_t continuations = (word & ~(word << 1) & highBits) >> 7;
        columns += 8 - uint32_t((continuations * eachByte) >> 56);
    }
    for (; i < at; ++i)
        columns += (bytes[i] & 0xC0) != 0x80;
    m_countedTo = at;
    m_countedColumns = columns;
    return columns;
}

YamlBlockScan::Mark YamlBlockScan::markAt(size_t at) const
{
    const uint32_t column = columnAt(at);
    return {m_lineStartIndex + column, m_line, column};
}

YamlBlockScan::Mark YamlBlockScan::after(Mark mark, uint32_t characters)
{
    mark.index += characters;
    mark.column += characters;
    return mark;
}

// Steps over the line break the scanner stands on.
void YamlBlockScan::nextLine()
{
    const size_t width = m_text[m_at] == '\r' ? 2 : 1;
    m_lineStartIndex += columnAt(m_at) + uint32_t(width);
    m_at += width;
    m_lineStart = m_at;
    m_countedTo = m_at;
    m_countedColumns = 0;
    ++m_line;
}

YamlBlockScan::Token& YamlBlockScan::pushToken(TokenType type, const Mark& start, const Mark& end)
{
    Token& token = m_tokens.emplace_back();
    token.type = type;
    token.start = start;
    token.end = end;
    return token;
}

// ---- Scanner ---------------------------------------------------------------

bool YamlBlockScan::fetchNextToken()
{
    scanToNextToken();
    const Mark here = markAt(m_at);
    unrollIndent(int(here.column), here);
    if (m_at == m_size)
        return fetchStreamEnd();
    const bool first = !m_fetchedAny;
    m_fetchedAny = true;
    const char c = m_text[m_at];
    const auto startsWith = [&](const char* word) {
        return m_size - m_at >= 3 && std::memcmp(m_text + m_at, word, 3) == 0 && isBlankOrEnd(m_at + 3);
    };
    if (here.column == 0) {
        if (c == '%' || startsWith("..."))
            return false;
        if (startsWith("---"))
            return first && fetchDocumentStart();
    }
    switch (c) {
    case '-':
        if (isBlankOrEnd(m_at + 1))
            return fetchBlockEntry();
        return fetchFlowOrPlainScalar();
    case '|':
    case '>': return fetchBlockScalar();
    case '\'':
    case '"': return fetchFlowOrPlainScalar();
    case '?':
    case ':':
        if (isBlankOrEnd(m_at + 1))
            return false; // a complex key or value
        return fetchFlowOrPlainScalar();
    case '[': return fetchFlowSequence();
    case ',':
    case ']':
    case '{':
    case '}':
    case '#':
    case '&':
    case '*':
    case '!':
    case '%':
    case '@':
    case '`': return false;
    default: return fetchFlowOrPlainScalar();
    }
}

// Skips spaces, comments and line breaks. A comment here always follows a
// space or begins its line: the scalars that could stand right before a
// "#" leave such a text to libyaml.
void YamlBlockScan::scanToNextToken()
{
    while (true) {
        while (m_at < m_size && m_text[m_at] == ' ')
            ++m_at;
        if (m_at < m_size && m_text[m_at] == '#') {
            while (m_at < m_size && !isBreak(m_at))
                ++m_at;
        }
        if (!isBreak(m_at))
            return;
        nextLine();
        m_simpleKeyAllowed = true;
    }
}

// The end of the text counts as the start of a line after it.
bool YamlBlockScan::fetchStreamEnd()
{
    Mark end = markAt(m_at);
    if (end.column != 0) {
        end.column = 0;
        ++end.line;
    }
    unrollIndent(-1, end);
    m_simpleKeyAllowed = false;
    pushToken(TokenType::streamEnd, end, end);
    return true;
}

// Only a "---" that begins the text, with nothing but a comment after it
// on its line.
bool YamlBlockScan::fetchDocumentStart()
{
    const Mark start = markAt(m_at);
    m_at += 3;
    m_simpleKeyAllowed = false;
    pushToken(TokenType::documentStart, start, after(start, 3));
    size_t at = m_at;
    while (at < m_size && m_text[at] == ' ')
        ++at;
    return at == m_size || isBreak(at) || m_text[at] == '#';
}

bool YamlBlockScan::fetchBlockEntry()
{
    if (!m_simpleKeyAllowed)
        return false;
    const Mark start = markAt(m_at);
    if (!rollIndent(int(start.column), TokenType::blockSequenceStart, start))
        return false;
    m_simpleKeyAllowed = true;
    ++m_at;
    pushToken(TokenType::blockEntry, start, after(start, 1));
    return true;
}

void YamlBlockScan::unrollIndent(int column, const Mark& at)
{
    while (m_indent > column) {
        pushToken(TokenType::blockEnd, at, at);
        m_indent = m_indents.back();
        m_indents.pop_back();
    }
}

bool YamlBlockScan::rollIndent(int column, TokenType type, const Mark& at)
{
    if (m_indent >= column)
        return true;
    if (m_indents.size() == maxIndents)
        return false;
    m_indents.push_back(m_indent);
    m_indent = column;
    pushToken(type, at, at);
    return true;
}

// A plain or quoted scalar on one line, and when a ":" follows it on that
// line, the key of a block mapping: libyaml then places the mapping's
// start (when the key opens one) and a key token before the scalar.
bool YamlBlockScan::fetchFlowOrPlainScalar()
{
    const size_t startByte = m_at;
    const Mark start = markAt(m_at);
    const bool keyAllowed = m_simpleKeyAllowed;
    const bool keyRequired = keyAllowed && m_indent == int(start.column);
    Token scalar;
    scalar.type = TokenType::scalar;
    scalar.start = start;
    const char quote = m_text[m_at];
    if (quote == '\'') {
        if (!scanSingleQuoted(scalar))
            return false;
    } else if (quote == '"') {
        if (!scanDoubleQuoted(scalar))
            return false;
    } else {
        scanPlain(scalar);
    }
    m_simpleKeyAllowed = false;

    size_t at = m_at;
    while (at < m_size && m_text[at] == ' ')
        ++at;
    if (at < m_size && m_text[at] == ':' && isBlankOrEnd(at + 1)) {
        if (!keyAllowed || at - startByte >= longestKey)
            return false;
        if (!rollIndent(int(start.column), TokenType::blockMappingStart, start))
            return false;
        pushToken(TokenType::key, start, start);
        m_tokens.push_back(scalar);
        const Mark colon = markAt(at);
        pushToken(TokenType::value, colon, after(colon, 1));
        m_at = at + 1;
        return true;
    }
    if (keyRequired)
        return false; // libyaml: could not find expected ':'
    const bool comment = at < m_size && m_text[at] == '#' && at > m_at;
    if (!comment && !(at == m_size || isBreak(at)))
        return false;
    if (!comment && scalar.style == YAML_PLAIN_SCALAR_STYLE && plainScalarContinues(at))
        return false;
    m_tokens.push_back(scalar);
    return true;
}

// A flow sequence of scalars that ends on its line, such as an item's
// list of triggers. Nested collections, keys and comments inside it are
// left to libyaml.
bool YamlBlockScan::fetchFlowSequence()
{
    const Mark start = markAt(m_at);
    const bool keyRequired = m_simpleKeyAllowed && m_indent == int(start.column);
    pushToken(TokenType::flowSequenceStart, start, after(start, 1));
    ++m_at;
    while (true) {
        while (m_at < m_size && m_text[m_at] == ' ')
            ++m_at;
        if (m_at >= m_size || isBreak(m_at))
            return false;
        const char c = m_text[m_at];
        if (c == ']' || c == ',') {
            const Mark at = markAt(m_at);
            pushToken(c == ']' ? TokenType::flowSequenceEnd : TokenType::flowEntry, at, after(at, 1));
            ++m_at;
            if (c == ']')
                break;
            continue;
        }
        Token scalar;
        scalar.type = TokenType::scalar;
        scalar.start = markAt(m_at);
        if (c == '\'') {
            if (!scanSingleQuoted(scalar))
                return false;
        } else if (c == '"') {
            if (!scanDoubleQuoted(scalar))
                return false;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) {
            scanFlowPlain(scalar);
        } else {
            return false;
        }
        m_tokens.push_back(scalar);
    }
    m_simpleKeyAllowed = false;
    size_t at = m_at;
    while (at < m_size && m_text[at] == ' ')
        ++at;
    if (keyRequired || (at < m_size && m_text[at] == ':'))
        return false; // a key, which the sequence would be, or no key where one is needed
    const bool comment = at < m_size && m_text[at] == '#' && at > m_at;
    return comment || at == m_size || isBreak(at);
}

// A plain scalar's token, from where the scan stands to `end`, which the
// scan then stands at.
void YamlBlockScan::endPlain(Token& token, size_t end)
{
    token.style = YAML_PLAIN_SCALAR_STYLE;
    token.valueOffset = uint32_t(m_at);
    token.valueLength = uint32_t(end - m_at);
    m_at = end;
    token.end = markAt(m_at);
}

// A plain scalar in a flow sequence, of letters, digits, a few marks and
// the spaces between them: what ends it elsewhere (a colon, a hash, a
// bracket) is left to libyaml.
void YamlBlockScan::scanFlowPlain(Token& token)
{
    const auto isPlain = [&](size_t at) {
        const auto c = static_cast<unsigned char>(m_text[at]);
        return std::isalnum(c) || c >= 0x80 || c == '_' || c == '-' || c == '.' || c == '/' || c == '+';
    };
    size_t at = m_at;
    size_t end = m_at;
    while (true) {
        while (at < m_size && isPlain(at))
            end = ++at;
        while (at < m_size && m_text[at] == ' ')
            ++at;
        if (at == end || at >= m_size || !isPlain(at))
            break;
    }
    endPlain(token, end);
}

bool YamlBlockScan::scanSingleQuoted(Token& token)
{
    size_t at = m_at + 1;
    bool escapes = false;
    while (true) {
        if (at >= m_size || isBreak(at))
            return false; // it goes on over a line: libyaml folds it
        if (m_text[at] == '\'') {
            if (at + 1 < m_size && m_text[at + 1] == '\'') {
                escapes = true;
                at += 2;
                continue;
            }
            break;
        }
        ++at;
    }
    token.style = YAML_SINGLE_QUOTED_SCALAR_STYLE;
    if (!escapes) {
        token.valueOffset = uint32_t(m_at + 1);
        token.valueLength = uint32_t(at - m_at - 1);
    } else {
        std::string& texts = m_out.m_texts;
        token.ownText = true;
        token.valueOffset = uint32_t(texts.size());
        for (size_t i = m_at + 1; i < at; ++i) {
            texts += m_text[i];
            if (m_text[i] == '\'')
                ++i;
        }
        token.valueLength = uint32_t(texts.size() - token.valueOffset);
    }
    m_at = at + 1;
    token.end = markAt(m_at);
    return true;
}

bool YamlBlockScan::scanDoubleQuoted(Token& token)
{
    std::string& texts = m_out.m_texts;
    const size_t textsStart = texts.size();
    bool escapes = false;
    size_t at = m_at + 1;
    size_t run = at; // the first byte not yet copied
    while (true) {
        if (at >= m_size || isBreak(at))
            return false; // it goes on over a line: libyaml folds it
        const char c = m_text[at];
        if (c == '"')
            break;
        if (c != '\\') {
            ++at;
            continue;
        }
        escapes = true;
        texts.append(m_text + run, at - run);
        if (at + 1 >= m_size)
            return false;
        const char escaped = m_text[at + 1];
        at += 2;
        size_t hexDigits = 0;
        switch (escaped) {
        case '0': texts += '\0'; break;
        case 'a': texts += '\a'; break;
        case 'b': texts += '\b'; break;
        case 't': texts += '\t'; break;
        case 'n': texts += '\n'; break;
        case 'v': texts += '\v'; break;
        case 'f': texts += '\f'; break;
        case 'r': texts += '\r'; break;
        case 'e': texts += '\x1B'; break;
        case ' ': texts += ' '; break;
        case '"': texts += '"'; break;
        case '/': texts += '/'; break;
        case '\\': texts += '\\'; break;
        case 'N': texts += "\xC2\x85"; break;
        case '_': texts += "\xC2\xA0"; break;
        case 'L': texts += "\xE2\x80\xA8"; break;
        case 'P': texts += "\xE2\x80\xA9"; break;
        case 'x': hexDigits = 2; break;
        case 'u': hexDigits = 4; break;
        case 'U': hexDigits = 8; break;
        default: return false; // an escaped line break, or one libyaml refuses
        }
        if (hexDigits > 0) {
            char32_t codePoint = 0;
            for (size_t i = 0; i < hexDigits; ++i) {
                const int digit = at + i < m_size ? hexValue(m_text[at + i]) : -1;
                if (digit < 0)
                    return false;
                codePoint = (codePoint << 4) | char32_t(digit);
            }
            if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
                return false;
            appendUtf8(texts, codePoint);
            at += hexDigits;
        }
        run = at;
    }
    token.style = YAML_DOUBLE_QUOTED_SCALAR_STYLE;
    if (!escapes) {
        token.valueOffset = uint32_t(m_at + 1);
        token.valueLength = uint32_t(at - m_at - 1);
    } else {
        texts.append(m_text + run, at - run);
        token.ownText = true;
        token.valueOffset = uint32_t(textsStart);
        token.valueLength = uint32_t(texts.size() - textsStart);
    }
    m_at = at + 1;
    token.end = markAt(m_at);
    return true;
}

// A plain scalar's line: it ends before a ": ", before a " #" and at the
// end of the line, its spaces at the end left out.
void YamlBlockScan::scanPlain(Token& token)
{
    size_t at = m_at;
    size_t end = m_at;
    bool atValueIndicator = false;
    while (!atValueIndicator) {
        while (at < m_size && m_text[at] != ' ' && !isBreak(at)) {
            atValueIndicator = m_text[at] == ':' && isBlankOrEnd(at + 1);
            if (atValueIndicator)
                break;
            ++at;
            end = at;
        }
        while (!atValueIndicator && at < m_size && m_text[at] == ' ')
            ++at;
        if (at >= m_size || isBreak(at) || m_text[at] == '#')
            break;
    }
    endPlain(token, end);
}

// Whether the plain scalar whose line ends at this line break goes on in
// the lines below: libyaml joins the next line that holds more than
// spaces when it is indented past the enclosing block and is no comment.
bool YamlBlockScan::plainScalarContinues(size_t lineBreak) const
{
    size_t at = lineBreak;
    while (at < m_size) {
        at += m_text[at] == '\r' ? 2 : 1;
        const size_t lineStart = at;
        while (at < m_size && m_text[at] == ' ')
            ++at;
        if (at >= m_size)
            return false;
        if (isBreak(at))
            continue;
        // A "---" or "..." at the start of a line would end it too; such a
        // text is left to libyaml all the same.
        return int(at - lineStart) > m_indent && m_text[at] != '#';
    }
    return false;
}

bool YamlBlockScan::fetchBlockScalar()
{
    m_simpleKeyAllowed = true;
    Token token;
    token.type = TokenType::scalar;
    if (!scanBlockScalar(token))
        return false;
    m_tokens.push_back(token);
    return true;
}

// libyaml's reading of a literal or folded block scalar, line by line:
// where the scalar ends, which line breaks its value keeps, how folding
// joins its lines, and its end mark (the start of the line after the last
// line break it takes).
bool YamlBlockScan::scanBlockScalar(Token& token)
{
    token.start = markAt(m_at);
    const bool literal = m_text[m_at] == '|';
    ++m_at;
    int chomping = 0;
    if (m_at < m_size && (m_text[m_at] == '+' || m_text[m_at] == '-')) {
        chomping = m_text[m_at] == '+' ? 1 : -1;
        ++m_at;
    }
    if (m_at < m_size && m_text[m_at] >= '0' && m_text[m_at] <= '9')
        return false; // an explicit indentation
    while (m_at < m_size && m_text[m_at] == ' ')
        ++m_at;
    if (m_at < m_size && m_text[m_at] == '#') {
        while (m_at < m_size && !isBreak(m_at))
            ++m_at;
    }
    if (m_at < m_size && !isBreak(m_at))
        return false;
    if (isBreak(m_at))
        nextLine();

    std::string& texts = m_out.m_texts;
    const size_t textsStart = texts.size();
    Mark end = markAt(m_at);
    int indent = 0;
    size_t trailingBreaks = 0;
    bool leadingBreak = false;
    bool leadingBlank = false;
    scanBlockScalarBreaks(indent, trailingBreaks, end);
    while (int(columnAt(m_at)) == indent && m_at < m_size) {
        const bool trailingBlank = m_text[m_at] == ' ';
        if (!literal && leadingBreak && !leadingBlank && !trailingBlank) {
            if (trailingBreaks == 0)
                texts += ' ';
        } else if (leadingBreak) {
            texts += '\n';
        }
        leadingBreak = false;
        texts.append(trailingBreaks, '\n');
        trailingBreaks = 0;
        leadingBlank = trailingBlank;
        const size_t lineStart = m_at;
        while (m_at < m_size && !isBreak(m_at))
            ++m_at;
        texts.append(m_text + lineStart, m_at - lineStart);
        if (isBreak(m_at)) {
            leadingBreak = true;
            nextLine();
        }
        scanBlockScalarBreaks(indent, trailingBreaks, end);
    }
    if (chomping != -1 && leadingBreak)
        texts += '\n';
    if (chomping == 1)
        texts.append(trailingBreaks, '\n');

    token.style = literal ? YAML_LITERAL_SCALAR_STYLE : YAML_FOLDED_SCALAR_STYLE;
    token.ownText = true;
    token.valueOffset = uint32_t(textsStart);
    token.valueLength = uint32_t(texts.size() - textsStart);
    token.end = end;
    return true;
}

// Steps over a block scalar's indentation and its empty lines, counting
// their line breaks; the first time, it also works out the indentation
// from the most indented of the leading lines.
void YamlBlockScan::scanBlockScalarBreaks(int& indent, size_t& breaks, Mark& end)
{
    int maxIndent = 0;
    end = markAt(m_at);
    while (true) {
        while ((indent == 0 || int(columnAt(m_at)) < indent) && m_at < m_size && m_text[m_at] == ' ')
            ++m_at;
        maxIndent = std::max(maxIndent, int(columnAt(m_at)));
        if (!isBreak(m_at))
            break;
        ++breaks;
        nextLine();
        end = markAt(m_at);
    }
    if (indent == 0)
        indent = std::max({maxIndent, m_indent + 1, 1});
}

// ---- Parser ----------------------------------------------------------------

const YamlBlockScan::Token* YamlBlockScan::peekToken()
{
    if (m_tokenHead == m_tokens.size()) {
        m_tokens.clear();
        m_tokenHead = 0;
        if (!fetchNextToken())
            return nullptr;
    }
    return &m_tokens[m_tokenHead];
}

YamlBlockScan::State YamlBlockScan::popState()
{
    const State state = m_states.back();
    m_states.pop_back();
    return state;
}

void YamlBlockScan::emit(yaml_event_type_t type, const Mark& start, const Mark& end, bool implicit, bool flow)
{
    YamlBlockScanner::Event& event = m_out.m_events.emplace_back();
    event.type = type;
    event.implicit = implicit;
    event.flow = flow;
    event.start = start;
    event.end = end;
}

void YamlBlockScan::emitScalar(const Token& token)
{
    YamlBlockScanner::Event& event = m_out.m_events.emplace_back();
    event.type = YAML_SCALAR_EVENT;
    event.style = token.style;
    event.ownText = token.ownText;
    event.valueOffset = token.valueOffset;
    event.valueLength = token.valueLength;
    event.start = token.start;
    event.end = token.end;
}

void YamlBlockScan::emitEmptyScalar(const Mark& at)
{
    Token empty;
    empty.ownText = true;
    empty.start = at;
    empty.end = at;
    emitScalar(empty);
}

bool YamlBlockScan::run()
{
    m_tokens.reserve(16);
    m_out.m_events.reserve(m_size / 10 + 8);
    emit(YAML_STREAM_START_EVENT, {}, {});
    while (m_state != State::end) {
        if (!parseStep())
            return false;
    }
    return true;
}

bool YamlBlockScan::parseStep()
{
    switch (m_state) {
    case State::firstDocumentStart:
    case State::documentStart: {
        const Token* token = peekToken();
        if (!token)
            return false;
        if (token->type == TokenType::streamEnd) {
            emit(YAML_STREAM_END_EVENT, token->start, token->end);
            skipToken();
            m_state = State::end;
            return true;
        }
        if (m_state == State::documentStart)
            return false; // more than the one document
        m_states.push_back(State::documentEnd);
        if (token->type == TokenType::documentStart) {
            emit(YAML_DOCUMENT_START_EVENT, token->start, token->end, false);
            skipToken();
            m_state = State::documentContent;
        } else {
            emit(YAML_DOCUMENT_START_EVENT, token->start, token->start, true);
            m_state = State::blockNode;
        }
        return true;
    }
    case State::documentContent: {
        const Token* token = peekToken();
        if (!token)
            return false;
        if (token->type == TokenType::streamEnd) {
            emitEmptyScalar(token->start);
            m_state = popState();
            return true;
        }
        return parseNode(false);
    }
    case State::documentEnd: {
        const Token* token = peekToken();
        if (!token)
            return false;
        emit(YAML_DOCUMENT_END_EVENT, token->start, token->start, true);
        m_state = State::documentStart;
        return true;
    }
    case State::blockNode: return parseNode(false);
    case State::sequenceFirstEntry: skipToken(); [[fallthrough]];
    case State::sequenceEntry:
        return parseEntryOrEnd(TokenType::blockEntry, YAML_SEQUENCE_END_EVENT, State::sequenceEntry, false,
                               {TokenType::blockEntry, TokenType::blockEnd});
    case State::indentlessSequenceEntry: return parseIndentlessSequenceEntry();
    case State::mappingFirstKey: skipToken(); [[fallthrough]];
    case State::mappingKey:
        return parseEntryOrEnd(TokenType::key, YAML_MAPPING_END_EVENT, State::mappingValue, true,
                               {TokenType::key, TokenType::value, TokenType::blockEnd});
    case State::mappingValue: return parseMappingValue();
    case State::flowSequenceFirstEntry: skipToken(); return parseFlowSequenceEntry(true);
    case State::flowSequenceEntry: return parseFlowSequenceEntry(false);
    case State::end: break;
    }
    return false;
}

bool YamlBlockScan::parseNode(bool indentlessSequence)
{
    const Token* token = peekToken();
    if (!token)
        return false;
    switch (token->type) {
    case TokenType::scalar:
        m_state = popState();
        emitScalar(*token);
        skipToken();
        return true;
    case TokenType::blockSequenceStart:
        m_state = State::sequenceFirstEntry;
        emit(YAML_SEQUENCE_START_EVENT, token->start, token->end);
        return true;
    case TokenType::blockMappingStart:
        m_state = State::mappingFirstKey;
        emit(YAML_MAPPING_START_EVENT, token->start, token->end);
        return true;
    case TokenType::flowSequenceStart:
        m_state = State::flowSequenceFirstEntry;
        emit(YAML_SEQUENCE_START_EVENT, token->start, token->end, false, true);
        return true;
    case TokenType::blockEntry:
        if (!indentlessSequence)
            return false;
        m_state = State::indentlessSequenceEntry;
        emit(YAML_SEQUENCE_START_EVENT, token->start, token->end);
        return true;
    default: return false; // no node where one is expected
    }
}

// The node after an indicator (an entry's "-", a key's or a value's ":")
// that the parser stands on, or an empty scalar right after the indicator
// when the next token is one of those that end the node.
bool YamlBlockScan::nodeAfterIndicator(State next, bool indentlessSequence, std::initializer_list<TokenType> endings)
{
    const Mark indicatorEnd = m_tokens[m_tokenHead].end;
    skipToken();
    const Token* token = peekToken();
    if (!token)
        return false;
    if (std::find(endings.begin(), endings.end(), token->type) == endings.end()) {
        m_states.push_back(next);
        return parseNode(indentlessSequence);
    }
    m_state = next;
    emitEmptyScalar(indicatorEnd);
    return true;
}

bool YamlBlockScan::closeCollection(yaml_event_type_t type, const Token& token)
{
    m_state = popState();
    emit(type, token.start, token.end);
    skipToken();
    return true;
}

// A block sequence's next entry or a block mapping's next key, or the
// collection's end.
bool YamlBlockScan::parseEntryOrEnd(TokenType indicator, yaml_event_type_t endEvent, State next, bool indentlessSequence,
                                    std::initializer_list<TokenType> endings)
{
    const Token* token = peekToken();
    if (!token)
        return false;
    if (token->type == TokenType::blockEnd)
        return closeCollection(endEvent, *token);
    if (token->type != indicator)
        return false;
    return nodeAfterIndicator(next, indentlessSequence, endings);
}

// A sequence at its mapping's own indentation ends at the first token
// that is no entry of it, where that token begins.
bool YamlBlockScan::parseIndentlessSequenceEntry()
{
    const Token* token = peekToken();
    if (!token)
        return false;
    if (token->type != TokenType::blockEntry) {
        m_state = popState();
        emit(YAML_SEQUENCE_END_EVENT, token->start, token->start);
        return true;
    }
    return nodeAfterIndicator(State::indentlessSequenceEntry, false,
                              {TokenType::blockEntry, TokenType::key, TokenType::value, TokenType::blockEnd});
}

// A key without a value gets an empty one where the next token begins.
bool YamlBlockScan::parseMappingValue()
{
    const Token* token = peekToken();
    if (!token)
        return false;
    if (token->type != TokenType::value) {
        m_state = State::mappingKey;
        emitEmptyScalar(token->start);
        return true;
    }
    return nodeAfterIndicator(State::mappingKey, true, {TokenType::key, TokenType::value, TokenType::blockEnd});
}

bool YamlBlockScan::parseFlowSequenceEntry(bool first)
{
    const Token* token = peekToken();
    if (!token)
        return false;
    if (token->type != TokenType::flowSequenceEnd) {
        if (!first) {
            if (token->type != TokenType::flowEntry)
                return false;
            skipToken();
            token = peekToken();
            if (!token)
                return false;
        }
        if (token->type != TokenType::flowSequenceEnd) {
            m_states.push_back(State::flowSequenceEntry);
            return parseNode(false);
        }
    }
    return closeCollection(YAML_SEQUENCE_END_EVENT, *token);
}

// ---- Events ----------------------------------------------------------------

std::optional<YamlBlockScanner> YamlBlockScanner::scan(std::string_view utf8)
{
    if (utf8.size() >= size_t(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    const std::optional<bool> asciiOnly = readableText(utf8);
    if (!asciiOnly)
        return std::nullopt;
    YamlBlockScanner scanner(utf8);
    if (!YamlBlockScan(scanner, *asciiOnly).run())
        return std::nullopt;
    return scanner;
}

yaml_event_t YamlBlockScanner::event(size_t index) const
{
    const Event& event = m_events[index];
    yaml_event_t out;
    std::memset(&out, 0, sizeof out);
    out.type = event.type;
    out.start_mark = {event.start.index, event.start.line, event.start.column};
    out.end_mark = {event.end.index, event.end.line, event.end.column};
    switch (event.type) {
    case YAML_STREAM_START_EVENT: out.data.stream_start.encoding = YAML_UTF8_ENCODING; break;
    case YAML_DOCUMENT_START_EVENT: out.data.document_start.implicit = event.implicit; break;
    case YAML_DOCUMENT_END_EVENT: out.data.document_end.implicit = event.implicit; break;
    case YAML_SCALAR_EVENT: {
        const char* base = event.ownText ? m_texts.data() : m_utf8.data();
        out.data.scalar.value = reinterpret_cast<yaml_char_t*>(const_cast<char*>(base + event.valueOffset));
        out.data.scalar.length = event.valueLength;
        out.data.scalar.style = event.style;
        out.data.scalar.plain_implicit = event.style == YAML_PLAIN_SCALAR_STYLE;
        out.data.scalar.quoted_implicit = event.style != YAML_PLAIN_SCALAR_STYLE;
        break;
    }
    case YAML_SEQUENCE_START_EVENT:
        out.data.sequence_start.implicit = 1;
        out.data.sequence_start.style = event.flow ? YAML_FLOW_SEQUENCE_STYLE : YAML_BLOCK_SEQUENCE_STYLE;
        break;
    case YAML_MAPPING_START_EVENT:
        out.data.mapping_start.implicit = 1;
        out.data.mapping_start.style = YAML_BLOCK_MAPPING_STYLE;
        break;
    default: break;
    }
    return out;
}

} // namespace tavrin
