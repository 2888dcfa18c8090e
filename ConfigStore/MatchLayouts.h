#pragma once

#include "ConfigStore/IndexMap.h"
#include "ConfigStore/MatchLayout.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace tavrin {

// The layouts of a file's items by element index, read as a QMap of
// MatchLayout is. A loaded folder keeps one per item for as long as it is
// loaded, so they are stored compactly: one entry per item, every key of
// the file in one list, and a key's name as a number (the item keys the
// parser knows share their names; other names are kept once per use).
// A layout is put together again when it is read.
class MatchLayouts {
    struct Item {
        LineRange range;
        int indent = 0;
        int firstKey = 0;
        int keyCount = 0;
    };
    using Items = IndexMap<Item>;
    struct Key {
        int line = 1;
        int name = 0; // below knownNames().size(): a known key; above: m_otherNames
        std::optional<ScalarStyle> style;
    };

public:
    // Goes over the layouts in index order; each is made when it is read.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using difference_type = qsizetype;
        using value_type = MatchLayout;
        using pointer = void;
        using reference = MatchLayout;

        // What operator-> gives: the layout, made for the expression.
        struct Arrow {
            MatchLayout layout;
            const MatchLayout* operator->() const { return &layout; }
        };

        const_iterator() = default;
        int key() const { return m_at.key(); }
        MatchLayout value() const { return m_layouts->layoutOf(*m_at); }
        MatchLayout operator*() const { return value(); }
        Arrow operator->() const { return {value()}; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class MatchLayouts;
        const_iterator(const MatchLayouts* layouts, Items::const_iterator at) : m_layouts(layouts), m_at(at) {}
        const MatchLayouts* m_layouts = nullptr;
        Items::const_iterator m_at;
    };

    // Sets the index's layout; an index above every other is appended.
    void insert(int index, const MatchLayout& layout);
    // Takes the layouts of another file's items, whose indices all lie
    // above this one's, as a parse in parts puts its parts together.
    void append(MatchLayouts&& other);
    void reserve(qsizetype items) { m_items.reserve(items); }
    // Gives back the room reserve() left unused.
    void squeeze();

    bool isEmpty() const { return m_items.isEmpty(); }
    qsizetype size() const { return m_items.size(); }
    bool contains(int index) const { return m_items.contains(index); }
    MatchLayout value(int index, const MatchLayout& fallback = MatchLayout()) const
    {
        const const_iterator found = constFind(index);
        return found == constEnd() ? fallback : *found;
    }
    MatchLayout operator[](int index) const { return value(index); }
    QList<int> keys() const { return m_items.keys(); }

    const_iterator constFind(int index) const { return const_iterator(this, m_items.constFind(index)); }
    const_iterator begin() const { return const_iterator(this, m_items.begin()); }
    const_iterator end() const { return const_iterator(this, m_items.end()); }
    const_iterator constEnd() const { return end(); }

    friend bool operator==(const MatchLayouts& a, const MatchLayouts& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const MatchLayout& x, const MatchLayout& y) {
                   return x == y;
               }) && a.keys() == b.keys();
    }
    friend bool operator==(const MatchLayouts& a, const QMap<int, MatchLayout>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.cbegin(), b.cend(),
                                                  [](const MatchLayout& x, const MatchLayout& y) { return x == y; })
            && std::equal(b.keyBegin(), b.keyEnd(), a.keys().cbegin());
    }

private:
    static const QStringList& knownNames();
    MatchLayout layoutOf(const Item& item) const;
    int nameNumber(const QString& name);

    Items m_items;
    QList<Key> m_keys;        // each item's keys together, in its order
    QStringList m_otherNames; // names the parser does not know
};

} // namespace tavrin
