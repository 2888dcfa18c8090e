/*
 * Keeps lists of recently used items: puts a new use in front, turns moments of typing into uses,
 * merges two lists, and converts a list to and from JSON. Apart from the comparisons the functions
 * are static and take and return whole lists, so nothing is shared between calls. An item is
 * identified by file and trigger together, compared as texts, while the date only decides the
 * order. Dates are whole milliseconds in the calculations and seconds with a fraction in the
 * stored form.
 */
#include "SnippetModel/RecentUse.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// 2001-01-01 00:00:00 UTC, where the stored dates count from.
constexpr qint64 referenceDateMSecs = 978307200000;
// Further than this from the reference date a stored number names no moment.
constexpr double farthestSeconds = 9.2e15;

// The limit also protects the arithmetic: 9.2e15 seconds become 9.2e18 milliseconds, which
// together with the reference offset still fit into 64 bits.
std::optional<QDateTime> momentOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    if (!std::isfinite(seconds) || std::abs(seconds) > farthestSeconds)
        return std::nullopt;
    // Rounding to the nearest millisecond undoes the small error of a fraction: 1.5 becomes 1500,
    // and the moment 978307201500.
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + referenceDateMSecs, QTimeZone::utc());
}

} // namespace

bool RecentUse::namesSameItem(const RecentUse& other) const
{
    return equalTexts(file, other.file) && equalTexts(trigger, other.trigger);
}

QList<RecentUse> RecentUse::recording(const RecentUse& use, const QList<RecentUse>& list, qsizetype limit)
{
    // With A, B, C in the list, using B gives B, A, C; a limit of 2 then leaves B, A.
    QList<RecentUse> result {use};
    for (const RecentUse& old : list) {
        if (!old.namesSameItem(use))
            result.append(old);
    }
    // first() needs a length between 0 and the list's size, so a negative limit gives an empty
    // list.
    return result.first(std::clamp<qsizetype>(limit, 0, result.size()));
}

QList<RecentUse> RecentUse::fromUsage(const QList<UsageMoment>& moments, const UsageAttribution& attribution)
{
    QList<RecentUse> result;
    for (const UsageMoment& moment : moments) {
        const std::optional<UsageAttribution::Target> target = attribution.target(moment.typed);
        // first() must not be called on an empty list, hence the second test. Order and repeats
        // stay as in `moments`.
        if (target && !target->snippet.triggers.isEmpty())
            result.append(RecentUse {target->snippet.id.file, target->snippet.triggers.first(), moment.date});
    }
    return result;
}

QList<RecentUse> RecentUse::merged(const QList<RecentUse>& own, const QList<RecentUse>& engine, qsizetype limit)
{
    // Own uses go in front because the stable sort leaves equal dates in this order, and the loop
    // below keeps the first use of an item that it meets.
    QList<RecentUse> all = own + engine;
    std::stable_sort(all.begin(), all.end(), [](const RecentUse& a, const RecentUse& b) { return a.date > b.date; });
    QList<RecentUse> result;
    QSet<QString> taken;
    for (const RecentUse& use : all) {
        if (result.size() >= limit)
            break;
        // The null character keeps the two parts apart: without it file "ab" with trigger "c" and
        // file "a" with trigger "bc" would share a key.
        const QString key = UnicodeText::canonical(use.file) + QChar(u'\0') + UnicodeText::canonical(use.trigger);
        if (taken.contains(key))
            continue;
        taken.insert(key);
        result.append(use);
    }
    return result;
}

std::optional<QByteArray> RecentUse::storedForm(const QList<RecentUse>& uses)
{
    QJsonArray array;
    for (const RecentUse& use : uses) {
        if (!use.date.isValid())
            return std::nullopt;
        // The subtraction is done on integers, before the division, so only the final result is
        // rounded to a double.
        const double seconds = static_cast<double>(use.date.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
        array.append(QJsonObject {{"file", use.file}, {"trigger", use.trigger}, {"date", seconds}});
    }
    return JsonWriter::compact(array);
}

std::optional<QList<RecentUse>> RecentUse::fromStoredForm(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<RecentUse> uses;
    for (const QJsonValue& element : document.array()) {
        const QJsonObject object = element.toObject();
        const QJsonValue file = object.value(QLatin1String("file"));
        const QJsonValue trigger = object.value(QLatin1String("trigger"));
        const std::optional<QDateTime> date = momentOf(object.value(QLatin1String("date")));
        // An element that is no object was read as an empty one above, so the lookups did no harm
        // and it is turned down here. An empty array passes and gives an empty list.
        if (!element.isObject() || !file.isString() || !trigger.isString() || !date)
            return std::nullopt;
        uses.append(RecentUse {file.toString(), trigger.toString(), *date});
    }
    return uses;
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
    // An invalid date has no usable millisecond count, so 0 takes its place; the validity mixed in
    // next tells it from a real moment at 0.
    tavrin::hashValue(seed, use.date.isValid() ? use.date.toMSecsSinceEpoch() : qint64(0));
    tavrin::hashCombine(seed, use.date.isValid());
    return seed;
}
