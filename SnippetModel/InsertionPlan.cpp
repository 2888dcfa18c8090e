/*
 * Decides whether a snippet is pasted directly or inserted through its trigger. The choice turns
 * regex snippets away, then tries a direct paste for a text expansion without variables or form
 * fields, and falls back to the first trigger when the text still refers to a variable. Equality
 * and hash cover the same members, so plans can serve as keys in hashed containers.
 */
#include "SnippetModel/InsertionPlan.h"

#include "SnippetModel/ExpansionPiece.h"
#include "SnippetModel/Hashing.h"

#include <algorithm>

namespace tavrin {

namespace {

// A plain text without references: pasted as written, with only the first
// cursor marker taken out and the cursor moved back to where it stood.
std::optional<InsertionPlan> pastedText(const QString& text, std::optional<ForceMode> forceMode)
{
    const QList<ExpansionPiece> pieces = ExpansionPiece::pieces(text, false);
    if (std::any_of(pieces.begin(), pieces.end(),
                    [](const ExpansionPiece& piece) { return piece.kind == ExpansionPiece::Kind::variable; }))
        return std::nullopt;
    const auto marker = std::find_if(pieces.begin(), pieces.end(),
                                     [](const ExpansionPiece& piece) { return piece.kind == ExpansionPiece::Kind::cursor; });
    if (marker == pieces.end())
        return InsertionPlan::paste(text, 0, forceMode);
    QString before;
    for (auto piece = pieces.begin(); piece != marker; ++piece)
        before += piece->source;
    QString after;
    for (auto piece = marker + 1; piece != pieces.end(); ++piece)
        after += piece->source;
    // For "ab$|$cd" the text is "abcd" and the cursor goes back 2. Counting graphemes instead of
    // UTF-16 units makes an emoji built of several units one step.
    return InsertionPlan::paste(before + after, UnicodeText::graphemeCount(after), forceMode);
}

} // namespace

InsertionPlan InsertionPlan::paste(QString text, qsizetype cursorBack, std::optional<ForceMode> forceMode)
{
    return InsertionPlan {Kind::paste, std::move(text), cursorBack, {}, forceMode};
}

InsertionPlan InsertionPlan::engine(QString trigger)
{
    return InsertionPlan {Kind::engine, {}, 0, std::move(trigger), std::nullopt};
}

std::optional<InsertionPlan> InsertionPlan::of(const Snippet& snippet)
{
    // A pattern has no one text that could be pasted as the trigger.
    if (snippet.isRegex())
        return std::nullopt;
    // When this test fails, or pastedText finds a variable reference, the item is left to the
    // trigger below.
    if (snippet.expansion.kind == Expansion::Kind::text && snippet.variables().isEmpty() && snippet.formFields().isEmpty()) {
        if (std::optional<InsertionPlan> plan = pastedText(snippet.expansion.payload, snippet.options.forceMode))
            return plan;
    }
    // Later triggers are never used: Espanso is handed the one the user knows.
    if (snippet.triggers.isEmpty() || snippet.triggers.first().isEmpty())
        return std::nullopt;
    return engine(snippet.triggers.first());
}

bool InsertionPlan::operator==(const InsertionPlan& other) const
{
    return kind == other.kind && equalTexts(text, other.text) && cursorBack == other.cursorBack
        && equalTexts(trigger, other.trigger) && forceMode == other.forceMode;
}

} // namespace tavrin

size_t std::hash<tavrin::InsertionPlan>::operator()(const tavrin::InsertionPlan& plan) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, static_cast<int>(plan.kind));
    tavrin::hashText(seed, plan.text);
    tavrin::hashValue(seed, plan.cursorBack);
    tavrin::hashText(seed, plan.trigger);
    // An absent mode is hashed as -1, so it still takes part in the hash.
    tavrin::hashValue(seed, plan.forceMode ? int(*plan.forceMode) : -1);
    return seed;
}
