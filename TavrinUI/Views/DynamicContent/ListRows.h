#pragma once

class QLayout;

namespace tavrin {

// Takes every row widget out of an editable list's layout. They are
// deleted later, since a row's own remove button may be the one calling.
void discardListRows(QLayout& rows);

} // namespace tavrin
