#include "ConfigStore/YamlNode.h"

#include "ConfigStore/YamlTag.h"
#include "SnippetModel/UnicodeText.h"

namespace tavrin {

const QString YamlNode::none;

std::optional<QString> YamlNode::scalarText() const
{
    return isScalar() ? std::optional(m_text) : std::nullopt;
}

YamlMark YamlNode::elementStart(size_t index) const
{
    return m_aliasStarts.value(index, m_elements[index]->start());
}

const YamlNode* YamlNode::value(QStringView key) const
{
    for (const Pair& pair : pairs()) {
        if (pair.key->isScalar() && pair.key->m_text == key)
            return pair.value;
    }
    return nullptr;
}

std::optional<bool> YamlNode::boolValue() const
{
    if (!isScalar() || tag() == YamlTag::string)
        return std::nullopt;
    const QString lowered = UnicodeText::lowercased(m_text);
    if (lowered == u"true" || lowered == u"yes" || lowered == u"on")
        return true;
    if (lowered == u"false" || lowered == u"no" || lowered == u"off")
        return false;
    return std::nullopt;
}

// The composer caps the nesting of every document, so this recursion is
// bounded by that cap; a node reached through several aliases is compared
// once per place, and two places holding the same node are equal at once.
bool YamlNode::operator==(const YamlNode& other) const
{
    if (this == &other)
        return true;
    if (m_kind != other.m_kind || m_hash != other.m_hash || m_expandedCount != other.m_expandedCount)
        return false;
    switch (m_kind) {
    case Kind::scalar: return m_text == other.m_text && tag() == other.tag();
    case Kind::sequence:
        if (m_childCount != other.m_childCount)
            return false;
        for (size_t i = 0; i < m_childCount; ++i) {
            if (!(*m_elements[i] == *other.m_elements[i]))
                return false;
        }
        return true;
    case Kind::mapping:
        if (m_childCount != other.m_childCount)
            return false;
        for (size_t i = 0; i < m_childCount; ++i) {
            if (!(*m_pairs[i].key == *other.m_pairs[i].key) || !(*m_pairs[i].value == *other.m_pairs[i].value))
                return false;
        }
        return true;
    }
    return false;
}

} // namespace tavrin
