/*
 * Tries a pattern on a sample as if the sample were typed one character at a time, and reports the
 * first match with the text around it, its captures and the filled-in replacement. ICU does the
 * matching, on a converted pattern, while the group names come from the analysis of the original
 * one. After each character only the last few typed are searched, as many as the buffer holds. The
 * searches draw on one common budget, and a failed search ends the test with a message.
 */
#include "SnippetModel/RegexTest.h"

#include "SnippetModel/ExpansionPiece.h"
#include "SnippetModel/Hashing.h"
#include "SnippetModel/IcuRegex.h"
#include "SnippetModel/RegexAnalysis.h"
#include "SnippetModel/RegexSyntax.h"
#include "SnippetModel/UnicodeText.h"

#include <algorithm>

namespace tavrin {

namespace {

// The names in group order, each once.
QStringList distinctGroupNames(const QString& pattern)
{
    QStringList names;
    for (const QString& name : RegexAnalysis(pattern).groupNames()) {
        const auto sameName = [&](const QString& earlier) { return equalTexts(earlier, name); };
        if (std::none_of(names.cbegin(), names.cend(), sameName))
            names.append(name);
    }
    return names;
}

// Gives none for kinds of replacement that are not plain text. Otherwise the pieces are joined
// again, with captures in place of the variables that bear their names.
std::optional<QString> filledIn(const Expansion& replacement, const QList<RegexTest::Capture>& captures)
{
    switch (replacement.kind) {
    case Expansion::Kind::text:
    case Expansion::Kind::markdown:
    case Expansion::Kind::html: break;
    case Expansion::Kind::image:
    case Expansion::Kind::form:
    case Expansion::Kind::missing: return std::nullopt;
    }
    QString output;
    for (const ExpansionPiece& piece : ExpansionPiece::pieces(replacement.text(), false)) {
        // The cursor mark only sets a position and leaves no text in the output.
        if (piece.kind == ExpansionPiece::Kind::cursor)
            continue;
        const auto capture = std::find_if(captures.cbegin(), captures.cend(), [&](const RegexTest::Capture& c) {
            // A variable with a field is not taken for a capture, even when the names agree.
            return piece.kind == ExpansionPiece::Kind::variable && !piece.field && c.name == piece.name;
        });
        // Whatever is not a capture keeps its source, so with "Ann" captured as "name", "{{name}}
        // {{other}}" gives "Ann {{other}}".
        output += capture != captures.cend() ? capture->value : piece.source;
    }
    return output;
}

QString stoppedMessage(IcuRegex::MatchFailure failure)
{
    switch (failure) {
    case IcuRegex::MatchFailure::timedOut:
        return QStringLiteral("Trying the pattern on this text took too long, so the test stopped.");
    case IcuRegex::MatchFailure::stackOverflow:
        return QStringLiteral("Trying the pattern on this text needed too much memory, so the test stopped.");
    case IcuRegex::MatchFailure::engineError: break;
    }
    return QStringLiteral("The regular-expression engine failed while trying the pattern.");
}

} // namespace

RegexTest::Outcome RegexTest::run(const QString& pattern, const QString& sample, const Expansion& replacement,
                                  qint64 bufferSize)
{
    if (pattern.isEmpty() || sample.isEmpty())
        return Outcome::idle();

    IcuRegex::Options options;
    options.timeLimit = stepBudget;
    const auto regex = IcuRegex::compile(RegexSyntax::platformPattern(pattern), options);
    if (!regex)
        return Outcome::unreadable(regex.error().description());
    const QStringList names = distinctGroupNames(pattern);

    QStringList characters = UnicodeText::graphemes(sample);
    // One search is made per character typed, so this also limits the number of searches.
    if (characters.size() > sampleLimit)
        characters.resize(sampleLimit);
    // At least 1, so that the window is never empty.
    const qsizetype buffer = static_cast<qsizetype>(std::clamp<qint64>(bufferSize, 1, sampleLimit));

    // Declared outside the loop and passed by pointer, so the steps of the searches count together
    // and not afresh for each window.
    IcuRegex::StepBudget budget {stepBudget};
    for (qsizetype typed = 1; typed <= characters.size(); ++typed) {
        // With a buffer of 3 and five characters typed the window starts at 2 and holds the last
        // three.
        const qsizetype windowStart = std::max<qsizetype>(0, typed - buffer);
        // Where each character of the window starts, and the window's end.
        QList<qsizetype> boundaries {0};
        QString window;
        for (qsizetype index = windowStart; index < typed; ++index) {
            window += characters[index];
            // Positions count UTF-16 units: "a" followed by an "e" with a separate combining
            // accent gives 0, 1, 3.
            boundaries.append(window.size());
        }

        const auto found = regex->firstMatch(window, 0, &budget);
        // `found` without a value means the engine gave up; a value that is empty means it
        // finished and found nothing.
        if (!found)
            return Outcome::stopped(stoppedMessage(found.error()));
        if (!*found)
            continue;
        const IcuRegex::Span whole = (*found)->whole();
        const qsizetype end = whole.start + whole.length;
        // An empty match, or one that starts or ends inside a user-perceived character, is passed
        // over and the next character is typed.
        if (whole.length == 0 || !boundaries.contains(whole.start) || !boundaries.contains(end))
            continue;

        Match match;
        match.matched = window.mid(whole.start, whole.length);
        // Characters that have already left the buffer come first, then the part of the window
        // before the match.
        match.before = characters.mid(0, windowStart).join(QString()) + window.left(whole.start);
        match.after = characters.mid(typed).join(QString());
        for (const QString& name : names) {
            // A group the engine does not know (hidden by a construct the
            // analysis does not model) still gets its capture, empty.
            const auto number = regex->groupNumber(name);
            const auto value = number ? (*found)->captured(window, *number) : std::nullopt;
            // Each name gets an entry, so the list has the same names whichever branch of the
            // pattern matched.
            match.groups.append(Capture {name, value.value_or(QString())});
        }
        // Needs the finished list of captures, so it follows the loop.
        match.output = filledIn(replacement, match.groups);
        return Outcome::matched(std::move(match));
    }
    // Also the result when matches were found but each one was passed over.
    return Outcome::noMatch();
}

bool RegexTest::Capture::operator==(const Capture& other) const
{
    return equalTexts(name, other.name) && equalTexts(value, other.value);
}

bool RegexTest::Match::operator==(const Match& other) const
{
    return equalTexts(matched, other.matched) && equalTexts(before, other.before) && equalTexts(after, other.after)
        && groups == other.groups && equalTexts(output, other.output);
}

bool RegexTest::Outcome::operator==(const Outcome& other) const
{
    return kind == other.kind && equalTexts(message, other.message) && match == other.match;
}

} // namespace tavrin

size_t std::hash<tavrin::RegexTest::Capture>::operator()(const tavrin::RegexTest::Capture& capture) const
{
    size_t seed = 0;
    tavrin::hashText(seed, capture.name);
    tavrin::hashText(seed, capture.value);
    return seed;
}

size_t std::hash<tavrin::RegexTest::Match>::operator()(const tavrin::RegexTest::Match& match) const
{
    size_t seed = 0;
    tavrin::hashText(seed, match.matched);
    tavrin::hashText(seed, match.before);
    tavrin::hashText(seed, match.after);
    tavrin::hashList(seed, match.groups);
    tavrin::hashText(seed, match.output);
    return seed;
}

// Uses the fields that the comparison uses; hashing one it ignores could give equal outcomes
// different hashes.
size_t std::hash<tavrin::RegexTest::Outcome>::operator()(const tavrin::RegexTest::Outcome& outcome) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, static_cast<int>(outcome.kind));
    tavrin::hashText(seed, outcome.message);
    tavrin::hashValue(seed, outcome.match);
    return seed;
}
