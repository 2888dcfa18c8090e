/*
 * Supports editing a regex trigger: it analyses the draft's pattern, converts its groups, and
 * tests it against a sample kept for the selected snippet. The methods read the current draft each
 * time and give an empty or idle result when there is no draft with a regex. A test run also
 * depends on the engine's buffer size, which comes from the config, the option's default or a
 * built-in fallback.
 */
#include "TavrinUI/AppModel.h"

namespace tavrin {

namespace {

constexpr qint64 defaultRegexBufferSize = 30;

bool holdsText(const Expansion& expansion)
{
    return expansion.kind == Expansion::Kind::text || expansion.kind == Expansion::Kind::markdown
        || expansion.kind == Expansion::Kind::html;
}

} // namespace

std::optional<EngineOptionValue> AppModel::effectiveOptionValue(const EngineOption& option) const
{
    if (std::optional<EngineOptionValue> written = optionValue(option))
        return written;
    return option.defaultValue();
}

qint64 AppModel::regexBufferSize() const
{
    const std::optional<EngineOption> option = EngineOption::named(u"max_regex_buffer_size");
    if (!option)
        return defaultRegexBufferSize;
    // An older Espanso ignores the option and keeps its built-in size.
    if (m_engineVersion && option->minimumVersion && *m_engineVersion < *option->minimumVersion)
        return defaultRegexBufferSize;
    // A written value wins over the option's default. One that isn't an integer, or is zero or
    // less, falls back to 30, so the size returned is positive.
    const std::optional<EngineOptionValue> value = effectiveOptionValue(*option);
    const std::optional<qint64> size = value ? value->intValue() : std::nullopt;
    return size && *size > 0 ? *size : defaultRegexBufferSize;
}

std::optional<RegexAnalysis> AppModel::draftRegexAnalysis() const
{
    if (!m_editingID || !m_draft || !m_draft->regex)
        return std::nullopt;
    return RegexAnalysis(*m_draft->regex);
}

QStringList AppModel::draftRegexGroups() const
{
    const std::optional<RegexAnalysis> analysis = draftRegexAnalysis();
    if (!analysis)
        return {};
    // Unnamed entries are skipped and a repeated name is kept once, at its first place: year, an
    // empty name, year, day gives year, day.
    QStringList names;
    for (const QString& name : analysis->groupNames()) {
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

std::optional<RegexConversion::Result> AppModel::draftRegexConversion() const
{
    if (!m_editingID || !m_draft || !m_draft->regex || editBlockReason() || !holdsText(m_draft->expansion))
        return std::nullopt;
    return RegexConversion::convert(*m_draft->regex, m_draft->expansion.text());
}

void AppModel::convertDraftRegexGroups()
{
    // Pattern and body come from one result, computed before the first edit. Converting again
    // after the pattern has changed would start from a different draft.
    const std::optional<RegexConversion::Result> conversion = draftRegexConversion();
    if (!conversion)
        return;
    editDraft(DraftChanges::regex(conversion->pattern));
    editDraft([this, body = conversion->body](MatchDraft& draft) { replaceExpansionText(draft, body); });
    saveNow();
}

QString AppModel::regexSample() const
{
    if (!m_selectedSnippetID)
        return {};
    const auto found = m_regexSamples.find(*m_selectedSnippetID);
    return found == m_regexSamples.end() ? QString() : found->second;
}

void AppModel::setRegexSample(const QString& sample)
{
    if (!m_selectedSnippetID)
        return;
    // The change is made on a copy and handed to the setter, so the member is replaced as a whole.
    std::unordered_map<Snippet::ID, QString> samples = m_regexSamples;
    samples[*m_selectedSnippetID] = sample;
    setRegexSamples(std::move(samples));
}

RegexTest::Outcome AppModel::regexTestOutcome() const
{
    if (!m_editingID || !m_draft || !m_draft->regex)
        return RegexTest::Outcome::idle();
    return RegexTest::run(*m_draft->regex, regexSample(), m_draft->expansion, regexBufferSize());
}

QString AppModel::newItemTitle() const
{
    const SnippetSet* set = selectedSet();
    if (set && set->kind == SnippetSet::Kind::regularExpressions)
        return QStringLiteral("New Rule");
    return QStringLiteral("New Abbreviation");
}

} // namespace tavrin
