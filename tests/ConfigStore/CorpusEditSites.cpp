#include "tests/ConfigStore/CorpusEditSites.h"

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/YamlReferences.h"
#include "tests/ConfigStore/CorpusFiles.h"

#include <gtest/gtest.h>
#include <optional>

namespace tavrin::test {

namespace {

constexpr int windowedItemCount = 100;

std::optional<EditSite> siteIn(QString where, QByteArray bytes, int index)
{
    std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
    std::expected<ParsedMatchFile, EditError> parsed =
        text ? MatchFileEditor::loadForEdit(*text, corpusEditPath) : std::unexpected(text.error());
    EXPECT_TRUE(parsed.has_value()) << where.toStdString();
    if (!parsed)
        return std::nullopt;
    return EditSite {std::move(where), std::move(bytes), *text, *parsed, index};
}

QByteArray window(const CorpusFile& file, int index)
{
    const auto& ranges = file.parsed.itemRanges;
    const int head = file.parsed.matchesKeyLine.value_or(0);
    const int first = ranges.contains(index - 1) ? ranges[index - 1].first : head + 1;
    const int last = ranges.contains(index + 1) && ranges.contains(index + 2) ? ranges[index + 1].last
                                                                              : static_cast<int>(file.text.lines.size());
    TextLines part = file.text;
    part.lines = file.text.lines.mid(0, head) + file.text.lines.mid(first - 1, last - first + 1);
    part.endings = file.text.endings.mid(0, head) + file.text.endings.mid(first - 1, last - first + 1);
    return part.data();
}

} // namespace

QList<CorpusFile> corpusEditFiles()
{
    QList<CorpusFile> files;
    for (const QString& name : corpusMatchFiles()) {
        const QByteArray bytes = fileBytes(name);
        std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
        EXPECT_TRUE(text.has_value()) << name.toStdString();
        std::expected<ParsedMatchFile, EditError> parsed =
            text ? MatchFileEditor::loadForEdit(*text, corpusEditPath) : std::unexpected(text.error());
        EXPECT_TRUE(parsed.has_value()) << name.toStdString();
        if (text && parsed)
            files.append({name, bytes, *text, *parsed});
    }
    EXPECT_GE(files.size(), 20);
    return files;
}

QList<EditSite> corpusEditSites()
{
    QList<EditSite> sites;
    for (const CorpusFile& file : corpusEditFiles()) {
        const bool windowed = file.parsed.itemCount > windowedItemCount;
        for (const Snippet& snippet : file.parsed.snippets) {
            const int index = snippet.id.index;
            const QString where = file.name + QStringLiteral(", item ") + QString::number(index);
            std::optional<EditSite> site = windowed ? siteIn(where, window(file, index), index > 0 ? 1 : 0)
                                                    : siteIn(where, file.bytes, index);
            if (site)
                sites.append(std::move(*site));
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
