#pragma once

#include "SnippetModel/ParamValue.h"

#include <QTimeZone>

namespace tavrin {

// The parameters of a date variable read alike wherever Tavrin shows them.
struct DateParams {
    // "offset" in seconds: an integer, or the text of one (an optional sign
    // and digits, within the signed 64-bit range); anything else, and no
    // offset at all, is 0.
    static qint64 offset(const QList<ParamEntry>& params);
    // The zone a "tz" value names, when it is shaped like a name of the
    // time-zone database and the system knows it; else the fallback.
    static QTimeZone zone(const QString& name, const QTimeZone& fallback);
};

} // namespace tavrin
