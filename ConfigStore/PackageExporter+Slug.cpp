#include "ConfigStore/PackageExporter.h"

#include "SnippetModel/UnicodeText.h"

namespace tavrin {

namespace {

bool isAsciiLetterOrDigit(const QString& character)
{
    if (character.size() != 1)
        return false;
    const char16_t c = character[0].unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

QString PackageExporter::slug(const QString& name)
{
    // Folding first makes "É" an "e"; a letter that folding leaves outside
    // ASCII ("ø", "ß" folds to "ss") is treated like punctuation.
    const QString folded = UnicodeText::lowercased(UnicodeText::folded(name));
    QString result;
    for (const QString& character : UnicodeText::graphemes(folded)) {
        if (isAsciiLetterOrDigit(character))
            result += character;
        else if (!result.isEmpty() && !result.endsWith(u'-'))
            result += u'-';
    }
    while (result.endsWith(u'-'))
        result.chop(1);
    return result.isEmpty() ? QStringLiteral("untitled") : result;
}

} // namespace tavrin
