#pragma once

#include "ConfigStore/ConfigFile.h"
#include "SnippetModel/SnippetSet.h"
#include "TavrinUI/AppOverlap.h"
#include "TavrinUI/Views/Apps/SetSwitchRow.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavrin {

// What the Apps window's detail pane is made of, read from the model as
// values: after a reload that leaves it equal the pane stays as it is, with
// its scroll place, its focus and what was typed into it.
struct AppsDetailSource {
    struct SetLine {
        SnippetSet::Kind kind = SnippetSet::Kind::abbreviations;
        // Compared by what it shows; what a change does follows from the rest.
        SetSwitchRow row;
    };

    // The selected application's file; none for all other applications.
    std::optional<ConfigFile> file;
    std::optional<ConfigFile> defaults;
    bool hasAppConfigs = false;
    QList<SetLine> sets;
    // The application's only.
    std::optional<QList<AppOverlap>> overlaps;
    QString fileText;

    bool operator==(const AppsDetailSource& other) const;
};

} // namespace tavrin
