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
