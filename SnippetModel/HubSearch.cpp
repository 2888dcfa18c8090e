/*
 * Answers catalog searches from data prepared once in the constructor: searchable text, tags and a
 * title rank for the newest entry of each package. A search splits its text into words, filters
 * the entries and sorts the positions that remain, featured ones first. It can leave those
 * positions in a Matches value, and a later, narrower search then filters them without sorting
 * again. Entries and words are both lower-cased and canonical, so a plain substring test is
 * enough.
 */
#include "SnippetModel/HubSearch.h"

#include "SnippetModel/UnicodeText.h"

#include <QCollator>

#include <algorithm>
#include <iterator>
#include <vector>

namespace tavrin {

namespace {

// Titles are shown to the user, so they sort as the user's language does.
QCollator titleCollator()
{
    // Follows the default locale. Titles that differ only in case compare as equal and are left to
    // the caller's tie-break.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString lowerCanonical(const QString& text)
{
    return UnicodeText::canonical(UnicodeText::lowercased(text));
}

// The search text's words, as the catalog's own search splits them.
QStringList searchWords(const QString& text)
{
    QStringList words;
    // Collected as whole code points, so a character that takes two UTF-16 units is never split.
    QList<uint> word;
    const auto finishWord = [&] {
        // An empty word is skipped, so leading, trailing and repeated spaces add nothing.
        if (!word.isEmpty())
            words.append(UnicodeText::canonical(QString::fromUcs4(reinterpret_cast<const char32_t*>(word.constData()), word.size())));
        word.clear();
    };
    for (const uint codePoint : UnicodeText::lowercased(text).toUcs4()) {
        if (UnicodeText::isWhiteSpace(codePoint))
            finishWord();
        else
            word.append(codePoint);
    }
    // The last word has no space after it to finish it.
    finishWord();
    return words;
}

} // namespace

HubSearch::HubSearch(const HubIndex& index)
    : m_tagCounts(index.tagCounts())
{
    const QList<HubPackage> newest = index.newestEntries();
    m_entries.reserve(newest.size());
    for (const HubPackage& package : newest) {
        QStringList tags;
        for (const QString& tag : package.tags)
            tags.append(lowerCanonical(tag));
        // The line breaks keep fields apart: with title "ab" and name "cd", the word "bc" finds
        // nothing.
        const QString text = lowerCanonical(
            (QStringList {package.title, package.name, package.description, package.author} + package.tags).join(u'\n'));
        // Taken before the append, the size is the position the new entry is about to get.
        m_entryOfName.insert(UnicodeText::canonical(package.name), m_entries.size());
        m_entries.append({package, UnicodeText::canonical(package.name), text, tags});
    }

    // The pointers reach into m_entries, which must not grow from here until the ranks are written
    // through them.
    QList<Entry*> byTitle;
    for (Entry& entry : m_entries)
        byTitle.append(&entry);
    const QCollator collator = titleCollator();
    std::stable_sort(byTitle.begin(), byTitle.end(), [&](const Entry* a, const Entry* b) {
        const int order = collator.compare(a->package.displayTitle(), b->package.displayTitle());
        if (order != 0)
            return order < 0;
        // Equal titles are ordered by name, and names are unique among the newest entries, so
        // every entry has a definite place.
        return UnicodeText::compareCodePoints(a->canonicalName, b->canonicalName) < 0;
    });
    // Storing the rank lets each search compare integers instead of collating titles again.
    for (qsizetype rank = 0; rank < byTitle.size(); ++rank)
        byTitle[rank]->titleRank = rank;
}

QList<HubPackage> HubSearch::packages(const QString& matching, const std::optional<QString>& tag, bool featuredOnly,
                                      const QSet<QString>& featured) const
{
    // Starts without earlier matches, so this overload always searches the full catalog.
    std::optional<Matches> none;
    return packages(matching, tag, featuredOnly, featured, none);
}

QList<HubPackage> HubSearch::packages(const QString& matching, const std::optional<QString>& tag, bool featuredOnly,
                                      const QSet<QString>& featured, std::optional<Matches>& earlier) const
{
    // Nothing can pass the filter. The earlier matches are dropped too, as they would no longer
    // describe the latest search.
    if (featuredOnly && featured.isEmpty()) {
        earlier.reset();
        return {};
    }
    const QStringList words = searchWords(matching);
    const auto holdsEveryWord = [&](qsizetype position) {
        // Every word must occur somewhere in the text, in any order; without words every entry
        // passes.
        return std::all_of(words.cbegin(), words.cend(),
                           [&](const QString& word) { return m_entries[position].text.contains(word); });
    };
    // Each earlier word within a new one: every entry listed now was listed then, in the same order.
    const bool narrows = earlier && earlier->tag == tag && earlier->featuredOnly == featuredOnly
        && earlier->featured == featured && std::all_of(earlier->words.cbegin(), earlier->words.cend(), [&](const QString& wider) {
               // From "gi" to "git hub" narrows, as "git" contains "gi"; from "git" back to "gi"
               // does not and searches in full. An earlier search without words is narrowed by any
               // words.
               return std::any_of(words.cbegin(), words.cend(), [&](const QString& word) { return word.contains(wider); });
           });

    std::vector<qsizetype> listed;
    if (narrows) {
        // The copy keeps the earlier order, so no sort is needed; tag and featured filters were
        // already applied to these entries.
        std::copy_if(earlier->entries.begin(), earlier->entries.end(), std::back_inserter(listed), holdsEveryWord);
    } else {
        // One flag per entry spares the sort a name lookup in each comparison. Featured names
        // absent from the catalog are ignored.
        std::vector<bool> isFeatured(m_entries.size(), false);
        for (const QString& name : featured) {
            if (const auto found = m_entryOfName.constFind(UnicodeText::canonical(name)); found != m_entryOfName.cend())
                isFeatured[*found] = true;
        }
        // Only normalised, not lower-cased, while the entries' tags are lower-case: the tag must
        // be given as tagCounts lists it, since "Git" would match nothing.
        const std::optional<QString> wantedTag = tag ? std::optional(UnicodeText::canonical(*tag)) : std::nullopt;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (featuredOnly && !isFeatured[i])
                continue;
            if (wantedTag && !m_entries[i].tags.contains(*wantedTag))
                continue;
            if (holdsEveryWord(i))
                listed.push_back(i);
        }
        std::stable_sort(listed.begin(), listed.end(), [&](qsizetype a, qsizetype b) {
            if (isFeatured[a] != isFeatured[b])
                return bool(isFeatured[a]);
            return m_entries[a].titleRank < m_entries[b].titleRank;
        });
    }
    QList<HubPackage> packages;
    packages.reserve(qsizetype(listed.size()));
    for (const qsizetype position : listed)
        packages.append(m_entries[position].package);
    // Replaced only now, since the narrowing above still reads the old value; the positions are
    // moved out after their last use.
    earlier = Matches {words, tag, featuredOnly, featured, std::move(listed)};
    return packages;
}

} // namespace tavrin
