#include "tests/ConfigStore/CorpusEditSites.h"

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/YamlReferences.h"
#include "tests/ConfigStore/CorpusWindow.h"

#include <array>

namespace tavrin::test {

namespace {

// One item in this many of such a file is edited in the whole file.
constexpr int wholeFileEvery = 1000;

// How an item is edited. The parts take their turns on each road apart, so
// that each part has its share of the costly ones.
enum Road { smallFile, window, largeFile, roads };

Road roadOf(const CorpusFile& file, int index)
{
    if (file.parsed.itemCount <= windowedItemCount)
        return smallFile;
    return index % wholeFileEvery == wholeFileEvery / 2 ? largeFile : window;
}

} // namespace

QList<EditSite> corpusEditSites(CorpusPart part, const std::function<bool(const Snippet&)>& wanted)
{
    QList<EditSite> sites;
    std::array<int, roads> turns {};
    for (const CorpusFile& file : corpusEditFiles()) {
        for (const Snippet& snippet : file.parsed.snippets) {
            if (wanted && !wanted(snippet))
                continue;
            const int index = snippet.id.index;
            const Road road = roadOf(file, index);
            if (turns[road]++ % part.count != part.number)
                continue;
            const QString where = file.name + QStringLiteral(", item ") + QString::number(index);
            if (road == window) {
                if (std::optional<CorpusWindow> cut = corpusWindow(file, index, index)) {
                    sites.append({where + QStringLiteral(" in its window"), cut->bytes, cut->text, cut->parsed,
                                  index - cut->indexShift, false});
                    continue;
                }
            }
            sites.append({where, file.bytes, file.text, file.parsed, index, true});
        }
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
