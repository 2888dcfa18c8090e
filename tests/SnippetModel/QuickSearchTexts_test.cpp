#include "SnippetModel/QuickSearchTexts.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

// The texts held end to end as UTF-8 find what each text, searched as the
// QString it was, finds: at the seams between texts, in texts beyond
// Latin, with characters outside the BMP, and in a text or a query with a
// lone surrogate, which UTF-8 can't hold.
TEST(QuickSearchTexts, FindWhatEachFoldedTextFinds)
{
    const QString lone = QString(QChar(0xD83D));
    const QStringList folded {
        QStringLiteral("abc\ndef"),
        QStringLiteral(""),
        QStringLiteral("ghi"),
        QStringLiteral("\u043A\u043E\u0444\u0435 \u5496\u5561"),
        QStringLiteral("smile \U0001F600 ok"),
        QStringLiteral("half ") + lone + QStringLiteral(" here"),
        QStringLiteral("last"),
    };
    QuickSearchTexts texts;
    for (const QString& text : folded)
        texts.add(text);
    texts.squeeze();
    ASSERT_EQ(texts.size(), folded.size());

    const QStringList queries {
        QStringLiteral("abc"), QStringLiteral("\"c\nd\""), QStringLiteral("fg"), QStringLiteral("defg"),
        QStringLiteral("hi"), QStringLiteral("abc def"), QStringLiteral("\u0444\u0435"), QStringLiteral("\u5561"),
        QStringLiteral("\U0001F600"), QStringLiteral("half"), lone, QStringLiteral("here ") + lone,
        QStringLiteral("tl"), QStringLiteral("last"), QStringLiteral("ok last"),
    };
    for (const QString& typed : queries) {
        const SearchQuery query = SearchQuery::fromText(typed);
        ASSERT_FALSE(query.isEmpty()) << typed.toStdString();
        const QuickSearchTexts::Terms terms(query);
        for (qsizetype entry = 0; entry < folded.size(); ++entry) {
            EXPECT_EQ(texts.matches(entry, terms), query.matches(folded[entry]))
                << typed.toStdString() << " in entry " << entry;
        }
    }
    // The seams: no text runs on into the next.
    EXPECT_FALSE(texts.matches(2, QuickSearchTexts::Terms(SearchQuery::fromText(QStringLiteral("ghi\u043A")))));
}
