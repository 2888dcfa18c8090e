/*
 * Holds the block scanner to libyaml's behaviour: it may leave a text alone, but what it does read
 * must give the same events, marks included. One path records the events of both readers and
 * compares them one by one; the other composes the text twice, with the scanner on and off, and
 * compares trees, counts or errors. Both paths are fed from a table of small texts, the corpus,
 * generated files, mutated corpus files and random block texts. The scanner switch is a static
 * setting on YamlDocument, so the code that turns it off must turn it on again before any other
 * composition.
 */
#include "ConfigStore/YamlBlockScanner.h"
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlDocument.h"
#include "bench/GeneratedMatchFile.h"
#include "tests/ConfigStore/CorpusFiles.h"
#include "tests/support/Fixtures.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace tavrin;

namespace {

// An event with every field libyaml fills, its texts copied.
struct RecordedEvent {
    yaml_event_type_t type = YAML_NO_EVENT;
    // Index, line and column, in that order, as recorded() fills them.
    size_t start[3] = {};
    size_t end[3] = {};
    std::string value;
    int style = 0;
    int implicit = 0; // a document's or collection's, or a scalar's plain implicit flag
    int quotedImplicit = 0;
    int encoding = 0;
    // Only the presence of an anchor or tag is kept, not its name, so two events that differ in
    // the name alone compare equal.
    bool anchor = false;
    bool tag = false;
    bool directives = false;

    bool operator==(const RecordedEvent& other) const
    {
        // The marks are compared element by element because == on two arrays would compare their
        // addresses.
        return type == other.type && std::equal(start, start + 3, other.start) && std::equal(end, end + 3, other.end)
            && value == other.value && style == other.style && implicit == other.implicit
            && quotedImplicit == other.quotedImplicit && encoding == other.encoding && anchor == other.anchor
            && tag == other.tag && directives == other.directives;
    }
};

std::string described(const RecordedEvent& event)
{
    std::ostringstream out;
    out << "type " << event.type << " from " << event.start[0] << "/" << event.start[1] << ":" << event.start[2]
        << " to " << event.end[0] << "/" << event.end[1] << ":" << event.end[2] << " value \"" << event.value
        << "\" style " << event.style << " implicit " << event.implicit << "," << event.quotedImplicit << " encoding "
        << event.encoding << " anchor " << event.anchor << " tag " << event.tag << " directives " << event.directives;
    return out.str();
}

// libyaml frees an event's strings in yaml_event_delete, so everything needed later is copied
// here. Fields that don't apply to the event's type keep their defaults and can't cause a
// difference.
RecordedEvent recorded(const yaml_event_t& event)
{
    RecordedEvent out;
    out.type = event.type;
    out.start[0] = event.start_mark.index;
    out.start[1] = event.start_mark.line;
    out.start[2] = event.start_mark.column;
    out.end[0] = event.end_mark.index;
    out.end[1] = event.end_mark.line;
    out.end[2] = event.end_mark.column;
    switch (event.type) {
    case YAML_STREAM_START_EVENT: out.encoding = event.data.stream_start.encoding; break;
    case YAML_DOCUMENT_START_EVENT:
        out.implicit = event.data.document_start.implicit;
        // Either a version directive or a tag directive sets the flag; both are pointers that are
        // null when absent.
        out.directives = event.data.document_start.version_directive || event.data.document_start.tag_directives.start;
        break;
    case YAML_DOCUMENT_END_EVENT: out.implicit = event.data.document_end.implicit; break;
    // An alias always refers to an anchor, so there is nothing to test.
    case YAML_ALIAS_EVENT: out.anchor = true; break;
    case YAML_SCALAR_EVENT: {
        const auto& scalar = event.data.scalar;
        // The length is passed because a scalar may contain a zero byte, as the "\x00" escape in
        // the table does. Reading up to the first zero would cut it short.
        out.value.assign(reinterpret_cast<const char*>(scalar.value), scalar.length);
        out.style = scalar.style;
        out.implicit = scalar.plain_implicit;
        out.quotedImplicit = scalar.quoted_implicit;
        out.anchor = scalar.anchor;
        out.tag = scalar.tag;
        break;
    }
    case YAML_SEQUENCE_START_EVENT:
        out.style = event.data.sequence_start.style;
        out.implicit = event.data.sequence_start.implicit;
        out.anchor = event.data.sequence_start.anchor;
        out.tag = event.data.sequence_start.tag;
        break;
    case YAML_MAPPING_START_EVENT:
        out.style = event.data.mapping_start.style;
        out.implicit = event.data.mapping_start.implicit;
        out.anchor = event.data.mapping_start.anchor;
        out.tag = event.data.mapping_start.tag;
        break;
    // The remaining types, such as the end of a sequence or mapping, carry nothing beyond their
    // type and marks.
    default: break;
    }
    return out;
}

// libyaml's events, read as the composer has libyaml read them; none when
// libyaml refuses the text.
std::optional<std::vector<RecordedEvent>> libyamlEvents(std::string_view utf8)
{
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    // A fixed encoding keeps libyaml from working it out from the first bytes.
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);
    // The parser keeps a pointer to the bytes and doesn't copy them, so they have to outlive it.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
    std::vector<RecordedEvent> events;
    bool refused = false;
    while (true) {
        yaml_event_t event;
        // A failed call leaves no event to delete. The flag and the break, in place of a return,
        // make sure that the parser is still deleted below.
        if (!yaml_parser_parse(&parser, &event)) {
            refused = true;
            break;
        }
        // The copy has to come before the delete on the next line, which frees the scalar's text.
        events.push_back(recorded(event));
        yaml_event_delete(&event);
        // The stream end is libyaml's last event; without this stop the loop would never finish.
        if (events.back().type == YAML_STREAM_END_EVENT)
            break;
    }
    yaml_parser_delete(&parser);
    if (refused)
        return std::nullopt;
    return events;
}

// Whether the scanner reads the text; when it does, its events must be
// libyaml's, one for one.
bool readsAsLibyaml(std::string_view utf8, const std::string& label)
{
    // The return value says only whether the scanner took the text on. A disagreement is reported
    // as a test failure and still returns true, so callers that ignore the result lose nothing.
    const std::optional<YamlBlockScanner> scanner = YamlBlockScanner::scan(utf8);
    if (!scanner)
        return false;
    const std::optional<std::vector<RecordedEvent>> expected = libyamlEvents(utf8);
    // Being more lenient than libyaml is a failure too: a text libyaml refuses must be left alone,
    // not read.
    if (!expected) {
        ADD_FAILURE() << label << ": the scanner read a text libyaml refuses:\n" << utf8;
        return true;
    }
    // Running to the longer of the two lists catches missing and surplus events. With 5 events
    // from the scanner and 6 from libyaml, index 5 compares nullopt with an event and reports
    // "none" for the scanner.
    for (size_t i = 0; i < std::max(scanner->eventCount(), expected->size()); ++i) {
        const std::optional<RecordedEvent> got
            = i < scanner->eventCount() ? std::optional(recorded(scanner->event(i))) : std::nullopt;
        const std::optional<RecordedEvent> wanted = i < expected->size() ? std::optional((*expected)[i]) : std::nullopt;
        if (got != wanted) {
            ADD_FAILURE() << label << ": event " << i << " differs\n  scanner: " << (got ? described(*got) : "none")
                          << "\n  libyaml: " << (wanted ? described(*wanted) : "none") << "\nin:\n"
                          << utf8;
            // Only the first difference is reported, since one event too many or too few would
            // shift all those after it.
            return true;
        }
    }
    return true;
}

bool readsAsLibyaml(const QByteArray& utf8, const std::string& label)
{
    return readsAsLibyaml(std::string_view(utf8.constData(), size_t(utf8.size())), label);
}

// Turns the scanner off while it lives.
struct LibyamlOnly {
    LibyamlOnly() { YamlDocument::setBlockScannerEnabled(false); }
    // The destructor turns the scanner on whatever the setting was before. Two of these must not
    // be nested, as the end of the inner one would turn the scanner on for the rest of the outer
    // one.
    ~LibyamlOnly() { YamlDocument::setBlockScannerEnabled(true); }
};

// Where two trees first differ in anything a node keeps, or empty.
std::string treeDifference(const YamlNode* a, const YamlNode* b, const std::string& at = "root")
{
    // Two missing nodes are equal; one missing node is a difference. After this both pointers can
    // be used.
    if (!a || !b)
        return a == b ? std::string() : at + ": a node on one side only";
    if (a->kind() != b->kind() || a->text() != b->text() || a->tag() != b->tag() || a->style() != b->style()
        || a->isFlow() != b->isFlow() || a->anchor() != b->anchor() || a->start() != b->start() || a->end() != b->end())
        return at + ": " + a->text().toStdString() + " at " + std::to_string(a->start().line) + ":"
            + std::to_string(a->start().column) + "-" + std::to_string(a->end().line) + ":"
            + std::to_string(a->end().column) + " against " + b->text().toStdString() + " at "
            + std::to_string(b->start().line) + ":" + std::to_string(b->start().column) + "-"
            + std::to_string(b->end().line) + ":" + std::to_string(b->end().column);
    // The counts are checked first because the loops below index both trees by the sizes of the
    // first.
    if (a->elements().size() != b->elements().size() || a->pairs().size() != b->pairs().size())
        return at + ": the number of children";
    for (size_t i = 0; i < a->elements().size(); ++i) {
        if (a->isAliasElement(i) != b->isAliasElement(i) || a->elementStart(i) != b->elementStart(i))
            return at + "[" + std::to_string(i) + "]: its alias or start";
        // The path grows with each level, so a difference deep down is reported as something like
        // "root.matches[2].replace". The first one found ends the search.
        if (std::string d = treeDifference(a->elements()[i], b->elements()[i], at + "[" + std::to_string(i) + "]");
            !d.empty())
            return d;
    }
    for (size_t i = 0; i < a->pairs().size(); ++i) {
        const std::string key = at + "." + a->pairs()[i].key->text().toStdString();
        if (std::string d = treeDifference(a->pairs()[i].key, b->pairs()[i].key, key + " (key)"); !d.empty())
            return d;
        if (std::string d = treeDifference(a->pairs()[i].value, b->pairs()[i].value, key); !d.empty())
            return d;
    }
    return {};
}

// Composing with the scanner gives what composing with libyaml alone
// gives: the same tree and counts, or the same error.
void expectSameComposition(const QString& text, const YamlDocument::Place& place, const std::string& label)
{
    const std::expected<YamlDocument, YamlError> scanned = YamlDocument::compose(text, place);
    // The lambda limits how long the scanner is off: it is on again before the checks below, any
    // of which may leave the function early.
    const std::expected<YamlDocument, YamlError> library = [&] {
        const LibyamlOnly libyamlOnly;
        return YamlDocument::compose(text, place);
    }();
    // The message is built only on a mismatch, when exactly one side has an error, so the error()
    // that is read exists. ASSERT leaves only this function, and the calling test goes on.
    ASSERT_EQ(scanned.has_value(), library.has_value())
        << label << ": " << (scanned ? library.error() : scanned.error()).description().toStdString();
    // Both sides refused the text here, and the errors must match as well.
    if (!scanned) {
        EXPECT_EQ(scanned.error(), library.error()) << label;
        return;
    }
    EXPECT_EQ(treeDifference(scanned->root(), library->root()), "") << label;
    EXPECT_EQ(scanned->nodeCount(), library->nodeCount()) << label;
    EXPECT_EQ(scanned->hasAnchors(), library->hasAnchors()) << label;
    EXPECT_EQ(scanned->hasAliases(), library->hasAliases()) << label;
}

QStringList corpusYamlFiles()
{
    return test::fixtureFiles(QStringLiteral("corpus"), {QStringLiteral(".yml"), QStringLiteral(".yaml")});
}

struct Case {
    const char* name;
    const char* text;
    bool read; // whether the scanner reads it rather than leaving it to libyaml
};

// False doesn't mean bad YAML: "a: {b: c}" is valid but left to libyaml. True doesn't promise a
// tree either, as the repeated key at the end is read by the scanner and then refused by the
// composer. Some literals are split, as in "\x85" "c", because a hexadecimal escape takes in every
// hexadecimal digit that follows and would swallow the "c".
const Case cases[] = {
    {"an empty text", "", true},
    {"only comments and blank lines", "# one\n\n   # two\n\n", true},
    {"one pair", "a: b\n", true},
    {"no final line feed", "a: b", true},
    {"an empty value at the end", "a:", true},
    {"empty values", "a:\nb:   \nc: # note\nd: 1\n", true},
    {"a leading document marker", "---\n", true},
    {"a document marker with a comment", "# head\n--- # note\na: b\n", true},
    {"comments after values", "a: b # note\nc: 'd#e' #x\nf: g#h\ni: j  #  k\n", true},
    {"colons and hashes inside scalars", "k: 'a: b'\nl: \"c: d # e\"\nm: a:b\nn: http://x.y/#z\n", true},
    {"spaces before the colon", "key   : value\n'q' : 1\n", true},
    {"quoted escapes", "a: 'it''s'\nb: ''\nc: \"\"\nd: ''''\ne: 'x''''y'\n", true},
    {"double-quoted escapes",
     "k: \"t\\tn\\nr\\r q\\\" s\\\\ l\\/ z\\0 a\\a b\\b v\\v f\\f e\\e sp\\  N\\N _\\_ L\\L P\\P\"\n", true},
    {"hexadecimal escapes", "k: \"\\x41\\u00e9\\u20AC\\U0001F600\\x00\"\n", true},
    {"a surrogate escape", "k: \"\\ud800\"\n", false},
    {"an unknown escape", "k: \"\\q\"\n", false},
    {"quoted keys", "'a b': 1\n\"c\\td\": 2\n", true},
    {"nested sequences on one line", "- - a\n  - b\n- - - c\n- d\n", true},
    {"compact mappings in a sequence", "- a: 1\n  b: 2\n- c: 3\n  d:\n    - e\n", true},
    {"a sequence at its key's indentation", "a:\n- 1\n- 2\nb: 3\nc:\n- x: 1\n  y: 2\n- z\n", true},
    {"an indented sequence ending the text", "a:\n  b:\n    - c", true},
    {"a dedent by several levels", "a:\n  b:\n    c:\n      d: 1\ne: 2\nf:\n  - - - g\nh: 3\n", true},
    {"an indented root", "   a: 1\n   b: 2\n", true},
    {"comments at odd indentation", "a:\n    # deep\n  b: 1\n# left\n  c: 2\n      # deeper\nd: 3\n #\n", true},
    {"empty sequence entries", "- \n-\n- a\n-", true},
    {"a value on the next line", "a:\n  b\nc:\n  'd'\n", true},
    {"scalars that begin with indicators", "k: -1\nl: :smile\nm: ?q\n-n: o\n", true},
    {"a plain document", "just words here\n", true},
    {"a quoted document", "'quoted'", true},
    {"trailing spaces without a line feed", "a:\n  b: c\n ", true},
    {"trailing blank lines", "a: b\n\n\n", true},
    {"non-ASCII text", "café: naïve — ü\nk: '😀 x'\n😀: 1\nl: \"é\\u00e9😀\"\n", true},
    {"four-byte characters in block scalars", "k: |\n  😀 a\n  é\n\n😀: >\n  😀\n  x\n", true},
    {"carriage returns before line feeds",
     "a: b\r\nc:\r\n  - d\r\n  - |\r\n    x\r\n    y\r\n\r\ne: 'f'\r\ng: >+\r\n  h\r\n\r\n", true},
    {"a carriage return alone", "a: b\rc: d\n", false},
    {"literal block scalars", "a: |\n  one\n  two\n\n\nb: |-\n  one\n\n\nc: |+\n  one\n\n\nd: 1\n", true},
    {"folded block scalars", "a: >\n  one\n  two\n\n  three\n   more\n  four\n\nb: >-\n  x\n  y\nc: >+\n  z\n\n", true},
    {"keeping block scalars at the end", "a: |+\n  one\n\n\n", true},
    {"block scalars at the end without a line feed", "a: |\n  one\n  two", true},
    {"a block scalar header at the end", "a: |", true},
    {"empty block scalars", "a: |\nb: >-\n\nc: |+\n\n\n", true},
    {"block scalars with spaces-only lines", "a: |\n  x\n    \n  \n   y\n  z\n \n", true},
    {"block scalars with comments", "a: | # note\n  # kept\n  text\n  # kept too\n# not kept\nb: >#x\n  y\n", true},
    {"block scalars in sequences", "- |\n  a\n- >-\n  b\n  c\n- - |+\n    d\n\n- e\n", true},
    {"block scalars under compact mappings", "- a: |\n    x\n  b: >\n    y\n    z\n- c\n", true},
    {"a more indented first line", "a: |\n\n    x\n   \n    y\n", true},
    {"a block scalar at the root", "|\n text\n\n more\n", true},
    {"leading lines more indented than the text", "a: |\n      \n  b\n", false},
    {"an explicit indentation", "a: |2\n  x\n", false},
    {"flow sequences of scalars",
     "triggers: [':a', \":b\", c d , e-f.g/h+i_j]\nb: []\nc: [ ]\nd: [x, ]  # note\ne:\n  - [1,2]\n  - ['it''s', \"\\t\"]\n", true},
    {"a flow sequence at the root", "[a, é, 😀x]", true},
    {"a flow sequence over two lines", "a: [b,\n  c]\n", false},
    {"a nested flow sequence", "a: [[1]]\n", false},
    {"a pair in a flow sequence", "a: [b: c]\n", false},
    {"a flow sequence with an empty entry", "a: [,]\nb: [x,,y]\n", false},
    {"a flow sequence as a key", "[a]: b\n", false},
    {"flow entries without a comma", "a: ['x' 'y']\n", false},
    {"a flow sequence where a key belongs", "a: 1\n[b]\n", false},
    {"a comment in a flow sequence", "a: [b #c\n]\n", false},
    {"a plain scalar with a colon in a flow sequence", "a: [b:c]\n", false},
    {"a flow mapping", "a: {b: c}\n", false},
    {"anchors and aliases", "a: &x 1\nb: *x\n", false},
    {"a tag", "a: !!str 1\n", false},
    {"a complex key", "? a\n: b\n", false},
    {"a directive", "%YAML 1.1\n---\na: 1\n", false},
    {"a document end", "a: 1\n...\n", false},
    {"two documents", "a: 1\n---\nb: 2\n", false},
    {"content after the document marker", "--- a\n", false},
    {"a plain scalar over two lines", "a: b\n  c\n", false},
    {"a plain entry over two lines", "- a\n  - b\n", false},
    {"a single-quoted scalar over two lines", "a: 'b\n  c'\n", false},
    {"a double-quoted scalar over two lines", "a: \"b\\\n  c\"\n", false},
    {"a byte-order mark", "\xEF\xBB\xBF" "a: 1\n", false},
    {"a tab", "a:\tb\n", false},
    {"a control character", "a: b\x01\n", false},
    {"invalid UTF-8", "a: \xC3\x28\n", false},
    {"a next-line character", "a: b\xC2\x85" "c\n", false},
    {"a line separator", "a: b\xE2\x80\xA8" "c\n", false},
    {"a comment right after a quote", "a: 'b'#c\n", false},
    {"a second value on the line", "a: b: c\n", false},
    {"an entry after a key", "key: - a\n", false},
    {"a scalar where a key belongs", "- a\nb\n", false},
    {"a key at no open indentation", "a:\n  b: 1\n c: 2\n", false},
    {"words after a quoted scalar", "a: 'x' y\n", false},
    {"a root followed by more", "a\n---\n", false},
    {"a mapping followed by an entry", "a: b\n- c\n", false},
    {"a dedent below the root", "  a: 1\nb: 2\n", false},
    {"a repeated key, which the composer refuses", "a: 1\nb:\n  c: 2\n  c: 3\n", true},
};

TEST(YamlBlockScanner, GivesLibyamlsEventsOrLeavesTheText)
{
    for (const Case& test : cases) {
        const std::string text = test.text;
        // The table's flag is checked in both directions, so a scanner that starts to take on more
        // texts, or fewer, needs its rows changed.
        EXPECT_EQ(readsAsLibyaml(text, test.name), test.read) << test.name;
        expectSameComposition(QString::fromUtf8(text), {}, test.name);
    }
}

// Nesting deeper than the composer takes is left to libyaml, and composed
// to the same refusal.
TEST(YamlBlockScanner, LeavesDeepNestingToLibyaml)
{
    // The two depths lie on either side of the limit: 90 levels are read, 300 are not.
    for (const int depth : {90, 300}) {
        std::string text;
        // Each level is a key two columns deeper than the last and has the next one as its value;
        // level 2 is "    k:". The innermost value is empty.
        for (int level = 0; level < depth; ++level)
            text += std::string(size_t(level) * 2, ' ') + "k:\n";
        EXPECT_EQ(readsAsLibyaml(text, "nested"), depth < 100) << depth;
        expectSameComposition(QString::fromStdString(text), {}, "nested " + std::to_string(depth));
    }
}

TEST(YamlBlockScanner, ReadsTheCorpusAsLibyaml)
{
    for (const QString& file : corpusYamlFiles()) {
        const QString text = test::decodedText(file);
        const std::string label = QFileInfo(file).fileName().toStdString();
        // The result is ignored because a corpus file may use YAML that the scanner leaves to
        // libyaml. Different events still fail the test.
        readsAsLibyaml(text.toUtf8(), label);
        expectSameComposition(text, {}, label);
    }
}

TEST(YamlBlockScanner, ReadsGeneratedMatchFiles)
{
    for (const unsigned seed : {1u, 2u, 20250611u}) {
        const QByteArray bytes = bench::generatedMatchFile(300, seed);
        // Unlike the corpus, generated files must be read by the scanner itself; falling back to
        // libyaml would be a failure.
        EXPECT_TRUE(readsAsLibyaml(bytes, "seed " + std::to_string(seed))) << seed;
        expectSameComposition(QString::fromUtf8(bytes), {}, "seed " + std::to_string(seed));
    }
}

// Pieces of a larger text take their places in it.
TEST(YamlBlockScanner, ComposesPiecesAtTheirPlaces)
{
    const QString piece = QStringLiteral("- trigger: a\n  replace: |\n    x\n\n- trigger: b\n  replace: c\n");
    // Node starts and ends are part of the comparison, so a place that moved the marks on one path
    // only would show up here.
    expectSameComposition(piece, YamlDocument::Place {10, 2, 5, 1}, "a piece");
}

TEST(YamlBlockScanner, ParsesTheCorpusMatchFilesAsLibyaml)
{
    for (const QString& file : test::corpusMatchFiles()) {
        const QString text = test::decodedText(file);
        const auto scanned = MatchFileParser::parse(text, file);
        const auto library = [&] {
            const LibyamlOnly libyamlOnly;
            return MatchFileParser::parse(text, file);
        }();
        // When both parsers refuse a file only that agreement is checked, not that their errors
        // are equal.
        ASSERT_EQ(scanned.has_value(), library.has_value()) << file.toStdString();
        if (scanned) {
            EXPECT_TRUE(*scanned == *library) << file.toStdString();
        }
    }
}

// Corpus files with lines deleted, repeated or moved and with indicators,
// spaces and line breaks put in, so that the scanner meets the edges of
// what it reads.
QByteArray mutated(const QByteArray& bytes, std::mt19937& random)
{
    // A final line feed leaves an empty last element, so joining the list again restores it.
    QList<QByteArray> lines = bytes.split('\n');
    // Gives an index from 0 to size - 1. The size has to be at least 1, as the distribution is
    // undefined for an upper bound below the lower one.
    const auto pick = [&](qsizetype size) { return std::uniform_int_distribution<qsizetype>(0, size - 1)(random); };
    const int edits = std::uniform_int_distribution<int>(1, 3)(random);
    // Deleting lines can empty the list before all edits are done, and then there is no line left
    // to pick.
    for (int edit = 0; edit < edits && !lines.isEmpty(); ++edit) {
        const qsizetype line = pick(lines.size());
        switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0: lines.removeAt(line); break;
        case 1: lines.insert(line, lines[line]); break;
        case 2: lines.insert(line, lines[pick(lines.size())]); break;
        case 3: lines[line].prepend(' '); break;
        case 4:
            if (lines[line].startsWith(' '))
                lines[line].remove(0, 1);
            break;
        default: {
            static const char* const inserts[] = {":", " ", "- ", "#", "'", "\"", "|", ">", "|-", ">+", "? ", ": ", "\\",
                                              "\r", "\t", "-", "''", "\n", "\n ", "\n  ", "x", "[", "]", ", ", "é"};
            QByteArray& text = lines[line];
            // The position may be anything up to the end of the line, hence size + 1. It counts
            // bytes, so an insertion can split a character such as é and leave invalid UTF-8,
            // which the scanner must then not read. An inserted line feed stays inside its list
            // element until the lines are joined.
            text.insert(text.isEmpty() ? 0 : pick(text.size() + 1), inserts[pick(std::size(inserts))]);
        }
        }
    }
    return lines.join('\n');
}

TEST(YamlBlockScanner, ReadsMutatedCorpusFilesAsLibyaml)
{
    // The fixed seed gives the same variants on every run with the same standard library, so a
    // reported variant number can be found again.
    std::mt19937 random(27);
    const QStringList files = corpusYamlFiles();
    std::vector<QByteArray> texts;
    for (const QString& file : files)
        texts.push_back(test::decodedText(file).toUtf8());
    for (int variant = 0; variant < 3000; ++variant) {
        // The variants go round the files in turn, so each file gets its share of the 3000.
        const QByteArray& original = texts[size_t(variant) % texts.size()];
        const QByteArray text = mutated(original, random);
        const std::string label = "variant " + std::to_string(variant) + " of "
            + QFileInfo(files[qsizetype(size_t(variant) % texts.size())]).fileName().toStdString();
        readsAsLibyaml(text, label);
        // Every tenth variant, 300 in all, is also composed both ways. Bytes that are not UTF-8
        // become replacement characters in the conversion, but both compositions get the same
        // converted text.
        if (variant % 10 == 0)
            expectSameComposition(QString::fromUtf8(text), {}, label);
        // The first failing variant ends the test, so the log isn't filled by the rest.
        if (HasFailure())
            return;
    }
}

// Short texts made of the pieces block-style files are made of, at random
// indentations: nearly every way of nesting, ending and dedenting them.
TEST(YamlBlockScanner, ReadsRandomBlockTextsAsLibyaml)
{
    static const char* const pieces[] = {"- ", "-", "k: ", "k:", "key : ", "'q': ", "\"d\": ", "v", "two words",
                                         "'s''q'", "\"e\\n\"", "|", "|-", ">+", ">", "# c", " # c", "[a, 'b']",
                                         "[]", "é", "😀: ", "---", ":x", "-1", "", "\r"};
    std::mt19937 random(2027);
    const auto below = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    for (int variant = 0; variant < 20000; ++variant) {
        std::string text;
        // A text has 1 to 8 lines, each with 0 to 6 spaces and then 1 to 3 pieces, joined without
        // regard to whether they make sense together. Many of the results are not valid YAML,
        // which tests that the scanner leaves them alone.
        const int lines = 1 + below(8);
        for (int line = 0; line < lines; ++line) {
            text += std::string(size_t(below(7)), ' ');
            const int count = 1 + below(3);
            for (int piece = 0; piece < count; ++piece)
                text += pieces[below(int(std::size(pieces)))];
            // Lines in between always get a line feed, and the last one gets it about half the
            // time, so texts that stop without one are covered as well.
            if (line + 1 < lines || below(2))
                text += '\n';
        }
        // Nothing is asked about which texts the scanner takes on; only a disagreement with
        // libyaml counts as a failure.
        readsAsLibyaml(text, "variant " + std::to_string(variant));
        if (HasFailure())
            return;
    }
}

} // namespace
