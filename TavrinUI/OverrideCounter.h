#pragma once

#include "ConfigStore/ConfigEvaluator.h"
#include "SnippetModel/SnippetSet.h"

#include <QList>

namespace tavrin {

// Counts an app config's changes from default: the sets whose state for
// its application differs from every other application's, and the
// per-application option keys it writes. Made once for a picture of the
// folder and asked of many files, it matches each set's path against the
// default file's lists once, and against a file's own lists only where
// they differ from those.
class OverrideCounter {
public:
    OverrideCounter(const QList<SnippetSet>& sets, std::optional<ConfigFile> base);

    int count(const ConfigFile& file) const;

private:
    struct Set {
        QString candidate;
        bool isIncludedByBase = false;
        bool isExcludedByBase = false;
        bool isOnByDefault = false;
    };

    ConfigEvaluator m_evaluator;
    QStringList m_includes;
    QStringList m_excludes;
    QList<Set> m_sets;
};

} // namespace tavrin
