#pragma once

#include <QString>

namespace tavrin {

// Text made fit for the path of a web or file address.
class UrlPath {
public:
    // Letters and digits of ASCII, "/" and the other characters a path keeps
    // ("-._~!$&'()*+,:=@") stay as they are; every other character,
    // "?", "#", "%" and ";" among them, becomes %XX per UTF-8 byte.
    static QString percentEncoded(const QString& text);
};

} // namespace tavrin
