/*
 * Exercises the sheet that describes one Hub package and offers to install, update or uninstall
 * it. A test puts a catalog into the model, takes an entry from it by name and builds the sheet on
 * that entry. Previews, running activities and failures live in the model's package center, so
 * tests set or read them there and check that an open sheet follows. Many sheets are not shown on
 * screen, and visibility is then asked relative to the sheet. No espanso is set up unless a test
 * does so, and an attempted command therefore leaves a failure that proves it was started.
 */
#include "TavrinUI/Views/Packages/PackageDetailSheet.h"

#include "TavrinUI/Views/Packages/MarkdownView.h"
#include "TavrinUI/Views/Packages/PackageActivity.h"
#include "TavrinUI/Views/Widgets/BusyIndicator.h"
#include "tests/TavrinUI/Views/Packages/PackageViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavrin;
using test::catalogEntry;
using test::catalogOf;

namespace {

// The helpers read the footer and the version menu as string lists, and showPreview puts a preview
// in place without a download.
struct PackageDetailSheetTest : test::PackageViewTest {
    // The footer's shown buttons, "(off)" after a disabled one, "*" after the default.
    static QStringList footer(const PackageDetailSheet& sheet)
    {
        QStringList buttons;
        // isVisibleTo tells whether the button would show if the sheet did. Plain isVisible would
        // be false for the sheets that are not shown.
        if (sheet.versionMenu()->isVisibleTo(&sheet))
            buttons.append(QStringLiteral("versions") + (sheet.versionMenu()->isEnabled() ? "" : "(off)"));
        // This order is fixed here and says nothing about the layout: it merely makes the lists
        // comparable.
        for (const QPushButton* button : {sheet.cancelButton(), sheet.uninstallButton(), sheet.updateButton(),
                                          sheet.installButton(), sheet.doneButton()}) {
            // Both marks can apply at once: a default button that is switched off reads
            // "Install(off)*".
            if (button->isVisibleTo(&sheet))
                buttons.append(button->text() + (button->isEnabled() ? "" : "(off)") + (button->isDefault() ? "*" : ""));
        }
        return buttons;
    }

    // The entries keep the menu's order, newest version first, so a test can pick a version by its
    // position.
    static QStringList menuEntries(const PackageDetailSheet& sheet)
    {
        QStringList entries;
        for (const QAction* action : sheet.versionMenu()->menu()->actions())
            entries.append(action->text());
        return entries;
    }

    // The preview is filed under the package's ID, where an open sheet for that package finds it.
    // It may be called before or after the sheet is built.
    void showPreview(const HubPackage& package, PackagePreview preview)
    {
        model->packageCenter().setPreview(package.id(), std::move(preview));
    }
};

TEST_F(PackageDetailSheetTest, TheHeaderShowsTheCatalogEntry)
{
    // Twelve tags, t1 to t12, are more than the header shows: the first eight remain and t9 to t12
    // are left out.
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(QStringLiteral("t%1").arg(i));
    showCatalog(catalogOf({catalogEntry("full", "1.2", twelve, "Full Title", "Ann"), catalogEntry("bare", "0.1", {}, "", "")}));

    PackageDetailSheet full(*model, *workspace, entry("full"));
    EXPECT_EQ(full.titleText(), "Full Title");
    EXPECT_EQ(full.detailTexts(), (QStringList {"full", "\u00B7  by Ann", "\u00B7  version 1.2"}));
    EXPECT_EQ(full.tagTexts(), twelve.mid(0, 8));
    ASSERT_NE(full.hubLink(), nullptr);
    EXPECT_EQ(full.hubLink()->text(), "View on Hub");
    // The link goes through the workspace, which records the address. It is formed from the
    // package's name, not from its title.
    full.hubLink()->click();
    EXPECT_EQ(workspace->openedAddresses(), (QList<QUrl> {QUrl("https://hub.espanso.org/full")}));

    // Without a title the name takes its place, and without an author the "by" part is dropped
    // instead of staying empty.
    PackageDetailSheet bare(*model, *workspace, entry("bare"));
    EXPECT_EQ(bare.titleText(), "bare");
    EXPECT_EQ(bare.detailTexts(), (QStringList {"bare", "\u00B7  version 0.1"}));
    EXPECT_TRUE(bare.tagTexts().isEmpty());
}

TEST_F(PackageDetailSheetTest, TheReadmeColumnFollowsThePreview)
{
    showCatalog(catalogOf({catalogEntry("p", "1", {}, "T", "a", "A description."), catalogEntry("q", "1", {}, "T", "a", "")}));
    const HubPackage p = entry("p");
    PackageDetailSheet sheet(*model, *workspace, p);
    // Collects the visible parts of the column with a prefix for their kind, so a wrong extra part
    // fails the comparison just as a missing one does.
    const auto shown = [&] {
        QStringList parts;
        if (sheet.readme()->isVisibleTo(&sheet))
            parts.append("readme: " + sheet.readme()->toPlainText());
        if (sheet.descriptionLabel()->isVisibleTo(&sheet))
            parts.append(sheet.descriptionLabel()->text());
        if (sheet.readmeNote()->isVisibleTo(&sheet))
            parts.append("note: " + sheet.readmeNote()->text());
        if (sheet.readmeSpinner()->isVisibleTo(&sheet))
            parts.append("spinner");
        return parts;
    };
    showPreview(p, PackagePreview::loading());
    // The catalog's description fills the gap while the archive is on its way.
    EXPECT_EQ(shown(), (QStringList {"A description.", "spinner"}));
    showPreview(p, PackagePreview::loaded({QStringLiteral("# Hello\n\nWorld"), {}, false}));
    // The README replaces the description, and the Markdown is rendered: the "#" is gone and
    // "Hello" is a heading.
    EXPECT_EQ(shown(), (QStringList {"readme: Hello\nWorld"}));
    // A README of spaces and line breaks counts as none.
    showPreview(p, PackagePreview::loaded({QStringLiteral("  \n\n \t\n"), {}, false}));
    // The description now stands in the note, because the answer is final and no README will
    // follow.
    EXPECT_EQ(shown(), (QStringList {"note: A description."}));
    showPreview(p, PackagePreview::failed("The archive could not be fetched."));
    // The note has its own wording for a failed download and does not repeat the reason stored in
    // the preview.
    EXPECT_EQ(shown(), (QStringList {"A description.", "note: The README is in the package\u2019s archive, which could not be fetched."}));

    // This package has no description either, so a missing README needs a sentence of its own, and
    // during loading the spinner stands alone.
    const HubPackage q = entry("q");
    PackageDetailSheet empty(*model, *workspace, q);
    showPreview(q, PackagePreview::loaded({std::nullopt, {}, false}));
    EXPECT_EQ(empty.readmeNote()->text(), "This package has no README.");
    showPreview(q, PackagePreview::loading());
    EXPECT_FALSE(empty.descriptionLabel()->isVisibleTo(&empty));
    EXPECT_TRUE(empty.readmeSpinner()->isVisibleTo(&empty));
}

TEST_F(PackageDetailSheetTest, OpeningTheSheetDownloadsThePreviewOnlyWhenNoneIsLoaded)
{
    showCorpusCatalog();
    const HubPackage lorem = entry("lorem");
    {
        // This sheet lives in a scope of its own and is gone before the second one opens, so the
        // requests of the two do not mix.
        PackageDetailSheet sheet(*model, *workspace, lorem);
        // Either address counts, as the download needs both the checksum and the archive and the
        // test does not depend on which is asked for first.
        EXPECT_TRUE(hub.fetched.contains(lorem.archiveChecksumURL) || hub.fetched.contains(lorem.archiveURL));
    }
    showPreview(lorem, PackagePreview::loaded({std::nullopt, {}, false}));
    // The record still holds the first sheet's requests. Only after clearing it does an empty list
    // say something about the second sheet.
    hub.fetched.clear();
    PackageDetailSheet again(*model, *workspace, lorem);
    EXPECT_TRUE(hub.fetched.isEmpty());
}

TEST_F(PackageDetailSheetTest, TheFooterOffersWhatTheStandingAllows)
{
    showCorpusCatalog();
    // The catalog lists "lorem" in the installed version, while "html-utils-package" has 0.1.0
    // installed against 2.0.1 as the newest. With "all-emojis" not installed, the three standings
    // are covered.
    load({installed("lorem", "0.1.0"), installed("html-utils-package", "0.1.0")});
    // The temporary sheet lives until the end of the full expression, which is long enough for
    // footer() to read it.
    EXPECT_EQ(footer(PackageDetailSheet(*model, *workspace, entry("all-emojis"))), (QStringList {"Cancel", "Install*"}));
    EXPECT_EQ(footer(PackageDetailSheet(*model, *workspace, entry("lorem"))), (QStringList {"Uninstall…", "Done*"}));
    // Three versions in the catalog: the menu lists them newest first, installed or not.
    PackageDetailSheet update(*model, *workspace, entry("html-utils-package"));
    // Done is the default as soon as the package is installed, even with an update on offer, so
    // Return does not start one by accident.
    EXPECT_EQ(footer(update), (QStringList {"versions", "Uninstall…", "Update", "Done*"}));
    EXPECT_EQ(menuEntries(update), (QStringList {"2.0.1", "0.1.1", "0.1.0"}));

    // After a reload that removes the package the sheet offers to install it again.
    load({installed("lorem", "0.1.0")});
    EXPECT_EQ(footer(update), (QStringList {"versions", "Cancel", "Install*"}));
}

TEST_F(PackageDetailSheetTest, WhileAnOperationRunsOnlyClosingStaysPossible)
{
    showCorpusCatalog();
    load({installed("html-utils-package", "0.1.0")});
    PackageDetailSheet sheet(*model, *workspace, entry("html-utils-package"));
    // Sets the activity directly, so the state of a running command can be checked without running
    // one.
    model->packageCenter().setActivity("html-utils-package", QStringLiteral("Updating…"));
    // Done closes the sheet and touches nothing, so it remains enabled while the other three
    // controls are locked.
    EXPECT_EQ(footer(sheet), (QStringList {"versions(off)", "Uninstall…(off)", "Update(off)", "Done*"}));
    EXPECT_EQ(sheet.activity()->activityLabel()->text(), "Updating…");
    model->packageCenter().setActivity("html-utils-package", std::nullopt);
    EXPECT_EQ(footer(sheet), (QStringList {"versions", "Uninstall…", "Update", "Done*"}));
}

TEST_F(PackageDetailSheetTest, InstallingAVersionWhoseItemsRunCommandsAsksFirst)
{
    showCorpusCatalog();
    load({});
    // With a client in place the installation gets past the check for espanso and reaches the
    // question. The runner records its calls, which lets the end of the test show that nothing
    // ran.
    model->setClient(EspansoClient("/usr/bin/espanso", parts.runner, std::nullopt, Seconds(5)));
    // The menu's oldest version runs a shell command; the sheet shows the newest.
    const QList<HubPackage> versions = model->packageCenter().index().versions("html-utils-package");
    // The code below takes the last version as the oldest, so the test stops here if the catalog
    // holds another number.
    ASSERT_EQ(versions.size(), 3);
    Snippet shell = test::item("match/packages/html-utils-package/package.yml", 0, {":d"});
    shell.setVariables({SnippetVariable::withStringParams("out", "shell", {{"cmd", "date"}})});
    // The shell item belongs to the oldest version's preview alone. The warning can therefore come
    // only from checking the chosen version, not the one on show.
    showPreview(versions.last(), PackagePreview::loaded({std::nullopt, {shell}, false}));
    PackageDetailSheet sheet(*model, *workspace, entry("html-utils-package"));

    sheet.versionMenu()->menu()->actions().last()->trigger();
    // The installation exists as long as its question is open, and asking does not block, so both
    // can be read right after the click.
    ASSERT_NE(sheet.installation(), nullptr);
    ASSERT_NE(sheet.installation()->question(), nullptr);
    EXPECT_EQ(sheet.installation()->question()->informativeText(), PackageInstallation::runsCommandsWarning());
    // A waiting question locks the footer like a running command, which keeps a second
    // installation from starting beside it. Cancel stays usable.
    EXPECT_EQ(footer(sheet), (QStringList {"versions(off)", "Cancel", "Install(off)*"}));
    sheet.installation()->question()->reject();
    // Lets the rejected installation finish, after which the footer must be free again.
    test::settle();
    EXPECT_EQ(footer(sheet), (QStringList {"versions", "Cancel", "Install*"}));
    EXPECT_TRUE(parts.runner->calls().isEmpty());
}

TEST_F(PackageDetailSheetTest, WithoutAConfigFolderNothingCanBeInstalled)
{
    showCorpusCatalog();
    PackageDetailSheet sheet(*model, *workspace, entry("html-utils-package"));
    // Nothing has been loaded yet, so the model has no config folder. The test would prove nothing
    // if it had one.
    ASSERT_FALSE(model->configFolder());
    EXPECT_EQ(footer(sheet), (QStringList {"versions(off)", "Cancel", "Install(off)*"}));
    // An empty load still gives the model a folder. The sheet is already open and has to enable
    // its buttons by itself.
    load({});
    EXPECT_EQ(footer(sheet), (QStringList {"versions", "Cancel", "Install*"}));
}

TEST_F(PackageDetailSheetTest, ReturnInstallsAPackageThatIsNotInstalledAndClosesAnInstalledOnesSheet)
{
    showCorpusCatalog();
    load({installed("lorem", "0.1.0")});
    PackageDetailSheet notInstalled(*model, *workspace, entry("all-emojis"));
    notInstalled.show();
    // Return goes to the default button, which is Install here and Done for the installed package
    // below.
    QTest::keyClick(&notInstalled, Qt::Key_Return);
    // Without espanso the install stops at once and says why; the sheet stays.
    EXPECT_EQ(model->packageCenter().failures().value("all-emojis"), "Espanso wasn't found on this computer.");
    EXPECT_TRUE(notInstalled.isVisible());
    // The sheet is on screen in this test, so isVisible can be used, and it demands that the
    // message really shows.
    EXPECT_TRUE(notInstalled.activity()->failureLabel()->isVisible());

    PackageDetailSheet installedSheet(*model, *workspace, entry("lorem"));
    installedSheet.show();
    QTest::keyClick(&installedSheet, Qt::Key_Return);
    EXPECT_FALSE(installedSheet.isVisible());
    // Done closes the sheet with Accepted. The missing failure on the next line shows that no
    // command was attempted along the way.
    EXPECT_EQ(installedSheet.result(), QDialog::Accepted);
    EXPECT_FALSE(model->packageCenter().failures().contains("lorem"));
}

TEST_F(PackageDetailSheetTest, ChoosingAVersionInstallsThatVersion)
{
    showCorpusCatalog();
    load({});
    PackageDetailSheet sheet(*model, *workspace, entry("html-utils-package"));
    // Entry 1 is 0.1.1, between 2.0.1 and 0.1.0. The failure that follows shows that choosing an
    // entry starts an installation at once.
    sheet.versionMenu()->menu()->actions()[1]->trigger();
    EXPECT_EQ(model->packageCenter().failures().value("html-utils-package"), "Espanso wasn't found on this computer.");
    // A package listed once has no menu.
    EXPECT_FALSE(PackageDetailSheet(*model, *workspace, entry("all-emojis")).versionMenu()->isVisibleTo(&sheet));
}

TEST_F(PackageDetailSheetTest, UninstallingAsksFirst)
{
    showCorpusCatalog();
    load({installed("lorem", "0.1.0")});
    PackageDetailSheet sheet(*model, *workspace, entry("lorem"));
    sheet.show();
    sheet.uninstallButton()->click();
    QMessageBox* confirmation = sheet.uninstallConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), "Uninstall lorem?");
    EXPECT_EQ(confirmation->informativeText(), "Espanso removes the package\u2019s folder. Items you copied to your own sets stay.");
    QStringList buttons;
    for (const QAbstractButton* button : confirmation->buttons())
        buttons.append(button->text());
    // Platforms order dialog buttons differently, so the titles are compared as a set.
    EXPECT_EQ(QSet<QString>(buttons.cbegin(), buttons.cend()), (QSet<QString> {"Uninstall", "Cancel"}));

    // Finds a button by its title, for the same reason: a position would mean different buttons on
    // different platforms.
    const auto press = [](QMessageBox* box, const QString& title) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title)
                button->click();
        }
    };
    press(confirmation, "Cancel");
    // The closed box is released through the event loop, and the accessor returns null only after
    // that.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.uninstallConfirmation(), nullptr);
    // An attempted uninstall would have failed for want of espanso, so an empty map means that
    // Cancel started nothing.
    EXPECT_TRUE(model->packageCenter().failures().isEmpty());

    // Asks a second time with a new box, this time to confirm. The failure shows that the command
    // was attempted, and the sheet stays open to report it.
    sheet.uninstallButton()->click();
    press(sheet.uninstallConfirmation(), "Uninstall");
    EXPECT_EQ(model->packageCenter().failures().value("lorem"), "Espanso wasn't found on this computer.");
    EXPECT_TRUE(sheet.isVisible());
}

} // namespace
