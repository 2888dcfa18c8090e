#pragma once

#include <QStringList>

namespace tavrin {

// Element i is first[i] followed by second[i], for every index both lists
// have; a file's text is rebuilt this way from its lines and their endings.
QStringList concatenatePairwise(const QStringList& first, const QStringList& second);

} // namespace tavrin
