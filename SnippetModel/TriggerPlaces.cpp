/*
 * Implements an open-addressing hash table from trigger text to a sorted list of places. Callers
 * pass the hash in with the key, and it must be the same one each time. add() looks the key up,
 * grows the table if a new key would overfill it, and hands a finished slot to settle(), which
 * growTo() also uses to move the old slots over. Slots manage their own memory by hand: count
 * tells which member of the places union is live, keySize which member of the key union.
 */
#include "SnippetModel/TriggerPlaces.h"

#include <QHash>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tavrin {

namespace {

// Capacities start here and double, so they stay powers of two, as the masks in home() and next()
// require.
constexpr qsizetype minimumCapacity = 16;

// At most four keys in five slots keep probe chains short, at 60 to 120
// bytes a key.
bool isOverfull(qsizetype size, qsizetype capacity)
{
    // With 16 slots, 12 keys fit (60 against 64) and a 13th does not (65). A capacity of 0 is
    // overfull for one key, which makes the first add() allocate. Some slot is thus left empty,
    // and that ends the probe loops.
    return size * 5 > capacity * 4;
}

TriggerPlaces::Place* allocatedPlaces(TriggerPlaces::Place* block, size_t count)
{
    // A null block makes this a plain allocation. On failure the old block is untouched and still
    // belongs to the slot.
    void* allocated = std::realloc(block, count * sizeof(TriggerPlaces::Place));
    if (!allocated)
        throw std::bad_alloc();
    return static_cast<TriggerPlaces::Place*>(allocated);
}

} // namespace

// The member initialisers have set count and keySize to 0, so the assignment finds nothing to
// release here.
TriggerPlaces::Slot::Slot(Slot&& other) noexcept
{
    *this = std::move(other);
}

TriggerPlaces::Slot& TriggerPlaces::Slot::operator=(Slot&& other) noexcept
{
    if (this == &other)
        return *this;
    clear();
    hash = other.hash;
    // With its count at 0, the other slot no longer frees the block taken over below.
    count = std::exchange(other.count, 0);
    storage = other.storage;
    keySize = other.keySize;
    if (other.holdsKey()) {
        std::copy_n(other.heldKey, keySize, heldKey);
    } else {
        // No string lives in the union at this point, so one is constructed, not assigned. The
        // other's string is destroyed by hand, and its keySize of 0 then keeps its destructor from
        // doing so again.
        new (&apartKey) QString(std::move(other.apartKey));
        other.apartKey.~QString();
    }
    other.keySize = 0;
    return *this;
}

// Expects a slot without a string of its own, since an earlier one would not be destroyed. Twelve
// units are held in the slot, thirteen go to a shared QString.
void TriggerPlaces::Slot::setKey(const QString& key)
{
    if (key.size() <= heldKeyCapacity)
        std::copy_n(QStringView(key).utf16(), key.size(), heldKey);
    else
        new (&apartKey) QString(key);
    keySize = qint32(key.size());
}

void TriggerPlaces::Slot::insert(Place place)
{
    if (count == 0) {
        storage.one = place;
        count = 1;
        return;
    }
    if (count == 1) {
        // Copied out first, because storing the block's pointer overwrites it in the union.
        const Place first = storage.one;
        storage.many = allocatedPlaces(nullptr, 2);
        storage.many[0] = std::min(first, place);
        storage.many[1] = std::max(first, place);
        count = 2;
        return;
    }
    // A count that is a power of two may mean a full block: the third place makes room for 4, the
    // fifth for 8.
    if (std::has_single_bit(count))
        storage.many = allocatedPlaces(storage.many, size_t(count) * 2);
    Place* const begin = storage.many;
    Place* const end = begin + count;
    // A place beyond the last is appended without a search. Equal places are not merged.
    Place* const at = end[-1] < place ? end : std::lower_bound(begin, end, place);
    std::memmove(at + 1, at, size_t(end - at) * sizeof(Place));
    *at = place;
    ++count;
}

// Leaves the key alone even when no place remains; the table's erase() clears it afterwards.
void TriggerPlaces::Slot::removeSet(qint32 set)
{
    if (count == 1) {
        if (storage.one.set == set)
            count = 0;
        return;
    }
    Place* const end = std::remove_if(storage.many, storage.many + count, [&](const Place& place) { return place.set == set; });
    count = quint32(end - storage.many);
    // The block keeps its size. A later insert() may reallocate it smaller, but still to twice the
    // count.
    if (count >= 2)
        return;
    // The pointer is saved because storage.one shares its bytes.
    Place* const block = storage.many;
    if (count == 1)
        storage.one = block[0];
    std::free(block);
}

void TriggerPlaces::Slot::clear()
{
    if (count >= 2)
        std::free(storage.many);
    count = 0;
    if (!holdsKey())
        apartKey.~QString();
    keySize = 0;
}

void TriggerPlaces::Slot::copyFrom(const Slot& other)
{
    clear();
    hash = other.hash;
    if (other.holdsKey()) {
        std::copy_n(other.heldKey, other.keySize, heldKey);
        keySize = other.keySize;
    } else {
        setKey(other.apartKey);
    }
    storage = other.storage;
    if (other.count >= 2) {
        // Rounded up as insert() expects: 5 places get a block for 8.
        storage.many = allocatedPlaces(nullptr, std::bit_ceil(other.count));
        std::memcpy(storage.many, other.storage.many, other.count * sizeof(Place));
    }
    // Set last: if the allocation throws, count is still 0 and the destructor won't free the other
    // slot's block.
    count = other.count;
}

TriggerPlaces::TriggerPlaces(HashFunction hash)
    : m_hash(hash)
{
}

TriggerPlaces::TriggerPlaces(const TriggerPlaces& other)
    : m_hash(other.m_hash)
    , m_slots(other.m_capacity ? std::make_unique<Slot[]>(size_t(other.m_capacity)) : nullptr)
    , m_capacity(other.m_capacity)
    , m_size(other.m_size)
{
    // Slots keep their positions, so nothing is hashed or probed again.
    for (qsizetype index = 0; index < m_capacity; ++index)
        m_slots[index].copyFrom(other.m_slots[index]);
}

TriggerPlaces::TriggerPlaces(TriggerPlaces&& other) noexcept
    : m_hash(other.m_hash)
    , m_slots(std::move(other.m_slots))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_size(std::exchange(other.m_size, 0))
{
}

// The parameter already holds the copy or the moved table, so a failed copy leaves this one
// unchanged; the old contents go with the parameter.
TriggerPlaces& TriggerPlaces::operator=(TriggerPlaces other) noexcept
{
    std::swap(m_hash, other.m_hash);
    std::swap(m_slots, other.m_slots);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_size, other.m_size);
    return *this;
}

TriggerPlaces::~TriggerPlaces() = default;

TriggerPlaces::Hash TriggerPlaces::standardHash(QStringView key)
{
    return Hash(qHash(key, QHashSeed::globalSeed()));
}

void TriggerPlaces::reserve(qsizetype count)
{
    // Never shrinks. For 100 keys the capacity goes 16, 32, 64, 128, where 500 is within 512.
    qsizetype capacity = std::max(m_capacity, minimumCapacity);
    while (isOverfull(count, capacity))
        capacity *= 2;
    if (capacity > m_capacity)
        growTo(capacity);
}

void TriggerPlaces::prefetch(Hash hash) const
{
    if (m_capacity == 0)
        return;
    // A slot may straddle two cache lines.
    const char* const slot = reinterpret_cast<const char*>(&m_slots[home(hash)]);
    __builtin_prefetch(slot, 1);
    __builtin_prefetch(slot + sizeof(Slot) - 1, 1);
}

qsizetype TriggerPlaces::find(QStringView key, Hash hash) const
{
    if (m_size == 0)
        return -1;
    qsizetype index = home(hash);
    for (qsizetype travelled = 0;; ++travelled, index = next(index)) {
        const Slot& slot = m_slots[index];
        // Had the key been in the table, settle() would have put it before a slot that is nearer
        // its home, so the search can stop here.
        if (slot.isEmpty() || distance(index) < travelled)
            return -1;
        if (slot.hash == hash && slot.key() == key)
            return index;
    }
}

std::span<const TriggerPlaces::Place> TriggerPlaces::places(QStringView key, Hash hash) const
{
    const qsizetype index = find(key, hash);
    return index < 0 ? std::span<const Place>() : m_slots[index].places();
}

qsizetype TriggerPlaces::add(const QString& key, Hash hash, Place place)
{
    if (const qsizetype index = find(key, hash); index >= 0) {
        m_slots[index].insert(place);
        return m_slots[index].count;
    }
    if (isOverfull(m_size + 1, m_capacity))
        growTo(std::max(minimumCapacity, m_capacity * 2));
    Slot slot;
    slot.hash = hash;
    slot.setKey(key);
    slot.insert(place);
    settle(std::move(slot));
    return 1;
}

// Needs an empty slot and a key not yet present. A carried slot 2 steps from home swaps with one
// that is 1 step from its own, and the search goes on for the latter from distance 1.
void TriggerPlaces::settle(Slot&& slot)
{
    Slot carried = std::move(slot);
    qsizetype index = home(carried.hash);
    for (qsizetype travelled = 0;; ++travelled, index = next(index)) {
        Slot& here = m_slots[index];
        if (here.isEmpty()) {
            here = std::move(carried);
            ++m_size;
            return;
        }
        // The slot nearer its home gives way, and is carried on from here.
        if (const qsizetype hereDistance = distance(index); hereDistance < travelled) {
            std::swap(here, carried);
            travelled = hereDistance;
        }
    }
}

void TriggerPlaces::erase(qsizetype index)
{
    m_slots[index].clear();
    --m_size;
    qsizetype hole = index;
    // Stops at a slot in its own home, which would become unreachable if moved back. Each move
    // leaves the source empty as the next hole.
    for (qsizetype after = next(index); !m_slots[after].isEmpty() && distance(after) > 0; after = next(after)) {
        m_slots[hole] = std::move(m_slots[after]);
        hole = after;
    }
}

void TriggerPlaces::growTo(qsizetype capacity)
{
    const std::unique_ptr<Slot[]> old = std::exchange(m_slots, std::make_unique<Slot[]>(size_t(capacity)));
    // The new capacity must stand before settle() runs, since home() masks with it; the size
    // restarts at 0 because settle() counts each slot again.
    const qsizetype oldCapacity = std::exchange(m_capacity, capacity);
    m_size = 0;
    for (qsizetype index = 0; index < oldCapacity; ++index) {
        if (!old[index].isEmpty())
            settle(std::move(old[index]));
    }
}

} // namespace tavrin
