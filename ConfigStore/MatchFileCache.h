#pragma once

#include "ConfigStore/ParsedMatchFile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <mutex>
#include <optional>

namespace tavrin {

// The parses of match files between loads of the config folder, so that a
// file is parsed again only when its bytes have changed. One cache lives as
// long as the App model and is shared by every load, and loads may run on
// different threads at once: the lock guards the whole state and is held
// for one map operation at a time, never while a file is read or parsed.
class MatchFileCache {
public:
    MatchFileCache() = default;
    MatchFileCache(const MatchFileCache&) = delete;
    MatchFileCache& operator=(const MatchFileCache&) = delete;

    // A file's key: its absolute path, a line feed, and its path relative to
    // the config folder. Neither part can hold a line feed, so keys of
    // different files never collide.
    static QString key(const QString& absolutePath, const QString& relativePath);

    // A file's bytes as an entry knows them: their size and digest. Only the
    // cache makes one, of the bytes it is given, so that a parse can't be
    // stored for other bytes than its own.
    class Digest {
    private:
        friend class MatchFileCache;
        Digest(qsizetype size, QByteArray value);

        qsizetype m_size = 0;
        QByteArray m_value;
    };

    // The parse stored for the key when it was made of exactly these bytes;
    // none otherwise. Either way the key counts as used by this load.
    std::optional<ParsedMatchFile> parsed(const QString& key, const QByteArray& data);
    // The digest of these bytes for a store under the key: the one a miss of
    // the key worked out for these very bytes, else a new one. A load works
    // it out beside the parse, off the thread the user waits on.
    Digest digestFor(const QString& key, const QByteArray& data);
    // Sets the key's entry, marks it used and counts one parse.
    void store(const ParsedMatchFile& parsed, const QString& key, const Digest& digest);
    // As above, with the digest worked out first.
    void store(const ParsedMatchFile& parsed, const QString& key, const QByteArray& data);
    // Drops every entry that no lookup or store used since the last call,
    // then forgets which were used. Called once at the end of every load.
    void keepOnlyUsed();
    // Drops the entries of files that are gone, as a reload that does not
    // look at every file finds them.
    void forget(const QStringList& keys);

    // How many parses were stored since the cache was created.
    int parses() const;
    // How many files have an entry.
    qsizetype count() const;

private:
    // An entry knows its bytes by their size and digest, not by a copy: a
    // large folder's cache would otherwise hold every file a second time.
    struct Entry {
        Digest bytes;
        ParsedMatchFile parsed;
    };

    // The digest a lookup worked out and found different, until the parse
    // of those bytes is stored. The bytes are held with it, so they can't
    // change or give their memory to others: the same data is the same bytes.
    struct MissedDigest {
        QByteArray data;
        Digest digest;
    };

    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    QHash<QString, MissedDigest> m_missedDigests;
    QSet<QString> m_used;
    int m_parses = 0;
};

} // namespace tavrin
