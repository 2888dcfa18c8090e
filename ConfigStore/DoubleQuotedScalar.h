#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

// How the no-break space is written: "\xA0" in match files, "\xa0" in
// config files and package manifests. Readers take both alike; each kind of
// file keeps the form it has always had.
enum class NoBreakSpaceEscape { upperCase, lowerCase };

// A text as a YAML double-quoted scalar that every YAML reader gives back as
// exactly that text. Tab, line feed, carriage return, double quote and
// backslash take their short escapes; the other controls "\x" and two
// upper-case hexadecimal digits, the no-break space "\x" and "A0" or "a0".
// The C1 controls (NEL among them), U+2028 and U+2029 are escaped too,
// since a reader folds the line separators inside a quoted scalar and
// refuses the other controls; and so are the non-characters U+FFFE and
// U+FFFF, which no YAML text may hold as they are, and U+FEFF, which a
// reader may take for a byte-order mark and which no one can see in the
// file.
QString doubleQuotedScalar(QStringView text, NoBreakSpaceEscape noBreakSpace);

} // namespace tavrin
