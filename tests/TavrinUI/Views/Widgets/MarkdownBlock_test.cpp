#include "TavrinUI/Views/Widgets/MarkdownBlock.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// One line per block: kind (h1…, p, code, rule), marker, depth, ">" for a
// quote, then the plain text.
QStringList outline(const QString& markdown)
{
    QStringList lines;
    for (const MarkdownBlock& block : MarkdownBlock::blocks(markdown)) {
        QString kind;
        switch (block.kind) {
        case MarkdownBlock::Kind::heading: kind = QStringLiteral("h%1").arg(block.level); break;
        case MarkdownBlock::Kind::paragraph: kind = QStringLiteral("p"); break;
        case MarkdownBlock::Kind::code: kind = QStringLiteral("code"); break;
        case MarkdownBlock::Kind::rule: kind = QStringLiteral("rule"); break;
        }
        lines.append(QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(kind, block.marker.value_or(QString()), QString::number(block.depth),
                              block.isQuote ? QStringLiteral(">") : QString(), block.text.plainText()));
    }
    return lines;
}

StyledText::Style linkTo(const QString& address)
{
    StyledText::Style style;
    style.link = address;
    return style;
}

TEST(MarkdownBlockTest, FoldsTheDocumentIntoDrawnBlocks)
{
    struct Case {
        const char* markdown;
        QStringList blocks;
    };
    const Case cases[] = {
        {"# Title\n\nSome *text* and **more**.\n\n---\n\n### Small",
         {"h1||0||Title", "p||0||Some text and more.", "rule||0||", "h3||0||Small"}},
        // A table row is one paragraph, its cells joined; an empty cell adds nothing.
        {"| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | |\n", {"p||0||a   \u00B7   b", "p||0||1   \u00B7   2", "p||0||3"}},
        // The text straight inside a tight list item is its paragraph; a
        // list starting at 3 counts on from there.
        {"3. one\n4. two\n", {"p|3.|0||one", "p|4.|0||two"}},
        {"1. outer\n   - inner\n", {"p|1.|0||outer", "p|\u2022|1||inner"}},
        // A second paragraph of an item has no marker of its own.
        {"- first\n\n  second\n", {"p|\u2022|0||first", "p||0||second"}},
        {"- a\n  - b\n\n    more\n", {"p|\u2022|0||a", "p|\u2022|1||b", "p||1||more"}},
        {"> # Quoted\n>\n> one\n>\n> two\n", {"h1||0|>|Quoted", "p||0|>|one", "p||0|>|two"}},
        // A code block keeps its lines and loses the blank lines that end it.
        {"```\nlet x = 1\n  y\n\n\n```\n", {"code||0||let x = 1\n  y"}},
        // Soft breaks join lines, hard breaks stay.
        {"one\ntwo  \nthree", {"p||0||one two\nthree"}},
        {"&copy; &#65; &#x42; &unknown; &#0;", {"p||0||\u00A9 A B &unknown; \uFFFD"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outline(QString::fromUtf8(c.markdown)), c.blocks) << c.markdown;
}

TEST(MarkdownBlockTest, KeepsInlineStylesInsideABlock)
{
    const QList<MarkdownBlock> blocks = MarkdownBlock::blocks("Plain **bold** `code` ~~gone~~ [site](https://e.org)");
    ASSERT_EQ(blocks.size(), 1);
    StyledText::Style bold, code, struck;
    bold.strong = true;
    code.code = true;
    struck.strikethrough = true;
    const QList<StyledText::Run> expected {{"Plain ", {}}, {"bold", bold}, {" ", {}}, {"code", code}, {" ", {}},
                                           {"gone", struck}, {" ", {}}, {"site", linkTo("https://e.org")}};
    EXPECT_EQ(blocks[0].text.runs, expected);
}

TEST(MarkdownBlockTest, OnlyWebLinksStayLinks)
{
    const QString markdown = QStringLiteral(
        "[a](javascript:alert(1)) [b](mailto:x@y.z) [c](docs/readme.md) [d](HTTPS://E.ORG/x) [e](http://e.org) "
        "[f](file:///etc/passwd) [g](&#106;avascript:alert(1)) <https://auto.org> www.bare.org");
    const QList<MarkdownBlock> blocks = MarkdownBlock::blocks(markdown);
    ASSERT_EQ(blocks.size(), 1);
    QStringList links;
    for (const StyledText::Run& run : blocks[0].text.runs) {
        if (!run.style.link.isEmpty())
            links.append(run.text + QStringLiteral(" -> ") + run.style.link);
    }
    EXPECT_EQ(links, (QStringList {"d -> HTTPS://E.ORG/x", "e -> http://e.org", "https://auto.org -> https://auto.org",
                                   "www.bare.org -> http://www.bare.org"}));
    // Every dropped link keeps its text.
    EXPECT_EQ(blocks[0].text.plainText(), "a b c d e f g https://auto.org www.bare.org");
}

TEST(MarkdownBlockTest, RawHTMLStaysTextAndImagesShowTheirDescription)
{
    const QString markdown = QStringLiteral("<img src=\"file:///etc/passwd\">\n\n<script>alert(1)</script>\n\n"
                                            "![a logo](https://e.org/logo.png)");
    EXPECT_EQ(outline(markdown), (QStringList {"p||0||<img src=\"file:///etc/passwd\">", "p||0||<script>alert(1)</script>",
                                               "p||0||a logo"}));
}

TEST(MarkdownBlockTest, SanitizingJoinsTheRunsADroppedLinkLeavesAlike)
{
    StyledText text;
    text.append("see ", {});
    text.append("here", linkTo("mailto:a@b.c"));
    text.append(" now", {});
    sanitizeLinks(text);
    EXPECT_EQ(text, StyledText::plain("see here now"));
}

} // namespace
