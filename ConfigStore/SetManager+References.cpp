#include "ConfigStore/SetManager.h"

#include "ConfigStore/ConfigFileEditor.h"
#include "ConfigStore/TextLines.h"
#include "ConfigStore/YamlFileList.h"
#include "SnippetModel/UnicodeText.h"

#include <QDir>
#include <QSet>
#include <algorithm>
#include <cerrno>

namespace tavrin {

namespace {

const QString configFolder = QStringLiteral("config");
const QString includesKey = QStringLiteral("includes");

bool isListKey(const QString& key)
{
    return key == includesKey || key == u"excludes" || key == u"extra_includes" || key == u"extra_excludes";
}

// A file location with its symbolic links resolved as far as it exists: the
// whole path when it does, else its folder.
struct Location {
    QString path;
    QString folder;
    QString name;

    static Location of(FileSystem& files, const QString& url, bool fileIsGone)
    {
        const QString clean = QDir::cleanPath(url);
        const qsizetype slash = clean.lastIndexOf(u'/');
        const QString folder = slash <= 0 ? QStringLiteral("/") : clean.left(slash);
        const QString name = clean.mid(slash + 1);
        if (!fileIsGone) {
            if (const FileResult<QString> whole = files.realpath(clean))
                return split(*whole);
        }
        const FileResult<QString> resolvedFolder = files.realpath(folder);
        const QString base = resolvedFolder ? *resolvedFolder : folder;
        return {base == u"/" ? u'/' + name : base + u'/' + name, base, name};
    }

    static Location split(const QString& path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        return {path, slash <= 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
    }

    // An entry names this file by its resolved path, or by its folder and
    // exactly its name (for a file that is gone, whose own links could not
    // be followed).
    bool isNamedBy(const Location& entry) const
    {
        return entry.path == path || (entry.folder == folder && entry.name == name);
    }
};

// One entry of a list that names the old file.
struct Reference {
    const YamlNode* entry = nullptr;
    const YamlNode* list = nullptr;
    const YamlNode* key = nullptr;
    // Every entry of the list names the old file.
    bool isWholeList = false;
    // Something makes the entry unsafe to touch: it stands for a node
    // elsewhere in the file (an alias) or is reached twice.
    bool isShared = false;
};

bool precedes(const YamlMark& a, const YamlMark& b)
{
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The position in the line of a column counted in code points (1-based).
qsizetype indexOfColumn(const QString& line, int column)
{
    qsizetype index = 0;
    for (int c = 1; c < column && index < line.size(); ++c) {
        const bool pair = line[index].isHighSurrogate() && index + 1 < line.size() && line[index + 1].isLowSurrogate();
        index += pair ? 2 : 1;
    }
    return index;
}

// The entries that name the old file, in document order.
QList<Reference> referencesTo(const Location& old, const YamlNode& root, FileSystem& files, const QString& configURL)
{
    QList<Reference> references;
    QSet<const YamlNode*> seen;
    for (const YamlNode::Pair& pair : root.pairs()) {
        if (!pair.key->isScalar() || !isListKey(pair.key->text()) || !pair.value->isSequence())
            continue;
        const YamlNode& list = *pair.value;
        QList<Reference> found;
        for (const YamlNode* entry : list.elements()) {
            if (!entry->isScalar())
                continue;
            const QString& text = entry->text();
            const QString url = text.startsWith(u'/') ? text : configURL + u'/' + text;
            if (!old.isNamedBy(Location::of(files, url, false)))
                continue;
            const bool inside = !precedes(entry->start(), list.start()) && !precedes(list.end(), entry->end());
            const bool shared = !inside || seen.contains(entry);
            seen.insert(entry);
            found.append({entry, &list, pair.key, false, shared});
        }
        const bool whole = found.size() == static_cast<qsizetype>(list.elements().size());
        for (Reference& reference : found)
            reference.isWholeList = whole;
        references += found;
    }
    return references;
}

// Puts " []" after the colon of a key whose list lost every entry, so the
// key keeps an empty list; false when the line holds more than the key and
// a comment.
bool emptyTheList(TextLines& text, const YamlNode& key)
{
    if (key.start().line != key.end().line || key.end().line > text.lines.size())
        return false;
    QString& line = text.lines[key.end().line - 1];
    qsizetype colon = indexOfColumn(line, key.end().column);
    while (colon < line.size() && (line[colon] == u' ' || line[colon] == u'\t'))
        ++colon;
    if (colon >= line.size() || line[colon] != u':')
        return false;
    const QString rest = line.mid(colon + 1).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(u'#'))
        return false;
    line.insert(colon + 1, QStringLiteral(" []"));
    return true;
}

// Whether the changed file holds what the edit meant and nothing else
// changed: every other key and entry the same, each rewritten entry naming
// the new file, each removed entry gone, each list key whose line was
// removed gone.
bool readsBack(const YamlNode& before, const YamlNode* after, const QSet<const YamlNode*>& changedEntries,
               const QSet<const YamlNode*>& removedLists, const std::optional<Location>& renamed, FileSystem& files,
               const QString& configURL)
{
    if (!after)
        return before.pairs().empty();
    if (!after->isMapping())
        return false;
    const std::span<const YamlNode::Pair> newPairs = after->pairs();
    size_t next = 0;
    for (const YamlNode::Pair& pair : before.pairs()) {
        if (removedLists.contains(pair.value))
            continue;
        if (next >= newPairs.size() || !(*newPairs[next].key == *pair.key))
            return false;
        const YamlNode& value = *newPairs[next++].value;
        if (!pair.value->isSequence()) {
            if (!(value == *pair.value))
                return false;
            continue;
        }
        if (!value.isSequence())
            return false;
        size_t at = 0;
        for (const YamlNode* entry : pair.value->elements()) {
            if (changedEntries.contains(entry) && !renamed)
                continue;
            if (at >= value.elements().size())
                return false;
            const YamlNode& now = *value.elements()[at++];
            if (changedEntries.contains(entry)) {
                const QString url = now.text().startsWith(u'/') ? now.text() : configURL + u'/' + now.text();
                if (!now.isScalar() || !renamed->isNamedBy(Location::of(files, url, false)))
                    return false;
            } else if (!(now == *entry)) {
                return false;
            }
        }
        if (at != value.elements().size())
            return false;
    }
    return next == newPairs.size();
}

} // namespace

QStringList SetManager::fixReferences(const QString& oldURL, const std::optional<QString>& newURL) const
{
    FileSystem& files = *writer.files();
    const Location old = Location::of(files, oldURL, true);
    const std::optional<Location> renamed
        = newURL ? std::optional(Location::of(files, *newURL, false)) : std::nullopt;
    const QString configURL = writer.url(configFolder);

    QStringList remaining;
    const FileResult<QStringList> listed = files.listFolder(configURL);
    if (!listed) {
        // A folder that can't be read may name the file all the same; only
        // one that is not there names nothing.
        if (listed.error().number != ENOENT)
            remaining.append(configFolder);
        return remaining;
    }
    QStringList names;
    for (const QString& name : *listed) {
        if (YamlFileList::hasYamlExtension(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return UnicodeText::compareCodePoints(a, b) < 0; });

    for (const QString& name : names) {
        const QString path = configFolder + u'/' + name;
        const std::expected<QByteArray, EditError> bytes = writer.read(path);
        if (!bytes)
            continue;
        const std::expected<TextLines, EditError> text = TextLines::decoding(*bytes);
        if (!text)
            continue;
        const std::expected<ConfigFileEditor::Root, EditError> root = ConfigFileEditor::rootMapping(*text);
        if (!root || !root->mapping)
            continue;
        QList<Reference> references = referencesTo(old, *root->mapping, files, configURL);
        if (references.isEmpty())
            continue;
        std::sort(references.begin(), references.end(), [](const Reference& a, const Reference& b) {
            return precedes(b.entry->start(), a.entry->start());
        });

        TextLines edited = *text;
        bool isFullyUpdated = true;
        QSet<const YamlNode*> changedEntries;
        QList<int> removedLines;
        for (const Reference& reference : references) {
            const YamlMark start = reference.entry->start();
            const YamlMark end = reference.entry->end();
            if (reference.isShared || start.line != end.line || start.line > edited.lines.size()) {
                isFullyUpdated = false;
                continue;
            }
            QString& line = edited.lines[start.line - 1];
            if (renamed) {
                // Only the scalar's own characters change: a comment on its
                // line that names the old file stays as it is.
                const qsizetype from = indexOfColumn(line, start.column);
                const qsizetype to = indexOfColumn(line, end.column);
                const qsizetype at = QStringView(line).sliced(from, to - from).lastIndexOf(old.name);
                if (at < 0) {
                    isFullyUpdated = false;
                    continue;
                }
                line.replace(from + at, old.name.size(), renamed->name);
            } else {
                qsizetype indent = 0;
                while (indent < line.size() && line[indent] == u' ')
                    ++indent;
                // A list in brackets, or an entry on its key's line, is not
                // one line per entry.
                if (!QStringView(line).sliced(indent).startsWith(u"- ") || reference.list->isFlow()
                    || start.line == reference.key->start().line) {
                    isFullyUpdated = false;
                    continue;
                }
                removedLines.append(start.line);
            }
            changedEntries.insert(reference.entry);
        }

        // The lists that lost every entry, "includes" first: an emptied
        // "includes" keeps its key with an empty list, since without the key
        // every set would be included; when it can't, its entries stay.
        QList<const Reference*> emptiedLists;
        for (const Reference& reference : references) {
            const bool emptied = !renamed && reference.isWholeList
                && std::all_of(reference.list->elements().begin(), reference.list->elements().end(),
                               [&](const YamlNode* entry) { return changedEntries.contains(entry); });
            const bool known = std::any_of(emptiedLists.begin(), emptiedLists.end(),
                                           [&](const Reference* r) { return r->list == reference.list; });
            if (emptied && !known)
                emptiedLists.append(&reference);
        }
        std::stable_partition(emptiedLists.begin(), emptiedLists.end(),
                              [](const Reference* r) { return r->key->text() == includesKey; });
        // A list whose key can't go keeps its entries, so that the file
        // still reads back right and its other changes are written; the
        // file is listed for what was left.
        const auto keepEntriesOf = [&](const YamlNode& list) {
            isFullyUpdated = false;
            for (const YamlNode* entry : list.elements()) {
                changedEntries.remove(entry);
                removedLines.removeAll(entry->start().line);
            }
        };
        QSet<const YamlNode*> removedLists;
        for (const Reference* reference : emptiedLists) {
            const YamlNode& key = *reference->key;
            if (key.text() == includesKey) {
                if (!emptyTheList(edited, key))
                    keepEntriesOf(*reference->list);
                continue;
            }
            const int keyLine = key.start().line;
            if (key.end().line == keyLine && keyLine <= edited.lines.size()
                && edited.lines[keyLine - 1].trimmed().endsWith(u':')) {
                removedLines.append(keyLine);
                removedLists.insert(reference->list);
            } else {
                keepEntriesOf(*reference->list);
            }
        }
        std::sort(removedLines.begin(), removedLines.end(), std::greater<int>());
        for (const int line : removedLines)
            edited.replaceLines({line, line}, {});

        const std::expected<ConfigFileEditor::Root, EditError> reread = ConfigFileEditor::rootMapping(edited);
        if (!reread
            || !readsBack(*root->mapping, reread->mapping, changedEntries, removedLists, renamed, files, configURL)) {
            remaining.append(path);
            continue;
        }
        // A file that can't be written still names the old file; the set
        // file has moved already, and the other config files follow it.
        const bool isWritten = writer.write(edited.data(), path, *bytes).has_value();
        if (!isFullyUpdated || !isWritten)
            remaining.append(path);
    }
    return remaining;
}

} // namespace tavrin
