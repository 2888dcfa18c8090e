/*
 * Compares two previews by kind and then only by the field that kind uses, so two loading previews
 * are equal.
 */
#include "TavrinUI/PackageCenter/PackagePreview.h"

namespace tavrin {

bool PackagePreview::operator==(const PackagePreview& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::loading: return true;
    case Kind::loaded: return contents == other.contents;
    case Kind::failed: return message == other.message;
    }
    return false;
}

} // namespace tavrin
