#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

// The text as a YAML double-quoted scalar that libyaml reads back as exactly
// this text. Tab, line feed, carriage return, the double quote and the
// backslash get their short escapes. Every character that libyaml refuses
// in a file (the other controls below U+0020, U+007F, the C1 controls U+0080
// to U+009F, U+FFFE, U+FFFF) or reads as something else (U+0085, U+2028 and
// U+2029 are line breaks to it, U+FEFF a byte-order mark) becomes "\x" and
// two or "\u" and four upper-case hexadecimal digits, and so does U+00A0,
// which the file would not tell apart from a space; everything else stays
// as it is. Shared by every writer of YAML scalars in the config folder.
QString yamlDoubleQuoted(QStringView text);

} // namespace tavrin
