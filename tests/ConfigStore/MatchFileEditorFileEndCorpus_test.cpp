#include "ConfigStore/YamlLine.h"
#include "tests/ConfigStore/CorpusItemEdits.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using test::EditSite;

// A change whose new value needs no line break after it.
struct Change {
    const char* name;
    // Changes the draft; false when the change does not apply to the item.
    std::function<bool(MatchDraft&)> apply;
};

const QList<Change>& changes()
{
    static const QList<Change> list {
        {"variable added", test::addVariable},
        {"parameter added", test::addParameter},
        {"alias added", test::addAlias},
        {"label changed", [](MatchDraft& d) { d.label += QStringLiteral(" (edited)"); return true; }},
        {"word toggled", [](MatchDraft& d) { d.options.word = !d.options.word; return true; }},
        {"one-line text", [](MatchDraft& d) { d.setExpansionText(QStringLiteral("edited")); return true; }},
        {"two-line text", [](MatchDraft& d) { d.setExpansionText(QStringLiteral("edited\nover two lines")); return true; }},
    };
    return list;
}

// The last item of each corpus file, in a file that ends without a line
// break: the file as it is when it does, else the file without its final
// line break.
QList<EditSite> lastItemsWithoutFinalLineBreak()
{
    QList<EditSite> sites;
    for (EditSite& site : test::corpusEditSites()) {
        if (site.index != site.parsed.itemCount - 1 || site.text.lines.isEmpty() || YamlLine::isBlank(site.text.lines.last()))
            continue;
        if (!site.text.endings.last().isEmpty()) {
            site.text.endings.last().clear();
            site.bytes = site.text.data();
            std::expected<ParsedMatchFile, EditError> parsed = MatchFileEditor::loadForEdit(site.text, test::corpusEditPath);
            if (!parsed)
                continue;
            site.parsed = *std::move(parsed);
            site.where += QStringLiteral(" without its final line break");
        }
        sites.append(std::move(site));
    }
    return sites;
}

// A change to the last item of a file that ends without a line break
// leaves the file without one.
TEST(MatchFileEditorFileEndCorpus, AChangeThatNeedsNoFinalLineBreakAddsNone)
{
    test::Violations violations;
    for (const EditSite& site : lastItemsWithoutFinalLineBreak()) {
        if (!test::isFormEditable(site))
            continue;
        for (const Change& change : changes()) {
            const MatchDraft before = MatchDraft::from(*site.parsed.snippet(site.index));
            MatchDraft draft = before;
            if (!change.apply(draft) || draft.problem() || draft == before)
                continue;
            const std::expected<MatchFileEditor::EditedFile, EditError> saved = test::save(site, draft);
            if (!saved && test::variablesShareNodes(site))
                continue;
            ASSERT_TRUE(saved.has_value()) << site.where.toStdString() << ", " << change.name << ": "
                                           << saved.error().message().toStdString();
            violations.check(!saved->bytes.endsWith('\n'), site.where + QStringLiteral(", ") + QLatin1String(change.name));
        }
    }
    EXPECT_EQ(violations.count(), 0) << violations.report();
    EXPECT_GT(violations.cases(), 50);
}

} // namespace
