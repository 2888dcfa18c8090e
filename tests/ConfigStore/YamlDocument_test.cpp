#include "ConfigStore/YamlDocument.h"
#include "ConfigStore/YamlTag.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

YamlDocument composed(const QString& text)
{
    std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    if (!document) {
        ADD_FAILURE() << "not composed: " << document.error().description().toStdString();
        return std::move(*YamlDocument::compose(QString()));
    }
    return std::move(*document);
}

YamlError failure(const QString& text)
{
    std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    if (document) {
        ADD_FAILURE() << "composed: " << text.left(60).toStdString();
        return {};
    }
    return document.error();
}

TEST(YamlDocument, EmptyTextsHaveNoRoot)
{
    EXPECT_EQ(composed(QString()).root(), nullptr);
    EXPECT_EQ(composed(QStringLiteral("# only a comment\n\n")).root(), nullptr);
    const YamlDocument marker = composed(QStringLiteral("---\n"));
    ASSERT_NE(marker.root(), nullptr);
    EXPECT_TRUE(marker.root()->isScalar());
    EXPECT_EQ(marker.root()->tag(), YamlTag::null);
}

TEST(YamlDocument, NodesKeepTextStyleTagAnchorAndPlace)
{
    const YamlDocument document = composed(QStringLiteral("a: plain\n"
                                                          "b: 'single'\n"
                                                          "c: \"dou\\tble\"\n"
                                                          "d: |\n  lit\n"
                                                          "e: >-\n  fol\n  ded\n"
                                                          "f: &anchor [1, !!str 2]\n"
                                                          "g: *anchor\n"));
    const YamlNode& root = *document.root();
    ASSERT_TRUE(root.isMapping());
    ASSERT_EQ(root.pairs().size(), 7u);
    EXPECT_EQ(root.start(), (YamlMark {1, 1}));

    const YamlNode& plain = *root.value(u"a");
    EXPECT_EQ(plain.text(), QStringLiteral("plain"));
    EXPECT_EQ(plain.style(), YamlNode::Style::plain);
    EXPECT_EQ(plain.tag(), YamlTag::string);
    EXPECT_EQ(plain.start(), (YamlMark {1, 4}));
    EXPECT_EQ(plain.end(), (YamlMark {1, 9}));
    EXPECT_EQ(root.value(u"b")->style(), YamlNode::Style::singleQuoted);
    EXPECT_EQ(root.value(u"c")->style(), YamlNode::Style::doubleQuoted);
    EXPECT_EQ(root.value(u"c")->text(), QStringLiteral("dou\tble"));
    EXPECT_EQ(root.value(u"d")->style(), YamlNode::Style::literal);
    EXPECT_EQ(root.value(u"d")->text(), QStringLiteral("lit\n"));
    EXPECT_EQ(root.value(u"e")->style(), YamlNode::Style::folded);
    EXPECT_EQ(root.value(u"e")->text(), QStringLiteral("fol ded"));

    const YamlNode& list = *root.value(u"f");
    EXPECT_EQ(list.anchor(), QStringLiteral("anchor"));
    EXPECT_EQ(list.tag(), YamlTag::sequence);
    ASSERT_EQ(list.elements().size(), 2u);
    EXPECT_EQ(list.elements()[0]->tag(), YamlTag::integer);
    EXPECT_EQ(list.elements()[1]->tag(), YamlTag::string);
    EXPECT_EQ(list.start(), (YamlMark {9, 4}));
    EXPECT_EQ(list.end(), (YamlMark {9, 24}));
    // The alias is the anchored node itself, not a copy.
    EXPECT_EQ(root.value(u"g"), &list);
    EXPECT_EQ(root.value(u"missing"), nullptr);
}

// Lines are those every editor splices: cut at line feeds only, so a
// U+2028 inside a value or a lone carriage return (both line breaks to
// libyaml) do not shift the lines of what follows; columns count code points.
// A document keeps its nodes, the children of its collections and its
// written tags and anchors in blocks of its own: collections closed across
// many blocks, one list longer than any block, and a move of the document
// all leave every node reading as written.
TEST(YamlDocument, CollectionsKeepTheirChildrenAcrossBlocksAndMoves)
{
    constexpr int count = 1500;
    QString text = QStringLiteral("first: &top !own top\nlist:\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("  - key: &k%1 !t%1 v%1\n    tags: [a%1, b%1]\n    same: *k%1\n").arg(i);
    text += QStringLiteral("last: *top\n");
    YamlDocument moved = composed(text);
    const YamlDocument document = std::move(moved);
    const YamlNode& root = *document.root();
    ASSERT_EQ(root.pairs().size(), 3u);
    EXPECT_EQ(root.value(u"first")->anchor(), QStringLiteral("top"));
    EXPECT_EQ(root.value(u"first")->tag(), QStringLiteral("!own"));
    EXPECT_EQ(root.value(u"last"), root.value(u"first"));
    const YamlNode& list = *root.value(u"list");
    ASSERT_EQ(list.elements().size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        const YamlNode& item = *list.elements()[size_t(i)];
        ASSERT_EQ(item.pairs().size(), 3u) << i;
        EXPECT_EQ(item.start(), (YamlMark {3 + 3 * i, 5})) << i;
        const YamlNode& key = *item.value(u"key");
        EXPECT_EQ(key.text(), u'v' + n);
        EXPECT_EQ(key.anchor(), u'k' + n);
        EXPECT_EQ(key.tag(), QStringLiteral("!t") + n);
        EXPECT_EQ(item.value(u"same"), &key);
        const YamlNode& tags = *item.value(u"tags");
        ASSERT_EQ(tags.elements().size(), 2u) << i;
        EXPECT_EQ(tags.elements()[0]->text(), u'a' + n);
        EXPECT_EQ(tags.elements()[1]->text(), u'b' + n);
        EXPECT_TRUE(tags.pairs().empty());
    }
    EXPECT_TRUE(list.pairs().empty());
    EXPECT_TRUE(root.elements().empty());
}

// A match file's items keep the bytes of their lines as the composed text
// holds them, which must be what encoding those lines gives: the lines as
// cut at line feeds, numbered as in the whole text, and none where the bytes
// would read otherwise.
TEST(YamlDocument, LinesInUtf8AreTheLinesAsCutAtLineFeeds)
{
    const YamlDocument lf = composed(QStringLiteral("a: caf\u00e9\nb: \U0001F600 x\r\nc: 3\r\nd: \"\r\"\n"));
    EXPECT_EQ(lf.linesInUtf8(1, 1), QByteArrayView("a: caf\xc3\xa9"));
    EXPECT_EQ(lf.linesInUtf8(1, 2), QByteArrayView("a: caf\xc3\xa9\nb: \xf0\x9f\x98\x80 x"));
    EXPECT_EQ(lf.linesInUtf8(4, 4), QByteArrayView("d: \"\r\""));
    EXPECT_EQ(lf.linesInUtf8(2, 3), std::nullopt); // joined they would read "\n", not "\r\n"
    EXPECT_EQ(lf.linesInUtf8(0, 1), std::nullopt);
    EXPECT_EQ(lf.linesInUtf8(2, 1), std::nullopt);
    EXPECT_EQ(lf.linesInUtf8(4, 6), std::nullopt);

    const QString whole = QStringLiteral("x: 1\nlist:\n  - a\n  - b\n");
    const std::expected<YamlDocument, YamlError> piece = YamlDocument::compose(QStringView(whole).sliced(11), {3, 0, 0, 1});
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->linesInUtf8(3, 4), QByteArrayView("  - a\n  - b"));
    EXPECT_EQ(piece->linesInUtf8(2, 3), std::nullopt);

    const std::expected<YamlDocument, YamlError> gap = YamlDocument::compose(QStringLiteral("x: 1\ny: 2\n"), {1, 1, 5, 0});
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->linesInUtf8(1, 1), std::nullopt);

    const QString lone = QStringLiteral("a: 'x") + QChar(0xD800) + QStringLiteral("'\nb: 1\n");
    EXPECT_EQ(composed(lone).linesInUtf8(2, 2), std::nullopt);
    EXPECT_EQ(composed(QStringLiteral("a: 'what?'\n")).linesInUtf8(1, 1), QByteArrayView("a: 'what?'"));
}

TEST(YamlDocument, MarksCountLinesAtLineFeedsAndColumnsInCodePoints)
{
    const YamlDocument document = composed(QStringLiteral("a: \"x\u2028y\"\nb: \"p\rq\"\r\nc: \U0001F600\u00E9 d\ne: 1\n"));
    const YamlNode& root = *document.root();
    EXPECT_EQ(root.value(u"b")->start(), (YamlMark {2, 4}));
    EXPECT_EQ(root.value(u"c")->start(), (YamlMark {3, 4}));
    EXPECT_EQ(root.value(u"c")->end(), (YamlMark {3, 8}));
    EXPECT_EQ(root.pairs()[3].key->start(), (YamlMark {4, 1}));
}

// A character beyond the 16-bit range counts as one column wherever its
// bytes fall in the text, including its last few bytes.
TEST(YamlDocument, ColumnsCountACharacterBeyond16BitsOnceAtEveryPlace)
{
    for (int padding = 0; padding <= 12; ++padding) {
        const QString text = QStringLiteral("a: ") + QString(padding, u'x') + QStringLiteral("\U0001F600");
        const YamlDocument document = composed(text);
        EXPECT_EQ(document.root()->value(u"a")->end(), (YamlMark {1, padding + 5})) << padding;
    }
}

TEST(YamlDocument, PlainScalarsResolveTheYaml11Way)
{
    struct Case {
        const char* text;
        const QString& tag;
    };
    const Case cases[] = {
        {"true", YamlTag::boolean},     {"True", YamlTag::boolean},      {"TRUE", YamlTag::boolean},
        {"yes", YamlTag::boolean},      {"On", YamlTag::boolean},        {"OFF", YamlTag::boolean},
        {"no", YamlTag::boolean},       {"tRue", YamlTag::string},       {"y", YamlTag::string},
        {"~", YamlTag::null},           {"null", YamlTag::null},         {"NULL", YamlTag::null},
        {"nULL", YamlTag::string},      {"0", YamlTag::integer},         {"-12", YamlTag::integer},
        {"+7", YamlTag::integer},       {"0x1F", YamlTag::integer},      {"017", YamlTag::integer},
        {"0b101", YamlTag::integer},    {"1_000", YamlTag::integer},     {"1:30", YamlTag::integer},
        {"08", YamlTag::string},        {"1.5", YamlTag::floating},      {"-.5", YamlTag::string},
        {".5", YamlTag::floating},      {"1.0e+3", YamlTag::floating},   {"1e5", YamlTag::string},
        {".inf", YamlTag::floating},    {"-.Inf", YamlTag::floating},    {".NaN", YamlTag::floating},
        {"1:30.5", YamlTag::floating},  {"1.2.3", YamlTag::string},      {"2001-12-14", YamlTag::timestamp},
        {"2001-12-14t21:59:43.10-05:00", YamlTag::timestamp},            {"2001-12-14 21:59:43.10 Z", YamlTag::timestamp},
        {"2001-1-4 1:59:43", YamlTag::timestamp},                        {"2001-12-14x", YamlTag::string},
        {"-", YamlTag::string},         {"+", YamlTag::string},          {"", YamlTag::null},
        {":smile", YamlTag::string},    {"hello world", YamlTag::string},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YamlTag::resolvePlain(QString::fromUtf8(c.text)), c.tag) << c.text;
    EXPECT_EQ(composed(QStringLiteral("x: 0x1F")).root()->value(u"x")->tag(), YamlTag::integer);
    // Quoted and block scalars are always text; an explicit tag is kept.
    const YamlDocument quoted = composed(QStringLiteral("['true', \"1\", ! 2, !!int '3', !custom x]"));
    const auto& elements = quoted.root()->elements();
    EXPECT_EQ(elements[0]->tag(), YamlTag::string);
    EXPECT_EQ(elements[1]->tag(), YamlTag::string);
    EXPECT_EQ(elements[2]->tag(), YamlTag::string);
    EXPECT_EQ(elements[3]->tag(), YamlTag::integer);
    EXPECT_EQ(elements[4]->tag(), QStringLiteral("!custom"));
}

TEST(YamlDocument, BooleansAreUnquotedYamlBooleanWords)
{
    const YamlDocument document = composed(QStringLiteral("[yes, On, FALSE, off, 'true', 1, tRue, [true]]"));
    const auto& elements = document.root()->elements();
    EXPECT_EQ(elements[0]->boolValue(), std::optional(true));
    EXPECT_EQ(elements[1]->boolValue(), std::optional(true));
    EXPECT_EQ(elements[2]->boolValue(), std::optional(false));
    EXPECT_EQ(elements[3]->boolValue(), std::optional(false));
    for (size_t i = 4; i < elements.size(); ++i)
        EXPECT_EQ(elements[i]->boolValue(), std::nullopt) << i;
}

TEST(YamlDocument, NodesCompareByTextTagAndEntriesInOrder)
{
    const YamlDocument document = composed(QStringLiteral("- a\n- 'a'\n- \"a\"\n- 1\n- '1'\n"
                                                          "- {x: [1, 2], y: z}\n- &same {x: [1, 2], y: z}\n"
                                                          "- {y: z, x: [1, 2]}\n- {x: [1, 2, 3], y: z}\n- *same\n- [a]\n"));
    const auto& n = document.root()->elements();
    EXPECT_EQ(*n[0], *n[1]);  // style does not count
    EXPECT_EQ(*n[1], *n[2]);
    EXPECT_NE(*n[3], *n[4]);  // the integer 1 is not the text "1"
    EXPECT_EQ(*n[5], *n[6]);  // anchors do not count
    EXPECT_NE(*n[5], *n[7]);  // order counts
    EXPECT_NE(*n[5], *n[8]);
    EXPECT_EQ(*n[9], *n[5]);
    EXPECT_NE(*n[10], *n[0]); // a list is not its element
}

// The tags' texts are constants that every parse, on every load thread,
// reads at once: a parse that wrote to one (as a QString made from a
// literal does when asked for its text with a terminating null) would race
// with the others and lose or free the string under them.
TEST(YamlDocument, ComposingWritesNothingToTheSharedTagTexts)
{
    const QList<const QString*> tags {&YamlTag::string, &YamlTag::boolean, &YamlTag::integer,
                                      &YamlTag::floating, &YamlTag::null, &YamlTag::timestamp,
                                      &YamlTag::sequence, &YamlTag::mapping};
    QList<const QChar*> before;
    for (const QString* tag : tags)
        before.append(tag->constData());
    const YamlDocument document = composed(
        QStringLiteral("text: a\nyes: true\n1: 2\n1.5: .5\n~: null\n2001-12-14: 2001-12-14\nlist: [a]\nmap: {k: v}\n"));
    ASSERT_TRUE(document.root());
    for (qsizetype i = 0; i < tags.size(); ++i)
        EXPECT_EQ(tags[i]->constData(), before[i]) << tags[i]->toStdString();
}

TEST(YamlDocument, FailuresCarryTheLibraryTextsAndPlaces)
{
    struct Case {
        QString text;
        YamlError::Kind kind;
        QString problem;
        std::optional<int> line;
    };
    const Case cases[] = {
        {QStringLiteral("a: 1\n---\nb: 2\n"), YamlError::Kind::composer, QStringLiteral("but found another document"), 2},
        {QStringLiteral("a: 1\nb:\n\t- c\n"), YamlError::Kind::scanner,
         QStringLiteral("found character that cannot start any token"), 3},
        {QStringLiteral("a: [1, 2\nb: 3\n"), YamlError::Kind::parser,
         QStringLiteral("did not find expected ',' or ']'"), 2},
        {QStringLiteral("a: \x01\n"), YamlError::Kind::reader, QStringLiteral("control characters are not allowed"), std::nullopt},
        {QStringLiteral("a: *nowhere\n"), YamlError::Kind::composer,
         QStringLiteral("The alias *nowhere refers to no anchor before it."), 1},
        {QStringLiteral("a: &loop\n  - x\n  - *loop\n"), YamlError::Kind::composer,
         QStringLiteral("The alias *loop stands inside the node it refers to."), 3},
    };
    for (const Case& c : cases) {
        const YamlError error = failure(c.text);
        EXPECT_EQ(error.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(error.problem, c.problem) << c.text.toStdString();
        EXPECT_EQ(error.mark ? std::optional(error.mark->line) : std::nullopt, c.line) << c.text.toStdString();
    }
}

TEST(YamlDocument, MappingsThatRepeatAKeyAreRefused)
{
    const YamlError error = failure(QStringLiteral("a: 1\nb:\n  c: 1\n  'c': 2\n  d: 3\n  c: 4\n  [x]: 5\n  [x]: 6\n  1: x\n  '1': y\n"));
    EXPECT_EQ(error.kind, YamlError::Kind::duplicateKeys);
    EXPECT_EQ(error.description(),
              QStringLiteral("Parser: expected all keys to be unique but found the following duplicated key(s): "
                             "\"c\" (lines 3, 4, 6), a list (lines 7, 8)."));
    // Keys of different mappings, and keys equal only as text, are not repeats.
    EXPECT_TRUE(YamlDocument::compose(QStringLiteral("a: {x: 1}\nb: {x: 1}\n1: p\n'1': q\n")).has_value());
}

} // namespace
