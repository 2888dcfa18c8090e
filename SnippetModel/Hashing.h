/*
 * Builds a hash by folding one value after another into a seed that the caller starts and passes
 * along. The text overloads of hashText and hashTexts mirror those of equalTexts, which keeps
 * equal values on equal hashes as long as a type feeds both the same members.
 */
#pragma once

#include "SnippetModel/UnicodeText.h"

#include <QStringList>
#include <functional>
#include <optional>

// Equality and hashing helpers shared by the value types: texts compare by
// canonical equivalence, so their hashes are taken of the canonical form.
namespace tavrin {

inline void hashCombine(size_t& seed, size_t value)
{
    // The old seed takes part in the mix, so the order of calls matters; unsigned overflow simply
    // wraps.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template<typename T>
void hashValue(size_t& seed, const T& value)
{
    hashCombine(seed, std::hash<T>{}(value));
}

inline void hashText(size_t& seed, const QString& text)
{
    hashCombine(seed, UnicodeText::canonicalHash(text));
}

inline void hashText(size_t& seed, const std::optional<QString>& text)
{
    // Presence goes in first, so no text and an empty text feed different input, just as
    // equalTexts tells them apart.
    hashCombine(seed, text.has_value());
    if (text)
        hashText(seed, *text);
}

inline void hashTexts(size_t& seed, const QStringList& texts)
{
    // The length marks where a list ends: {a}, {b, c} and {a, b}, {c} hashed in a row give
    // different input.
    hashCombine(seed, static_cast<size_t>(texts.size()));
    for (const QString& text : texts)
        hashText(seed, text);
}

template<typename List>
void hashList(size_t& seed, const List& values)
{
    hashCombine(seed, static_cast<size_t>(values.size()));
    for (const auto& value : values)
        hashValue(seed, value);
}

inline bool equalTexts(const QString& a, const QString& b)
{
    return UnicodeText::canonicallyEqual(a, b);
}

inline bool equalTexts(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Both are present or both absent here, and two absent texts are equal.
    return !a || UnicodeText::canonicallyEqual(*a, *b);
}

inline bool equalTexts(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!UnicodeText::canonicallyEqual(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace tavrin
