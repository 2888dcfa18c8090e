#pragma once

#include "ConfigStore/ConfigFile.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace tavrin {

// Which match files a config file loads and whether it switches expansion
// off, the way Espanso decides it: a per-application file's own lists where
// it sets them, else the default file's, else Espanso's defaults. Set paths
// are relative to the config folder (match/base.yml); a per-application
// file of none asks the question of the default file alone.
struct ConfigEvaluator {
    std::optional<ConfigFile> base; // the default file

    ConfigEvaluator() = default;
    explicit ConfigEvaluator(std::optional<ConfigFile> base) : base(std::move(base)) {}
    // The first file that is a default file serves as the base.
    static ConfigEvaluator forConfigFiles(const QList<ConfigFile>& configFiles);

    // Every .yml file under match/, at any depth, whose name does not begin with "_".
    static const QStringList& defaultIncludes();

    bool isIncluded(const QString& setPath, const ConfigFile* file) const;
    // With these lists in place of the extra lists in force for the file.
    bool isIncluded(const QString& setPath, const ConfigFile* file, const QStringList& extraIncludes,
                    const QStringList& extraExcludes) const;

    // The path the globs of config/ files are matched against for a set path.
    static QString candidate(const QString& setPath);
    static bool anyMatches(const QStringList& globs, const QString& candidate);
    // Whether a set whose candidate path the lists in force matched loads.
    static bool decides(bool included, bool extraIncluded, bool excluded, bool extraExcluded)
    {
        return (included || extraIncluded) && !excluded && !extraExcluded;
    }

    QStringList includes(const ConfigFile* file) const;
    QStringList excludes(const ConfigFile* file) const;
    QStringList extraIncludes(const ConfigFile* file) const;
    QStringList extraExcludes(const ConfigFile* file) const;
    bool isDisabled(const ConfigFile* file) const;

    bool operator==(const ConfigEvaluator&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ConfigEvaluator> {
    size_t operator()(const tavrin::ConfigEvaluator& evaluator) const
    {
        return evaluator.base ? std::hash<tavrin::ConfigFile> {}(*evaluator.base) : 0;
    }
};
