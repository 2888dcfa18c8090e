/*
 * Keeps parses by key and hands one back only when the bytes given have the stored size and
 * BLAKE2b digest. A load asks parsed() first and, after a miss, stores its new parse; digestFor()
 * then picks up the digest the miss already worked out. keepOnlyUsed() ends the load by dropping
 * entries that no lookup or store touched. Hashing runs outside the lock, so loads on other
 * threads don't wait for it.
 */
#include "ConfigStore/MatchFileCache.h"

#include <QCryptographicHash>

namespace tavrin {

namespace {

QByteArray digestOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Blake2b_256);
}

} // namespace

MatchFileCache::Digest::Digest(qsizetype size, QByteArray value)
    : m_size(size)
    , m_value(std::move(value))
{
}

QString MatchFileCache::key(const QString& absolutePath, const QString& relativePath)
{
    return absolutePath + u'\n' + relativePath;
}

std::optional<ParsedMatchFile> MatchFileCache::parsed(const QString& key, const QByteArray& data)
{
    std::optional<Entry> entry;
    {
        const std::lock_guard lock(m_mutex);
        m_used.insert(key);
        // A copy shares the parse's lists; the bytes are compared outside
        // the lock.
        if (const auto found = m_entries.constFind(key); found != m_entries.constEnd())
            entry = *found;
    }
    // A different size settles the miss without hashing; no digest is kept then, so digestFor()
    // works one out later.
    if (!entry || entry->bytes.m_size != data.size())
        return std::nullopt;
    Digest digest(data.size(), digestOf(data));
    if (entry->bytes.m_value == digest.m_value)
        return std::move(entry->parsed);
    const std::lock_guard lock(m_mutex);
    m_missedDigests.insert(key, MissedDigest {data, std::move(digest)});
    return std::nullopt;
}

MatchFileCache::Digest MatchFileCache::digestFor(const QString& key, const QByteArray& data)
{
    std::optional<MissedDigest> missed;
    {
        const std::lock_guard lock(m_mutex);
        // Taken out rather than copied, so a kept digest serves one store at most and its hold on
        // the file's bytes ends with it.
        if (const auto found = m_missedDigests.find(key); found != m_missedDigests.end()) {
            missed = std::move(*found);
            m_missedDigests.erase(found);
        }
    }
    if (missed && missed->data.constData() == data.constData() && missed->data.size() == data.size())
        return std::move(missed->digest);
    return Digest(data.size(), digestOf(data));
}

void MatchFileCache::store(const ParsedMatchFile& parsed, const QString& key, const QByteArray& data)
{
    // The lock isn't recursive: digestFor() and the other store() each take it themselves, so it
    // must not be held here.
    store(parsed, key, digestFor(key, data));
}

void MatchFileCache::store(const ParsedMatchFile& parsed, const QString& key, const Digest& digest)
{
    Entry entry {digest, parsed};
    {
        const std::lock_guard lock(m_mutex);
        // The entry it replaces leaves the lock with `entry` and goes only
        // after the lock is released.
        auto found = m_entries.find(key);
        if (found == m_entries.end())
            m_entries.insert(key, std::move(entry));
        else
            std::swap(*found, entry);
        m_used.insert(key);
        // Replacing an entry counts too, so this can exceed count().
        ++m_parses;
    }
}

void MatchFileCache::keepOnlyUsed()
{
    const std::lock_guard lock(m_mutex);
    // Must run before the used keys are cleared, or every entry would go.
    m_entries.removeIf([this](const auto& entry) { return !m_used.contains(entry.key()); });
    m_used.clear();
    // A digest whose parse never came (the bytes were no text or no YAML).
    m_missedDigests.clear();
}

void MatchFileCache::forget(const QStringList& keys)
{
    const std::lock_guard lock(m_mutex);
    for (const QString& key : keys) {
        m_entries.remove(key);
        m_used.remove(key);
        m_missedDigests.remove(key);
    }
}

int MatchFileCache::parses() const
{
    const std::lock_guard lock(m_mutex);
    return m_parses;
}

qsizetype MatchFileCache::count() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace tavrin
