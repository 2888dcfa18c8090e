/*
 * Checks the list of items a package's archive would bring, together with its warnings. The first
 * tests call the static text functions directly, without a widget. The others build the preview
 * widget over the model and put contents into the package center under the package's ID, which
 * moves the widget between downloading, loaded and failed. Loading other user sets must also
 * refresh the conflict notice, since it compares the archive's triggers with those sets.
 */
#include "TavrinUI/Views/Packages/PackageItemsPreview.h"

#include "TavrinUI/Views/Widgets/Note.h"
#include "tests/TavrinUI/Views/Packages/PackageViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace tavrin;
using test::item;

namespace {

// File and index are the same for every item made here, so the items of one test differ in content
// alone. The trigger "t" serves tests that do not care about it.
Snippet itemWith(Expansion expansion, QStringList triggers = {"t"}, std::optional<QString> regex = std::nullopt)
{
    Snippet snippet = item("package.yml", 0, triggers);
    snippet.expansion = std::move(expansion);
    snippet.setRegex(std::move(regex));
    return snippet;
}

TEST(PackageItemsPreviewTextTest, EachItemIsOneLineOfTriggerAndExpansion)
{
    // Triggers are joined, a regular expression stands in when there are none, and an item with
    // neither gives an empty text.
    EXPECT_EQ(PackageItemsPreview::triggerText(itemWith({}, {"a", "b"})), "a, b");
    EXPECT_EQ(PackageItemsPreview::triggerText(itemWith({}, {}, QStringLiteral("x(\\d+)"))), "x(\\d+)");
    EXPECT_EQ(PackageItemsPreview::triggerText(itemWith({}, {})), "");

    using Kind = Expansion::Kind;
    // The pairs hold the less obvious cases: a trailing line break keeps its symbol and the space
    // after it, a carriage return is left as it is because only "\n" is replaced, and Markdown and
    // forms appear as their source.
    const struct {
        Expansion expansion;
        const char* summary;
    } cases[] = {
        {Expansion::of(Kind::image, "a/b/logo.png"), "Picture: logo.png"},
        {Expansion::missing(), "\u2014"},
        {Expansion::of(Kind::text, "one\ntwo\n"), "one \u23CE two \u23CE "},
        {Expansion::of(Kind::markdown, "**bold**\r\nx"), "**bold**\r \u23CE x"},
        {Expansion::of(Kind::form, "Name: [[name]]"), "Name: [[name]]"},
    };
    // The summaries are stored as UTF-8 bytes because of the dash and the return symbol, hence the
    // explicit conversion.
    for (const auto& c : cases)
        EXPECT_EQ(PackageItemsPreview::expansionSummary(c.expansion), QString::fromUtf8(c.summary));
}

TEST(PackageItemsPreviewTextTest, TheConflictNoticeNamesTheFirstAndCountsTheRest)
{
    // No conflict gives no notice at all, not an empty one, so the widget can tell when to hide
    // the note.
    EXPECT_EQ(PackageItemsPreview::conflictNotice({}), std::nullopt);
    EXPECT_EQ(PackageItemsPreview::conflictNotice({{"t", "s"}}), "t already exists in s. Espanso will ask which one to use.");
    // Three conflicts give the first trigger and 3 − 1 = 2 more. The sets are named only when
    // there is a single conflict.
    EXPECT_EQ(PackageItemsPreview::conflictNotice({{"t", "s"}, {"u", "s"}, {"v", "w"}}),
              "t and 2 more already exist in your sets. Espanso will ask which one to use.");
}

struct PackageItemsPreviewTest : test::PackageViewTest {
    // Built by hand instead of being taken from a catalog: the preview works from this record, and
    // its ID links it to the contents set below.
    HubPackage package {"emoji", "a", "d", "Emoji", "1.0", {},
                        "https://github.com/espanso/hub/releases/latest/download/emoji-1.0.zip",
                        "https://github.com/espanso/hub/releases/latest/download/emoji-1.0-sha256.txt"};

    // Stands for a finished download without a README. The flag says that some of the archive's
    // files could not be read, even if the list is not empty.
    void showContents(QList<Snippet> snippets, bool hasUnreadableFiles = false)
    {
        model->packageCenter().setPreview(package.id(), PackagePreview::loaded({std::nullopt, std::move(snippets), hasUnreadableFiles}));
    }

    static QStringList rows(const PackageItemsPreview& preview)
    {
        QStringList lines;
        for (int i = 0; i < preview.items()->topLevelItemCount(); ++i)
            lines.append(preview.items()->topLevelItem(i)->text(0) + " | " + preview.items()->topLevelItem(i)->text(1));
        return lines;
    }
};

TEST_F(PackageItemsPreviewTest, ListsTheArchivesItemsAndWarnsOfTriggersTheUserHas)
{
    // Of these triggers ":smile" and ":wave" are also in the package below. ":sad" is not, and
    // ":happy" is new to the user, so neither counts as a conflict.
    load({test::set("base.yml", {item("match/base.yml", 0, {":smile"}), item("match/base.yml", 1, {":sad"})}),
          test::set("work.yml", {item("match/work.yml", 0, {":wave"})})});
    PackageItemsPreview preview(*model, package);
    EXPECT_EQ(preview.state(), PackageItemsPreview::State::downloading);

    showContents({itemWith(Expansion::of(Expansion::Kind::text, "🙂"), {":smile", ":happy"}),
                  itemWith(Expansion::of(Expansion::Kind::text, "👋"), {":wave"})});
    EXPECT_EQ(preview.state(), PackageItemsPreview::State::loaded);
    EXPECT_EQ(rows(preview), (QStringList {":smile, :happy | 🙂", ":wave | 👋"}));
    EXPECT_FALSE(preview.emptyNote()->isVisibleTo(&preview));
    EXPECT_TRUE(preview.conflictNote()->isVisibleTo(&preview));
    // Two conflicts: ":smile" is named and ":wave" is the 1 more.
    EXPECT_EQ(preview.conflictNote()->text(), ":smile and 1 more already exist in your sets. Espanso will ask which one to use.");
    EXPECT_FALSE(preview.commandsNote()->isVisibleTo(&preview));

    // The user's sets change: the notice follows.
    load({test::set("work.yml", {item("match/work.yml", 0, {":wave"})})});
    // With "base.yml" gone only ":wave" is left, so the notice changes to the form that names the
    // set, shown as "Work" for "work.yml".
    EXPECT_EQ(preview.conflictNote()->text(), ":wave already exists in Work. Espanso will ask which one to use.");
    load({});
    EXPECT_FALSE(preview.conflictNote()->isVisibleTo(&preview));
}

TEST_F(PackageItemsPreviewTest, WarnsWhenAnItemRunsACommandOrAScript)
{
    // Both types must raise the warning. The plain item has a variable too, of type "date", so
    // having variables is not enough.
    for (const char* type : {"shell", "script"}) {
        Snippet runs = itemWith(Expansion::of(Expansion::Kind::text, "{{out}}"));
        runs.setVariables({SnippetVariable::withStringParams("out", type, {{"cmd", "ls"}})});
        Snippet plain = itemWith(Expansion::of(Expansion::Kind::text, "{{now}}"));
        plain.setVariables({SnippetVariable::withStringParams("now", "date", {{"format", "%H"}})});
        PackageItemsPreview preview(*model, package);
        // In the second round the package center still holds the first round's contents with the
        // command in them, so they are replaced before the first check.
        showContents({plain});
        EXPECT_FALSE(preview.commandsNote()->isVisibleTo(&preview)) << type;
        // One such item among harmless ones is enough.
        showContents({plain, runs});
        EXPECT_TRUE(preview.commandsNote()->isVisibleTo(&preview)) << type;
        EXPECT_EQ(preview.commandsNote()->text(),
                  "Some of these items run commands or scripts with your permissions. Once copied, they run whenever "
                  "you type their abbreviation, in every app where the set is on.");
        // The note must not suggest that anybody has checked the package.
        EXPECT_FALSE(preview.commandsNote()->text().contains("verified", Qt::CaseInsensitive));
    }
}

TEST_F(PackageItemsPreviewTest, AnArchiveWithoutItemsSaysWhy)
{
    PackageItemsPreview preview(*model, package);
    showContents({});
    EXPECT_FALSE(preview.items()->isVisibleTo(&preview));
    EXPECT_EQ(preview.emptyNote()->text(), "The package has no items.");
    // An empty list means something else when files were unreadable: the package may well have
    // items, so the note must not claim it has none.
    showContents({}, true);
    EXPECT_EQ(preview.emptyNote()->text(), "The package\u2019s items could not be read.");
    // Items that could be read are listed without a remark.
    showContents({itemWith(Expansion::missing())}, true);
    EXPECT_FALSE(preview.emptyNote()->isVisibleTo(&preview));
    EXPECT_EQ(rows(preview), (QStringList {"t | \u2014"}));
}

TEST_F(PackageItemsPreviewTest, AFailedDownloadOffersTryAgainWhichDownloadsAtOnce)
{
    PackageItemsPreview preview(*model, package);
    model->packageCenter().setPreview(package.id(), PackagePreview::failed("The archive's checksum doesn't match."));
    EXPECT_EQ(preview.state(), PackageItemsPreview::State::failed);
    EXPECT_EQ(preview.failureNote()->text(), "The archive's checksum doesn't match.");

    // The gate holds the hub's answer back. Without it the download could end before the state is
    // read on the line after the click.
    hub.isGated = true;
    preview.tryAgainButton()->click();
    EXPECT_EQ(preview.state(), PackageItemsPreview::State::downloading);
    hub.gate.open();
    // The answer arrives through the event loop, so the test waits for it. The download fails
    // again and the widget returns to the failed state with a reason.
    ASSERT_TRUE(test::waitUntil([&] { return preview.state() == PackageItemsPreview::State::failed; }));
    EXPECT_FALSE(preview.failureNote()->text().isEmpty());
    EXPECT_TRUE(hub.fetched.contains(package.archiveChecksumURL) || hub.fetched.contains(package.archiveURL));
}

} // namespace
