/*
 * Maintains two lists of recent uses: one grows as snippets are used from quick search and is
 * stored as text in the defaults, the other is rebuilt from the statistics database's last uses.
 */
#include "ConfigStore/StatsDatabase.h"
#include "SnippetModel/UsageAttribution.h"
#include "TavrinUI/AppModel.h"

namespace tavrin {

namespace {

constexpr qsizetype recentUseLimit = 50;
constexpr qsizetype engineRecentLimit = 100;

} // namespace

void AppModel::recordQuickSearchUse(const Snippet::ID& id, const QDateTime& date)
{
    const std::optional<Snippet> used = snippet(id);
    // The entry names its snippet by file and first trigger, so one without triggers can't be
    // recorded.
    if (!used || used->triggers.isEmpty())
        return;
    setRecentUses(RecentUse::recording({id.file, used->triggers.first(), date}, m_recentUses, recentUseLimit));
    if (const std::optional<QByteArray> stored = RecentUse::storedForm(m_recentUses))
        m_defaults->setText(QStringLiteral("quickSearchRecents"), QString::fromUtf8(*stored));
}

void AppModel::reloadEngineRecents()
{
    // Cleared before the checks, so a missing folder or a failed query leaves an empty list, not
    // old entries.
    engineRecents.clear();
    if (!m_configFolder)
        return;
    const std::expected<QList<UsageMoment>, StatsDatabaseError> moments =
        StatsDatabase(*m_configFolder, statisticsTimeLimit).lastUses(engineRecentLimit);
    if (moments)
        engineRecents = RecentUse::fromUsage(*moments, UsageAttribution(m_sets));
}

} // namespace tavrin
