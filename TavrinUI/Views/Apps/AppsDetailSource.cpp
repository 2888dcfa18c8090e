/*
 * Compares two snapshots of the detail pane. Set rows are compared by their shown fields only,
 * because each also carries a callback, which cannot be compared.
 */
#include "TavrinUI/Views/Apps/AppsDetailSource.h"

#include <algorithm>

namespace tavrin {

namespace {

bool showSame(const AppsDetailSource::SetLine& a, const AppsDetailSource::SetLine& b)
{
    return a.kind == b.kind && a.row.name == b.row.name && a.row.isOn == b.row.isOn
        && a.row.isDifferent == b.row.isDifferent && a.row.note == b.row.note && a.row.tag == b.row.tag
        && a.row.isDisabled == b.row.isDisabled;
}

} // namespace

bool AppsDetailSource::operator==(const AppsDetailSource& other) const
{
    // With both ends given, std::equal also returns false when the lists differ in length.
    return file == other.file && defaults == other.defaults && hasAppConfigs == other.hasAppConfigs
        && std::equal(sets.begin(), sets.end(), other.sets.begin(), other.sets.end(), showSame)
        && overlaps == other.overlaps && fileText == other.fileText;
}

} // namespace tavrin
