/*
 * Finds the item behind a typed text through tables built once in the constructor. Two hash maps
 * and a pattern list hold positions in m_targets, filled in order of precedence. A query goes from
 * target() to lookUp(), which tries exact triggers, then lower-cased ones, then patterns, and
 * copies out the target it finds.
 */
#include "SnippetModel/UsageAttribution.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/RegexSyntax.h"

namespace tavrin {

namespace {

// The first item to hold a key keeps it.
void keepFirst(QHash<QString, qsizetype>& map, const QString& key, qsizetype target)
{
    // QHash::insert replaces the value of a key it already holds, so without this test the last
    // item would win.
    if (!map.contains(key))
        map.insert(key, target);
}

// Typed texts are short and a sound pattern decides them in a fraction of
// one step; a pattern that backtracks without end gives up after a few
// milliseconds, so a report over many typed texts still comes back soon.
IcuRegex::Options attributionOptions()
{
    IcuRegex::Options options;
    options.timeLimit = 50;
    return options;
}

} // namespace

bool UsageAttribution::Target::operator==(const Target& other) const
{
    return snippet == other.snippet && equalTexts(setName, other.setName) && countAs == other.countAs;
}

UsageAttribution::UsageAttribution(const QList<SnippetSet>& sets)
{
    QList<const SnippetSet*> chosen;
    for (const bool enabled : {true, false}) {
        for (const SnippetSet& set : sets) {
            if (set.isEnabled == enabled && !set.isUnreadable())
                chosen.append(&set);
        }
    }
    for (const SnippetSet* set : chosen) {
        for (const Snippet& snippet : set->snippets) {
            // The position this item will take if it is appended below; a pattern that fails to
            // compile skips the append, so the next item reuses the number.
            const qsizetype target = m_targets.size();
            if (snippet.regex()) {
                auto compiled = IcuRegex::compile(RegexSyntax::platformPattern(*snippet.regex()), attributionOptions());
                if (!compiled)
                    continue;
                m_patterns.append({std::move(*compiled), target});
            } else {
                for (const QString& trigger : snippet.triggers)
                    keepFirst(m_exact, UnicodeText::canonical(trigger), target);
                if (snippet.options.propagateCase) {
                    for (const QString& trigger : snippet.triggers)
                        keepFirst(m_folded, UnicodeText::canonical(UnicodeText::lowercased(trigger)), target);
                }
            }
            m_targets.append(Target {snippet, set->name, set->info.countAs});
        }
    }
}

std::optional<UsageAttribution::Target> UsageAttribution::target(const QString& typed) const
{
    if (std::optional<Target> found = lookUp(typed))
        return found;
    const QString trimmed = UnicodeText::trimmedWhiteSpace(typed);
    // An equal size means nothing was trimmed, so a second look-up would repeat the first.
    if (trimmed.isEmpty() || trimmed.size() == typed.size())
        return std::nullopt;
    return lookUp(trimmed);
}

std::optional<UsageAttribution::Target> UsageAttribution::lookUp(const QString& typed) const
{
    const QString canonical = UnicodeText::canonical(typed);
    if (const auto found = m_exact.constFind(canonical); found != m_exact.cend())
        return m_targets[*found];
    // Lower-cases and normalises in the same order as the keys were built: "TEH" finds "teh". An
    // exact trigger, even one from a later set, has already won by now.
    if (const auto found = m_folded.constFind(UnicodeText::canonical(UnicodeText::lowercased(typed)));
        found != m_folded.cend())
        return m_targets[*found];
    for (const auto& [pattern, target] : m_patterns) {
        const auto match = pattern.firstMatch(typed);
        // One match per pattern is tried: a|ab on "ab" first matches "a", which is not the whole
        // text, so the pattern is passed over.
        if (match && *match && match->value().whole() == IcuRegex::Span {0, typed.size()})
            return m_targets[target];
    }
    return std::nullopt;
}

} // namespace tavrin
