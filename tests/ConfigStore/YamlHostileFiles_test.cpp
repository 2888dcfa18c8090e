#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlDocument.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <malloc.h>

// Hub packages are written by third parties: these files must be refused,
// or read, without exhausting memory or the stack.

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace tavrin;

namespace {

// Bytes the process holds on the heap right now.
size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

QString repeated(const QString& piece, int times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// "b" holds `aliases` references to a list of `width` scalars, so the tree
// counts 4 + (aliases + 1) * (width + 1) nodes, plus the extra scalars.
QString aliasFanOut(int width, int aliases, int extraScalars = 0)
{
    return QStringLiteral("a: &A [") + repeated(QStringLiteral("x, "), width) + QStringLiteral("]\nb: [")
        + repeated(QStringLiteral("*A, "), aliases) + repeated(QStringLiteral("y, "), extraScalars) + QStringLiteral("]\n");
}

const MatchFileError aliasBudgetError {std::nullopt, QStringLiteral("The file uses YAML aliases that expand to more than Tavrin reads.")};

TEST(YamlHostileFiles, BillionLaughsIsRefusedWithTheAliasMessage)
{
    QString text = QStringLiteral("a: &a [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n");
    for (char level = 'b'; level <= 'i'; ++level) {
        const QString previous = QStringLiteral("*") + QChar(level - 1);
        text += QChar(level) + QStringLiteral(": &") + QChar(level) + QStringLiteral(" [")
            + repeated(previous + QStringLiteral(", "), 9) + QStringLiteral("]\n");
    }
    text += QStringLiteral("matches:\n  - trigger: lol\n    replace: x\n    vars:\n      - {name: v, type: echo, params: {echo: *i}}\n");

    const std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    ASSERT_FALSE(document.has_value());
    EXPECT_EQ(document.error().kind, YamlError::Kind::nodeLimit);
    EXPECT_EQ(MatchFileParser::parse(text, QStringLiteral("match/lol.yml")).error(), aliasBudgetError);
}

TEST(YamlHostileFiles, TheNodeBudgetCountsAliasesAsWhatTheyStandFor)
{
    // 4 + 3937 * 508 = 2,000,000 nodes from a text of about 16 KB.
    const QString atBudget = aliasFanOut(507, 3936);
    const size_t before = heapInUse();
    {
        const std::expected<YamlDocument, YamlError> document = YamlDocument::compose(atBudget);
        ASSERT_TRUE(document.has_value());
        // Every alias is the anchored list itself: the tree is as small as its text.
        EXPECT_LT(heapInUse() - before, size_t(2) << 20);
        EXPECT_EQ(document->root()->value(u"b")->elements().front(), document->root()->value(u"a"));
    }
    EXPECT_TRUE(MatchFileParser::parse(atBudget, QStringLiteral("match/a.yml")).has_value());
    EXPECT_EQ(MatchFileParser::parse(aliasFanOut(507, 3936, 1), QStringLiteral("match/a.yml")).error(), aliasBudgetError);
}

TEST(YamlHostileFiles, ItemsReadThroughAliasesShareTheirValues)
{
    // The variable's parameter stands for 1.9 million nodes; read as a
    // value it is built once per distinct node.
    const QString text = QStringLiteral("a: &A [") + repeated(QStringLiteral("x, "), 499) + QStringLiteral("]\n")
        + QStringLiteral("matches:\n  - trigger: big\n    replace: '{{v}}'\n    vars:\n"
                         "      - name: v\n        type: echo\n        params:\n          echo: [")
        + repeated(QStringLiteral("*A, "), 3800) + QStringLiteral("]\n");
    const size_t before = heapInUse();
    const std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(text, QStringLiteral("match/a.yml"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_LT(heapInUse() - before, size_t(8) << 20);
    const ParamValue echo = parsed->snippets.front().variables().front().params.front().value;
    EXPECT_EQ(echo.listValue()->size(), 3800);
    EXPECT_EQ(echo.listValue()->front().listValue()->size(), 499);
}

TEST(YamlHostileFiles, NestingDeeperThanTheCapIsRefusedAtItsPlace)
{
    const int depth = 100'000;
    const QString deepText = QStringLiteral("Lists and mappings are nested more than 256 levels deep.");
    const QString cases[] = {
        repeated(QStringLiteral("["), depth) + repeated(QStringLiteral("]"), depth),
        repeated(QStringLiteral("{a: "), depth) + repeated(QStringLiteral("}"), depth),
        QStringLiteral("matches:\n  ") + repeated(QStringLiteral("- "), depth) + QStringLiteral("x\n"),
    };
    for (const QString& text : cases) {
        const std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
        ASSERT_FALSE(document.has_value());
        EXPECT_EQ(document.error().kind, YamlError::Kind::composer);
        EXPECT_EQ(MatchFileParser::parse(text, QStringLiteral("match/deep.yml")).error(),
                  (MatchFileError {text.startsWith(u'm') ? 2 : 1, deepText}));
    }
    // Aliases nest too: a shallow list that holds a deep one through an alias.
    const QString deep = repeated(QStringLiteral("["), 200) + repeated(QStringLiteral("]"), 200);
    const QString throughAlias = QStringLiteral("a: &deep ") + deep + QStringLiteral("\nb: ")
        + repeated(QStringLiteral("["), 60) + QStringLiteral("*deep") + repeated(QStringLiteral("]"), 60) + QStringLiteral("\n");
    EXPECT_EQ(MatchFileParser::parse(throughAlias, QStringLiteral("match/deep.yml")).error(), (MatchFileError {2, deepText}));
    // Nesting up to the cap is read.
    const QString atCap = repeated(QStringLiteral("["), 256) + repeated(QStringLiteral("]"), 256);
    EXPECT_TRUE(YamlDocument::compose(atCap).has_value());
}

} // namespace
