#include "TavrinUI/OverrideCounter.h"

#include "TavrinUI/AppModel.h"

#include <algorithm>

namespace tavrin {

OverrideCounter::OverrideCounter(const QList<SnippetSet>& sets, std::optional<ConfigFile> base)
    : m_evaluator(std::move(base))
    , m_includes(m_evaluator.includes(nullptr))
    , m_excludes(m_evaluator.excludes(nullptr))
{
    const QStringList extraIncludes = m_evaluator.extraIncludes(nullptr);
    const QStringList extraExcludes = m_evaluator.extraExcludes(nullptr);
    m_sets.reserve(sets.size());
    for (const SnippetSet& set : sets) {
        const QString candidate = ConfigEvaluator::candidate(AppModel::appSwitch(set).testedPath());
        const bool included = ConfigEvaluator::anyMatches(m_includes, candidate);
        const bool excluded = ConfigEvaluator::anyMatches(m_excludes, candidate);
        const bool onByDefault = ConfigEvaluator::decides(
            included, ConfigEvaluator::anyMatches(extraIncludes, candidate), excluded,
            ConfigEvaluator::anyMatches(extraExcludes, candidate));
        m_sets.append({candidate, included, excluded, onByDefault});
    }
}

int OverrideCounter::count(const ConfigFile& file) const
{
    const QStringList includes = m_evaluator.includes(&file);
    const QStringList excludes = m_evaluator.excludes(&file);
    const QStringList extraIncludes = m_evaluator.extraIncludes(&file);
    const QStringList extraExcludes = m_evaluator.extraExcludes(&file);
    const bool ownIncludes = includes != m_includes;
    const bool ownExcludes = excludes != m_excludes;
    const auto differs = [&](const Set& set) {
        const bool included = ownIncludes ? ConfigEvaluator::anyMatches(includes, set.candidate) : set.isIncludedByBase;
        const bool excluded = ownExcludes ? ConfigEvaluator::anyMatches(excludes, set.candidate) : set.isExcludedByBase;
        return ConfigEvaluator::decides(included, ConfigEvaluator::anyMatches(extraIncludes, set.candidate), excluded,
                                        ConfigEvaluator::anyMatches(extraExcludes, set.candidate))
            != set.isOnByDefault;
    };
    // An option written with the default file's value still counts: the
    // file sets it for this application.
    const QStringList& keys = AppModel::appOptionKeys();
    const auto written = [&](const QString& key) { return file.values.contains(key); };
    return static_cast<int>(std::count_if(m_sets.begin(), m_sets.end(), differs)
                            + std::count_if(keys.begin(), keys.end(), written));
}

} // namespace tavrin
