/*
 * Drives the Hub package browser over the fixture's model and workspace, after checking its two
 * static helpers without a widget. A test shows a catalog, acts on the tags, the search, the
 * switch or the keyboard, and reads the outcome back as plain strings. A catalog shown while a
 * browser exists must reach it through the model, so some tests replace the catalog under a living
 * browser. Zero-length waits after a tag choice let queued events run before the widget is read
 * again.
 */
#include "TavrinUI/Views/Packages/HubBrowser.h"

#include "TavrinUI/Views/Packages/HubPackageRow.h"
#include "TavrinUI/Views/Packages/TagChip.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "tests/TavrinUI/Views/Packages/PackageViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace tavrin;
using test::catalogEntry;
using test::catalogOf;

namespace {

struct HubBrowserTest : test::PackageViewTest {
    // Each chip as its title, its count and "*" while on.
    static QStringList chips(const HubBrowser& browser)
    {
        // The count is tested for presence, not for being above zero, so a tag missing from the
        // catalog reads "old*" while a selected tag on two packages reads "a 2*".
        QStringList texts;
        for (const TagChip* chip : browser.tagChips())
            texts.append(chip->title() + (chip->count() ? u' ' + QString::number(*chip->count()) : QString())
                         + (chip->isOn() ? QStringLiteral("*") : QString()));
        return texts;
    }
    static QStringList moreEntries(const HubBrowser& browser)
    {
        // This is the raw action text, so an ampersand escaped for the menu appears doubled here.
        QStringList texts;
        for (const QAction* action : browser.moreButton()->menu()->actions())
            texts.append(action->text());
        return texts;
    }
    static QStringList names(const HubBrowser& browser)
    {
        // Reads the filtered list rather than the cards, which exist only once scrolled to, so it
        // also works on a browser that was never shown.
        QStringList texts;
        for (const HubPackage& package : browser.packages())
            texts.append(package.name);
        return texts;
    }
};

TEST(HubBrowserSplitTest, ShowsAtMostFourTagsAndPutsTheRestInTheMenu)
{
    const QList<HubIndex::TagCount> tags {{"a", 5}, {"b", 4}, {"c", 3}, {"d", 2}, {"e", 1}};
    // Four is the boundary: a to d all fit and leave the menu empty, while adding e sends only
    // that one over, with the order kept on both sides.
    EXPECT_EQ(HubBrowser::splitTags(tags.mid(0, 4)).shown, tags.mid(0, 4));
    EXPECT_TRUE(HubBrowser::splitTags(tags.mid(0, 4)).more.isEmpty());
    EXPECT_EQ(HubBrowser::splitTags(tags).shown, tags.mid(0, 4));
    EXPECT_EQ(HubBrowser::splitTags(tags).more, tags.mid(4));
    EXPECT_TRUE(HubBrowser::splitTags({}).shown.isEmpty());
}

TEST(HubBrowserStatusTest, SaysHowOldTheCatalogCopyIs)
{
    // The locale is passed in so that the expected text does not depend on the machine running the
    // test.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // A running fetch wins over the date: a copy from this very moment is given too, yet only the
    // fetch is mentioned.
    EXPECT_EQ(HubBrowser::catalogStatus(true, QDateTime::currentDateTime(), english), "Fetching the catalog…");
    EXPECT_EQ(HubBrowser::catalogStatus(false, std::nullopt, english), "Catalog: none yet");
    const QDateTime date(QDate(2026, 3, 4), QTime(9, 5));
    // The expected date and time are formatted with the same locale instead of being spelled out,
    // because short formats come from Qt's locale data.
    EXPECT_EQ(HubBrowser::catalogStatus(false, date, english),
              "Catalog: copy from " + english.toString(date.date(), QLocale::ShortFormat) + " "
                  + english.toString(date.time(), QLocale::ShortFormat)
                  + " \u00B7 refreshes after 24 hours or with the Refresh button");
}

TEST_F(HubBrowserTest, FourTagsGiveFourChipsAndAFifthGoesToMore)
{
    // "a" and "A" count as one tag, giving "a 2" and four distinct tags in all, which is just few
    // enough to need no menu.
    showCatalog(catalogOf({catalogEntry("p1", "1", {"a", "b"}), catalogEntry("p2", "1", {"A", "c"}), catalogEntry("p3", "1", {"d"})}));
    HubBrowser browser(*model, *workspace);
    EXPECT_EQ(chips(browser), (QStringList {"All*", "a 2", "b 1", "c 1", "d 1"}));
    EXPECT_TRUE(browser.moreButton()->isHidden());

    // The same browser must follow the new catalog: e is now the fifth tag and comes last among
    // those with a count of 1, so it is the one that overflows.
    showCatalog(catalogOf({catalogEntry("p1", "1", {"a", "b"}), catalogEntry("p2", "1", {"a", "c"}), catalogEntry("p3", "1", {"d", "e"})}));
    EXPECT_EQ(chips(browser), (QStringList {"All*", "a 2", "b 1", "c 1", "d 1"}));
    EXPECT_FALSE(browser.moreButton()->isHidden());
    EXPECT_EQ(moreEntries(browser), (QStringList {"e  1"}));

    // Chosen from the menu, the tag gets a chip of its own, on, and stays in the menu.
    QSignalSpy tagChanged(&browser, &HubBrowser::tagChanged);
    browser.moreButton()->menu()->actions().first()->trigger();
    QTest::qWait(0);
    EXPECT_EQ(browser.tag(), "e");
    EXPECT_EQ(tagChanged.size(), 1);
    EXPECT_EQ(chips(browser), (QStringList {"All", "a 2", "b 1", "c 1", "d 1", "e 1*"}));
    EXPECT_EQ(moreEntries(browser), (QStringList {"e  1"}));
    EXPECT_EQ(names(browser), (QStringList {"p3"}));
    // Its chip is no way out: only "All" clears the tag.
    browser.tagChips().last()->click();
    EXPECT_EQ(browser.tag(), "e");
    browser.tagChips().first()->click();
    EXPECT_EQ(browser.tag(), std::nullopt);
    // Five again: "All" and the four regular chips. The extra chip for e lasts only while e is
    // selected.
    EXPECT_EQ(chips(browser).size(), 5);

    // A shown chip selects its tag, and a click on it again keeps it.
    browser.tagChips()[1]->click();
    QTest::qWait(0);
    EXPECT_EQ(browser.tag(), "a");
    // The chip is looked up again rather than kept from the first click, because choosing a tag
    // can replace the chip widgets.
    browser.tagChips()[1]->click();
    EXPECT_EQ(browser.tag(), "a");
    EXPECT_EQ(names(browser), (QStringList {"p1", "p2"}));
}

TEST_F(HubBrowserTest, ASelectedTagThatIsGoneKeepsFilteringWithoutACount)
{
    showCatalog(catalogOf({catalogEntry("p1", "1", {"a"}), catalogEntry("p2", "1", {"old"})}));
    HubBrowser browser(*model, *workspace);
    browser.setTag(QStringLiteral("old"));
    // The new catalog drops "old" while it is the active filter. The selection must survive as a
    // chip without a count and match nothing, rather than quietly falling back to the whole list.
    showCatalog(catalogOf({catalogEntry("p1", "1", {"a"}), catalogEntry("p2", "2", {"new"})}));
    EXPECT_EQ(chips(browser), (QStringList {"All", "a 1", "new 1", "old*"}));
    EXPECT_TRUE(browser.packages().isEmpty());
    EXPECT_FALSE(browser.noMatchLabel()->isHidden());
}

TEST_F(HubBrowserTest, ASearchMatchingNothingSaysSoAndKeepsTheBars)
{
    showCorpusCatalog();
    HubBrowser browser(*model, *workspace);
    EXPECT_TRUE(browser.noMatchLabel()->isHidden());
    browser.setSearch(QStringLiteral("nothing-is-called-this"));
    EXPECT_TRUE(browser.rows().isEmpty());
    EXPECT_FALSE(browser.noMatchLabel()->isHidden());
    EXPECT_EQ(browser.noMatchLabel()->text(), "No package matches.");
    // An empty result is not a missing catalog: the tag bar stays usable and the notice, which is
    // for having no catalog, stays away.
    EXPECT_FALSE(browser.tagBar()->isHidden());
    EXPECT_TRUE(browser.notice()->isHidden());

    // Words match each on its own, in any order and any case; spaces alone filter nothing.
    browser.setSearch(QStringLiteral("LATEX greek"));
    // The name holds "greek" but not "latex", so the search has to look at more than the name, and
    // ignore case.
    EXPECT_TRUE(names(browser).contains("greek-letters-improved"));
    browser.setSearch(QStringLiteral("   "));
    EXPECT_EQ(browser.packages().size(), model->packageCenter().index().newestEntries().size());
}

TEST_F(HubBrowserTest, FeaturedOnlyWithATagKeepsTheFeaturedPackagesCarryingIt)
{
    showCorpusCatalog();
    HubBrowser browser(*model, *workspace);
    QSignalSpy switched(&browser, &HubBrowser::featuredOnlyChanged);
    browser.featuredSwitch()->click();
    EXPECT_TRUE(browser.featuredOnly());
    EXPECT_EQ(switched.size(), 1);
    // The tag is set while the switch is on, so the two filters have to narrow the list together
    // instead of one replacing the other.
    browser.setTag(QStringLiteral("languages"));
    EXPECT_EQ(names(browser), (QStringList {"greek-letters-improved", "spanish-accent"}));
}

TEST_F(HubBrowserTest, WithoutACatalogTheMiddleSaysWhyAndTryAgainFetches)
{
    // No catalog has been shown to the model at this point, which is what puts the notice in place
    // of the list.
    HubBrowser browser(*model, *workspace);
    EXPECT_TRUE(browser.tagBar()->isHidden());
    EXPECT_FALSE(browser.notice()->isHidden());
    EXPECT_EQ(browser.noticeTitle()->text(), "The Hub\u2019s catalog isn\u2019t available");
    EXPECT_EQ(browser.noticeText()->text(), "It has not been fetched yet.");
    EXPECT_EQ(browser.statusLabel()->text(), "Catalog: none yet");
    EXPECT_EQ(browser.siteButton()->text(), "Open hub.espanso.org");
    browser.siteButton()->click();
    EXPECT_EQ(workspace->openedAddresses(), (QList<QUrl> {HubIndex::siteURL()}));

    // The gate must be closed before the click. It holds the fetch open, so that the state in
    // between can be examined at leisure.
    hub.isGated = true;
    browser.tryAgainButton()->click();
    EXPECT_TRUE(model->packageCenter().isRefreshing());
    // The browser is never shown, so isVisible would be false for everything. isVisibleTo asks
    // whether the button would show if the browser did, and takes the hidden pages above it into
    // account.
    EXPECT_FALSE(browser.tryAgainButton()->isVisibleTo(&browser));
    EXPECT_EQ(browser.statusLabel()->text(), "Fetching the catalog…");
    const auto* states = browser.notice()->findChild<QStackedWidget*>();
    QStringList middle;
    // Only the current page is searched, since the labels of the other pages are children of the
    // notice as well.
    for (const QLabel* label : states->currentWidget()->findChildren<QLabel*>())
        middle.append(label->text());
    EXPECT_EQ(middle, (QStringList {"Fetching the catalog…"}));
    // Opening the gate waits until the request has really been made. The hub has no answer for the
    // catalog's address, so the fetch then ends with status 404.
    EXPECT_TRUE(test::waitUntil([&] { return hub.fetched.contains(PackageCenter::catalogURL().toString()); }));
    hub.gate.open();
    EXPECT_TRUE(test::waitUntil([&] { return !model->packageCenter().isRefreshing(); }));
    EXPECT_EQ(browser.noticeText()->text(), "The catalog could not be fetched: The server answered with status 404.");
    EXPECT_TRUE(browser.tryAgainButton()->isVisibleTo(&browser));
    // The error shows in the middle, not a second time in the status bar.
    EXPECT_TRUE(browser.errorLabel()->isHidden());
}

TEST_F(HubBrowserTest, AFailedFetchKeepsTheListAndAddsTheErrorToTheStatusBar)
{
    showCorpusCatalog();
    HubBrowser browser(*model, *workspace);
    const qsizetype shown = browser.packages().size();
    // Without its answers the hub replies 404 to the next fetch, while the model still holds the
    // catalog from before.
    hub.answers.clear();
    test::await(model->refreshCatalog(true));
    EXPECT_EQ(browser.packages().size(), shown);
    EXPECT_TRUE(browser.notice()->isHidden());
    EXPECT_TRUE(browser.statusLabel()->text().startsWith("Catalog: copy from "));
    // With the list still filling the middle, the status bar is the place left for the error, the
    // reverse of the case without a catalog.
    EXPECT_FALSE(browser.errorLabel()->isHidden());
    EXPECT_EQ(browser.errorLabel()->text(), "The catalog could not be fetched: The server answered with status 404.");
}

TEST_F(HubBrowserTest, CardsAreMadeAsTheyScrollIntoViewAndOpenTheirDetails)
{
    showCorpusCatalog();
    HubBrowser browser(*model, *workspace);
    // The size bounds how many cards fit, and the window has to be exposed before the count means
    // anything: some cards, but fewer than there are packages.
    browser.resize(900, 600);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    const qsizetype first = browser.rows().size();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, browser.packages().size());
    // In the list's order, featured packages first.
    EXPECT_EQ(browser.rows().first()->package().name, browser.packages().first().name);
    EXPECT_TRUE(model->packageCenter().featured().contains(browser.packages().first().name));

    QScrollBar& scroll = *browser.list()->verticalScrollBar();
    // New cards can lengthen the scroll range, so the maximum is read afresh on each pass. The
    // limit of 40 passes turns a list that stops growing into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 40 && browser.rows().size() < browser.packages().size(); ++i) {
        scroll.setValue(scroll.maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(browser.rows().size(), browser.packages().size());

    QSignalSpy opened(&browser, &HubBrowser::openRequested);
    HubPackageRow* row = browser.rows().last();
    // The last card may lie outside the viewport, so it is brought into view before the click.
    browser.list()->ensureWidgetVisible(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(100, 15));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().value<HubPackage>(), row->package());
}

} // namespace

namespace {

TEST_F(HubBrowserTest, AnAmpersandInATagIsShownAndNeverMadeAShortcut)
{
    // The counts are a 3, b 3, c 2, and 1 each for d, r&d and &x. The tie is settled with &x
    // first, so it takes the fourth chip and the other two go to the menu.
    showCatalog(catalogOf({catalogEntry("p1", "1", {"a", "b", "c", "d"}), catalogEntry("p2", "1", {"a", "b", "c", "r&d"}),
                           catalogEntry("p3", "1", {"a", "b", "&x"})}));
    HubBrowser browser(*model, *workspace);
    // Qt reads a single ampersand in an action's text as a shortcut marker, so the menu has to
    // double it. The chip's title stays as the tag is written.
    EXPECT_EQ(moreEntries(browser), (QStringList {"d  1", "r&&d  1"}));
    EXPECT_EQ(browser.tagChips().last()->title(), "&x");
    EXPECT_TRUE(browser.tagChips().last()->shortcut().isEmpty());
    browser.moreButton()->menu()->actions().last()->trigger();
    QTest::qWait(0);
    // The selected tag has one ampersand: the doubled form belongs to the label alone and must not
    // leak into the filter.
    EXPECT_EQ(browser.tag(), "r&d");
}

} // namespace

namespace {

TEST_F(HubBrowserTest, TheKeyboardAloneReachesTheTagsAndOpensACard)
{
    showCatalog(catalogOf({catalogEntry("p1", "1", {"a"}), catalogEntry("p2", "1", {"b"})}));
    HubBrowser browser(*model, *workspace);
    browser.resize(900, 500);
    browser.show();
    browser.activateWindow();
    // Keyboard focus can only be relied on in an active window, so nothing is typed before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
    browser.tagChips()[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(browser.tag(), "a");
    QTest::qWait(0);
    // The chips are made again; the keyboard stays on the chosen one.
    EXPECT_EQ(QApplication::focusWidget(), browser.tagChips()[1]);

    QSignalSpy opened(&browser, &HubBrowser::openRequested);
    // Tab is pressed until a card has the focus, at most 12 times, so the test does not depend on
    // how many controls lie between the tags and the list.
    for (int i = 0; i < 12 && !qobject_cast<HubPackageRow*>(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* row = qobject_cast<HubPackageRow*>(QApplication::focusWidget());
    ASSERT_NE(row, nullptr);
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    // Tag a is still selected, so p1 is the only card there is to reach.
    EXPECT_EQ(opened.first().first().value<HubPackage>().name, "p1");
}

} // namespace
