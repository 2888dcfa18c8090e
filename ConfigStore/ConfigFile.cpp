/*
 * Compares and hashes parsed config files by value, and tells a default file by its name. Equality
 * and the hash walk the same fields and have to stay in step: a compared field may be left out of
 * the hash, but a hashed one must also be compared, or equal files could get different hashes.
 */
#include "ConfigStore/ConfigFile.h"

namespace tavrin {

namespace {

bool equalLists(const std::optional<QStringList>& a, const std::optional<QStringList>& b)
{
    // Absent and empty lists differ here. Both dereferences are reached only when a holds a list,
    // and by then b is known to hold one too.
    return a.has_value() == b.has_value() && (!a || equalTexts(*a, *b));
}

// Keys are a file's own spellings and compare exactly, as YAML compares
// them; the values they hold are texts.
template<typename Value, typename Equal>
bool equalMaps(const QMap<QString, Value>& a, const QMap<QString, Value>& b, Equal equal)
{
    // Equal sizes keep right from running past its end, as the loop tests only left. Both maps
    // iterate in key order, so their entries line up.
    if (a.size() != b.size())
        return false;
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
        if (left.key() != right.key() || !equal(left.value(), right.value()))
            return false;
    }
    return true;
}

void hashOptionalList(size_t& seed, const std::optional<QStringList>& list)
{
    // Presence goes in first, so an absent list and an empty one feed the seed differently.
    hashCombine(seed, list.has_value());
    if (list)
        hashTexts(seed, *list);
}

void hashOptionalBool(size_t& seed, std::optional<bool> value)
{
    // Three states, three numbers: none is 0, false is 1 and true is 2.
    hashValue(seed, value ? (*value ? 2 : 1) : 0);
}

} // namespace

ConfigFile::ConfigFile(QString path, QString url)
    : path(std::move(path))
    , url(std::move(url))
{
}

bool ConfigFile::isDefault() const
{
    // Only the last path segment counts: config/Default.yml gives Default.yml, lowercased to
    // default.yml, which matches, while defaults.yml has no dot in that place.
    const QString name = path.section(QLatin1Char('/'), -1);
    return UnicodeText::lowercased(name).startsWith(QLatin1String("default."));
}

bool ConfigFile::operator==(const ConfigFile& other) const
{
    const auto sameText = [](const QString& a, const QString& b) { return equalTexts(a, b); };
    const auto sameList = [](const QStringList& a, const QStringList& b) { return equalTexts(a, b); };
    // The keys compare in file order, so two files with the same settings in a different order are
    // unequal.
    return equalTexts(path, other.path) && equalTexts(url, other.url) && equalTexts(filterTitle, other.filterTitle)
        && equalTexts(filterClass, other.filterClass) && equalTexts(filterExec, other.filterExec)
        && equalLists(includes, other.includes) && equalLists(excludes, other.excludes)
        && equalTexts(extraIncludes, other.extraIncludes) && equalTexts(extraExcludes, other.extraExcludes)
        && enable == other.enable && keys == other.keys && equalMaps(values, other.values, sameText)
        && equalMaps(lists, other.lists, sameList) && statsEnabled == other.statsEnabled && problem == other.problem;
}

} // namespace tavrin

size_t std::hash<tavrin::ConfigFile>::operator()(const tavrin::ConfigFile& file) const
{
    using namespace tavrin;
    size_t seed = 0;
    hashText(seed, file.path);
    hashText(seed, file.url);
    hashText(seed, file.filterTitle);
    hashText(seed, file.filterClass);
    hashText(seed, file.filterExec);
    hashOptionalList(seed, file.includes);
    hashOptionalList(seed, file.excludes);
    hashTexts(seed, file.extraIncludes);
    hashTexts(seed, file.extraExcludes);
    hashOptionalBool(seed, file.enable);
    hashTexts(seed, file.keys);
    // The maps iterate in key order, so equal maps hash alike whatever
    // order their entries were made in.
    for (auto entry = file.values.begin(); entry != file.values.end(); ++entry) {
        hashText(seed, entry.key());
        hashText(seed, entry.value());
    }
    for (auto entry = file.lists.begin(); entry != file.lists.end(); ++entry) {
        hashText(seed, entry.key());
        hashTexts(seed, entry.value());
    }
    hashOptionalBool(seed, file.statsEnabled);
    hashCombine(seed, file.problem.has_value());
    if (file.problem)
        hashValue(seed, *file.problem);
    return seed;
}
