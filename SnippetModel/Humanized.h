#pragma once

#include <QString>

namespace tavrin {

// The label made from a field or variable name: "first_name" gives
// "First name", "URL_path" gives "URL path". A name of underscores only, or
// the empty name, is returned as it is.
QString humanized(const QString& name);

} // namespace tavrin
