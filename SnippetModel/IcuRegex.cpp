/*
 * Runs ICU regular expressions behind Qt types and reports failures as values. Compiling opens the
 * pattern once and keeps it, with its options, in a Compiled that copies share. A search asks
 * matcherFor for a private clone with the limits, the optional step budget and the subject set on
 * it, runs ICU on that clone and lets currentMatch turn the result into offsets. ICU's status
 * codes become MatchFailure values, so callers can tell a failure from a search that found
 * nothing.
 */
#include "SnippetModel/IcuRegex.h"

#include <unicode/uregex.h>
#include <unicode/utypes.h>

namespace tavrin {

// Owns the ICU expression, which is closed when the last IcuRegex sharing this object goes away.
// The options are kept beside it because the limits in them are set on each search's clone, not at
// compile time.
struct IcuRegex::Compiled {
    URegularExpression* expression = nullptr;
    Options options;
    ~Compiled() { uregex_close(expression); }
};

namespace {

struct ExpressionCloser {
    void operator()(URegularExpression* expression) const { uregex_close(expression); }
};
using ExpressionHandle = std::unique_ptr<URegularExpression, ExpressionCloser>;

// A spent StepBudget arrives here as U_REGEX_STOPPED_BY_CALLER, because spendStep made ICU stop;
// it counts as a timeout just like ICU's own time limit.
IcuRegex::MatchFailure failureOf(UErrorCode status)
{
    if (status == U_REGEX_TIME_OUT || status == U_REGEX_STOPPED_BY_CALLER)
        return IcuRegex::MatchFailure::timedOut;
    if (status == U_REGEX_STACK_OVERFLOW)
        return IcuRegex::MatchFailure::stackOverflow;
    return IcuRegex::MatchFailure::engineError;
}

// ICU calls this once per step of the match engine; returning false stops
// the search.
UBool U_CALLCONV spendStep(const void* context, int32_t)
{
    auto* budget = static_cast<IcuRegex::StepBudget*>(const_cast<void*>(context));
    // Counts down before comparing, so a budget of 3 lets two calls go on (2, then 1 left) and the
    // third stops the search at 0.
    return --budget->remainingSteps > 0;
}

// A clone per search keeps the shared compiled pattern untouched, so searches
// on several threads never share matcher state.
std::expected<ExpressionHandle, IcuRegex::MatchFailure> matcherFor(URegularExpression* compiled,
                                                                    const IcuRegex::Options& options,
                                                                    QStringView subject,
                                                                    IcuRegex::StepBudget* budget = nullptr)
{
    UErrorCode status = U_ZERO_ERROR;
    ExpressionHandle clone(uregex_clone(compiled, &status));
    if (U_FAILURE(status))
        return std::unexpected(IcuRegex::MatchFailure::engineError);
    if (budget) {
        // Checked before the search, since one short enough to end before ICU's first callback
        // would otherwise succeed on a spent budget.
        if (budget->remainingSteps <= 0)
            return std::unexpected(IcuRegex::MatchFailure::timedOut);
        uregex_setMatchCallback(clone.get(), spendStep, budget, &status);
    }
    // ICU calls do nothing once the status holds a failure, so the single check after these
    // setters covers them all.
    uregex_setTimeLimit(clone.get(), options.timeLimit, &status);
    uregex_setStackLimit(clone.get(), options.stackLimitBytes, &status);
    // ICU keeps a pointer to the subject rather than a copy, so the subject must stay alive as
    // long as the clone is used. The resulting matches hold offsets and don't depend on it.
    uregex_setText(clone.get(), reinterpret_cast<const UChar*>(subject.utf16()),
                   static_cast<int32_t>(subject.size()), &status);
    if (U_FAILURE(status))
        return std::unexpected(IcuRegex::MatchFailure::engineError);
    return clone;
}

IcuRegex::Match currentMatch(URegularExpression* matcher)
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t groups = uregex_groupCount(matcher, &status);
    IcuRegex::Match match;
    // ICU's group count leaves out group 0, the whole match, hence the <=: a pattern with two
    // groups gives three entries.
    for (int32_t group = 0; group <= groups; ++group) {
        // A status left failed by one group would turn the calls for the later groups into no-ops.
        status = U_ZERO_ERROR;
        const int32_t start = uregex_start(matcher, group, &status);
        const int32_t end = uregex_end(matcher, group, &status);
        // ICU gives -1 as the start of a group that took no part. Otherwise start 2 and end 5
        // become a span of length 3.
        if (U_FAILURE(status) || start < 0)
            match.groups.append(std::nullopt);
        else
            match.groups.append(IcuRegex::Span {start, end - start});
    }
    return match;
}

} // namespace

QString IcuRegex::CompileError::description() const
{
    // ICU names its failures but gives no text for them.
    static const std::pair<const char*, const char*> sentences[] = {
        {"U_REGEX_RULE_SYNTAX", "The pattern has a syntax error."},
        {"U_REGEX_BAD_ESCAPE_SEQUENCE", "The pattern holds an escape sequence that the engine does not know."},
        {"U_REGEX_PROPERTY_SYNTAX", "A Unicode property in the pattern is not written correctly."},
        {"U_REGEX_UNIMPLEMENTED", "The pattern uses a feature that the engine does not support."},
        {"U_REGEX_MISMATCHED_PAREN", "The parentheses in the pattern don't pair up."},
        {"U_REGEX_NUMBER_TOO_BIG", "A number in the pattern is too large."},
        {"U_REGEX_BAD_INTERVAL", "A repetition count in braces is not written correctly."},
        {"U_REGEX_MAX_LT_MIN", "A repetition count in braces has its maximum below its minimum."},
        {"U_REGEX_INVALID_BACK_REF", "A back-reference refers to a group that does not exist."},
        {"U_REGEX_INVALID_FLAG", "The pattern sets a flag that the engine does not know."},
        {"U_REGEX_LOOK_BEHIND_LIMIT", "A look-behind in the pattern has no longest length."},
        {"U_REGEX_SET_CONTAINS_STRING", "A character class in the pattern holds a string."},
        {"U_REGEX_MISSING_CLOSE_BRACKET", "A character class in the pattern has no closing bracket."},
        {"U_REGEX_INVALID_RANGE", "A character range in the pattern runs backwards."},
        {"U_REGEX_PATTERN_TOO_BIG", "The pattern is too large."},
        {"U_REGEX_INVALID_CAPTURE_GROUP_NAME", "A group name in the pattern is not valid or is used twice."},
        {"U_REGEX_OCTAL_TOO_BIG", "An octal escape in the pattern is too large."},
    };
    for (const auto& [name, sentence] : sentences) {
        if (errorName == QLatin1String(name))
            return QString::fromUtf8(sentence);
    }
    return QStringLiteral("The regular-expression engine can't read the pattern (%1).").arg(errorName);
}

// A group that matched the empty string gives an empty text, while one that took no part, or a
// number out of range, gives none. The subject has to be the text that was searched, as the spans
// are mere offsets into it.
std::optional<QString> IcuRegex::Match::captured(QStringView subject, int group) const
{
    if (group < 0 || group >= groups.size() || !groups[group])
        return std::nullopt;
    return subject.mid(groups[group]->start, groups[group]->length).toString();
}

std::expected<IcuRegex, IcuRegex::CompileError> IcuRegex::compile(const QString& pattern, Options options)
{
    uint32_t flags = 0;
    if (options.caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.multiline)
        flags |= UREGEX_MULTILINE;
    if (options.dotMatchesAll)
        flags |= UREGEX_DOTALL;
    UParseError parseError {};
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression* expression = uregex_open(reinterpret_cast<const UChar*>(pattern.constData()),
                                                 static_cast<int32_t>(pattern.size()), flags, &parseError, &status);
    if (U_FAILURE(status)) {
        uregex_close(expression);
        return std::unexpected(CompileError {QString::fromLatin1(u_errorName(status)), parseError.offset});
    }
    IcuRegex regex;
    regex.m_compiled = std::make_shared<Compiled>();
    regex.m_compiled->expression = expression;
    regex.m_compiled->options = options;
    regex.m_pattern = pattern;
    return regex;
}

// Group 0 is not counted, so "(a)(b)" gives 2 while its matches hold three groups.
int IcuRegex::groupCount() const
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = uregex_groupCount(m_compiled->expression, &status);
    return U_SUCCESS(status) ? count : 0;
}

std::optional<int> IcuRegex::groupNumber(const QString& name) const
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t number = uregex_groupNumberFromName(m_compiled->expression,
                                                      reinterpret_cast<const UChar*>(name.constData()),
                                                      static_cast<int32_t>(name.size()), &status);
    return U_SUCCESS(status) ? std::optional<int>(number) : std::nullopt;
}

// There are three outcomes: a failure, an empty optional when nothing matched, or the match.
// Starting at a later offset doesn't cut the subject, so the spans still count from its beginning.
std::expected<std::optional<IcuRegex::Match>, IcuRegex::MatchFailure>
IcuRegex::firstMatch(QStringView subject, qsizetype from, StepBudget* budget) const
{
    auto matcher = matcherFor(m_compiled->expression, m_compiled->options, subject, budget);
    if (!matcher)
        return std::unexpected(matcher.error());
    UErrorCode status = U_ZERO_ERROR;
    const bool found = uregex_find(matcher->get(), static_cast<int32_t>(from), &status);
    if (U_FAILURE(status))
        return std::unexpected(failureOf(status));
    if (!found)
        return std::optional<Match>();
    return std::optional<Match>(currentMatch(matcher->get()));
}

std::expected<std::optional<IcuRegex::Match>, IcuRegex::MatchFailure> IcuRegex::wholeMatch(QStringView subject) const
{
    auto matcher = matcherFor(m_compiled->expression, m_compiled->options, subject);
    if (!matcher)
        return std::unexpected(matcher.error());
    UErrorCode status = U_ZERO_ERROR;
    const bool matched = uregex_matches(matcher->get(), 0, &status);
    if (U_FAILURE(status))
        return std::unexpected(failureOf(status));
    if (!matched)
        return std::optional<Match>();
    return std::optional<Match>(currentMatch(matcher->get()));
}

std::expected<QList<IcuRegex::Match>, IcuRegex::MatchFailure> IcuRegex::allMatches(QStringView subject) const
{
    auto matcher = matcherFor(m_compiled->expression, m_compiled->options, subject);
    if (!matcher)
        return std::unexpected(matcher.error());
    QList<Match> matches;
    UErrorCode status = U_ZERO_ERROR;
    // A false result means either the end or a failure, so the status is read again after the
    // loop; a failure discards the matches gathered so far. ICU steps on by itself after an empty
    // match, so the loop ends.
    while (uregex_findNext(matcher->get(), &status)) {
        if (U_FAILURE(status))
            break;
        matches.append(currentMatch(matcher->get()));
    }
    if (U_FAILURE(status))
        return std::unexpected(failureOf(status));
    return matches;
}

} // namespace tavrin
