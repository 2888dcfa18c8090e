/*
 * Builds one text from a failure, whose kind decides whether context and mark take part.
 */
#include "ConfigStore/YamlError.h"

namespace tavrin {

QString YamlError::description() const
{
    switch (kind) {
    case Kind::duplicateKeys: return QStringLiteral("Parser: ") + problem;
    case Kind::nodeLimit:
    case Kind::memory: return problem;
    case Kind::reader:
    case Kind::scanner:
    case Kind::parser:
    case Kind::composer: break;
    }
    QString text = context.isEmpty() ? problem : context + QStringLiteral(": ") + problem;
    if (mark)
        text += QStringLiteral(" (line %1, column %2)").arg(mark->line).arg(mark->column);
    return text;
}

} // namespace tavrin
