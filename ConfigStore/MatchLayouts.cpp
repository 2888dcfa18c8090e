#include "ConfigStore/MatchLayouts.h"

#include "ConfigStore/MatchFileParser.h"

namespace tavrin {

const QStringList& MatchLayouts::knownNames()
{
    return MatchFileParser::knownItemKeys();
}

int MatchLayouts::nameNumber(const QString& name)
{
    const qsizetype known = knownNames().indexOf(name);
    if (known >= 0)
        return int(known);
    m_otherNames.append(name);
    return int(knownNames().size() + m_otherNames.size() - 1);
}

void MatchLayouts::insert(int index, const MatchLayout& layout)
{
    Item item {index, layout.range, layout.indent, int(m_keys.size()), int(layout.keys.size())};
    for (const KeyLayout& key : layout.keys)
        m_keys.append({key.line, nameNumber(key.name), key.style});
    if (m_items.isEmpty() || m_items.constLast().index < index) {
        m_items.append(item);
        return;
    }
    // The keys of a layout set again stay in the list unused; the parser
    // only appends.
    const qsizetype at = lowerBound(index);
    if (at < m_items.size() && m_items.at(at).index == index)
        m_items[at] = item;
    else
        m_items.insert(at, item);
}

void MatchLayouts::squeeze()
{
    m_items.squeeze();
    m_keys.squeeze();
    m_otherNames.squeeze();
}

QList<int> MatchLayouts::keys() const
{
    QList<int> keys;
    keys.reserve(m_items.size());
    for (const Item& item : m_items)
        keys.append(item.index);
    return keys;
}

MatchLayouts::const_iterator MatchLayouts::constFind(int index) const
{
    const qsizetype at = lowerBound(index);
    return at < m_items.size() && m_items.at(at).index == index ? const_iterator(this, at) : constEnd();
}

qsizetype MatchLayouts::lowerBound(int index) const
{
    const auto found = std::lower_bound(m_items.cbegin(), m_items.cend(), index,
                                        [](const Item& item, int wanted) { return item.index < wanted; });
    return found - m_items.cbegin();
}

MatchLayout MatchLayouts::layoutAt(qsizetype at) const
{
    const Item& item = m_items.at(at);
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
