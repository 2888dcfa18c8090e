/*
 * Checks a single package card: its badge, button, header and activity area must follow the
 * package's standing in the model, also when the card is handed another package. Each card is
 * built from the model, a catalog entry and a callback for opening details, and the tests change
 * the model around it and compare what it shows. The later tests add a client whose runner records
 * its calls, and follow an install from the click through the preview and the question to the
 * command.
 */
#include "TavrinUI/Views/Packages/HubPackageRow.h"

#include "TavrinUI/Views/Packages/PackageActivity.h"
#include "TavrinUI/Views/Packages/PackageBadge.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "tests/TavrinUI/Views/Packages/PackageViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tavrin;

namespace {

// One string covers badge and button together, as in "Update available|Update|on", so a mismatch
// in either shows up in the same comparison.
struct HubPackageRowTest : test::PackageViewTest {
    // The badge's text, "" without one, then the button's title and "on" or "off".
    static QString look(const HubPackageRow& row)
    {
        // isHidden looks at the badge's own flag, which works although most of these cards are
        // never shown on screen.
        return (row.badge()->isHidden() ? QString() : row.badge()->text()) + u'|' + row.actionButton()->text() + u'|'
            + (row.actionButton()->isEnabled() ? "on" : "off");
    }
};

TEST_F(HubPackageRowTest, TheBadgeAndTheButtonFollowTheStanding)
{
    showCorpusCatalog();
    // lorem and html-utils-package are featured; the corpus lists html-utils-package up to 2.0.1.
    load({installed("lorem", "0.1.0"), installed("html-utils-package", "0.1.0"), installed("shruggie", "9")});
    // Being installed outranks being featured: lorem is both and reads "Installed".
    // html-utils-package at 0.1.0 is behind 2.0.1 and offers the update, while shruggie at 9 has
    // none to offer.
    const struct {
        const char* name;
        const char* look;
    } cases[] = {
        {"accented-words", "|Install|on"},
        {"all-emojis", "Featured|Install|on"},
        {"lorem", "Installed|Installed|off"},
        {"html-utils-package", "Update available|Update|on"},
        {"shruggie", "Installed|Installed|off"},
    };
    for (const auto& c : cases) {
        HubPackageRow row(*model, entry(c.name), {});
        EXPECT_EQ(look(row), c.look) << c.name;
    }
    // A card the browser gives another package takes that one's standing.
    HubPackageRow reused(*model, entry("lorem"), {});
    // One card runs through all the cases in turn, so anything left from the previous package
    // would show, such as lorem's badge on accented-words, which has none.
    for (const auto& c : cases) {
        reused.setPackage(entry(c.name));
        EXPECT_EQ(look(reused), c.look) << "reused for " << c.name;
    }

    // A reload that removes a package turns its card back to "Install".
    HubPackageRow lorem(*model, entry("lorem"), {});
    // The card is not touched here; it has to notice the reload by itself. With lorem no longer
    // installed, its featured badge comes back.
    load({});
    EXPECT_EQ(look(lorem), "Featured|Install|on");
}

TEST_F(HubPackageRowTest, WithoutAConfigFolderNoButtonCanStartAnything)
{
    showCorpusCatalog();
    // Setting the sets directly gives the model an installed package without the config folder
    // that load would bring.
    model->setSets({installed("html-utils-package", "0.1.0")});
    ASSERT_FALSE(model->configFolder());
    EXPECT_EQ(look(HubPackageRow(*model, entry("accented-words"), {})), "|Install|off");
    // The standing is still worked out, so the badge and the title stay as usual and only the
    // button is turned off.
    EXPECT_EQ(look(HubPackageRow(*model, entry("html-utils-package"), {})), "Update available|Update|off");
}

TEST_F(HubPackageRowTest, ARunningOperationDisablesTheButtonAndHidesAnOlderFailure)
{
    showCorpusCatalog();
    load({});
    HubPackageRow row(*model, entry("accented-words"), {});
    PackageCenter& center = model->packageCenter();
    EXPECT_TRUE(row.activity()->isHidden());

    // The failure is set before the activity, so that there is an older one for the running
    // operation to hide.
    center.setFailure("accented-words", QStringLiteral("Espanso: no such package"));
    center.setActivity("accented-words", QStringLiteral("Installing…"));
    EXPECT_EQ(look(row), "|Install|off");
    EXPECT_FALSE(row.activity()->isHidden());
    EXPECT_EQ(row.activity()->activityLabel()->text(), "Installing…");
    EXPECT_FALSE(row.activity()->failureLabel()->isVisibleTo(&row));
    // Another package's operation is none of this card's business.
    center.setActivity("lorem", QStringLiteral("Updating…"));
    // lorem's operation is still running when this one ends, so the button coming back on shows
    // that the card looks at its own package alone.
    center.setActivity("accented-words", std::nullopt);
    EXPECT_EQ(look(row), "|Install|on");
    // The failure was only hidden while the operation ran, not discarded, and returns once it is
    // over.
    EXPECT_TRUE(row.activity()->failureLabel()->isVisibleTo(&row));
    EXPECT_EQ(row.activity()->failureLabel()->text(), "Espanso: no such package");
}

TEST_F(HubPackageRowTest, InstallingWithoutEspansoShowsWhatWentWrongUnderTheCard)
{
    showCorpusCatalog();
    load({});
    HubPackageRow row(*model, entry("accented-words"), {});
    // No client has been set in this fixture, so the attempt fails within the click and the
    // message can be read without waiting.
    row.actionButton()->click();
    EXPECT_EQ(row.activity()->failureLabel()->text(), "Espanso wasn't found on this computer.");
    EXPECT_EQ(row.activity()->findChild<Note*>()->text(), "Espanso reported:");
    EXPECT_TRUE(row.activity()->failureLabel()->isVisibleTo(&row));
    // The button is available again after the failure, so the user can retry.
    EXPECT_EQ(look(row), "|Install|on");

    // A long report shows its first eight lines.
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    model->packageCenter().setFailure("accented-words", lines.join('\n'));
    EXPECT_EQ(row.activity()->failureLabel()->text(), lines.mid(0, 8).join('\n'));
}

TEST_F(HubPackageRowTest, TheHeaderLeavesOutWhatThePackageLacks)
{
    showCatalog(test::catalogOf({test::catalogEntry("bare", "1.0", {}, "", ""), test::catalogEntry("full", "1.0", {"a", "b"})}));
    HubPackageRow bare(*model, entry("bare"), {});
    // The name stands in for the title, hence twice, and there is no "by" part.
    EXPECT_EQ(bare.headerText(), "bare bare");
    HubPackageRow full(*model, entry("full"), {});
    EXPECT_EQ(full.headerText(), "T full by a");
    const auto shownLines = [](const HubPackageRow& row) {
        QStringList texts;
        for (const auto* label : row.findChildren<ElidedLabel*>()) {
            // A line the package lacks keeps its label, merely hidden, so the search through the
            // children has to leave those out.
            if (!label->isHidden())
                texts.append(label->text());
        }
        return texts;
    };
    EXPECT_EQ(shownLines(full), (QStringList {"T", "full", "by a", "d", "a \u00B7 b"}));
    EXPECT_EQ(shownLines(bare).size(), 3); // title, name, description

    // A card given another package shows only what that one has.
    full.setPackage(entry("bare"));
    // The author and tag lines of the first package must vanish, taking the list from five lines
    // to the three of a card built for "bare".
    EXPECT_EQ(shownLines(full), shownLines(bare));
    EXPECT_EQ(full.headerText(), "bare bare");
    // The activity area has to change over too, or the card would go on reporting the operations
    // of its former package.
    EXPECT_EQ(full.activity()->name(), "bare");
    EXPECT_EQ(full.accessibleName(), bare.accessibleName());
}

TEST_F(HubPackageRowTest, AClickOrReturnOnTheCardOpensItsDetailsButTheButtonDoesNot)
{
    showCorpusCatalog();
    load({});
    int opened = 0;
    HubPackageRow row(*model, entry("accented-words"), [&] { ++opened; });
    row.resize(600, 90);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(opened, 1);
    row.setFocus();
    QTest::keyClick(&row, Qt::Key_Return);
    EXPECT_EQ(opened, 2);
    // The button lies on the card, so its click must not also count as one on the card: the
    // counter stays at 2.
    QTest::mouseClick(row.actionButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 2);
}

// Adds a working client to the card tests, so that a click can lead to a command, which the runner
// records.
struct HubInstallTest : HubPackageRowTest {
    void SetUp() override
    {
        showCorpusCatalog();
        load({});
        model->setClient(EspansoClient("/usr/bin/espanso", parts.runner, std::nullopt, Seconds(5)));
    }

    int installs() const
    {
        // value(0) gives an empty string for a call without arguments, so such a call is passed
        // over instead of being read out of range. The count covers the whole test, not just the
        // latest click.
        return int(std::count_if(parts.runner->calls().cbegin(), parts.runner->calls().cend(),
                                 [](const auto& call) { return call.arguments.value(0) == "install"; }));
    }

    void showPreview(const HubPackage& package, QList<Snippet> items) const
    {
        // Puts a loaded preview in place under the package's id, so an install finds the items at
        // once and needs no archive from the Hub.
        model->packageCenter().setPreview(package.id(), PackagePreview::loaded({std::nullopt, std::move(items), false}));
    }

    static void choose(QMessageBox& question, const QString& title)
    {
        for (QAbstractButton* button : question.buttons()) {
            if (button->text() == title) {
                button->click();
                // Leaves at once, because answering may do away with the box whose buttons are
                // being walked.
                return;
            }
        }
        // A missing button is recorded as a failure, but the calling test carries on.
        ADD_FAILURE() << "no button " << title.toStdString();
    }
};

TEST_F(HubInstallTest, InstallAsksFirstWhenThePackagesItemsRunCommands)
{
    const HubPackage package = entry("accented-words");
    Snippet shell = test::item("match/packages/accented-words/package.yml", 0, {":d"});
    // A variable of type "shell" is what makes this item run a command and so calls for the
    // question.
    shell.setVariables({SnippetVariable::withStringParams("out", "shell", {{"cmd", "date"}})});
    showPreview(package, {shell});
    HubPackageRow row(*model, package, {});

    row.actionButton()->click();
    // The preview is already loaded, so the question exists as soon as the click returns. The
    // assertions stop the test before a null pointer is used.
    ASSERT_NE(row.installation(), nullptr);
    QMessageBox* question = row.installation()->question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Install \u201C" + package.displayTitle() + "\u201D?");
    EXPECT_EQ(question->informativeText(),
              "Some of these items run commands or scripts with your permissions. Once installed, they run whenever "
              "you type their abbreviation, in every app where the package is on.");
    EXPECT_EQ(look(row), "|Checking\u2026|off");
    choose(*question, "Cancel");
    test::settle();
    EXPECT_EQ(installs(), 0);
    EXPECT_EQ(look(row), "|Install|on");

    // Cancelling is not remembered: the next click asks afresh, and this time the answer leads to
    // the one command counted below.
    row.actionButton()->click();
    ASSERT_NE(row.installation(), nullptr);
    choose(*row.installation()->question(), "Install");
    test::settle();
    EXPECT_EQ(installs(), 1);

    // Given another package while it asks, as the list changes, the card
    // offers that one; the question still answers for the first.
    row.actionButton()->click();
    ASSERT_NE(row.installation(), nullptr);
    // The box is kept by pointer because the card lets go of its installation when it is given
    // another package, while the question stays open and can still be answered.
    QMessageBox* asked = row.installation()->question();
    row.setPackage(entry("all-emojis"));
    EXPECT_EQ(row.installation(), nullptr);
    EXPECT_EQ(row.actionButton()->text(), "Install");
    EXPECT_TRUE(row.actionButton()->isEnabled());
    choose(*asked, "Install");
    test::settle();
    EXPECT_EQ(installs(), 2);
    // The total of two is the earlier install and this one. Both must name accented-words, which
    // rules out that the answer was applied to all-emojis.
    EXPECT_EQ(std::count_if(parts.runner->calls().cbegin(), parts.runner->calls().cend(), [](const auto& call) {
                  return call.arguments.value(0) == "install" && call.arguments.contains("accented-words");
              }),
              2);
}

TEST_F(HubInstallTest, ItemsThatRunNothingInstallAtOnceAndAnUnreadableArchiveIsSaidFirst)
{
    const HubPackage plain = entry("accented-words");
    // This item has no variables and runs nothing, so the click goes straight to the command
    // without a question.
    showPreview(plain, {test::item("match/packages/accented-words/package.yml", 0, {":e"})});
    HubPackageRow row(*model, plain, {});
    row.actionButton()->click();
    test::settle();
    EXPECT_EQ(installs(), 1);

    // The Hub has no archive for this one: the preview fails.
    HubPackageRow other(*model, entry("all-emojis"), {});
    other.actionButton()->click();
    // The preview has to be fetched this time, so the question comes up later than the click. The
    // installation is tested first because it may be null while waiting.
    ASSERT_TRUE(test::waitUntil([&] { return other.installation() && other.installation()->question(); }));
    EXPECT_TRUE(other.installation()->question()->informativeText().endsWith(
        " Tavrin could not check whether its items run commands or scripts."));
    // After a failed check the confirming button has a different title from the usual "Install".
    choose(*other.installation()->question(), "Install Anyway");
    test::settle();
    // One install from each card, since the counter also holds the first one.
    EXPECT_EQ(installs(), 2);
}

} // namespace
