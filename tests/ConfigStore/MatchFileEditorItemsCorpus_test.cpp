#include "ConfigStore/MatchFileEditor.h"
#include "tests/ConfigStore/CorpusEditSites.h"
#include "tests/ConfigStore/CorpusWindow.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace tavrin;

namespace {

using test::CorpusFile;
using test::EditSite;

const QString path = test::corpusEditPath;

// The refusals an operation may give for a file or an item the corpus
// holds; anything else is a fault.
void expectRefusalAmong(const EditError& error, const QStringList& sentences, const QString& where)
{
    EXPECT_TRUE(sentences.contains(error.message())) << where.toStdString() << ": " << error.message().toStdString();
}

const QString alteredOthers = QStringLiteral("The change would have altered other items. The file was left as it is.");

TextLines decoded(const QByteArray& bytes)
{
    std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
    EXPECT_TRUE(text.has_value());
    return text.value_or(TextLines {});
}

// The new text is the old one with lines first…last (1-based) taken out,
// every other line and ending as it was.
bool isOldWithout(const TextLines& old, const TextLines& changed, int first, int last)
{
    if (last > old.lines.size())
        return false;
    TextLines expected = old;
    expected.lines.remove(first - 1, last - first + 1);
    expected.endings.remove(first - 1, last - first + 1);
    // A file that lacked a final line break may still lack one.
    if (last == old.lines.size() && old.endings.last().isEmpty() && !expected.endings.isEmpty()
        && changed.endings.size() == expected.endings.size() && changed.endings.last().isEmpty())
        expected.endings.last().clear();
    return changed.lines == expected.lines && changed.endings == expected.endings;
}

TEST(MatchFileEditorItemsCorpus, AddingAnItemAndRemovingItAgainGivesBackEveryFile)
{
    MatchDraft draft;
    draft.triggers = {":corpus-new"};
    draft.expansion = Expansion::of(Expansion::Kind::text, "Added\nover two lines\n");
    draft.label = "New: item";
    int added = 0;
    for (const CorpusFile& file : test::corpusEditFiles()) {
        const QString where = file.name;
        std::expected<MatchFileEditor::NewItem, EditError> result = MatchFileEditor::addItem(draft, file.bytes, path);
        if (!result) {
            // A block that ends a file without a final line break would gain one.
            expectRefusalAmong(result.error(), {"New items can't be added to this file from the form. Edit the file as YAML.", alteredOthers},
                               where);
            continue;
        }
        ++added;
        EXPECT_EQ(result->index, file.parsed.itemCount) << where.toStdString();
        // The new lines take the file's own line ending.
        if (file.text.preferredEnding == u"\r\n") {
            EXPECT_EQ(result->bytes.count("\n"), result->bytes.count("\r\n")) << where.toStdString();
        }
        // Removed again, the file is as it was; a file without items now
        // says so with "matches: []", and still ends as it did.
        const std::expected<QByteArray, EditError> removed = MatchFileEditor::removeItem(result->index, result->bytes, path);
        ASSERT_TRUE(removed.has_value()) << where.toStdString();
        if (file.parsed.itemCount > 0) {
            EXPECT_EQ(*removed, file.bytes) << where.toStdString();
        } else {
            const bool terminated = file.text.endings.isEmpty() || !file.text.endings.last().isEmpty();
            const QByteArray ending = terminated ? file.text.preferredEnding.toUtf8() : QByteArray();
            EXPECT_TRUE(removed->startsWith(file.bytes) && removed->endsWith("matches: []" + ending)) << where.toStdString();
        }
    }
    EXPECT_GT(added, 20);
}

// Each test that edits every item of the corpus is split in this many, which run side by side.
constexpr int parts = 4;

class MatchFileEditorItemsCorpusParts : public ::testing::TestWithParam<test::CorpusPart> {};

TEST_P(MatchFileEditorItemsCorpusParts, RemovingAnItemTakesOutItsBlockAndNothingElse)
{
    int removed = 0;
    for (const EditSite& site : test::corpusEditSites(GetParam())) {
        SCOPED_TRACE(site.where.toStdString());
        std::expected<QByteArray, EditError> result = MatchFileEditor::removeItem(site.index, site.bytes, path);
        if (!result) {
            expectRefusalAmong(result.error(), {"This item can't be removed from the form. Edit the file as YAML."}, site.where);
            continue;
        }
        ++removed;
        const LineRange range = site.parsed.itemRanges[site.index];
        const int first = site.parsed.leadingComments.value(site.index, range).first;
        const TextLines text = decoded(*result);
        // One blank line that set the item apart may go with it, from below or above.
        const bool takesBlankLine = (site.text.isBlankLine(range.last + 1) && isOldWithout(site.text, text, first, range.last + 1))
            || (site.text.isBlankLine(first - 1) && isOldWithout(site.text, text, first - 1, range.last));
        EXPECT_TRUE(isOldWithout(site.text, text, first, range.last) || takesBlankLine || site.parsed.itemCount == 1);
        const std::expected<ParsedMatchFile, EditError> reread = MatchFileEditor::loadForEdit(text, path);
        ASSERT_TRUE(reread.has_value());
        EXPECT_EQ(reread->itemCount, site.parsed.itemCount - 1);
    }
    EXPECT_GT(removed, 3000 / parts);
}

TEST_P(MatchFileEditorItemsCorpusParts, ADuplicateSitsBelowItsItemAndGoesAgainWithoutATrace)
{
    int duplicated = 0;
    for (const EditSite& site : test::corpusEditSites(GetParam())) {
        SCOPED_TRACE(site.where.toStdString());
        std::expected<MatchFileEditor::NewItem, EditError> result = MatchFileEditor::duplicateItem(site.index, site.bytes, path);
        if (!result) {
            if (result.error().message() == alteredOthers) {
                // The item that ends a file without a final line break would gain one.
                EXPECT_TRUE(site.text.endings.last().isEmpty());
                continue;
            }
            expectRefusalAmong(result.error(), {"This item can't be duplicated from the form. Edit the file as YAML."}, site.where);
            EXPECT_FALSE(site.parsed.layouts.contains(site.index));
            continue;
        }
        ++duplicated;
        EXPECT_EQ(result->index, site.index + 1);
        const std::expected<ParsedMatchFile, EditError> reread = MatchFileEditor::loadForEdit(decoded(result->bytes), path);
        ASSERT_TRUE(reread.has_value());
        EXPECT_EQ(reread->snippet(site.index + 1)->source, site.parsed.snippet(site.index)->source);
        // Removed again, the file is as it was.
        const std::expected<QByteArray, EditError> removed = MatchFileEditor::removeItem(result->index, result->bytes, path);
        ASSERT_TRUE(removed.has_value());
        EXPECT_EQ(*removed, site.bytes);
    }
    EXPECT_GT(duplicated, 3000 / parts);
}

// Small target files at every indentation, one of them in CR LF.
struct Target {
    const char* name;
    QByteArray bytes;
};

const QList<Target>& targets()
{
    static const QList<Target> list {
        {"empty", "matches: []\n"},
        {"at no indentation", "matches:\n- trigger: a\n  replace: b\n"},
        {"at two spaces in CR LF", "matches:\r\n  - trigger: a\r\n    replace: b\r\n"},
        {"at four spaces", "matches:\n    - trigger: a\n      replace: b\n"},
    };
    return list;
}

TEST_P(MatchFileEditorItemsCorpusParts, EveryItemIsCopiedIntoFilesOfEveryIndentationOrRefusedWithItsSentence)
{
    const QString targetPath = QStringLiteral("match/target.yml");
    const QStringList refusals {
        "This item can't be moved from the form. Edit the file as YAML.",
        "This item refers to another part of its file, so it can't be moved. Edit the file as YAML.",
        "This item's lines can't be fitted into match/target.yml. Edit the file as YAML.",
        "The item could not be copied safely. Both files were left as they are.",
    };
    int copies = 0;
    for (const EditSite& site : test::corpusEditSites(GetParam())) {
        for (const Target& target : targets()) {
            const QString where = site.where + QStringLiteral(" into a file ") + QLatin1String(target.name);
            std::expected<MatchFileEditor::NewItem, EditError> result =
                MatchFileEditor::copyItem(site.index, site.bytes, path, target.bytes, targetPath);
            if (!result) {
                expectRefusalAmong(result.error(), refusals, where);
                continue;
            }
            ++copies;
            // The target's lines stay; the item's lines follow in its line ending.
            const QByteArray before = target.bytes == "matches: []\n" ? QByteArray("matches:\n") : target.bytes;
            EXPECT_TRUE(result->bytes.startsWith(before)) << where.toStdString();
            if (target.bytes.contains('\r')) {
                EXPECT_EQ(result->bytes.count("\n"), result->bytes.count("\r\n")) << where.toStdString();
            }
            EXPECT_EQ(result->index, target.bytes == "matches: []\n" ? 0 : 1);
        }
    }
    EXPECT_GT(copies, 4 * 3000 / parts);
}

TEST_P(MatchFileEditorItemsCorpusParts, EveryItemTypedAgainAsItStandsGivesTheSameBytes)
{
    int typed = 0;
    for (const EditSite& site : test::corpusEditSites(GetParam())) {
        SCOPED_TRACE(site.where.toStdString());
        const Snippet* item = site.parsed.snippet(site.index);
        if (!item->sourceRange)
            continue;
        ++typed;
        EXPECT_EQ(MatchFileEditor::replaceItemLines(site.index, item->source, site.bytes, path), site.bytes);
        // A key typed at the margin below the item is no part of it.
        const std::expected<QByteArray, EditError> withKey =
            MatchFileEditor::replaceItemLines(site.index, item->source + "\nfoo: bar\n", site.bytes, path);
        ASSERT_FALSE(withKey.has_value());
        // Refused as not one item, or as no YAML when more items follow the key.
        EXPECT_TRUE(withKey.error().kind() == EditError::Kind::verificationFailed || withKey.error().kind() == EditError::Kind::invalidYAML);
    }
    EXPECT_GT(typed, 3000 / parts);
}

INSTANTIATE_TEST_SUITE_P(Corpus, MatchFileEditorItemsCorpusParts, test::corpusParts(parts), test::corpusPartName);

// Renaming many items at once rewrites the file's lines once for each of
// them, so a file with thousands of items is renamed in runs of this many,
// each in its window of the file.
constexpr int renamedRun = 400;

// What one rename takes: a whole file, or a run of a large file's items in
// their window.
struct Renaming {
    QString where;
    QByteArray bytes;
    ParsedMatchFile parsed;
};

QList<Renaming> renamings(const CorpusFile& file)
{
    const Renaming whole {file.name, file.bytes, file.parsed};
    const std::optional<test::WindowedFile> cut = test::WindowedFile::cutting(file.text);
    if (file.parsed.itemCount <= test::windowedItemCount || !cut)
        return {whole};
    QList<Renaming> runs;
    for (int first = 0; first < file.parsed.itemCount; first += renamedRun) {
        const int last = std::min(first + renamedRun, file.parsed.itemCount) - 1;
        const std::optional<test::CorpusWindow> window = test::CorpusWindow::of(*cut, first, last);
        if (!window || !window->readsAsFile(file.parsed, first, last))
            return {whole};
        runs.append({file.name + QStringLiteral(", items %1 to %2 in their window").arg(first).arg(last), window->bytes,
                     window->parsed});
    }
    return runs;
}

TEST(MatchFileEditorItemsCorpus, GivingEveryItemAPrefixRewritesOnlyTheTriggers)
{
    int files = 0;
    for (const CorpusFile& file : test::corpusEditFiles()) {
        bool renamed = false;
        for (const Renaming& renaming : renamings(file)) {
            SCOPED_TRACE(renaming.where.toStdString());
            QMap<int, QStringList> prefixed;
            for (const Snippet& item : renaming.parsed.snippets) {
                if (item.isRegex() || item.needsAdvancedYAML || item.triggers.isEmpty() || item.triggers.contains(QString()))
                    continue;
                QStringList triggers;
                for (const QString& trigger : item.triggers)
                    triggers.append(QStringLiteral(";") + trigger);
                prefixed.insert(item.id.index, triggers);
            }
            if (prefixed.isEmpty())
                continue;
            renamed = true;
            const std::expected<QByteArray, EditError> result = MatchFileEditor::renameTriggers(prefixed, renaming.bytes, path);
            ASSERT_TRUE(result.has_value()) << result.error().message().toStdString();
            const std::expected<ParsedMatchFile, EditError> reread = MatchFileEditor::loadForEdit(decoded(*result), path);
            ASSERT_TRUE(reread.has_value());
            for (const Snippet& item : reread->snippets) {
                if (prefixed.contains(item.id.index)) {
                    EXPECT_EQ(item.triggers, prefixed[item.id.index]);
                }
            }
            // And back again.
            QMap<int, QStringList> original;
            for (auto entry = prefixed.cbegin(); entry != prefixed.cend(); ++entry)
                original.insert(entry.key(), renaming.parsed.snippet(entry.key())->triggers);
            const std::expected<QByteArray, EditError> restored = MatchFileEditor::renameTriggers(original, *result, path);
            ASSERT_TRUE(restored.has_value()) << restored.error().message().toStdString();
            const std::expected<ParsedMatchFile, EditError> again = MatchFileEditor::loadForEdit(decoded(*restored), path);
            ASSERT_TRUE(again.has_value());
            for (const Snippet& item : again->snippets)
                EXPECT_EQ(MatchDraft::from(item), MatchDraft::from(*renaming.parsed.snippet(item.id.index)));
        }
        files += renamed ? 1 : 0;
    }
    EXPECT_GT(files, 10);
}

TEST(MatchFileEditorItemsCorpus, AGlobalVariableAddedAndTakenAwayLeavesTheOthersLines)
{
    const SnippetVariable added {"corpus_added", "echo", {{"echo", ParamValue::string("it's: added")}}, {}};
    int files = 0;
    for (const CorpusFile& file : test::corpusEditFiles()) {
        SCOPED_TRACE(file.name.toStdString());
        if (!file.parsed.globalVariablesAreComplete)
            continue;
        EXPECT_EQ(MatchFileEditor::setGlobalVariables(file.parsed.globalVariableList, file.bytes, path), file.bytes);
        const std::expected<QByteArray, EditError> result =
            MatchFileEditor::setGlobalVariables(file.parsed.globalVariableList + QList {added}, file.bytes, path);
        if (!result) {
            expectRefusalAmong(result.error(), {"The file is written in a way the app can't change safely. Edit it by hand."}, file.name);
            continue;
        }
        ++files;
        // With variables before, taking the new one away restores every byte.
        if (!file.parsed.globalVariableList.isEmpty()) {
            EXPECT_EQ(MatchFileEditor::setGlobalVariables(file.parsed.globalVariableList, *result, path), file.bytes);
        }
    }
    EXPECT_GT(files, 20);
}

} // namespace
