#pragma once

#include <QStringList>
#include <functional>

namespace tavrin {

// What the Set Info sheet shows before a new prefix or suffix is saved: a
// few of the triggers as they would be written, how many triggers change,
// the items whose triggers only their YAML can change, and whether the new
// affixes already stand around every trigger.
struct AffixPreview {
    // The first rewritten trigger of each of the first three items whose
    // triggers change.
    QStringList examples;
    // The triggers of all the items whose triggers change.
    int count = 0;
    // The shown trigger of each changing item that needs advanced YAML.
    QStringList blockedItems;
    // Every trigger already carries the affixes that would be added, so
    // the change can be taken as describing the triggers as they are.
    bool canAdopt = false;

    bool operator==(const AffixPreview& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::AffixPreview> {
    size_t operator()(const tavrin::AffixPreview& preview) const;
};
