#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace tavrin {

// Writes JSON in one fixed form, so that the same value always gives the
// same bytes (files that are compared byte for byte before they are
// written): each member and element on its own line, two spaces of
// indentation per level, " : " between key and value, the members of every
// object sorted by key in code-point order, empty objects and arrays as
// "{}" and "[]". Strings are UTF-8 with "/" and every character from U+0020
// on written as itself; only the quote, the backslash, the control
// characters below U+0020 and unpaired surrogates are escaped. Integers are
// written without a fraction.
class JsonWriter {
public:
    // The text without a final line feed; none when the value holds a number
    // that is not finite or an undefined value, which JSON can't express.
    static std::optional<QByteArray> prettyPrinted(const QJsonValue& value);
};

} // namespace tavrin
