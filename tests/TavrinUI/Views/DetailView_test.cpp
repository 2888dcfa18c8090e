/*
 * Drives one DetailView purely through the model: nothing selected, a labelled item, a regex item,
 * a reload with changed text, then nothing again. The view gets no direct call after it is shown,
 * so each expectation also checks that it follows the model's selection and data.
 */
#include "TavrinUI/Views/DetailView.h"

#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace tavrin;
using test::item;
using test::set;

namespace {

struct DetailViewTest : test::ViewTest {};

TEST_F(DetailViewTest, ShowsTheSelectedItemsNameAndExpansionToRead)
{
    Snippet labelled = item("match/base.yml", 0, {":addr", ":address"}, "1 Main Street\nSpringfield");
    labelled.label = QStringLiteral("Home address");
    Snippet pattern = item("match/base.yml", 1, {}, "{{n}} kilometres");
    pattern.regex = QStringLiteral("(?P<n>\\d+)km");
    load({set("base.yml", {labelled, pattern})});
    DetailView detail(*model);
    // The view has to be shown, since isVisible() on the description label is false while its
    // window is hidden.
    detail.show();
    EXPECT_FALSE(detail.showsItem());

    model->setSelectedSnippetID(labelled.id);
    EXPECT_TRUE(detail.showsItem());
    EXPECT_EQ(detail.nameLabel()->text(), QStringLiteral(":addr"));
    EXPECT_EQ(detail.descriptionLabel()->text(), QStringLiteral("Home address"));
    EXPECT_TRUE(detail.descriptionLabel()->isVisible());
    EXPECT_EQ(detail.expansionView()->toPlainText(), QStringLiteral("1 Main Street\nSpringfield"));
    EXPECT_TRUE(detail.expansionView()->isReadOnly());

    // This item has no triggers and no label, so the regex takes the place of the name and the
    // description is hidden rather than left with the previous item's text.
    model->setSelectedSnippetID(pattern.id);
    EXPECT_EQ(detail.nameLabel()->text(), QStringLiteral("(?P<n>\\d+)km"));
    EXPECT_FALSE(detail.descriptionLabel()->isVisible());
    EXPECT_EQ(detail.expansionView()->toPlainText(), QStringLiteral("{{n}} kilometres"));

    // A reload that changes the item shows the new text.
    pattern.expansion.payload = QStringLiteral("{{n}} km");
    // The changed copy keeps its id, so the selection made before the reload still finds it.
    load({set("base.yml", {labelled, pattern})});
    EXPECT_EQ(detail.expansionView()->toPlainText(), QStringLiteral("{{n}} km"));

    model->setSelectedSnippetID(std::nullopt);
    EXPECT_FALSE(detail.showsItem());
}

} // namespace
