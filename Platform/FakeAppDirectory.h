#pragma once

#include "Platform/AppDirectory.h"

#include <QHash>

namespace tavrin {

// An application directory for tests: the entries it is given, and the
// entry files it is told of by path.
class FakeAppDirectory final : public AppDirectory {
public:
    QList<AppEntry> installed;
    QHash<QString, AppEntry> files;

    QList<AppEntry> entries() const override { return installed; }
    std::optional<AppEntry> readEntry(const QString& path) const override
    {
        const auto found = files.constFind(path);
        return found == files.cend() ? std::nullopt : std::optional(*found);
    }
};

} // namespace tavrin
