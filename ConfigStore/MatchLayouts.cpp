#include "ConfigStore/MatchLayouts.h"

#include "ConfigStore/MatchFileParser.h"

namespace tavrin {

const QStringList& MatchLayouts::knownNames()
{
    return MatchFileParser::knownItemKeys();
}

int MatchLayouts::nameNumber(const QString& name)
{
    const qsizetype known = MatchFileParser::knownItemKeyIndex(name);
    if (known >= 0)
        return int(known);
    m_otherNames.append(name);
    return int(knownNames().size() + m_otherNames.size() - 1);
}

void MatchLayouts::insert(int index, const MatchLayout& layout)
{
    // The keys of a layout set again stay in the list unused; the parser
    // sets each layout once.
    m_items.insert(index, Item {layout.range, layout.indent, int(m_keys.size()), int(layout.keys.size())});
    for (const KeyLayout& key : layout.keys)
        m_keys.append({key.line, nameNumber(key.name), key.style});
}

void MatchLayouts::append(MatchLayouts&& other)
{
    // The other's keys follow this one's, and a name it does not know gets
    // its number here.
    const int keyOffset = int(m_keys.size());
    const qsizetype known = knownNames().size();
    // Without names of its own its keys read the same here. A parse appends
    // chunk after chunk, so the list grows by its own measure, not to each
    // chunk's exact size.
    if (other.m_otherNames.isEmpty()) {
        m_keys.append(other.m_keys);
    } else {
        for (Key key : std::as_const(other.m_keys)) {
            if (key.name >= known)
                key.name = nameNumber(other.m_otherNames.at(key.name - known));
            m_keys.append(key);
        }
    }
    for (auto item = other.m_items.begin(); item != other.m_items.end(); ++item) {
        Item moved = *item;
        moved.firstKey += keyOffset;
        m_items.insert(item.key(), moved);
    }
    other = MatchLayouts();
}

void MatchLayouts::squeeze()
{
    m_items.squeeze();
    m_keys.squeeze();
    m_otherNames.squeeze();
}

MatchLayout MatchLayouts::layoutOf(const Item& item) const
{
    MatchLayout layout {item.range, item.indent, {}};
    layout.keys.reserve(item.keyCount);
    const QStringList& known = knownNames();
    for (qsizetype i = item.firstKey; i < item.firstKey + item.keyCount; ++i) {
        const Key& key = m_keys.at(i);
        const QString& name = key.name < known.size() ? known.at(key.name) : m_otherNames.at(key.name - known.size());
        layout.keys.append({name, key.line, key.style});
    }
    return layout;
}

} // namespace tavrin
