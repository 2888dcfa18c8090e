/*
 * Reads a pattern once from left to right and works out its capturing groups, the constructs to
 * report and the range of lengths it can match. The scanner is a recursive descent over
 * user-perceived characters: a sequence reads atoms, each atom may carry a quantifier, and a group
 * reads its branches, which are sequences again. All these methods share one position that only
 * moves forward, and they add groups and issues to common lists on the way. Lengths travel back as
 * return values and are combined at each level. A scanner serves a single run, since nothing
 * resets its state.
 */
#include "SnippetModel/RegexAnalysis.h"

#include "SnippetModel/DecimalNumber.h"
#include "SnippetModel/Hashing.h"
#include "SnippetModel/SaturatingCount.h"
#include "SnippetModel/UnicodeText.h"

#include <algorithm>

namespace tavrin {

namespace {

// The lengths a piece of the pattern can match. Minimums saturate at the
// largest 64-bit value; a maximum beyond it counts as unbounded.
struct Bounds {
    // `maximum` counts only while `unbounded` is false; otherwise it may hold 0 or what an
    // overflow left there.
    qint64 minimum = 0;
    qint64 maximum = 0;
    bool unbounded = false;

    // False for a piece whose length can only be 0, such as an anchor.
    bool canMatchSomething() const { return unbounded || maximum > 0; }

    static Bounds exactly(qint64 length) { return {length, length, false}; }
    static Bounds atLeast(qint64 length) { return {length, 0, true}; }
};

// One piece followed by another.
Bounds followedBy(const Bounds& first, const Bounds& second)
{
    // Lengths add up: 2 to 3 characters followed by exactly 1 give 3 to 4.
    Bounds result {saturatingSum(first.minimum, second.minimum), 0, first.unbounded || second.unbounded};
    // The builtin returns true when the sum does not fit, which turns an overflowing maximum into
    // an unbounded one.
    if (!result.unbounded)
        result.unbounded = __builtin_add_overflow(first.maximum, second.maximum, &result.maximum);
    return result;
}

// Either of two branches.
Bounds eitherOf(const Bounds& first, const Bounds& second)
{
    // For "a|bcd" the result is 1 to 3. If either branch is unbounded the larger maximum no longer
    // matters.
    return {std::min(first.minimum, second.minimum), std::max(first.maximum, second.maximum),
            first.unbounded || second.unbounded};
}

// A piece repeated at least `least` and at most `most` times (no `most`:
// without an upper count).
Bounds repeated(const Bounds& piece, qint64 least, std::optional<qint64> most)
{
    // A piece of 1 to 3 characters repeated 2 to 4 times gives 2 to 12.
    Bounds result {saturatingProduct(piece.minimum, least), 0, false};
    if (!most) {
        // Repeating something that takes no text still takes none, so "(^)*" keeps a maximum of 0
        // instead of becoming unbounded.
        result.unbounded = piece.canMatchSomething();
        return result;
    }
    result.unbounded = piece.unbounded || __builtin_mul_overflow(piece.maximum, *most, &result.maximum);
    return result;
}

// The counts inside the braces. `most` equals `least` for "{m}" and is empty for "{m,}".
struct CountedForm {
    qint64 least = 0;
    std::optional<qint64> most;
    qsizetype end = 0; // just after the "}"
};

class Scanner {
public:
    explicit Scanner(const QString& pattern) : m_characters(UnicodeText::graphemes(pattern)) {}

    RegexAnalysis run()
    {
        // A sequence stops only at "|", ")" or the end, so the loop below has just the first two
        // to tell apart.
        Bounds total = sequence();
        while (!atEnd()) {
            if (!isAt(0, u"|")) {
                // A ")" that closes nothing: the rest of the pattern is not read.
                record(RegexIssue::of(RegexIssue::Kind::unbalancedParentheses));
                break;
            }
            ++m_position;
            total = eitherOf(total, sequence());
        }
        // Recorded after the reading, so this issue comes behind those met inside the pattern.
        if (m_groupLeftOpen)
            record(RegexIssue::of(RegexIssue::Kind::unbalancedParentheses));

        RegexAnalysis analysis;
        analysis.groups = m_groups;
        QStringList seen;
        // groupNames() reads the groups just assigned. A name used three times is met as a repeat
        // twice, but record() keeps a single issue for it.
        for (const QString& name : analysis.groupNames()) {
            const auto sameName = [&](const QString& earlier) { return equalTexts(earlier, name); };
            if (std::any_of(seen.cbegin(), seen.cend(), sameName))
                record(RegexIssue::duplicateGroupName(name));
            else
                seen.append(name);
        }
        // Copied only now because the loop above may still have added issues.
        analysis.issues = m_issues;
        analysis.minimumLength = total.minimum;
        analysis.maximumLength = total.unbounded ? std::nullopt : std::optional(total.maximum);
        return analysis;
    }

private:
    bool atEnd() const { return m_position >= m_characters.size(); }

    bool isAt(qsizetype ahead, QStringView character) const
    {
        const qsizetype index = m_position + ahead;
        return index < m_characters.size() && m_characters[index] == character;
    }

    void record(const RegexIssue& issue)
    {
        // Issues are compared by kind and name, so a pattern with five look-aheads reports one.
        if (!m_issues.contains(issue))
            m_issues.append(issue);
    }

    // Branches separated by "|", up to a ")" or the end, neither consumed.
    Bounds alternatives()
    {
        Bounds result = sequence();
        while (isAt(0, u"|")) {
            ++m_position;
            result = eitherOf(result, sequence());
        }
        return result;
    }

    // Adds up atoms until a branch or group ends. An empty branch keeps the initial 0 to 0, and
    // "ab?" gives 1 to 2.
    Bounds sequence()
    {
        Bounds result;
        while (!atEnd() && !isAt(0, u"|") && !isAt(0, u")"))
            result = followedBy(result, quantified(atom()));
        return result;
    }

    // Consumes at least one character, which keeps the loop in sequence() moving; the caller has
    // checked that one is left. A quantifier sign with nothing before it lands in the last line
    // and counts as an ordinary character.
    Bounds atom()
    {
        const QString& character = m_characters[m_position++];
        // The position is already past the "(", so one less is the group's offset.
        if (character == u"(")
            return group(m_position - 1);
        if (character == u"[") {
            // However long it is written, a class matches one character.
            skipClass();
            return Bounds::exactly(1);
        }
        if (character == u"\\")
            return escape();
        if (character == u"^" || character == u"$")
            return Bounds::exactly(0);
        return Bounds::exactly(1);
    }

    // Called when the "(" is met and before the content is read, so an outer group is numbered
    // before those inside it: in "((a)b)" the outer one is 1 and the inner one 2.
    void addGroup(qsizetype offset, std::optional<QString> name, bool usesPlainName)
    {
        m_groups.append(RegexGroup {static_cast<int>(m_groups.size() + 1), std::move(name), offset, usesPlainName});
    }

    // The name after "(?P<" or "(?<", up to a ">" (consumed) or ")" or the end.
    QString groupName()
    {
        QString name;
        // A ")" is left in place so that group() can still close the group when the ">" is
        // missing.
        while (!atEnd() && !isAt(0, u">") && !isAt(0, u")"))
            name += m_characters[m_position++];
        if (isAt(0, u">"))
            ++m_position;
        return name;
    }

    // Starts just after the "(" and tells the kinds apart by the next characters, then reads the
    // content and the ")". Only the first three branches add a capturing group.
    Bounds group(qsizetype offset)
    {
        bool isLookAround = false;
        if (atEnd() || !isAt(0, u"?")) {
            addGroup(offset, std::nullopt, false);
        } else if (isAt(1, u"P") && isAt(2, u"<")) {
            // Steps over "?P<" to the first character of the name.
            m_position += 3;
            addGroup(offset, groupName(), false);
        } else if (isAt(1, u"<") && !isAt(2, u"=") && !isAt(2, u"!")) {
            m_position += 2;
            addGroup(offset, groupName(), true);
            record(RegexIssue::of(RegexIssue::Kind::plainNamedGroup));
        } else if (isAt(1, u"=") || isAt(1, u"!")) {
            record(RegexIssue::of(RegexIssue::Kind::lookAhead));
            m_position += 2;
            isLookAround = true;
        } else if (isAt(1, u"<")) {
            // Only "(?<=" and "(?<!" get here, because the earlier test took every other "(?<" as
            // a named group. The order of the two branches therefore matters only together with
            // that test.
            record(RegexIssue::of(RegexIssue::Kind::lookBehind));
            m_position += 3;
            isLookAround = true;
        } else if (isAt(1, u">")) {
            record(RegexIssue::of(RegexIssue::Kind::atomicGroup));
            m_position += 2;
        } else {
            // Non-capturing groups and flags: "(?:", "(?i)", "(?i:".
            ++m_position;
            // For "(?i)" this stops at the ")", so the content read below is empty and the group
            // has length 0. For "(?i:" the colon is skipped and the content follows.
            while (!atEnd() && !isAt(0, u":") && !isAt(0, u")"))
                ++m_position;
            if (isAt(0, u":"))
                ++m_position;
        }
        // The content of a look-around is read as well, although its length is dropped below,
        // because groups inside it take numbers and issues inside it are reported.
        const Bounds content = alternatives();
        if (isAt(0, u")"))
            ++m_position;
        else
            m_groupLeftOpen = true;
        return isLookAround ? Bounds::exactly(0) : content;
    }

    // Starts just after the "[" and ends past the matching "]", or at the end of the pattern when
    // there is none. Parentheses and bars inside a class are passed over here, so they open no
    // group and split no branch.
    void skipClass()
    {
        if (isAt(0, u"^"))
            ++m_position;
        // A "]" in first place is an ordinary member, so "[]a]" is one class.
        if (isAt(0, u"]"))
            ++m_position;
        // Classes can be nested: in "[a[bc]]" the first "]" brings the depth from 2 to 1 and the
        // second one ends the class.
        int depth = 1;
        while (!atEnd() && depth > 0) {
            const QString& character = m_characters[m_position++];
            if (character == u"\\") {
                // The character after a backslash is skipped unseen, so "\]" does not close the
                // class.
                if (!atEnd())
                    ++m_position;
            } else if (character == u"[") {
                ++depth;
            } else if (character == u"]") {
                --depth;
            }
        }
    }

    // Without a closer this runs to the end of the pattern.
    void skipPast(QStringView closer)
    {
        while (!atEnd() && !isAt(0, closer))
            ++m_position;
        if (!atEnd())
            ++m_position;
    }

    // Looks without consuming. A digit that carries a combining mark is longer than one unit and
    // does not count.
    bool isHexDigit(qsizetype ahead) const
    {
        const qsizetype index = m_position + ahead;
        if (index >= m_characters.size() || m_characters[index].size() != 1)
            return false;
        const char16_t unit = m_characters[index][0].unicode();
        return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
    }

    // Starts after the backslash, which atom() has consumed; a backslash at the very end counts as
    // one character. The braced forms are tested before the plain ones that share their letters.
    Bounds escape()
    {
        if (atEnd())
            return Bounds::exactly(1);
        const QString& escaped = m_characters[m_position++];
        // A character with a combining mark on it is none of the letters below.
        const char16_t letter = escaped.size() == 1 ? escaped[0].unicode() : u'\0';
        const auto isOneOf = [letter](QStringView letters) {
            return letter != u'\0' && letters.contains(QChar(letter));
        };
        if (letter >= u'1' && letter <= u'9') {
            record(RegexIssue::of(RegexIssue::Kind::backReference));
            // The length of the text referred to is not worked out, so the result allows anything
            // from 0 upwards.
            return Bounds::atLeast(0);
        }
        if (letter == u'k' && (isAt(0, u"<") || isAt(0, u"{"))) {
            record(RegexIssue::of(RegexIssue::Kind::backReference));
            const QStringView closer = isAt(0, u"<") ? u">" : u"}";
            ++m_position;
            skipPast(closer);
            return Bounds::atLeast(0);
        }
        // These match a position and take no text.
        if (isOneOf(u"bBAzZG"))
            return Bounds::exactly(0);
        // The whole braced part belongs to one character, as in "\p{Greek}" or "\x{41}".
        if (isOneOf(u"pPxuU") && isAt(0, u"{")) {
            skipPast(u"}");
            return Bounds::exactly(1);
        }
        if (isOneOf(u"xuU")) {
            const int digits = letter == u'x' ? 2 : letter == u'u' ? 4 : 8;
            // Stops at the first character that is no hexadecimal digit: "\x4g" takes the "4" and
            // leaves the "g" to the next atom.
            for (int taken = 0; taken < digits && isHexDigit(0); ++taken)
                ++m_position;
            return Bounds::exactly(1);
        }
        // The short form has a single letter after it, as in "\pL".
        if (isOneOf(u"pP") && !atEnd())
            ++m_position;
        return Bounds::exactly(1);
    }

    // "{m}", "{m,}" or "{m,n}" starting at the current "{"; anything else is
    // no counted form and stays ordinary text.
    std::optional<CountedForm> countedForm() const
    {
        // Only looks ahead. The position stays where it is, and quantified() moves it to `end`
        // once the form is accepted.
        qsizetype close = m_position + 1;
        while (close < m_characters.size() && m_characters[close] != u"}")
            ++close;
        if (close >= m_characters.size())
            return std::nullopt;
        // Splits at commas: "{2,5}" gives "2" and "5", "{2,}" gives "2" and an empty part, and a
        // second comma makes it ordinary text.
        QStringList parts {QString()};
        for (qsizetype index = m_position + 1; index < close; ++index) {
            if (m_characters[index] == u",")
                parts.append(QString());
            else
                parts.last() += m_characters[index];
        }
        if (parts.size() > 2)
            return std::nullopt;
        const auto least = decimalNumber(UnicodeText::trimmedSpaces(parts[0]), false);
        if (!least)
            return std::nullopt;
        // Starts out as the "{m}" form, where both counts are the same; a second part replaces the
        // upper one.
        CountedForm form {*least, least, close + 1};
        if (parts.size() == 2) {
            const QString second = UnicodeText::trimmedSpaces(parts[1]);
            if (second.isEmpty()) {
                form.most = std::nullopt;
            } else {
                form.most = decimalNumber(second, false);
                if (!form.most)
                    return std::nullopt;
            }
        }
        return form;
    }

    // Applies the quantifier after the piece, if there is one, to the piece's lengths.
    Bounds quantified(const Bounds& piece)
    {
        Bounds result;
        if (isAt(0, u"*")) {
            ++m_position;
            result = repeated(piece, 0, std::nullopt);
        } else if (isAt(0, u"+")) {
            ++m_position;
            result = repeated(piece, 1, std::nullopt);
        } else if (isAt(0, u"?")) {
            ++m_position;
            // The piece may be left out, so only the minimum changes.
            result = {0, piece.maximum, piece.unbounded};
        } else if (isAt(0, u"{")) {
            const auto form = countedForm();
            // The "{" has not been consumed, so the next atom reads it as an ordinary character.
            if (!form)
                return piece;
            m_position = form->end;
            result = repeated(piece, form->least, form->most);
        } else {
            return piece;
        }
        // A sign directly after a quantifier changes how it matches and not how much, so the
        // lengths stay. It must be consumed here, or the next atom would count it as a character.
        if (isAt(0, u"?")) {
            ++m_position; // lazy: matches the same lengths
        } else if (isAt(0, u"+")) {
            ++m_position;
            record(RegexIssue::of(RegexIssue::Kind::possessiveQuantifier));
        }
        return result;
    }

    // One entry per user-perceived character; the offsets of the groups are indexes into this
    // list.
    QStringList m_characters;
    qsizetype m_position = 0;
    QList<RegexGroup> m_groups;
    QList<RegexIssue> m_issues;
    // Set by group() when the pattern ends before the ")", and read by run() at the end.
    bool m_groupLeftOpen = false;
};

} // namespace

// run() builds its result with the default constructor, so this assignment does not call itself.
RegexAnalysis::RegexAnalysis(const QString& pattern)
{
    *this = Scanner(pattern).run();
}

QStringList RegexAnalysis::groupNames() const
{
    QStringList names;
    for (const RegexGroup& group : groups) {
        if (group.name)
            names.append(*group.name);
    }
    return names;
}

RegexAnalysis::LengthWarning RegexAnalysis::lengthWarning(qint64 bufferSize) const
{
    const QString buffer = QString::number(bufferSize);
    // Tested first because it is the stronger statement. With a buffer of 30, a minimum of 40
    // gives this warning, lengths from 1 to 50 give the next one, and a maximum of exactly 30
    // gives none.
    if (minimumLength > bufferSize) {
        return {QStringLiteral("A match needs at least ") + QString::number(minimumLength)
                    + QStringLiteral(" characters, but Espanso looks only at the last ") + buffer
                    + QStringLiteral(" typed, so this rule never expands."),
                true};
    }
    if (!maximumLength || *maximumLength > bufferSize) {
        return {QStringLiteral("Espanso looks only at the last ") + buffer
                    + QStringLiteral(" characters typed. A longer match does not expand."),
                false};
    }
    return {};
}

} // namespace tavrin

size_t std::hash<tavrin::RegexAnalysis>::operator()(const tavrin::RegexAnalysis& analysis) const
{
    size_t seed = 0;
    tavrin::hashList(seed, analysis.groups);
    tavrin::hashList(seed, analysis.issues);
    tavrin::hashValue(seed, analysis.minimumLength);
    tavrin::hashValue(seed, analysis.maximumLength);
    return seed;
}
