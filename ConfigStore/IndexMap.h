#pragma once

#include <QList>
#include <QMap>

#include <algorithm>
#include <utility>

namespace tavrin {

// A map from an element's index to a value, read as a QMap is. A parse fills
// it once in index order and then only reads it, so it keeps its entries in
// one sorted list: a tree node per entry would cost more than the entry.
// Copies share the list until one of them changes.
template<typename Value>
class IndexMap {
    using Entry = std::pair<int, Value>;
    using Entries = QList<Entry>;

public:
    // Goes over the values in index order, as a QMap's iterator does.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using difference_type = qsizetype;
        using value_type = Value;
        using pointer = const Value*;
        using reference = const Value&;

        const_iterator() = default;
        int key() const { return m_at->first; }
        const Value& value() const { return m_at->second; }
        const Value& operator*() const { return m_at->second; }
        const Value* operator->() const { return &m_at->second; }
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
        friend class IndexMap;
        explicit const_iterator(typename Entries::const_iterator at) : m_at(at) {}
        typename Entries::const_iterator m_at {};
    };

    IndexMap() = default;

    // Sets the key's value; a key above every other is appended.
    void insert(int key, const Value& value)
    {
        if (m_entries.isEmpty() || m_entries.constLast().first < key) {
            m_entries.append({key, value});
            return;
        }
        const auto at = lowerBound(key);
        const qsizetype position = at - m_entries.cbegin();
        if (at != m_entries.cend() && at->first == key)
            m_entries[position].second = value;
        else
            m_entries.insert(position, {key, value});
    }
    // Takes the entries of another map; those of a map whose keys all lie
    // above this one's are moved, not copied.
    void append(IndexMap&& other)
    {
        if (!isEmpty() && !other.isEmpty() && other.m_entries.constFirst().first <= m_entries.constLast().first) {
            for (const Entry& entry : std::as_const(other.m_entries))
                insert(entry.first, entry.second);
            return;
        }
        m_entries.append(std::move(other.m_entries));
    }
    void reserve(qsizetype size) { m_entries.reserve(size); }
    void squeeze() { m_entries.squeeze(); }

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(int key) const { return constFind(key) != constEnd(); }
    Value value(int key, const Value& fallback = Value()) const
    {
        const const_iterator found = constFind(key);
        return found == constEnd() ? fallback : *found;
    }
    Value operator[](int key) const { return value(key); }
    QList<int> keys() const
    {
        QList<int> keys;
        keys.reserve(m_entries.size());
        for (const Entry& entry : m_entries)
            keys.append(entry.first);
        return keys;
    }

    const_iterator constFind(int key) const
    {
        const auto at = lowerBound(key);
        return at != m_entries.cend() && at->first == key ? const_iterator(at) : constEnd();
    }
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }
    const_iterator constEnd() const { return end(); }

    friend bool operator==(const IndexMap& a, const IndexMap& b) { return a.m_entries == b.m_entries; }
    friend bool operator==(const IndexMap& a, const QMap<int, Value>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.cbegin(), b.cend(),
                                                  [](const Value& x, const Value& y) { return x == y; })
            && std::equal(a.m_entries.cbegin(), a.m_entries.cend(), b.keyBegin(), b.keyEnd(),
                          [](const Entry& entry, int key) { return entry.first == key; });
    }

private:
    typename Entries::const_iterator lowerBound(int key) const
    {
        return std::lower_bound(m_entries.cbegin(), m_entries.cend(), key,
                                [](const Entry& entry, int wanted) { return entry.first < wanted; });
    }

    Entries m_entries;
};

} // namespace tavrin
