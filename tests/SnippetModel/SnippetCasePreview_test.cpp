/*
 * Checks the one-line preview that shows what a snippet expands to for three ways of typing its
 * trigger: as written, capitalised and in upper case. The tests start from a snippet with case
 * propagation on, vary one aspect of it, and compare the text that casePreview returns. That
 * result is optional, and the second test covers the snippets for which there is nothing to show.
 */
#include "SnippetModel/Snippet.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Turns propagateCase on, without which there is no preview, and leaves uppercaseStyle unset so
// that a test can choose it.
Snippet propagating(const QString& trigger, const QString& text)
{
    Snippet snippet;
    snippet.id = {QStringLiteral("match/base.yml"), 0};
    snippet.triggers = {trigger};
    snippet.expansion = Expansion::of(Expansion::Kind::text, text);
    snippet.options.propagateCase = true;
    return snippet;
}

TEST(SnippetCasePreview, ShowsTheThreeWaysOfTypingTheTrigger)
{
    // An absent style is a case of its own and gives the same preview as capitalize.
    struct Case {
        std::optional<UppercaseStyle> style;
        const char* preview;
    };
    const Case cases[] = {
        {std::nullopt, "Case preview: :sig → best regards · :sig → Best regards · :SIG → BEST REGARDS"},
        {UppercaseStyle::capitalize, "Case preview: :sig → best regards · :sig → Best regards · :SIG → BEST REGARDS"},
        {UppercaseStyle::uppercase, "Case preview: :sig → best regards · :sig → Best regards · :SIG → BEST REGARDS"},
        // Words are capitalised and their other letters lowered; the third
        // pair is upper case whatever the style.
        {UppercaseStyle::capitalizeWords, "Case preview: :sig → best regards · :sig → Best Regards · :SIG → BEST REGARDS"},
    };
    for (const Case& c : cases) {
        Snippet snippet = propagating(QStringLiteral(":sig"), QStringLiteral("best regards"));
        snippet.options.uppercaseStyle = c.style;
        EXPECT_EQ(snippet.casePreview(), QString::fromUtf8(c.preview));
    }

    // The first pair keeps the text as stored, "YOU" included. The second lowers it to "You", and
    // the third turns "ß" into "SS", so the result can be longer than the text.
    Snippet words = propagating(QStringLiteral("ty"), QStringLiteral("thank YOU, straße"));
    words.options.uppercaseStyle = UppercaseStyle::capitalizeWords;
    EXPECT_EQ(words.casePreview(),
              QStringLiteral("Case preview: ty → thank YOU, straße · Ty → Thank You, Straße · TY → THANK YOU, STRASSE"));
}

TEST(SnippetCasePreview, AbsentWhereCaseCannotBeShownOnOneLine)
{
    // The control for the cases below: this snippet has a preview, so its absence there comes from
    // what each one changes.
    EXPECT_TRUE(propagating(":sig", "best regards").casePreview().has_value());

    Snippet off = propagating(":sig", "best regards");
    off.options.propagateCase = false;
    Snippet twoLines = propagating(":sig", "best\nregards");
    Snippet unusedVariable = propagating(":sig", "best regards");
    // The text never refers to this variable, yet having one is enough to suppress the preview.
    unusedVariable.setVariables({SnippetVariable {"now", "date", {}, {}}});
    Snippet markdown = propagating(":sig", "**best** regards");
    markdown.expansion.kind = Expansion::Kind::markdown;
    Snippet noTrigger = propagating(":sig", "best regards");
    noTrigger.triggers.clear();
    // With the trigger list cleared, the pattern does not stand in as something to show in the
    // preview.
    noTrigger.setRegex(QStringLiteral("sig\\d"));
    Snippet emptyTrigger = propagating("", "best regards");
    Snippet emptyText = propagating(":sig", "");

    for (const Snippet& snippet : {off, twoLines, unusedVariable, markdown, noTrigger, emptyTrigger, emptyText})
        EXPECT_EQ(snippet.casePreview(), std::nullopt) << snippet.expansion.payload.toStdString();
}

} // namespace
