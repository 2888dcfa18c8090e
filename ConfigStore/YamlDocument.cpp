#include "ConfigStore/YamlDocument.h"

#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlBlockScanner.h"
#include "ConfigStore/YamlTag.h"
#include "SnippetModel/Hashing.h"
#include "SnippetModel/Utf8Text.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <yaml.h>

namespace tavrin {

YamlDocument::YamlDocument() = default;

YamlDocument::YamlDocument(YamlDocument&&) noexcept = default;
YamlDocument& YamlDocument::operator=(YamlDocument&&) noexcept = default;
YamlDocument::~YamlDocument() = default;

// Builds the node tree from libyaml's events, one event at a time, with an
// explicit stack of open collections, so neither deep nesting nor aliases
// can make it recurse.
class YamlComposer {
public:
    YamlComposer(QStringView text, const YamlDocument::Place& place);
    YamlComposer(const YamlComposer&) = delete;
    YamlComposer& operator=(const YamlComposer&) = delete;
    ~YamlComposer();

    std::expected<YamlDocument, YamlError> run();

private:
    struct Open {
        YamlNode* node = nullptr;
        const YamlNode* pendingKey = nullptr;
        size_t firstChild = 0; // where its elements or pairs begin on the stacks below
    };

    // A plain mapping key already read once, with what the composer works
    // out for it: keys repeat in every item of a file, and sharing their
    // text spares an allocation and a decoding each time.
    struct SharedKey {
        QString text;
        const QString* tag = nullptr;
        size_t hash = 0;
    };
    struct ByteHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view> {}(bytes); }
    };
    using SharedKeys = std::unordered_map<std::string, SharedKey, ByteHash, std::equal_to<>>;
    static constexpr size_t maxSharedKeys = 1024;
    static constexpr size_t maxSharedKeyBytes = 64;

    YamlNode& newNode();
    const QString* writtenText(const yaml_char_t* text);
    const SharedKey* sharedKey(const yaml_event_t& event);
    static const SharedKey* commonKey(std::string_view bytes);

    std::optional<YamlError> handle(const yaml_event_t& event);
    std::optional<YamlError> openCollection(const yaml_event_t& event, YamlNode::Kind kind);
    std::optional<YamlError> closeCollection(const yaml_event_t& event);
    std::optional<YamlError> addScalar(const yaml_event_t& event);
    std::optional<YamlError> addAlias(const yaml_event_t& event);
    std::optional<YamlError> countNodes(qint64 count, int height, const yaml_mark_t& at);
    // An alias is attached with the place where the alias itself stands.
    void attach(const YamlNode* node, std::optional<YamlMark> aliasStart = std::nullopt);
    std::optional<YamlError> duplicateKeys(const YamlNode& mapping) const;

    std::expected<YamlDocument, YamlError> runBlockScanner(const YamlBlockScanner& scanner);
    std::expected<YamlDocument, YamlError> runLibrary();
    YamlDocument finished();

    YamlError libraryError() const;
    YamlError composerError(QString problem, const yaml_mark_t& at, QString context = {}) const;
    YamlMark mark(const yaml_mark_t& at) const;

    QByteArray m_utf8;
    bool m_utf8IsFaithful = true; // the UTF-8 reads back as the text given
    YamlDocument::Place m_place;
    std::vector<qint64> m_lineStarts; // code-point offset of each line's first character
    mutable size_t m_lastMarkLine = 0; // where mark() found the last mark, 0-based
    yaml_parser_t m_parser;
    bool m_parserInitialized = false;
    YamlDocument m_document;
    std::vector<Open> m_open;
    // The children of the open collections, innermost last; a collection
    // takes its own when it closes, in one allocation.
    std::vector<const YamlNode*> m_elements;
    std::vector<YamlNode::Pair> m_pairs;
    SharedKeys m_sharedKeys;
    QHash<QString, const YamlNode*> m_anchors;
    QHash<QString, int> m_openAnchors;
    qint64 m_nodeCount = 0;
    int m_documents = 0;
    bool m_finished = false;
};

namespace {

std::atomic<bool> blockScannerEnabled = true;

QString fromUtf8(const yaml_char_t* text, size_t length)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), static_cast<qsizetype>(length));
}

QString fromUtf8(const yaml_char_t* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// No tag, or the non-specific "!", leaves the tag to the node's kind and,
// for a plain scalar, to its text.
bool isNonSpecific(const yaml_char_t* tag)
{
    return !tag || (tag[0] == '!' && tag[1] == 0);
}

YamlNode::Style styleOf(yaml_scalar_style_t style)
{
    switch (style) {
    case YAML_SINGLE_QUOTED_SCALAR_STYLE: return YamlNode::Style::singleQuoted;
    case YAML_DOUBLE_QUOTED_SCALAR_STYLE: return YamlNode::Style::doubleQuoted;
    case YAML_LITERAL_SCALAR_STYLE: return YamlNode::Style::literal;
    case YAML_FOLDED_SCALAR_STYLE: return YamlNode::Style::folded;
    default: return YamlNode::Style::plain;
    }
}

// Reads the characters through constData(): utf16() copies a string made
// from a literal into a buffer of its own, which writes to a tag constant
// that every load thread shares.
size_t textHash(const QString& text)
{
    return std::hash<std::u16string_view> {}(std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()),
                                                                  static_cast<size_t>(text.size())));
}

// Nearly every scalar has one of the resolved tags, which share their
// text: their hashes are taken once.
size_t tagHash(const QString& tag)
{
    static const std::array<std::pair<const QString*, size_t>, 6> resolved {{
        {&YamlTag::string, textHash(YamlTag::string)},
        {&YamlTag::null, textHash(YamlTag::null)},
        {&YamlTag::boolean, textHash(YamlTag::boolean)},
        {&YamlTag::integer, textHash(YamlTag::integer)},
        {&YamlTag::floating, textHash(YamlTag::floating)},
        {&YamlTag::timestamp, textHash(YamlTag::timestamp)},
    }};
    for (const auto& [known, hash] : resolved) {
        if (tag.constData() == known->constData() && tag.size() == known->size())
            return hash;
    }
    return textHash(tag);
}

// A scalar's hash, which agrees with YamlNode's equality: by text and tag.
// The library's plain byte hash, as every scalar of a file is hashed.
size_t scalarHash(const QString& text, const QString& tag)
{
    size_t seed = 0;
    hashCombine(seed, static_cast<size_t>(YamlNode::Kind::scalar));
    hashCombine(seed, textHash(text));
    hashCombine(seed, tagHash(tag));
    return seed;
}

// Whether a byte of the text is 0xF0 or above, which only begins a
// four-byte sequence. Eight bytes are looked at together: a byte's top bit
// survives the AND of the word shifted by 0 to 3 bits only if its four top
// bits are all set, as no bit crosses into the next byte.
bool holdsFourByteSequence(const QByteArray& utf8)
{
    const auto fourTopBits = [](quint64 word) {
        return word & (word << 1) & (word << 2) & (word << 3) & 0x8080808080808080ULL;
    };
    const char* bytes = utf8.constData();
    const qsizetype size = utf8.size();
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        quint64 word;
        std::memcpy(&word, bytes + at, sizeof word);
        if (fourTopBits(word))
            return true;
    }
    for (; at < size; ++at) {
        if (static_cast<unsigned char>(bytes[at]) >= 0xF0)
            return true;
    }
    return false;
}

QString keyForMessage(const YamlNode& key)
{
    switch (key.kind()) {
    case YamlNode::Kind::scalar: return QLatin1Char('"') + key.text() + QLatin1Char('"');
    case YamlNode::Kind::sequence: return QStringLiteral("a list");
    case YamlNode::Kind::mapping: return QStringLiteral("a mapping");
    }
    return {};
}

} // namespace

YamlComposer::YamlComposer(QStringView text, const YamlDocument::Place& place)
    : m_utf8(text.toUtf8())
    , m_place(place)
{
    // The encoder writes a lone surrogate as "?".
    m_utf8IsFaithful = !m_utf8.contains('?') || !Utf8Text::holdsLoneSurrogate(text);
    m_lineStarts.push_back(0);
    // Without a character beyond the 16-bit range (a four-byte sequence in
    // UTF-8) code points and UTF-16 units count alike, and the line feeds
    // can be searched for.
    const bool onlySingleUnits = !holdsFourByteSequence(m_utf8);
    if (onlySingleUnits) {
        for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1))
            m_lineStarts.push_back(at + 1);
    } else {
        qint64 codePoints = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
                continue;
            ++codePoints;
            if (text[i] == u'\n')
                m_lineStarts.push_back(codePoints);
        }
    }
}

YamlComposer::~YamlComposer()
{
    if (m_parserInitialized)
        yaml_parser_delete(&m_parser);
}

std::expected<YamlDocument, YamlError> YamlComposer::run()
{
    if (blockScannerEnabled.load(std::memory_order_relaxed)) {
        if (const std::optional<YamlBlockScanner> scanner
            = YamlBlockScanner::scan(std::string_view(m_utf8.constData(), size_t(m_utf8.size()))))
            return runBlockScanner(*scanner);
    }
    return runLibrary();
}

// The scanner's events are composed as libyaml's would be; they own
// nothing, so none is deleted.
std::expected<YamlDocument, YamlError> YamlComposer::runBlockScanner(const YamlBlockScanner& scanner)
{
    for (size_t i = 0; i < scanner.eventCount() && !m_finished; ++i) {
        if (std::optional<YamlError> error = handle(scanner.event(i)))
            return std::unexpected(std::move(*error));
    }
    return finished();
}

std::expected<YamlDocument, YamlError> YamlComposer::runLibrary()
{
    yaml_parser_initialize(&m_parser);
    m_parserInitialized = true;
    yaml_parser_set_encoding(&m_parser, YAML_UTF8_ENCODING);
    yaml_parser_set_input_string(&m_parser, reinterpret_cast<const unsigned char*>(m_utf8.constData()),
                                 static_cast<size_t>(m_utf8.size()));
    while (!m_finished) {
        yaml_event_t event;
        if (!yaml_parser_parse(&m_parser, &event))
            return std::unexpected(libraryError());
        std::optional<YamlError> error = handle(event);
        yaml_event_delete(&event);
        if (error)
            return std::unexpected(std::move(*error));
    }
    return finished();
}

YamlDocument YamlComposer::finished()
{
    m_document.m_nodeCount = m_nodeCount;
    m_document.m_hasAnchors = !m_anchors.isEmpty();
    if (m_utf8IsFaithful && m_place.gapAfterLine == 0) {
        m_document.m_firstLine = m_place.firstLine;
        std::vector<qsizetype>& starts = m_document.m_utf8LineStarts;
        starts.reserve(m_lineStarts.size());
        starts.push_back(0);
        const char* const bytes = m_utf8.constData();
        const char* const end = bytes + m_utf8.size();
        for (const char* at = bytes; (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))); ++at)
            starts.push_back(at + 1 - bytes);
        m_document.m_utf8 = std::move(m_utf8);
    }
    return std::move(m_document);
}

std::optional<YamlError> YamlComposer::handle(const yaml_event_t& event)
{
    switch (event.type) {
    case YAML_STREAM_END_EVENT: m_finished = true; return std::nullopt;
    case YAML_DOCUMENT_START_EVENT:
        if (++m_documents > 1) {
            return composerError(QStringLiteral("but found another document"), event.start_mark,
                                 QStringLiteral("expected a single document in the stream"));
        }
        return std::nullopt;
    case YAML_SCALAR_EVENT: return addScalar(event);
    case YAML_ALIAS_EVENT: return addAlias(event);
    case YAML_SEQUENCE_START_EVENT: return openCollection(event, YamlNode::Kind::sequence);
    case YAML_MAPPING_START_EVENT: return openCollection(event, YamlNode::Kind::mapping);
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT: return closeCollection(event);
    default: return std::nullopt;
    }
}

std::optional<YamlError> YamlComposer::countNodes(qint64 count, int height, const yaml_mark_t& at)
{
    m_nodeCount += count;
    if (m_nodeCount > YamlDocument::maxNodes) {
        return YamlError {YamlError::Kind::nodeLimit,
                          QStringLiteral("The file uses YAML aliases that expand to more than Tavrin reads."),
                          {}, std::nullopt};
    }
    if (static_cast<qint64>(m_open.size()) + m_place.enclosingCollections + height > YamlDocument::maxDepth) {
        return composerError(QStringLiteral("Lists and mappings are nested more than %1 levels deep.")
                                 .arg(YamlDocument::maxDepth),
                             at);
    }
    return std::nullopt;
}

YamlNode& YamlComposer::newNode()
{
    return m_document.m_nodes.add(YamlNode());
}

// A tag or an anchor as written, kept by the document; none for no text.
const QString* YamlComposer::writtenText(const yaml_char_t* text)
{
    if (!text)
        return &YamlNode::none;
    return &m_document.m_writtenTexts.emplace_back(fromUtf8(text));
}

std::optional<YamlError> YamlComposer::openCollection(const yaml_event_t& event, YamlNode::Kind kind)
{
    if (std::optional<YamlError> error = countNodes(1, 1, event.start_mark))
        return error;
    const bool isSequence = kind == YamlNode::Kind::sequence;
    const yaml_char_t* anchor = isSequence ? event.data.sequence_start.anchor : event.data.mapping_start.anchor;
    const yaml_char_t* tag = isSequence ? event.data.sequence_start.tag : event.data.mapping_start.tag;

    YamlNode& node = newNode();
    node.m_kind = kind;
    node.m_anchor = writtenText(anchor);
    node.m_flow = isSequence ? event.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE
                             : event.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
    node.m_tag = isNonSpecific(tag) ? (isSequence ? &YamlTag::sequence : &YamlTag::mapping) : writtenText(tag);
    node.m_start = mark(event.start_mark);
    if (!node.anchor().isEmpty())
        ++m_openAnchors[node.anchor()];
    m_open.push_back({&node, nullptr, isSequence ? m_elements.size() : m_pairs.size()});
    return std::nullopt;
}

std::optional<YamlError> YamlComposer::closeCollection(const yaml_event_t& event)
{
    YamlNode& node = *m_open.back().node;
    const size_t firstChild = m_open.back().firstChild;
    m_open.pop_back();
    node.m_end = mark(event.end_mark);
    if (node.isSequence()) {
        const std::span<const YamlNode* const> elements
            = m_document.m_elements.add(std::span(m_elements).subspan(firstChild));
        node.m_elements = elements.data();
        node.m_childCount = uint32_t(elements.size());
        m_elements.resize(firstChild);
    } else {
        const std::span<const YamlNode::Pair> pairs = m_document.m_pairs.add(std::span(m_pairs).subspan(firstChild));
        node.m_pairs = pairs.data();
        node.m_childCount = uint32_t(pairs.size());
        m_pairs.resize(firstChild);
    }

    size_t seed = 0;
    hashCombine(seed, static_cast<size_t>(node.m_kind));
    const auto include = [&](const YamlNode* child) {
        node.m_expandedCount += child->m_expandedCount;
        node.m_height = std::max(node.m_height, child->m_height + 1);
        hashCombine(seed, child->m_hash);
    };
    for (const YamlNode* element : node.elements())
        include(element);
    for (const YamlNode::Pair& pair : node.pairs()) {
        include(pair.key);
        include(pair.value);
    }
    node.m_hash = seed;

    if (node.isMapping()) {
        if (std::optional<YamlError> error = duplicateKeys(node))
            return error;
    }
    if (!node.anchor().isEmpty()) {
        --m_openAnchors[node.anchor()];
        m_anchors.insert(node.anchor(), &node);
    }
    attach(&node);
    return std::nullopt;
}

std::optional<YamlError> YamlComposer::addScalar(const yaml_event_t& event)
{
    if (std::optional<YamlError> error = countNodes(1, 1, event.start_mark))
        return error;
    const auto& scalar = event.data.scalar;
    YamlNode& node = newNode();
    node.m_kind = YamlNode::Kind::scalar;
    node.m_style = styleOf(scalar.style);
    node.m_start = mark(event.start_mark);
    node.m_end = mark(event.end_mark);
    if (const SharedKey* key = sharedKey(event)) {
        node.m_text = key->text;
        node.m_tag = key->tag;
        node.m_hash = key->hash;
        attach(&node);
        return std::nullopt;
    }
    node.m_text = fromUtf8(scalar.value, scalar.length);
    node.m_anchor = writtenText(scalar.anchor);
    if (!isNonSpecific(scalar.tag))
        node.m_tag = writtenText(scalar.tag);
    else if (node.m_style == YamlNode::Style::plain && !scalar.tag)
        node.m_tag = &YamlTag::resolvePlain(node.m_text);
    else
        node.m_tag = &YamlTag::string;
    node.m_hash = scalarHash(node.m_text, node.tag());

    if (!node.anchor().isEmpty())
        m_anchors.insert(node.anchor(), &node);
    attach(&node);
    return std::nullopt;
}

// The keys of the config folder's files (an item's, the top level's and a
// variable's), read once for every document: a document composed in pieces
// (or many small documents) would otherwise read each again, and their texts
// are literals, so copies of them share storage without counting references
// across threads. Every key of every item is looked up here: they are kept
// by length, and few of a length share a first byte, so a look-up mostly
// compares a length and a byte or two rather than hashing the key.
const YamlComposer::SharedKey* YamlComposer::commonKey(std::string_view bytes)
{
    constexpr size_t longest = 16;
    using Entry = std::pair<std::string, SharedKey>;
    static const std::array<std::vector<Entry>, longest + 1> keysByLength = [] {
        QStringList texts = MatchFileParser::knownItemKeys();
        texts << QStringLiteral("matches") << QStringLiteral("global_vars") << QStringLiteral("imports")
              << QStringLiteral("name") << QStringLiteral("type") << QStringLiteral("params") << QStringLiteral("echo")
              << QStringLiteral("format") << QStringLiteral("cmd") << QStringLiteral("shell") << QStringLiteral("args")
              << QStringLiteral("layout") << QStringLiteral("fields") << QStringLiteral("values")
              << QStringLiteral("default") << QStringLiteral("multiline") << QStringLiteral("trim");
        std::array<std::vector<Entry>, longest + 1> table;
        for (const QString& text : texts) {
            Q_ASSERT(text.size() <= qsizetype(longest));
            const QString& tag = YamlTag::resolvePlain(text);
            table[size_t(text.size())].emplace_back(text.toStdString(), SharedKey {text, &tag, scalarHash(text, tag)});
        }
        return table;
    }();
    if (bytes.empty() || bytes.size() > longest)
        return nullptr;
    for (const auto& [text, key] : keysByLength[bytes.size()]) {
        if (text.front() == bytes.front() && text == bytes)
            return &key;
    }
    return nullptr;
}

// Only a plain key without tag or anchor is shared: its tag and hash follow
// from its text alone. The first time a key is met it is read as any scalar
// and then kept.
const YamlComposer::SharedKey* YamlComposer::sharedKey(const yaml_event_t& event)
{
    const auto& scalar = event.data.scalar;
    const bool isKey = !m_open.empty() && m_open.back().node->isMapping() && !m_open.back().pendingKey;
    if (!isKey || scalar.style != YAML_PLAIN_SCALAR_STYLE || scalar.tag || scalar.anchor
        || scalar.length > maxSharedKeyBytes)
        return nullptr;
    const std::string_view bytes(reinterpret_cast<const char*>(scalar.value), scalar.length);
    if (const SharedKey* common = commonKey(bytes))
        return common;
    if (const auto found = m_sharedKeys.find(bytes); found != m_sharedKeys.end())
        return &found->second;
    if (m_sharedKeys.size() == maxSharedKeys)
        return nullptr;
    SharedKey key {fromUtf8(scalar.value, scalar.length), nullptr, 0};
    key.tag = &YamlTag::resolvePlain(key.text);
    key.hash = scalarHash(key.text, *key.tag);
    return &m_sharedKeys.emplace(std::string(bytes), std::move(key)).first->second;
}

std::optional<YamlError> YamlComposer::addAlias(const yaml_event_t& event)
{
    m_document.m_hasAliases = true;
    const QString name = fromUtf8(event.data.alias.anchor);
    if (m_openAnchors.value(name) > 0) {
        return composerError(QStringLiteral("The alias *%1 stands inside the node it refers to.").arg(name),
                             event.start_mark);
    }
    const YamlNode* target = m_anchors.value(name);
    if (!target)
        return composerError(QStringLiteral("The alias *%1 refers to no anchor before it.").arg(name), event.start_mark);
    if (std::optional<YamlError> error = countNodes(target->m_expandedCount, target->m_height, event.start_mark))
        return error;
    attach(target, mark(event.start_mark));
    return std::nullopt;
}

void YamlComposer::attach(const YamlNode* node, std::optional<YamlMark> aliasStart)
{
    if (m_open.empty()) {
        m_document.m_root = node;
        return;
    }
    Open& parent = m_open.back();
    if (parent.node->isSequence()) {
        if (aliasStart)
            parent.node->m_aliasStarts.insert(m_elements.size() - parent.firstChild, *aliasStart);
        m_elements.push_back(node);
    } else if (!parent.pendingKey) {
        parent.pendingKey = node;
    } else {
        m_pairs.push_back({parent.pendingKey, node});
        parent.pendingKey = nullptr;
    }
}

// Keys are compared like nodes; equal nodes have equal hashes, so only keys
// with the same hash are compared, and a mapping with many keys costs
// n log n rather than n squared.
std::optional<YamlError> YamlComposer::duplicateKeys(const YamlNode& mapping) const
{
    const std::span<const YamlNode::Pair> pairs = mapping.pairs();
    if (pairs.size() < 2)
        return std::nullopt;
    // The few keys of an item are compared pair by pair, which needs no memory.
    if (pairs.size() <= 8) {
        bool repeats = false;
        for (size_t i = 0; i < pairs.size() && !repeats; ++i) {
            for (size_t j = i + 1; j < pairs.size() && !repeats; ++j)
                repeats = *pairs[i].key == *pairs[j].key;
        }
        if (!repeats)
            return std::nullopt;
    }
    std::vector<std::pair<size_t, size_t>> byHash; // hash, pair index
    byHash.reserve(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        byHash.emplace_back(pairs[i].key->m_hash, i);
    std::sort(byHash.begin(), byHash.end());

    // Each repeated key by the index of its first occurrence, with the
    // indices of all its occurrences.
    std::vector<std::vector<size_t>> repeated;
    for (size_t runStart = 0; runStart < byHash.size();) {
        size_t runEnd = runStart + 1;
        while (runEnd < byHash.size() && byHash[runEnd].first == byHash[runStart].first)
            ++runEnd;
        if (runEnd == runStart + 1) {
            runStart = runEnd;
            continue;
        }
        std::vector<std::vector<size_t>> classes;
        for (size_t r = runStart; r < runEnd; ++r) {
            const size_t index = byHash[r].second;
            auto same = std::find_if(classes.begin(), classes.end(), [&](const std::vector<size_t>& c) {
                return *pairs[c.front()].key == *pairs[index].key;
            });
            if (same == classes.end())
                classes.push_back({index});
            else
                same->push_back(index);
        }
        for (std::vector<size_t>& c : classes) {
            if (c.size() > 1)
                repeated.push_back(std::move(c));
        }
        runStart = runEnd;
    }
    if (repeated.empty())
        return std::nullopt;
    std::sort(repeated.begin(), repeated.end());

    QStringList named;
    for (const std::vector<size_t>& occurrences : repeated) {
        QStringList lines;
        for (size_t index : occurrences)
            lines << QString::number(pairs[index].key->m_start.line);
        named << keyForMessage(*pairs[occurrences.front()].key) + QStringLiteral(" (lines ") + lines.join(QStringLiteral(", "))
                + QLatin1Char(')');
    }
    return YamlError {YamlError::Kind::duplicateKeys,
                      QStringLiteral("expected all keys to be unique but found the following duplicated key(s): ")
                          + named.join(QStringLiteral(", ")) + QLatin1Char('.'),
                      {}, mapping.m_start};
}

YamlError YamlComposer::libraryError() const
{
    switch (m_parser.error) {
    case YAML_READER_ERROR: return {YamlError::Kind::reader, fromUtf8(m_parser.problem), {}, std::nullopt};
    case YAML_SCANNER_ERROR:
    case YAML_PARSER_ERROR:
        return {m_parser.error == YAML_SCANNER_ERROR ? YamlError::Kind::scanner : YamlError::Kind::parser,
                fromUtf8(m_parser.problem), fromUtf8(m_parser.context), mark(m_parser.problem_mark)};
    case YAML_MEMORY_ERROR:
    default:
        return {YamlError::Kind::memory, QStringLiteral("There was not enough memory to read the file."), {}, std::nullopt};
    }
}

YamlError YamlComposer::composerError(QString problem, const yaml_mark_t& at, QString context) const
{
    return {YamlError::Kind::composer, std::move(problem), std::move(context), mark(at)};
}

YamlMark YamlComposer::mark(const yaml_mark_t& at) const
{
    const qint64 index = static_cast<qint64>(at.index);
    const auto holds = [&](size_t line) {
        return m_lineStarts[line] <= index && (line + 1 == m_lineStarts.size() || index < m_lineStarts[line + 1]);
    };
    // Marks come mostly in the order of the text: the line of the last mark,
    // or the one after it, saves a search through every line.
    size_t line = m_lastMarkLine;
    if (!holds(line)) {
        if (line + 1 < m_lineStarts.size() && holds(line + 1))
            ++line;
        else
            line = static_cast<size_t>(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), index)
                                       - m_lineStarts.begin()) - 1;
    }
    m_lastMarkLine = line;
    int wholeLine = static_cast<int>(line) + m_place.firstLine;
    if (m_place.gapAfterLine > 0 && static_cast<int>(line) + 1 > m_place.gapAfterLine)
        wholeLine += m_place.gapLines;
    return {wholeLine, static_cast<int>(index - m_lineStarts[line]) + 1};
}

std::optional<QByteArrayView> YamlDocument::linesInUtf8(int first, int last) const
{
    const qsizetype lineCount = qsizetype(m_utf8LineStarts.size());
    const qsizetype firstLine = first - m_firstLine;
    const qsizetype lastLine = last - m_firstLine;
    if (firstLine < 0 || lastLine < firstLine || lastLine >= lineCount)
        return std::nullopt;
    const auto lineEnd = [&](qsizetype line) {
        return line + 1 < lineCount ? m_utf8LineStarts[size_t(line + 1)] - 1 : m_utf8.size();
    };
    const auto endsInCarriageReturn = [&](qsizetype line) {
        const qsizetype end = lineEnd(line);
        return line + 1 < lineCount && end > m_utf8LineStarts[size_t(line)] && m_utf8[end - 1] == '\r';
    };
    for (qsizetype line = firstLine; line < lastLine; ++line) {
        if (endsInCarriageReturn(line))
            return std::nullopt;
    }
    const qsizetype start = m_utf8LineStarts[size_t(firstLine)];
    const qsizetype end = lineEnd(lastLine) - (endsInCarriageReturn(lastLine) ? 1 : 0);
    return QByteArrayView(m_utf8.constData() + start, end - start);
}

void YamlDocument::setBlockScannerEnabled(bool enabled)
{
    blockScannerEnabled.store(enabled, std::memory_order_relaxed);
}

std::expected<YamlDocument, YamlError> YamlDocument::compose(const QString& text)
{
    return YamlComposer(text, Place {}).run();
}

std::expected<YamlDocument, YamlError> YamlDocument::compose(QStringView text, const Place& place)
{
    return YamlComposer(text, place).run();
}

} // namespace tavrin
