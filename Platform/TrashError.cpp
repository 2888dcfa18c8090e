/*
 * Puts a TrashError into words, from the file error or a fixed sentence.
 */
#include "Platform/TrashError.h"

namespace tavrin {

QString TrashError::description() const
{
    switch (kind) {
    case Kind::fileSystem:
        return file.description();
    case Kind::outsideConfigFolder:
        return QStringLiteral("It lies outside the config folder");
    }
    // Reached only when kind holds no named value.
    return {};
}

} // namespace tavrin
