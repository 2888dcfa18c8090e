#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

// The text as a YAML double-quoted scalar that libyaml reads back as exactly
// this text. Tab, line feed, carriage return, the double quote and the
// backslash get their short escapes; every character that libyaml would
// refuse in a file (other controls, the C1 controls U+0080 to U+009F,
// U+FFFE, U+FFFF) or would read as something else (U+0085, U+2028 and
// U+2029 are line breaks to it, U+FEFF a byte-order mark, U+00A0 is trimmed
// by some readers) is written as a hexadecimal escape; everything else
// stays as it is. Shared by every writer of YAML scalars in the config folder.
QString yamlDoubleQuoted(QStringView text);

} // namespace tavrin
