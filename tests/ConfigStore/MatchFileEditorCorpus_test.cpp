/*
 * Runs the editor over every item of the corpus and checks that an edit touches only the lines of
 * its item. The first tests cover the cases where nothing may change: chunks joined again, and an
 * unchanged draft written back. The last applies each entry of changes() to each item, compares
 * the lines around the item with the old ones, then reads the result again and expects the same
 * draft. Items that a change doesn't suit are skipped, and the counts at the end of each test make
 * sure enough were left.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "tests/ConfigStore/CorpusEditSites.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <functional>
#include <optional>
#include <tuple>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using test::CorpusFile;
using test::EditSite;

const QString path = test::corpusEditPath;

// One kind of edit; the name also becomes part of the test's name.
struct Change {
    const char* name;
    // Changes the draft; false when the change does not apply to the item.
    std::function<bool(MatchDraft&)> apply;
};

// Goes round from text to markdown to html and back to text, so an item of these three kinds
// always gets a different one. Other kinds are left alone.
bool cycleKind(MatchDraft& draft)
{
    switch (draft.expansion.kind) {
    case Expansion::Kind::text: draft.setKind(ExpansionKind::markdown); return true;
    case Expansion::Kind::markdown: draft.setKind(ExpansionKind::html); return true;
    case Expansion::Kind::html: draft.setKind(ExpansionKind::text); return true;
    default: return false;
    }
}

// The tests are numbered by position in this list, and the list is already read while they are
// being registered. A function-local static is built on first use, so it is ready by then.
const QList<Change>& changes()
{
    static const QList<Change> list {
        {"longer text", [](MatchDraft& d) { d.setExpansionText(d.expansionText() + " (edited)"); return true; }},
        {"second line", [](MatchDraft& d) { d.setExpansionText(d.expansionText() + "\nsecond line\n"); return true; }},
        {"awkward text", [](MatchDraft& d) { d.setExpansionText("yes: #\t'\"\\ \u2028 \u0085 \u0090 end "); return true; }},
        {"trigger", [](MatchDraft& d) { d.setTrigger(d.trigger() + "x"); return true; }},
        {"alias", [](MatchDraft& d) {
             if (d.isRegex())
                 return false;
             d.triggers.append(":edited-alias");
             return true;
         }},
        {"single trigger", [](MatchDraft& d) {
             if (d.isRegex())
                 return false;
             d.triggers = {":only"};
             return true;
         }},
        {"label", [](MatchDraft& d) { d.label = d.label.isEmpty() ? QStringLiteral("Edited: label") : QString(); return true; }},
        {"search terms", [](MatchDraft& d) {
             // Filled when empty and emptied when filled, so the corpus exercises both adding the
             // key and taking it away.
             d.searchTerms = d.searchTerms.isEmpty() ? QStringList {"edited", "two words"} : QStringList();
             return true;
         }},
        {"flags", [](MatchDraft& d) {
             // Flipping gives a difference whatever the item had set before.
             d.options.word = !d.options.word;
             d.options.paragraph = !d.options.paragraph;
             d.options.propagateCase = !d.options.propagateCase;
             return true;
         }},
        {"styles", [](MatchDraft& d) {
             d.options.uppercaseStyle = d.options.uppercaseStyle ? std::nullopt : std::optional(UppercaseStyle::capitalize);
             d.options.forceMode = d.options.forceMode ? std::nullopt : std::optional(ForceMode::clipboard);
             return true;
         }},
        {"kind", cycleKind},
        {"new variable", [](MatchDraft& d) {
             d.variables.append({"edited_var", "echo", {{"echo", ParamValue::string("it's: new")}, {"n", ParamValue::integer(3)}}, {}});
             return true;
         }},
        {"changed variable", [](MatchDraft& d) {
             if (d.variables.isEmpty())
                 return false;
             d.variables.first().params.append({"edited", ParamValue::list({ParamValue::boolean(true), ParamValue::other("~")})});
             return true;
         }},
        {"no variables", [](MatchDraft& d) {
             if (d.variables.isEmpty())
                 return false;
             d.variables.clear();
             return true;
         }},
        {"everything", [](MatchDraft& d) {
             // Several fields at once, so that edits to different keys of one item have to fit
             // together.
             d.setExpansionText("all\nchanged");
             d.setTrigger(d.trigger() + "y");
             d.label = "All";
             d.options.word = !d.options.word;
             d.searchTerms = {"all"};
             return true;
         }},
    };
    return list;
}

// The lines and endings before `first` and after `last` (1-based) of the
// old text are those at the start and the end of the new one.
void expectOnlyLinesChanged(const TextLines& old, const TextLines& changed, LineRange range)
{
    const qsizetype before = range.first - 1;
    const qsizetype after = old.lines.size() - range.last;
    // Keeps the two runs from overlapping in the new text, and the start index of the later mid()
    // calls from going negative.
    ASSERT_GE(changed.lines.size(), before + after);
    EXPECT_EQ(changed.lines.mid(0, before), old.lines.mid(0, before));
    EXPECT_EQ(changed.endings.mid(0, before), old.endings.mid(0, before));
    EXPECT_EQ(changed.lines.mid(changed.lines.size() - after), old.lines.mid(range.last));
    EXPECT_EQ(changed.endings.mid(changed.endings.size() - after), old.endings.mid(range.last));
    EXPECT_EQ(changed.hasByteOrderMark, old.hasByteOrderMark);
}

TEST(MatchFileEditorCorpus, EveryItemCutIntoChunksIsPutBackByteForByte)
{
    int items = 0;
    for (const CorpusFile& file : test::corpusEditFiles()) {
        SCOPED_TRACE(file.name.toStdString());
        for (const MatchLayout& layout : file.parsed.layouts) {
            const QList<MatchFileEditor::Chunk> chunks = MatchFileEditor::chunks(file.text.lines, layout);
            EXPECT_EQ(chunks.size(), layout.keys.size());
            // The range counts from 1 and mid() from 0, hence the subtraction.
            EXPECT_EQ(MatchFileEditor::joinChunks(chunks, layout.indent),
                      file.text.lines.mid(layout.range.first - 1, layout.range.count()))
                << "item at line " << layout.range.first;
            ++items;
        }
    }
    EXPECT_GT(items, 500);
}

// Each test that edits every item of the corpus is split in this many, which run side by side.
constexpr int parts = 3;

class MatchFileEditorCorpusParts : public ::testing::TestWithParam<test::CorpusPart> {};

TEST_P(MatchFileEditorCorpusParts, AnUnchangedDraftGivesIdenticalBytesForEveryItem)
{
    int items = 0;
    for (const EditSite& site : test::corpusEditSites(GetParam())) {
        const Snippet* snippet = site.parsed.snippet(site.index);
        ASSERT_NE(snippet, nullptr) << site.where.toStdString();
        // The result equals the bytes only if it holds a value, so a refusal fails here too, even
        // for items the form can't change.
        EXPECT_EQ(MatchFileEditor::replaceItem(site.index, MatchDraft::from(*snippet), site.bytes, path), site.bytes)
            << site.where.toStdString();
        ++items;
    }
    // Each part sees only its share of the items, so the floor is divided too: 3000 / 3 gives
    // 1000.
    EXPECT_GT(items, 3000 / parts);
}

INSTANTIATE_TEST_SUITE_P(Corpus, MatchFileEditorCorpusParts, test::corpusParts(parts), test::corpusPartName);

// The draft with the change made; none when the change does not apply to
// the item or changes nothing.
std::optional<MatchDraft> changed(const Change& change, const Snippet& snippet)
{
    MatchDraft draft = MatchDraft::from(snippet);
    // The change must run first, since problem() and the comparison judge the changed draft. The
    // comparison drops edits without effect, such as "single trigger" on an item whose only
    // trigger is ":only" already.
    if (!change.apply(draft) || draft.problem() || draft == MatchDraft::from(snippet))
        return std::nullopt;
    return draft;
}

// One change at a time, over every item of the corpus.
class MatchFileEditorCorpusChange : public ::testing::TestWithParam<std::tuple<qsizetype, test::CorpusPart>> {};

TEST_P(MatchFileEditorCorpusChange, ChangesOnlyTheItemsLinesAndReadsBack)
{
    const auto& [changeIndex, part] = GetParam();
    const Change& change = changes()[changeIndex];
    // Compared whole with the result below, so a refusal for another reason or with other words
    // fails.
    const std::expected<QByteArray, EditError> notEditable =
        std::unexpected(EditError::notEditable(QStringLiteral("This item uses YAML the form can't change. Use the YAML tab.")));
    int written = 0;
    for (const EditSite& site : test::corpusEditSites(part)) {
        SCOPED_TRACE(site.where.toStdString());
        const Snippet& snippet = *site.parsed.snippet(site.index);
        const std::optional<MatchDraft> draft = changed(change, snippet);
        if (!draft)
            continue;
        // The edit as the app makes it: handed the parse of the bytes that a load made.
        const std::expected<MatchFileEditor::EditedFile, EditError> edited =
            MatchFileEditor::rewriteItem(site.index, *draft, site.bytes, path, &site.parsed);
        // Reduces the edit to its bytes or its error, the form replaceItem returns, so that both
        // ways can be compared.
        const std::expected<QByteArray, EditError> result =
            edited ? std::expected<QByteArray, EditError>(edited->bytes) : std::unexpected(edited.error());
        // Without the parse it parses the bytes itself, and does the same;
        // checked where parsing the bytes again costs little.
        if (site.road == EditSite::Road::smallFile) {
            EXPECT_EQ(MatchFileEditor::replaceItem(site.index, *draft, site.bytes, path), result);
        }
        // An item that needs advanced YAML must be refused whatever the change. For shared nodes a
        // refusal is accepted only when the change touches the variables; if the edit was written,
        // it goes through the checks below like any other.
        if (snippet.needsAdvancedYAML || (!result && draft->variables != snippet.variables() && test::variablesShareNodes(site))) {
            EXPECT_EQ(result, notEditable);
            continue;
        }
        // Every edit the form can make to an item it may change is written.
        ASSERT_TRUE(result.has_value()) << result.error().message().toStdString();
        ++written;
        const std::expected<TextLines, EditError> text = TextLines::decoding(*result);
        ASSERT_TRUE(text.has_value());
        // The range comes from the old parse, as it has to describe the item's lines before the
        // edit.
        expectOnlyLinesChanged(site.text, *text, site.parsed.layouts[site.index].range);

        const std::expected<ParsedMatchFile, EditError> reread = MatchFileEditor::loadForEdit(*text, path);
        ASSERT_TRUE(reread.has_value());
        // The parse the edit hands back, which the app keeps, is the one a load makes.
        EXPECT_TRUE(edited->parsed == *reread);
        const Snippet* item = reread->snippet(site.index);
        ASSERT_NE(item, nullptr);
        // Comparing whole drafts also catches a field the change never meant to touch.
        EXPECT_EQ(MatchDraft::from(*item), *draft);
        // The form can change it again.
        EXPECT_FALSE(item->needsAdvancedYAML);
    }
    // Fails if a change was written to no item at all in this part, which would leave the checks
    // above without effect.
    EXPECT_GT(written, 0);
}

// Every change is combined with every part. The end of Range is exclusive, so the indexes run from
// 0 to the last entry of changes().
INSTANTIATE_TEST_SUITE_P(EveryChange, MatchFileEditorCorpusChange,
                         ::testing::Combine(::testing::Range<qsizetype>(0, changes().size()), test::corpusParts(parts)),
                         [](const ::testing::TestParamInfo<std::tuple<qsizetype, test::CorpusPart>>& info) {
                             // Test names can't hold spaces, so "longer text" becomes
                             // "longer_text", followed by the name of the part.
                             const QString change = QString::fromLatin1(changes()[std::get<0>(info.param)].name).replace(u' ', u'_');
                             return change.toStdString() + "_" + std::get<1>(info.param).name();
                         });

} // namespace
