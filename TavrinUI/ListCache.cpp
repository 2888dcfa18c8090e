#include "TavrinUI/ListCache.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool ListCache::Key::operator==(const Key& other) const
{
    return query == other.query && equalTexts(selectedSetID, other.selectedSetID) && sortOrder == other.sortOrder;
}

std::optional<QList<SnippetRow>> ListCache::take(const Key& key)
{
    for (qsizetype i = 0; i < recent.size(); ++i) {
        if (recent[i].key == key) {
            Entry entry = recent.takeAt(i);
            recent.append(entry);
            return entry.rows;
        }
    }
    return std::nullopt;
}

void ListCache::insert(Key key, QList<SnippetRow> rows)
{
    recent.append({std::move(key), std::move(rows)});
    while (recent.size() > capacity)
        recent.removeFirst();
}

} // namespace tavrin
