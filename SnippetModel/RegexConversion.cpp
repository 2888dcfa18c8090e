/*
 * Turns references such as "$1" in a body into "{{name}}" and gives the groups they mean a name in
 * the pattern. The pattern is analysed first, then the body is read from left to right while a
 * renamer resolves each reference and remembers which groups it had to name. Only after that can
 * the pattern be rewritten, because the rewriting depends on what was remembered. Group offsets
 * count user-perceived characters, so the pattern is split the same way here as in the analysis.
 */
#include "SnippetModel/RegexConversion.h"

#include "SnippetModel/DecimalNumber.h"
#include "SnippetModel/Hashing.h"
#include "SnippetModel/RegexAnalysis.h"
#include "SnippetModel/UnicodeText.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace tavrin {

namespace {

// An index past the end gives false, which lets callers look ahead freely.
bool isCharacter(const QStringList& characters, qsizetype index, char16_t unit)
{
    return index < characters.size() && characters[index].size() == 1 && characters[index][0] == unit;
}

bool isAsciiDigit(const QStringList& characters, qsizetype index)
{
    return index < characters.size() && characters[index].size() == 1 && characters[index][0] >= u'0'
        && characters[index][0] <= u'9';
}

// The reference after a "$" at `dollar`: its token and the character after it.
struct Reference {
    QString token;
    qsizetype end = 0;
};

// Reads "${…}" up to the first "}", or a single digit: "$12" is group 1 followed by the text "2",
// while "${12}" is group 12. Anything else, an unclosed brace included, gives an empty token.
Reference referenceAfter(const QStringList& characters, qsizetype dollar)
{
    const qsizetype next = dollar + 1;
    if (isCharacter(characters, next, u'{')) {
        for (qsizetype close = next + 1; close < characters.size(); ++close) {
            // For "${12}" at 0, `next` is 1 and `close` is 4, so two characters from index 2 form
            // the token and the reference ends at 5.
            if (isCharacter(characters, close, u'}'))
                return {characters.mid(next + 1, close - next - 1).join(QString()), close + 1};
        }
    }
    if (isAsciiDigit(characters, next))
        return {characters[next], next + 1};
    return {QString(), next};
}

// Holds the names of the groups for one conversion. It keeps a reference to the analysis, which
// must outlive it.
class Renamer {
public:
    explicit Renamer(const RegexAnalysis& analysis) : m_analysis(analysis)
    {
        // Names already in the pattern are reserved so that a generated one cannot repeat them.
        for (const QString& name : analysis.groupNames())
            m_taken.insert(name);
        for (const RegexGroup& group : analysis.groups) {
            if (group.name)
                m_names.insert(group.number, *group.name);
        }
    }

    // The name a resolved token stands for, or none when the "$" stays text.
    std::optional<QString> nameFor(const QString& token)
    {
        const auto number = decimalNumber(token, true);
        // Group numbers start at 1, so "$0" and numbers past the last group are not resolved as
        // numbers.
        if (number && *number >= 1 && *number <= m_analysis.groups.size()) {
            const int groupNumber = static_cast<int>(*number);
            // Covers groups named in the pattern and those named by an earlier reference, so "$1"
            // used twice gives the same name twice.
            if (const auto known = m_names.constFind(groupNumber); known != m_names.cend())
                return *known;
            QString name = QStringLiteral("group") + QString::number(groupNumber);
            // If "group2" is taken, the name becomes "group2_", then "group2__".
            while (m_taken.contains(name))
                name += QLatin1Char('_');
            m_taken.insert(name);
            m_names.insert(groupNumber, name);
            m_newlyNamed.insert(groupNumber);
            return name;
        }
        const QStringList names = m_analysis.groupNames();
        if (!token.isEmpty() && names.contains(token))
            return token;
        return std::nullopt;
    }

    // Visits the groups from the last so that earlier offsets stay valid.
    QString rewrittenPattern(const QString& pattern) const
    {
        // Each insertion adds one list element and shifts what follows. For "(a)(?<n>b)" with "$1"
        // in the body, "P" goes in at 5 and then "?P<group1>" at 1, giving
        // "(?P<group1>a)(?P<n>b)".
        QStringList characters = UnicodeText::graphemes(pattern);
        for (auto group = m_analysis.groups.crbegin(); group != m_analysis.groups.crend(); ++group) {
            if (!group->name && m_newlyNamed.contains(group->number))
                characters.insert(group->offset + 1, QStringLiteral("?P<") + m_names[group->number] + u'>');
            else if (group->usesPlainName)
                characters.insert(group->offset + 2, QStringLiteral("P"));
        }
        return characters.join(QString());
    }

private:
    const RegexAnalysis& m_analysis;
    QSet<QString> m_taken;
    QHash<int, QString> m_names;
    // Unnamed groups that the body never refers to are missing here and stay unnamed.
    QSet<int> m_newlyNamed;
};

} // namespace

std::optional<RegexConversion::Result> RegexConversion::convert(const QString& pattern, const QString& body)
{
    const RegexAnalysis analysis(pattern);
    // The scan stops at a stray ")", so groups behind it would be missing from the analysis.
    if (analysis.issues.contains(RegexIssue::of(RegexIssue::Kind::unbalancedParentheses)))
        return std::nullopt;

    Renamer renamer(analysis);
    const QStringList characters = UnicodeText::graphemes(body);
    QString output;
    qsizetype index = 0;
    while (index < characters.size()) {
        if (!isCharacter(characters, index, u'$')) {
            output += characters[index++];
            continue;
        }
        const Reference reference = referenceAfter(characters, index);
        if (const auto name = renamer.nameFor(reference.token)) {
            output += QStringLiteral("{{") + *name + QStringLiteral("}}");
            index = reference.end;
        } else {
            // Only the "$" is passed, so the characters after it are copied as ordinary text.
            output += u'$';
            ++index;
        }
    }

    // Must come after the loop, which decides which groups get a name.
    Result result {renamer.rewrittenPattern(pattern), output};
    if (result.pattern == pattern && result.body == body)
        return std::nullopt;
    return result;
}

bool RegexConversion::Result::operator==(const Result& other) const
{
    return equalTexts(pattern, other.pattern) && equalTexts(body, other.body);
}

} // namespace tavrin

size_t std::hash<tavrin::RegexConversion::Result>::operator()(const tavrin::RegexConversion::Result& result) const
{
    size_t seed = 0;
    tavrin::hashText(seed, result.pattern);
    tavrin::hashText(seed, result.body);
    return seed;
}
