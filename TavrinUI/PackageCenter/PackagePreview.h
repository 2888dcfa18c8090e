#pragma once

#include "ConfigStore/PackageContents.h"

#include <QString>

namespace tavrin {

// Where the preview of one Hub package version stands.
struct PackagePreview {
    enum class Kind { loading, loaded, failed };

    Kind kind = Kind::loading;
    PackageContents contents; // loaded: what the verified archive holds
    QString message;          // failed: the sentence shown instead

    static PackagePreview loading() { return {}; }
    static PackagePreview loaded(PackageContents contents) { return {Kind::loaded, std::move(contents), {}}; }
    static PackagePreview failed(QString message) { return {Kind::failed, {}, std::move(message)}; }

    bool operator==(const PackagePreview& other) const;
};

} // namespace tavrin
