#pragma once

#include <QString>

namespace tavrin {

// Between Espanso's dialect of regular expressions and the platform's engine.
struct RegexSyntax {
    // Espanso writes a named group "(?P<name>…)", which ICU does not accept:
    // every "(?P<" becomes "(?<", left to right; nothing else changes.
    static QString platformPattern(const QString& pattern);
};

} // namespace tavrin
