#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

namespace tavrin {

// Every trigger of a duplicate index, by its canonical form, with the places
// that use it in list order. A flat table: each slot keeps its key's hash
// beside the key and its places, so a probe compares hashes before it reads
// any key text, the table grows without hashing a key again, and a caller
// that kept a key's hash finds its slot again without its text. A short key
// is held in the slot itself, so neither a look-up nor an erasure touches
// the items' strings, which another thread wrote long before. The index
// looks up a whole set's triggers at a time, long after it last touched the
// table, so a look-up costs what its first slot's memory costs: callers fetch
// the slots of a batch ahead (`prefetch`) and the misses overlap.
// Linear probing in Robin Hood order (a slot far from its home goes before
// one nearer to its own); an erasure shifts the slots after it back, so no
// probe chain is broken and no tombstone is left.
class TriggerPlaces {
public:
    // One use of a trigger: the set's position in the list and the item's in the set.
    struct Place {
        qint32 set;
        qint32 item;

        auto operator<=>(const Place&) const = default;
    };
    using Hash = quint32;
    using HashFunction = Hash (*)(QStringView key);

    // Tests give a hash of their own to make keys collide.
    explicit TriggerPlaces(HashFunction hash = &standardHash);
    TriggerPlaces(const TriggerPlaces& other);
    TriggerPlaces(TriggerPlaces&& other) noexcept;
    TriggerPlaces& operator=(TriggerPlaces other) noexcept;
    ~TriggerPlaces();

    static Hash standardHash(QStringView key);
    Hash hashOf(QStringView key) const { return m_hash(key); }

    // The number of keys.
    qsizetype size() const { return m_size; }
    // Room for `count` keys without growing.
    void reserve(qsizetype count);
    // Starts fetching the memory where a key of this hash is looked for.
    void prefetch(Hash hash) const;

    // The key's places in order; empty when it has none. Valid until the
    // table next changes.
    std::span<const Place> places(QStringView key, Hash hash) const;
    // Adds a place of the key, kept in order; gives how many it has now.
    // A long key's string is shared, not copied.
    qsizetype add(const QString& key, Hash hash, Place place);
    // Takes away the places in `set` of every key of this hash that has
    // some, telling `before(key, places)` each such key's places first; a
    // key left without places is erased.
    template<typename Before>
    void removeSet(Hash hash, qint32 set, Before&& before);
    // Calls `visit(key, places)` for every key, in no particular order.
    template<typename Visit>
    void forEach(Visit&& visit) const;

private:
    // Most triggers are this short; a slot is then 48 bytes.
    static constexpr qint32 heldKeyCapacity = 12;
    struct Slot {
        Hash hash = 0;
        // The key's places; 0 marks an empty slot. Most triggers have one,
        // held in the slot itself; more are held apart, in a block of the
        // next power of two.
        quint32 count = 0;
        union Storage {
            Place one;
            Place* many;
        } storage {.many = nullptr};
        qint32 keySize = 0;
        union {
            char16_t heldKey[heldKeyCapacity];
            QString apartKey; // a key longer than the slot holds
        };

        Slot() {}
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&& other) noexcept;
        ~Slot() { clear(); }

        bool isEmpty() const { return count == 0; }
        bool holdsKey() const { return keySize <= heldKeyCapacity; }
        QStringView key() const { return holdsKey() ? QStringView(heldKey, keySize) : QStringView(apartKey); }
        void setKey(const QString& key);
        std::span<const Place> places() const { return {count == 1 ? &storage.one : storage.many, count}; }
        void insert(Place place);
        // Takes away the places of `set`.
        void removeSet(qint32 set);
        // Empties the slot.
        void clear();
        void copyFrom(const Slot& other);
    };
    static_assert(sizeof(Slot) == 48);

    HashFunction m_hash;
    std::unique_ptr<Slot[]> m_slots;
    qsizetype m_capacity = 0; // a power of two, or 0
    qsizetype m_size = 0;

    qsizetype home(Hash hash) const { return qsizetype(hash) & (m_capacity - 1); }
    // How far the slot at `index` lies from its key's home.
    qsizetype distance(qsizetype index) const { return (index - home(m_slots[index].hash)) & (m_capacity - 1); }
    qsizetype next(qsizetype index) const { return (index + 1) & (m_capacity - 1); }
    // The slot of the key, or -1.
    qsizetype find(QStringView key, Hash hash) const;
    // Puts a slot of a key not in the table where Robin Hood order wants it.
    void settle(Slot&& slot);
    void erase(qsizetype index);
    void growTo(qsizetype capacity);
};

template<typename Before>
void TriggerPlaces::removeSet(Hash hash, qint32 set, Before&& before)
{
    if (m_size == 0)
        return;
    const auto inSet = [&](const Place& place) { return place.set == set; };
    qsizetype index = home(hash);
    for (qsizetype travelled = 0;; ++travelled) {
        Slot& slot = m_slots[index];
        if (slot.isEmpty() || distance(index) < travelled)
            return;
        if (slot.hash == hash) {
            const std::span<const Place> places = slot.places();
            if (std::any_of(places.begin(), places.end(), inSet)) {
                before(slot.key(), places);
                slot.removeSet(set);
                if (slot.isEmpty()) {
                    // The next slot of the chain moved into this one.
                    erase(index);
                    --travelled;
                    continue;
                }
            }
        }
        index = next(index);
    }
}

template<typename Visit>
void TriggerPlaces::forEach(Visit&& visit) const
{
    for (qsizetype index = 0; index < m_capacity; ++index) {
        const Slot& slot = m_slots[index];
        if (!slot.isEmpty())
            visit(slot.key(), slot.places());
    }
}

} // namespace tavrin
