#pragma once

#include "ConfigStore/YamlMark.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>

namespace tavrin {

class YamlComposer;

// One node of a composed YAML document. Nodes belong to their YamlDocument
// and live as long as it does. An alias is not a node of its own: the place
// that holds it refers to the anchored node itself, so a node may be reached
// from several places but is stored once, and a file whose aliases stand for
// billions of nodes costs no more memory than its text.
class YamlNode {
public:
    enum class Kind { scalar, sequence, mapping };
    enum class Style { plain, singleQuoted, doubleQuoted, literal, folded };

    struct Pair {
        const YamlNode* key = nullptr;
        const YamlNode* value = nullptr;
    };

    Kind kind() const { return m_kind; }
    bool isScalar() const { return m_kind == Kind::scalar; }
    bool isSequence() const { return m_kind == Kind::sequence; }
    bool isMapping() const { return m_kind == Kind::mapping; }

    // The text of a scalar as the library gives it (quotes and escapes
    // resolved); empty for a collection.
    const QString& text() const { return m_text; }
    // The text of a scalar; none for a collection.
    std::optional<QString> scalarText() const;
    // The resolved tag (see YamlTag), or the node's own tag as written.
    const QString& tag() const { return *m_tag; }
    // How a scalar was written; plain for a collection.
    Style style() const { return m_style; }
    // A collection written in flow style, [...] or {...}.
    bool isFlow() const { return m_flow; }
    // The anchor written on the node, or empty.
    const QString& anchor() const { return *m_anchor; }
    // The node's first character (for a block mapping, its first key's), and
    // the place right after its last.
    YamlMark start() const { return m_start; }
    YamlMark end() const { return m_end; }

    // A sequence's elements; none for a scalar or a mapping.
    std::span<const YamlNode* const> elements() const
    {
        return isSequence() ? std::span(m_elements, m_childCount) : std::span<const YamlNode* const>();
    }
    // Whether a sequence's element at this index is written as an alias, and
    // where it stands in the sequence: its node's start, or for an alias the
    // alias's own "*" (the node it stands for is written elsewhere).
    bool isAliasElement(size_t index) const { return m_aliasStarts.contains(index); }
    YamlMark elementStart(size_t index) const;
    // A mapping's pairs, in order; none for a scalar or a sequence.
    std::span<const Pair> pairs() const { return isMapping() ? std::span(m_pairs, m_childCount) : std::span<const Pair>(); }

    // The value of a mapping's first pair whose key is a scalar with this
    // text; none for a scalar, a sequence or a missing key.
    const YamlNode* value(QStringView key) const;

    // A YAML boolean: a scalar whose tag is not the string tag and whose
    // text, lower-cased, is true, yes or on (or false, no or off).
    std::optional<bool> boolValue() const;

    // Scalars are equal by text and resolved tag (style does not count),
    // collections by kind and by their entries in order. Anchors do not count.
    bool operator==(const YamlNode& other) const;

private:
    friend class YamlComposer;

    YamlNode() = default;

    static const QString none; // the tag and anchor of a node made but not yet set

    // Kept small, as a file makes about one node per line: texts written
    // rarely (a tag of the node's own, an anchor) and the children are held
    // by the document, the resolved tags are shared constants.
    Kind m_kind = Kind::scalar;
    Style m_style = Style::plain;
    bool m_flow = false;
    uint32_t m_childCount = 0;
    const QString* m_tag = &none;
    const QString* m_anchor = &none;
    QString m_text;
    YamlMark m_start;
    YamlMark m_end;
    union {
        const YamlNode* const* m_elements = nullptr;
        const Pair* m_pairs;
    };
    QHash<size_t, YamlMark> m_aliasStarts; // a sequence's alias elements, by index
    // Kept by the composer so that limits and comparisons need no walk.
    qint64 m_expandedCount = 1; // this node and everything below it, aliases counted as what they stand for
    size_t m_hash = 0;          // agrees with operator==
    int m_height = 1;           // levels of nesting below and including this node, aliases included
};

} // namespace tavrin
