/*
 * Builds the page for installed packages over a filled model and reads back what its widgets show.
 * A test first loads sets into the model, adds a catalog where an update offer matters, and then
 * constructs the view, which picks up the state it finds. Later changes go through the model or
 * through the view's own list and table, and the same view is read again to see that it followed.
 * The fixture's helpers turn list, table, manifest and copy menu into string lists, so one
 * comparison checks content and order together.
 */
#include "TavrinUI/Views/Packages/InstalledPackagesView.h"

#include "TavrinUI/Views/Packages/PackageActivity.h"
#include "TavrinUI/Views/Packages/PackageBadge.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "tests/TavrinUI/Views/Packages/PackageViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tavrin;
using test::catalogEntry;
using test::catalogOf;

namespace {

// The variable of type "shell" is what makes the view count this item as one that runs commands.
// The trigger and the file position are the caller's, so it can stand in the middle of ordinary
// items.
Snippet shellItem(const QString& file, int index, const QString& trigger)
{
    Snippet item = test::item(file, index, {trigger});
    item.setVariables({SnippetVariable::withStringParams("out", "shell", {{"cmd", "date"}})});
    return item;
}

// The helpers are static and take the view as an argument, because a test loads the model before
// it builds its view. They read through the view's accessors and keep nothing between calls.
struct InstalledPackagesViewTest : test::PackageViewTest {
    // The values come in the order the view keeps them, and a field without content still takes
    // its place as a dash. A list therefore has the same length for a full manifest and for a
    // missing one.
    static QStringList values(const InstalledPackagesView& view)
    {
        QStringList texts;
        for (const QLabel* value : view.manifestValues())
            texts.append(value->text());
        return texts;
    }

    // Each row as its name, then "Update" for the badge or "Read-only" for the lock.
    static QStringList rows(const InstalledPackagesView& view)
    {
        QStringList texts;
        for (int i = 0; i < view.list()->count(); ++i) {
            QWidget* row = view.list()->itemWidget(view.list()->item(i));
            // The row is drawn by a widget set on the item, so the name is read from the item's
            // accessible text, the one a screen reader gets.
            QString text = view.list()->item(i)->data(Qt::AccessibleTextRole).toString();
            // findChild searches the whole subtree and also returns hidden children. A row without
            // an update must therefore have no badge at all, not just a hidden one.
            if (row->findChild<PackageBadge*>())
                text += " Update";
            // The lock is recognised by its accessible name, since a picture label has no text to
            // compare.
            for (const QLabel* label : row->findChildren<QLabel*>()) {
                if (label->accessibleName() == "Read-only")
                    text += " Read-only";
            }
            texts.append(text);
        }
        return texts;
    }

    // One string per row, made of the first two columns: the trigger and the summary of the
    // expansion, as in ":none | —".
    static QStringList table(const InstalledPackagesView& view)
    {
        const QAbstractItemModel& items = *view.itemsTable()->model();
        QStringList texts;
        for (int row = 0; row < items.rowCount(); ++row)
            texts.append(items.index(row, 0).data().toString() + " | " + items.index(row, 1).data().toString());
        return texts;
    }

    // Selects as a user would with several clicks, in the order given. That order matters to the
    // caller that passes {5, 2} and expects the items back as 2, 5.
    static void selectRows(const InstalledPackagesView& view, const QList<int>& rows)
    {
        // The select calls below add to what is already chosen, so an earlier selection has to go
        // first. The Rows flag widens the index in column 0 to the full row.
        QItemSelectionModel& selection = *view.itemsTable()->selectionModel();
        selection.clearSelection();
        for (int row : rows)
            selection.select(view.itemsTable()->model()->index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Emits aboutToShow by hand, so whatever the view prepares at that moment is in place without
    // opening a popup, which would wait for input.
    static QStringList menu(InstalledPackagesView& view)
    {
        Q_EMIT view.copyMenu()->aboutToShow();
        QStringList entries;
        // A separator has no text of its own and would look like an empty entry, so it is written
        // as a dash.
        for (const QAction* action : view.copyMenu()->actions())
            entries.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        return entries;
    }
};

TEST_F(InstalledPackagesViewTest, WithoutPackagesItShowsTheEmptyStateAndBrowseHubSwitchesTabs)
{
    // The set lies outside the packages folder, so it belongs to the user and must not be counted
    // as installed.
    load({test::set("base.yml", {test::item("match/base.yml", 0, {":a"})})});
    InstalledPackagesView view(*model);
    EXPECT_EQ(view.listHeader()->text(), "Installed \u00B7 0");
    EXPECT_EQ(view.list()->count(), 0);
    EXPECT_EQ(view.detailStates()->currentIndex(), 0);
    EXPECT_EQ(view.displayedPackage(), std::nullopt);
    view.browseHubButton()->click();
    EXPECT_EQ(model->packagesTab(), PackagesTab::hub);
}

TEST_F(InstalledPackagesViewTest, AFolderWithoutManifestShowsItsNameAndDashes)
{
    // The folder holds an item but no manifest. The name comes from the folder, and the other five
    // fields are dashes.
    load({test::package("bare", {test::item("match/packages/bare/package.yml", 0, {":b"})})});
    InstalledPackagesView view(*model);
    EXPECT_EQ(view.titleLabel()->text(), "bare");
    EXPECT_EQ(values(view), (QStringList {"bare", "—", "—", "—", "—", "—"}));
    EXPECT_TRUE(view.sourceLabel()->isHidden());
    EXPECT_EQ(rows(view), QStringList {"bare Read-only"});
    // No catalog has been shown to the model here, so there is nothing newer to offer.
    // Uninstalling does not depend on the catalog and stays possible.
    EXPECT_FALSE(view.updateButton()->isEnabled());
    EXPECT_EQ(view.updateButton()->toolTip(), "The Hub catalog lists no newer version");
    EXPECT_TRUE(view.uninstallButton()->isEnabled());

    // Switching a package off per application is the Apps window's business.
    view.openAppsButton()->click();
    // The first click came before this handler was set, so it is not recorded. Exactly one entry
    // afterwards shows that the second click asked for the "apps" window once.
    QStringList opened;
    model->openWindow = [&opened](const QString& window) { opened.append(window); };
    view.openAppsButton()->click();
    EXPECT_EQ(opened, QStringList {"apps"});
}

TEST_F(InstalledPackagesViewTest, TheBadgeAndUpdateFollowTheCatalogAndTheSource)
{
    // Three packages cover the three outcomes: from the Hub with 1.1 listed against 1.0, from git
    // with the same gap, and one whose 2.0 equals the catalog's version.
    SnippetSet fromHub = installed("hubbed", "1.0");
    fromHub.packageInfo = PackageInfo {"hubbed", "Hubbed", "A package.", "1.0", "Ann", {"a", "b"}, {}, PackageInfo::Source::hub()};
    SnippetSet fromGit = installed("gitted", "1.0");
    fromGit.packageInfo = PackageInfo {"gitted", "", "", "1.0", "", {}, {}, PackageInfo::Source::git("https://github.com/u/gitted")};
    SnippetSet current = installed("current", "2.0");
    load({fromHub, fromGit, current});
    showCatalog(catalogOf({catalogEntry("hubbed", "1.1"), catalogEntry("gitted", "1.1"), catalogEntry("current", "2.0")}));

    InstalledPackagesView view(*model);
    // "gitted" is just as far behind the catalog as "hubbed", yet it gets the lock. The badge
    // needs both a newer version and the Hub as source.
    EXPECT_EQ(rows(view), (QStringList {"hubbed Update", "gitted Read-only", "current Read-only"}));
    // With no selection made, the first package is on show. The description is third in the
    // manifest record but last on the page, and the tags are joined with commas.
    EXPECT_EQ(values(view), (QStringList {"hubbed", "Hubbed", "1.0", "Ann", "a, b", "A package."}));
    EXPECT_TRUE(view.updateButton()->isEnabled());
    EXPECT_EQ(view.updateButton()->toolTip(), "Runs espanso package update hubbed");

    // From git: updates from its repository, never with a badge.
    view.list()->setCurrentRow(1);
    // The selection is the package's path below the match folder, not its bare name. setSelection
    // further down takes the same form.
    EXPECT_EQ(view.selection(), "packages/gitted");
    EXPECT_TRUE(view.canUpdate());
    EXPECT_TRUE(view.updateButton()->isEnabled());
    EXPECT_EQ(view.updateButton()->toolTip(), "Runs espanso package update gitted");
    EXPECT_FALSE(view.sourceLabel()->isHidden());
    EXPECT_EQ(view.sourceLabel()->text(), "Installed from https://github.com/u/gitted");

    view.list()->setCurrentRow(2);
    EXPECT_FALSE(view.updateButton()->isEnabled());
    EXPECT_EQ(view.updateButton()->toolTip(), "The Hub catalog lists no newer version");

    // A selection that names no installed package shows the first one, marked in the list.
    view.setSelection(QStringLiteral("packages/gone"));
    EXPECT_EQ(view.titleLabel()->text(), "hubbed");
    // The list stood on row 2 before, so row 0 proves that the fallback moved the marked row as
    // well as the details.
    EXPECT_EQ(view.list()->currentRow(), 0);

    // While a command runs for it, neither command is offered; the tooltip stays.
    model->packageCenter().setActivity("hubbed", QStringLiteral("Updating…"));
    EXPECT_FALSE(view.updateButton()->isEnabled());
    EXPECT_FALSE(view.uninstallButton()->isEnabled());
    EXPECT_EQ(view.updateButton()->toolTip(), "Runs espanso package update hubbed");
    EXPECT_FALSE(view.activity()->activityLabel()->isHidden());
    EXPECT_EQ(view.activity()->activityLabel()->text(), "Updating…");
    model->packageCenter().setActivity("hubbed", std::nullopt);
}

TEST_F(InstalledPackagesViewTest, TheTableShowsEachItemOnOneLine)
{
    const QString file = "match/packages/p/package.yml";
    // Two triggers are joined with a comma, and the line break in the expansion becomes a return
    // symbol, so "one\ntwo" fills one line.
    Snippet twoLines = test::item(file, 0, {":a", ":b"}, "one\ntwo");
    // With an empty trigger list the regular expression takes the place of the triggers in the
    // first column.
    Snippet pattern = test::item(file, 1, {});
    pattern.setRegex(QStringLiteral(":(?P<n>\\d+)"));
    Snippet picture = test::item(file, 2, {":pic"});
    // A picture is summed up by its file name alone: "$CONFIG/images/cat.png" is shown as
    // "Picture: cat.png".
    picture.expansion = Expansion::of(Expansion::Kind::image, "$CONFIG/images/cat.png");
    Snippet none = test::item(file, 3, {":none"});
    none.expansion = {};
    load({test::package("p", {twoLines, pattern, picture, none})});
    InstalledPackagesView view(*model);
    EXPECT_EQ(table(view), (QStringList {":a, :b | one \u23CE two", ":(?P<n>\\d+) | text", ":pic | Picture: cat.png",
                                         ":none | —"}));
    // Package items are for reading, so no click or key may open an editor. Extended selection
    // lets the user choose several rows to copy.
    EXPECT_EQ(view.itemsTable()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(view.itemsTable()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(InstalledPackagesViewTest, TheTableFollowsItemsThatReadDifferentlyAfterAReload)
{
    // Espanso writes a package in steps; a reload may read it between them.
    const QString file = "match/packages/p/package.yml";
    Snippet halfWritten = test::item(file, 0, {":a"});
    halfWritten.expansion = {};
    load({test::package("p", {halfWritten})});
    InstalledPackagesView view(*model);
    EXPECT_EQ(table(view), QStringList {":a | —"});

    // File and index are unchanged, and with them the item's ID. A comparison of IDs alone would
    // find nothing new and leave the dash standing, so the table has to notice changed triggers
    // and content.
    load({test::package("p", {test::item(file, 0, {":a", ":aa"}, "alpha")})});
    EXPECT_EQ(table(view), QStringList {":a, :aa | alpha"});
}

TEST_F(InstalledPackagesViewTest, SelectedItemsAreCopiedInFileOrderAndCommandsAreWarnedOf)
{
    const QString file = "match/packages/p/package.yml";
    QList<Snippet> items;
    // Ten items with a single shell item at index 7. Whether the warning shows depends on whether
    // that one item is among those to be copied.
    for (int i = 0; i < 10; ++i)
        items.append(i == 7 ? shellItem(file, i, ":s") : test::item(file, i, {QStringLiteral(":i%1").arg(i)}));
    load({test::set("base.yml", {}), test::package("p", items), test::package("empty", {})});
    InstalledPackagesView view(*model);
    // With no rows selected, the copy takes the whole package, so the shell item is included and
    // the warning appears.
    EXPECT_EQ(view.itemsToCopy().size(), 10);
    EXPECT_TRUE(view.runsCommands());
    EXPECT_FALSE(view.commandsWarning()->isHidden());
    // The accessor's type does not offer text(), hence the cast. It holds as long as the warning
    // is built as a Note.
    EXPECT_EQ(static_cast<Note*>(view.commandsWarning())->text(), InstalledPackagesView::runsCommandsWarningText);
    // The warning leads the menu as an entry of its own. Of the three loaded sets only "base.yml"
    // is offered as a target, because packages are read-only.
    EXPECT_EQ(menu(view), (QStringList {"Some of these items run commands or scripts.", "—", "Base", "—", "New Set…"}));
    EXPECT_TRUE(view.caption()->text().startsWith("Copy to My Sets duplicates every item"));

    // Chosen backwards on purpose: the copy must follow the file, not the clicks. Item 7 is left
    // out, so the warning goes from both page and menu.
    selectRows(view, {5, 2});
    EXPECT_EQ(view.itemsToCopy(), (QList<Snippet::ID> {{file, 2}, {file, 5}}));
    EXPECT_FALSE(view.runsCommands());
    EXPECT_TRUE(view.commandsWarning()->isHidden());
    EXPECT_EQ(menu(view), (QStringList {"Base", "—", "New Set…"}));
    EXPECT_EQ(view.caption()->text(),
              "Copy to My Sets duplicates the selected items into an editable set. The package copy stays untouched.");

    // Another package on show: the rows chosen before copy nothing there.
    view.list()->setCurrentRow(1);
    // Row 1 is the package without items. The chosen IDs belong to "p" and must not survive the
    // change, and with nothing to copy the button is off.
    EXPECT_TRUE(view.selectedItems().isEmpty());
    EXPECT_FALSE(view.copyButton()->isEnabled());
    view.setSelection(QStringLiteral("packages/p"));
    EXPECT_TRUE(view.selectedItems().isEmpty());
    // Coming back does not revive the old choice of two rows: the copy covers all ten items again.
    EXPECT_EQ(view.itemsToCopy().size(), 10);
    EXPECT_FALSE(view.itemsTable()->selectionModel()->hasSelection());
}

TEST_F(InstalledPackagesViewTest, WithoutSetsOfTheUsersTheMenuOffersOnlyANewSet)
{
    // Neither set can take a copy: one is a package, the other could not be read. The menu then
    // starts with "New Set…" and needs no separator.
    load({test::package("p", {test::item("match/packages/p/package.yml", 0, {":a"})}),
          test::unreadableSet("broken.yml", 1, "bad")});
    InstalledPackagesView view(*model);
    EXPECT_EQ(menu(view), QStringList {"New Set…"});

    // menu() has just filled the entries, so the last one is "New Set…". The prompt opens without
    // blocking, which is why it can be inspected on the next line.
    view.copyMenu()->actions().last()->trigger();
    ASSERT_NE(view.newSetPrompt(), nullptr);
    EXPECT_EQ(view.newSetPrompt()->windowTitle(), "New Set");
    EXPECT_FALSE(view.newSetCopyButton()->isEnabled());
    // Spaces and tabs alone do not make a name, while spaces around a real name do no harm.
    view.newSetNameField()->setText(" \t ");
    EXPECT_FALSE(view.newSetCopyButton()->isEnabled());
    view.newSetNameField()->setText("  Mine ");
    EXPECT_TRUE(view.newSetCopyButton()->isEnabled());
    view.newSetPrompt()->reject();
}

TEST_F(InstalledPackagesViewTest, UninstallAsksFirstAndNamesThePackage)
{
    load({test::package("p", {})});
    InstalledPackagesView view(*model);
    // The question opens without blocking the click, so the test can read the box while it is
    // still waiting for an answer.
    view.uninstallButton()->click();
    QMessageBox* box = view.uninstallConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Uninstall p?");
    EXPECT_EQ(box->informativeText(), "Espanso removes the package’s folder. Items you copied to your own sets stay.");
    box->buttons().last()->click();
    // The box goes away only after pending events have run, and until then the accessor may still
    // return it. The empty activity afterwards shows that no uninstall was started.
    test::settle();
    EXPECT_EQ(view.uninstallConfirmation(), nullptr);
    EXPECT_TRUE(model->packageCenter().activity().isEmpty());
}

} // namespace
