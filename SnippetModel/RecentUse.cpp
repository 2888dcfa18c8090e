#include "SnippetModel/RecentUse.h"

#include "SnippetModel/Hashing.h"

#include <QSet>
#include <algorithm>

namespace tavrin {

bool RecentUse::namesSameItem(const RecentUse& other) const
{
    return equalTexts(file, other.file) && equalTexts(trigger, other.trigger);
}

QList<RecentUse> RecentUse::recording(const RecentUse& use, const QList<RecentUse>& list, qsizetype limit)
{
    QList<RecentUse> result {use};
    for (const RecentUse& old : list) {
        if (!old.namesSameItem(use))
            result.append(old);
    }
    return result.first(std::clamp<qsizetype>(limit, 0, result.size()));
}

QList<RecentUse> RecentUse::fromUsage(const QList<UsageMoment>& moments, const UsageAttribution& attribution)
{
    QList<RecentUse> result;
    for (const UsageMoment& moment : moments) {
        const std::optional<UsageAttribution::Target> target = attribution.target(moment.typed);
        if (target && !target->snippet.triggers.isEmpty())
            result.append(RecentUse {target->snippet.id.file, target->snippet.triggers.first(), moment.date});
    }
    return result;
}

QList<RecentUse> RecentUse::merged(const QList<RecentUse>& own, const QList<RecentUse>& engine, qsizetype limit)
{
    QList<RecentUse> all = own + engine;
    std::stable_sort(all.begin(), all.end(), [](const RecentUse& a, const RecentUse& b) { return a.date > b.date; });
    QList<RecentUse> result;
    QSet<QString> taken;
    for (const RecentUse& use : all) {
        if (result.size() >= limit)
            break;
        const QString key = UnicodeText::canonical(use.file) + QChar(u'\0') + UnicodeText::canonical(use.trigger);
        if (taken.contains(key))
            continue;
        taken.insert(key);
        result.append(use);
    }
    return result;
}

bool RecentUse::operator==(const RecentUse& other) const
{
    return namesSameItem(other) && date == other.date;
}

} // namespace tavrin

size_t std::hash<tavrin::RecentUse>::operator()(const tavrin::RecentUse& use) const
{
    size_t seed = 0;
    tavrin::hashText(seed, use.file);
    tavrin::hashText(seed, use.trigger);
    tavrin::hashValue(seed, use.date.isValid() ? use.date.toMSecsSinceEpoch() : qint64(0));
    tavrin::hashCombine(seed, use.date.isValid());
    return seed;
}
