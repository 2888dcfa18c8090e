/*
 * Answers whether a set loads by looking up four glob lists and matching the set's path against
 * each. A lookup tries the given file first, then the base, and ends at a fixed default, so a null
 * file asks the base alone. isIncluded turns the set path into the form the globs use and hands
 * the four match results to decides, where a match in either exclude list outweighs the includes.
 */
#include "ConfigStore/ConfigEvaluator.h"

#include "ConfigStore/AppFilter.h"

#include <algorithm>

namespace tavrin {

namespace {

// A list key counts as the file's own once the key is there, even holding
// no list at all.
QStringList extraList(const ConfigFile* file, const std::optional<ConfigFile>& base, const QString& key,
                      QStringList ConfigFile::*list)
{
    // The key's presence decides, not the list's content, since extraIncludes and extraExcludes
    // are plain lists that look alike when absent and when empty. A file with an empty
    // extra_includes thus hides the base's entries.
    if (file && file->keys.contains(key))
        return file->*list;
    if (base)
        return (*base).*list;
    return {};
}

std::optional<QStringList> listInForce(const ConfigFile* file, const std::optional<ConfigFile>& base,
                                       std::optional<QStringList> ConfigFile::*list)
{
    // The test is on the optional, not on its size: an empty list that is present still wins over
    // the base's.
    if (file && file->*list)
        return file->*list;
    if (base && (*base).*list)
        return (*base).*list;
    return std::nullopt;
}

} // namespace

ConfigEvaluator ConfigEvaluator::forConfigFiles(const QList<ConfigFile>& configFiles)
{
    const auto found = std::find_if(configFiles.begin(), configFiles.end(),
                                    [](const ConfigFile& file) { return file.isDefault(); });
    // Without a default file the base stays empty, and lookups go straight from the file to the
    // fixed defaults.
    return ConfigEvaluator(found == configFiles.end() ? std::nullopt : std::optional(*found));
}

QString ConfigEvaluator::candidate(const QString& setPath)
{
    // The globs are relative to config/, so match/base.yml is tested as ../match/base.yml.
    return AppFilter::normalize(QStringLiteral("../") + setPath);
}

bool ConfigEvaluator::anyMatches(const QStringList& globs, const QString& candidate)
{
    return std::any_of(globs.begin(), globs.end(),
                       [&](const QString& glob) { return AppFilter::globMatches(glob, candidate); });
}

const QStringList& ConfigEvaluator::defaultIncludes()
{
    static const QStringList patterns {QStringLiteral("../match/**/[!_]*.yml")};
    return patterns;
}

QStringList ConfigEvaluator::includes(const ConfigFile* file) const
{
    return listInForce(file, base, &ConfigFile::includes).value_or(defaultIncludes());
}

QStringList ConfigEvaluator::excludes(const ConfigFile* file) const
{
    return listInForce(file, base, &ConfigFile::excludes).value_or(QStringList());
}

QStringList ConfigEvaluator::extraIncludes(const ConfigFile* file) const
{
    return extraList(file, base, QStringLiteral("extra_includes"), &ConfigFile::extraIncludes);
}

QStringList ConfigEvaluator::extraExcludes(const ConfigFile* file) const
{
    return extraList(file, base, QStringLiteral("extra_excludes"), &ConfigFile::extraExcludes);
}

bool ConfigEvaluator::isIncluded(const QString& setPath, const ConfigFile* file) const
{
    return isIncluded(setPath, file, extraIncludes(file), extraExcludes(file));
}

bool ConfigEvaluator::isIncluded(const QString& setPath, const ConfigFile* file, const QStringList& extraIncludes,
                                 const QStringList& extraExcludes) const
{
    const QString tested = candidate(setPath);
    return decides(anyMatches(includes(file), tested), anyMatches(extraIncludes, tested),
                   anyMatches(excludes(file), tested), anyMatches(extraExcludes, tested));
}

bool ConfigEvaluator::isDisabled(const ConfigFile* file) const
{
    std::optional<bool> enable = file ? file->enable : std::nullopt;
    if (!enable && base)
        enable = base->enable;
    // An unset optional doesn't equal false, so expansion stays on when neither file sets enable.
    return enable == false;
}

} // namespace tavrin
