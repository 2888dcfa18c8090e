#include "TavrinUI/OptionGlyph.h"

namespace tavrin {

QString helpOf(OptionGlyph glyph)
{
    switch (glyph) {
    case OptionGlyph::caseAffectsExpansion: return QStringLiteral("Case affects expansion");
    case OptionGlyph::wordBreak: return QStringLiteral("Expands at word break");
    case OptionGlyph::dynamicContent: return QStringLiteral("Contains dynamic content");
    case OptionGlyph::form: return QStringLiteral("Asks for input with a form");
    case OptionGlyph::picture: return QStringLiteral("Inserts a picture");
    case OptionGlyph::script: return QStringLiteral("Runs a script or shell command");
    case OptionGlyph::regex: return QStringLiteral("Regular expression");
    case OptionGlyph::markdown: return QStringLiteral("Markdown expansion");
    case OptionGlyph::html: return QStringLiteral("HTML expansion");
    case OptionGlyph::duplicateTrigger: return QStringLiteral("Espanso will ask which one to use.");
    }
    return {};
}

} // namespace tavrin
