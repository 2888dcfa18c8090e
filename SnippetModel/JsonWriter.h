#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace tavrin {

// Writes JSON in a fixed form, so that the same value always gives the
// same bytes (files and stored values that are compared byte for byte): the
// members of every object sorted by key in code-point order, empty objects
// and arrays as "{}" and "[]". Strings are UTF-8 with every character from
// U+0020 on written as itself; only the quote, the backslash, the control
// characters below U+0020, unpaired surrogates and, in the compact form,
// "/" are escaped. Integers are written without a fraction. Either form is
// none when the value holds a number that is not finite or an undefined
// value, which JSON can't express.
class JsonWriter {
public:
    // Each member and element on its own line, two spaces of indentation
    // per level, " : " between key and value, "/" as itself; no final line
    // feed.
    static std::optional<QByteArray> prettyPrinted(const QJsonValue& value);
    // The same values without any space or line break (":" and "," alone
    // between the parts), and every "/" written as "\/": the form of the
    // recent uses kept in the user defaults.
    static std::optional<QByteArray> compact(const QJsonValue& value);
};

} // namespace tavrin
