/*
 * Turns an underscore-separated name into a label; empty parts drop out, so "_a__b" gives "A b".
 */
#include "SnippetModel/Humanized.h"

#include "SnippetModel/UnicodeText.h"

#include <QStringList>

namespace tavrin {

QString humanized(const QString& name)
{
    const QStringList parts = name.split(u'_', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return name;
    return UnicodeText::firstCharacterUppercased(parts.join(u' '));
}

} // namespace tavrin
