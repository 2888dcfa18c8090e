#include "tests/ConfigStore/CorpusEditSites.h"

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/YamlReferences.h"
#include "tests/ConfigStore/CorpusFiles.h"
#include "tests/ConfigStore/CorpusWindow.h"

#include <array>
#include <functional>
#include <optional>

namespace tavrin::test {

namespace {

// One item in this many of a file edited in windows is edited in the whole file.
constexpr int wholeFileEvery = 4000;

using Road = EditSite::Road;

// Gives each part its turns on each road apart, so that each part has its
// share of the costly ones.
class Turns {
public:
    explicit Turns(CorpusPart part) : m_part(part) {}
    // The next item on the road is the part's.
    bool next(Road road) { return m_taken[size_t(road)]++ % m_part.count == m_part.number; }

private:
    CorpusPart m_part;
    std::array<int, 3> m_taken {};
};

void addWholeFileSites(const QString& name, const QByteArray& bytes, const TextLines& text, const ParsedMatchFile& parsed,
                       Road road, const std::function<bool(int)>& wanted, QList<EditSite>& sites)
{
    for (const Snippet& snippet : parsed.snippets) {
        const int index = snippet.id.index;
        if (wanted(index))
            sites.append({name + QStringLiteral(", item ") + QString::number(index), bytes, text, parsed, index, road});
    }
}

} // namespace

QList<EditSite> corpusEditSites(CorpusPart part)
{
    QList<EditSite> sites;
    Turns turns(part);
    for (const QString& name : corpusMatchFiles()) {
        const QByteArray bytes = fileBytes(name);
        const std::optional<TextLines> text = corpusEditText(bytes, name);
        if (!text)
            continue;
        const std::optional<WindowedFile> cut = WindowedFile::cutting(*text);
        if (!cut || cut->entryCount() <= windowedItemCount) {
            if (const std::optional<ParsedMatchFile> parsed = corpusEditParse(*text, name))
                addWholeFileSites(name, bytes, *text, *parsed, Road::smallFile, [&](int) { return turns.next(Road::smallFile); }, sites);
            continue;
        }
        // The items whose windows can't stand in for the file, and those
        // that take the whole-file road in any case.
        QList<int> inWholeFile;
        for (int index = 0; index < cut->entryCount(); ++index) {
            if (index % wholeFileEvery == wholeFileEvery / 2) {
                if (turns.next(Road::largeFile))
                    inWholeFile.append(index);
                continue;
            }
            if (!turns.next(Road::window))
                continue;
            const std::optional<CorpusWindow> cutOut = CorpusWindow::of(*cut, index, index);
            if (!cutOut) {
                inWholeFile.append(index);
                continue;
            }
            const int inWindow = index - cutOut->indexShift;
            if (cutOut->parsed.snippet(inWindow)) {
                sites.append({name + QStringLiteral(", item %1 in its window").arg(index), cutOut->bytes, cutOut->text,
                              cutOut->parsed, inWindow, Road::window});
            }
        }
        if (inWholeFile.isEmpty())
            continue;
        if (const std::optional<ParsedMatchFile> parsed = corpusEditParse(*text, name))
            addWholeFileSites(name, bytes, *text, *parsed, Road::largeFile, [&](int index) { return inWholeFile.contains(index); },
                              sites);
    }
    return sites;
}

bool variablesShareNodes(const EditSite& site)
{
    const auto layout = site.parsed.layouts.constFind(site.index);
    if (layout == site.parsed.layouts.constEnd())
        return false;
    for (const MatchFileEditor::Chunk& chunk : MatchFileEditor::chunks(site.text.lines, *layout)) {
        if (chunk.name == u"vars" && YamlReferences::holdsAliasOrAnchor(chunk.core.join(u'\n')))
            return true;
    }
    return false;
}

} // namespace tavrin::test
