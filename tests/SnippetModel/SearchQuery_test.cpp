/*
 * Checks how typed search text becomes a query and how that query is matched. fromText folds case
 * and accents and splits the text into terms; a query matches when each term occurs somewhere in
 * the folded text. Snippets and lists of texts are first joined into one text with line breaks, so
 * the tests also fix the order and separation of those parts.
 */
#include "SnippetModel/SearchQuery.h"
#include "SnippetModel/Snippet.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// A quotation mark also ends the word before it, so ab"cd ef"gh gives three terms. Empty phrases
// vanish, an unclosed phrase runs to the end with its trailing space, and repeated words are kept.
// Typographic quotation marks do not open a phrase.
TEST(SearchQuery, TokenisesWordsAndPhrases)
{
    const QList<std::pair<QString, QStringList>> cases {
        {"  foo   bar ", {"foo", "bar"}},
        {"\"foo bar\" baz", {"foo bar", "baz"}},
        {"ab\"cd ef\"gh", {"ab", "cd ef", "gh"}},
        {"\" spaced \"", {" spaced "}},
        {"\"\"", {}},
        {"\"\"\"\"", {}},
        {"\"open phrase ", {"open phrase "}},
        {QStringLiteral("Café ÉCOLE"), {"cafe", "ecole"}},
        {"one\ttwo", {"one", "two"}},
        {"one\r\ntwo\u2028three", {"one", "two", "three"}},
        {"", {}},
        {"   ", {}},
        {"a a", {"a", "a"}},
        {QStringLiteral("\u201Ctypographic\u201D quotes"), {QStringLiteral("\u201Ctypographic\u201D"), "quotes"}},
        {"\"line\nbreak\"", {"line\nbreak"}},
        // A combining mark on the quotation mark makes it another character.
        {QStringLiteral("\"\u0301a b"), {QStringLiteral("\"a"), "b"}},
    };
    for (const auto& [typed, terms] : cases)
        EXPECT_EQ(SearchQuery::fromText(typed).terms, terms) << typed.toStdString();
    EXPECT_TRUE(SearchQuery::fromText("\"\"").isEmpty());
    EXPECT_EQ(SearchQuery::fromText("Foo  bar"), SearchQuery::fromText(" foo BAR"));
}

// Whatever matches the narrower query must also match the broader one, which holds when each
// broader term is a substring of some narrower term. An empty broader query has no terms to fail,
// so the result is true.
TEST(SearchQuery, AQueryNarrowsAnotherWhenEachOfItsTermsIsWithinOneOfTheNewTerms)
{
    const struct {
        const char* narrower;
        const char* broader;
        bool narrows;
    } cases[] = {
        {"meet", "mee", true},
        {"meeting n", "meeting", true},
        {"meeting no", "meeting n", true},
        {"ameet", "meet", true},
        {"notes meeting", "meeting", true},
        {"Café", "caf", true},
        {"mee", "meet", false},
        {"meeting", "meeting x", false},
        // Every text holding "meeting" holds an "n".
        {"meeting", "meeting n", true},
        {"\"a b\"", "a b", true},
        {"a b", "\"a b\"", false},
        {"x", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchQuery::fromText(c.narrower).narrows(SearchQuery::fromText(c.broader)), c.narrows)
            << c.narrower << " / " << c.broader;
    }
}

// Fills each searched part with a different word, and puts one word into a variable's parameter,
// where a search must not find it.
Snippet item()
{
    Snippet snippet;
    snippet.triggers = {":cafe", ":cf"};
    snippet.expansion = Expansion::of(Expansion::Kind::text, "Coffee");
    snippet.label = QStringLiteral("Café au lait");
    snippet.setSearchTerms({"drink"});
    snippet.setVariables({SnippetVariable {"v", "echo", {{"echo", ParamValue::string("hidden")}}, {}}});
    return snippet;
}

TEST(SearchQuery, MatchesAnItemWhenEveryTermOccurs)
{
    const Snippet snippet = item();
    // The trigger :cafe stands before :cf in the search text, so a phrase running from :cf into
    // Coffee is found, but one from cf back to :cafe is not.
    const QList<std::pair<QString, bool>> cases {
        {"", true},
        {"cafe", true},
        {QStringLiteral("CAFÉ"), true},
        {"au lait", true},
        {"\"au lait\"", true},
        {"\"lait au\"", false},
        {"lait coffee drink", true},
        {"cf\ncoff", true}, // a line break separates two words
        {"\":cf\nCoffee\"", true}, // a phrase may span two parts of the search text
        {"\"cf\n:cafe\"", false},
        {"hidden", false}, // a variable's parameters are not searched
        {"tea", false},
    };
    for (const auto& [typed, matches] : cases)
        EXPECT_EQ(SearchQuery::fromText(typed).matches(snippet), matches) << typed.toStdString();
}

// The order is triggers or the regular expression, then the expansion, the label and the search
// terms. An empty label or list of search terms adds no line, and for an image the path is
// searched.
TEST(SearchQuery, SearchTextOfAnItem)
{
    EXPECT_EQ(item().searchText(), QStringLiteral(":cafe\n:cf\ncoffee\ncafe au lait\ndrink"));

    Snippet pattern;
    pattern.setRegex(QStringLiteral("Ä+"));
    EXPECT_EQ(pattern.searchText(), QStringLiteral("a+\n")) << "a missing expansion still takes its line";

    Snippet picture;
    picture.expansion = Expansion::of(Expansion::Kind::image, "$CONFIG/Logo.png");
    EXPECT_EQ(picture.searchText(), QStringLiteral("$config/logo.png"));
}

TEST(SearchQuery, MatchingListsOfTexts)
{
    EXPECT_TRUE(SearchQuery::fromText("").matches(QStringList {}));
    EXPECT_TRUE(SearchQuery::fromText("b c").matches(QStringList {"A", "B C"}));
    // The line break in the phrase matches the one that joins the two texts.
    EXPECT_TRUE(SearchQuery::fromText("\"a\nb\"").matches(QStringList {"A", "B"}));
    // The same line break keeps a term from matching across two neighbouring texts.
    EXPECT_FALSE(SearchQuery::fromText("ab").matches(QStringList {"A", "B"}));
    EXPECT_EQ(SearchQuery::foldedText({QStringLiteral("Ünïcode"), "X"}), QStringLiteral("unicode\nx"));
    // Canonically equivalent spellings fold alike.
    EXPECT_TRUE(SearchQuery::fromText(QStringLiteral("e\u0301cole")).matches(SearchQuery::foldedText({QStringLiteral("\u00c9cole")})));
}

} // namespace
