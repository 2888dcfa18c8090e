/*
 * Spells named groups the way ICU reads them, working on a copy.
 */
#include "SnippetModel/RegexSyntax.h"

namespace tavrin {

QString RegexSyntax::platformPattern(const QString& pattern)
{
    QString converted = pattern;
    converted.replace(QStringLiteral("(?P<"), QStringLiteral("(?<"));
    return converted;
}

} // namespace tavrin
