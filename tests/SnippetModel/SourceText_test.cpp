#include "SnippetModel/Snippet.h"
#include "SnippetModel/SourceText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Kept as UTF-8, an item's text still reads back as exactly the text stored.
TEST(SourceText, ReadsBackExactlyWhatWasStored)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("  - trigger: :a\n    replace: b"),
        QStringLiteral("  - trigger: :caf\u00e9\n    replace: Stra\u00dfe \u65e5\u672c"),
        QStringLiteral("  - trigger: :smile\n    replace: \U0001F600\r\n"),
        QStringLiteral("cafe\u0301\t# note"),
    };
    for (const QString& text : texts) {
        const SourceText source(text);
        EXPECT_EQ(source.toString(), text);
        EXPECT_EQ(QString(source), text);
        EXPECT_EQ(source, text);
        EXPECT_EQ(source.isEmpty(), text.isEmpty());
        EXPECT_FALSE(source == text + u'x') << text.toStdString();
    }
}

// Texts at each UTF-8 width's edges read back exactly, and so do texts with
// a lone surrogate, which UTF-8 can't hold (a writer must still see it to
// refuse it), and a "?" written as such.
TEST(Utf8Text, ReadsBackEveryTextExactly)
{
    const QStringView texts[] = {
        u"\u007f\u0080",
        u"\u07ff\u0800",
        u"\uffff a \U0001F600",
        u"\U00010000 \U0010FFFF",
        u"high \xd83d before a pair \U0001F600",
        u"lone \xd83d high",
        u"lone \xde00 low",
        u"ends high \xd83d",
        u"written? \ufffd",
    };
    for (const QStringView view : texts) {
        const QString text = view.toString();
        const Utf8Text stored(text);
        EXPECT_EQ(stored.toString(), text) << text.toStdString();
        EXPECT_EQ(stored, text) << text.toStdString();
        EXPECT_EQ(stored, Utf8Text(text)) << text.toStdString();
        EXPECT_FALSE(stored == text + u'x') << text.toStdString();
    }
}

// An expansion keeps its text as UTF-8 and still compares and hashes it by
// canonical equivalence, and a missing one by its kind alone.
TEST(Utf8Text, ExpansionsCompareTheirTextsAsBefore)
{
    const Expansion composed = Expansion::of(Expansion::Kind::text, QStringLiteral("caf\u00e9"));
    const Expansion decomposed = Expansion::of(Expansion::Kind::text, QStringLiteral("cafe\u0301"));
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(std::hash<Expansion>()(composed), std::hash<Expansion>()(decomposed));
    EXPECT_NE(composed, Expansion::of(Expansion::Kind::markdown, QStringLiteral("caf\u00e9")));
    EXPECT_NE(composed, Expansion::of(Expansion::Kind::text, QStringLiteral("cafe")));
    EXPECT_EQ(composed.text(), QStringLiteral("caf\u00e9"));
    Expansion missing = Expansion::missing();
    missing.payload = QStringLiteral("left over");
    EXPECT_EQ(missing, Expansion::missing());
    EXPECT_EQ(missing.text(), QString());
}

TEST(SourceText, ComparesByCodePointsAndEditsAsAString)
{
    SourceText source(QStringLiteral("caf\u00e9"));
    EXPECT_FALSE(source == QStringLiteral("cafe\u0301"));
    EXPECT_FALSE(source == SourceText(QStringLiteral("cafe\u0301")));
    EXPECT_EQ(source, SourceText(QStringLiteral("caf\u00e9")));
    source += QStringLiteral(" \U0001F600");
    EXPECT_EQ(source, QStringLiteral("caf\u00e9 \U0001F600"));
    EXPECT_TRUE(source.contains(QStringLiteral("\u00e9 \U0001F600")));
    source = QStringLiteral("- trigger: b");
    EXPECT_EQ(source.toString(), QStringLiteral("- trigger: b"));
    source.clear();
    EXPECT_TRUE(source.isEmpty());
    EXPECT_EQ(source, QString());
}

// Items compare their texts by canonical equivalence, the source included.
TEST(SourceText, ItemsWithCanonicallyEquivalentSourcesAreEqual)
{
    Snippet a;
    a.source = QStringLiteral("- trigger: caf\u00e9");
    Snippet b = a;
    b.source = QStringLiteral("- trigger: cafe\u0301");
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Snippet>{}(a), std::hash<Snippet>{}(b));
    b.source = QStringLiteral("- trigger: cafe");
    EXPECT_NE(a, b);
}

} // namespace
