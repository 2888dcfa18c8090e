/*
 * Checks the small window that turns captured text into a new item. Setting a request on the model
 * makes the view build a form at once, and clearing it removes the form, so tests steer through
 * the model and read the form back from the view. The first fixture works on sets held in memory
 * and covers what the form shows, when Save is on and how a request ends. The second loads a
 * folder on disk and checks the bytes that a save appends.
 */
#include "TavrinUI/Views/QuickSearch/QuickDefineForm.h"
#include "TavrinUI/Views/QuickSearch/QuickDefineView.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "tests/TavrinUI/PendingTasks.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using test::item;

namespace {

// A set "Base" with the prefix ":" that expands at word breaks, and a
// plain set "Work".
QList<SnippetSet> sets()
{
    SnippetSet base = test::set("base.yml", {item("match/base.yml", 0, {":a"})});
    base.info.prefix = QStringLiteral(":");
    base.info.defaultExpand = ExpandMode::wordBreak;
    SnippetSet work = test::set("work.yml", {});
    work.info.defaultCase = CaseMode::insensitive;
    // The order matters: a new form starts with the first set, and tests take Work by its index 1.
    return {base, work};
}

struct QuickDefineViewTest : test::ViewTest {
    std::unique_ptr<QuickDefineView> view;

    void SetUp() override
    {
        load(sets());
        view = std::make_unique<QuickDefineView>(*model);
        view->show();
    }

    void TearDown() override
    {
        // The view refers to the model, so it goes first; tasks still pending are finished once
        // both are gone.
        view.reset();
        model.reset();
        test::finishPendingTasks();
    }

    // The form has to exist as soon as the request is set. A failed ASSERT ends this function, not
    // the test, and form() would then go through a null pointer.
    void capture(QuickDefineRequest::Source source, const QString& text)
    {
        model->setQuickDefine(QuickDefineRequest::make(source, text));
        ASSERT_NE(view->form(), nullptr);
    }

    QuickDefineForm& form() const { return *view->form(); }
};

TEST_F(QuickDefineViewTest, WithoutARequestTheWindowSaysWhereNewItemsComeFrom)
{
    EXPECT_EQ(view->form(), nullptr);
    EXPECT_EQ(view->windowTitle(), "New Item");
    EXPECT_FALSE(view->hint().isHidden());
    EXPECT_EQ(view->hint().text(),
              "Choose New Item from Clipboard or New Item from Selection in the system tray menu.");
}

TEST_F(QuickDefineViewTest, TheFormShowsTheSetsDefaultsTheTypedTriggerAndTheFile)
{
    capture(QuickDefineRequest::Source::clipboard, QStringLiteral("Best,\nMe"));
    EXPECT_EQ(view->windowTitle(), "New Item from Clipboard");
    EXPECT_EQ(form().expansionHeader().text(), "Expansion · from the clipboard");
    EXPECT_EQ(form().expansionField().toPlainText(), "Best,\nMe");
    EXPECT_EQ(form().abbreviationField().text(), "");
    EXPECT_EQ(view->width(), QuickDefineView::contentWidth);
    EXPECT_TRUE(view->hint().isHidden());

    ASSERT_EQ(form().setPicker().count(), 2);
    EXPECT_EQ(form().setPicker().currentText(), "Base");
    EXPECT_EQ(form().setID(), "base.yml");
    EXPECT_FALSE(form().defaultsBlock().isHidden());
    EXPECT_EQ(form().caseChip().text(), "Case must match");
    EXPECT_EQ(form().expandChip().text(), "At word break");
    EXPECT_EQ(form().defaultsSource().text(), "from Base’s default options");
    EXPECT_FALSE(form().savesToLine().isHidden());
    EXPECT_EQ(form().savesToPath().text(), "match/base.yml");

    // "Typed as" waits for an abbreviation that is not blank.
    EXPECT_TRUE(form().typedAsLine().isHidden());
    QTest::keyClicks(&form().abbreviationField(), QStringLiteral("  "));
    EXPECT_TRUE(form().typedAsLine().isHidden());
    EXPECT_FALSE(form().saveButton().isEnabled());
    form().abbreviationField().setText(QStringLiteral(" sig"));
    EXPECT_FALSE(form().typedAsLine().isHidden());
    // The blank in front is dropped and the set's prefix is put there: " sig" becomes "sig" and
    // then ":sig".
    EXPECT_EQ(form().typedTrigger().text(), ":sig");
    EXPECT_TRUE(form().saveButton().isEnabled());

    // A set without affixes never shows it.
    form().setPicker().setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    Q_EMIT form().setPicker().activated(1);
    EXPECT_EQ(form().setID(), "work.yml");
    EXPECT_TRUE(form().typedAsLine().isHidden());
    EXPECT_EQ(form().caseChip().text(), "Case does not matter");
    EXPECT_EQ(form().expandChip().text(), "On match");
    EXPECT_EQ(form().defaultsSource().text(), "from Work’s default options");
    EXPECT_EQ(form().savesToPath().text(), "match/work.yml");
}

TEST_F(QuickDefineViewTest, SaveWantsANonBlankAbbreviationAndAnyExpansion)
{
    capture(QuickDefineRequest::Source::selection, QStringLiteral("x"));
    // The two fields follow different rules. The abbreviation is judged after trimming, so " \t "
    // counts as empty, while the expansion is taken as it is and three spaces are enough.
    const struct {
        const char* abbreviation;
        const char* expansion;
        bool canSave;
    } cases[] = {
        {"", "x", false},
        {" \t ", "x", false},
        {"sig", "", false},
        {"sig", "   ", true}, // white space is an expansion too
        {" sig ", "x", true},
    };
    for (const auto& c : cases) {
        form().abbreviationField().setText(c.abbreviation);
        form().expansionField().setPlainText(c.expansion);
        EXPECT_EQ(form().saveButton().isEnabled(), c.canSave) << c.abbreviation << "|" << c.expansion;
    }
}

TEST_F(QuickDefineViewTest, WithNoSetToChooseNothingCanBeSavedAndNoSetIsDescribed)
{
    model->setSets({});
    capture(QuickDefineRequest::Source::clipboard, QStringLiteral("x"));
    form().abbreviationField().setText(QStringLiteral("sig"));
    EXPECT_EQ(form().setPicker().count(), 0);
    EXPECT_EQ(form().setID(), std::nullopt);
    EXPECT_FALSE(form().saveButton().isEnabled());
    EXPECT_TRUE(form().defaultsBlock().isHidden());
    EXPECT_TRUE(form().savesToLine().isHidden());

    // Return does nothing then.
    QTest::keyClick(&form().abbreviationField(), Qt::Key_Return);
    // The request would be gone after a save, so its presence shows that Return was refused.
    EXPECT_NE(model->quickDefine(), std::nullopt);
}

TEST_F(QuickDefineViewTest, ASetThatGoesAwayWhileTheFormIsOpenIsRefusedAtSave)
{
    capture(QuickDefineRequest::Source::clipboard, QStringLiteral("x"));
    form().abbreviationField().setText(QStringLiteral("sig"));
    // Work is still there, but the form was built with Base chosen and does not move to another
    // set by itself, which could put the item into a file the user did not pick.
    model->setSets({sets()[1]});
    EXPECT_TRUE(form().defaultsBlock().isHidden());
    EXPECT_TRUE(form().savesToLine().isHidden());
    // The button stays on, unlike in a form built without sets. The lost set is noticed when Save
    // is clicked, and the typed text is kept.
    EXPECT_TRUE(form().saveButton().isEnabled());

    QTest::mouseClick(&form().saveButton(), Qt::LeftButton);
    EXPECT_FALSE(form().problem().isHidden());
    EXPECT_EQ(form().problem().text(), "Choose a set.");
    EXPECT_EQ(form().abbreviationField().text(), "sig");
    EXPECT_TRUE(view->isVisible());
}

TEST_F(QuickDefineViewTest, ASecondCaptureStartsAFreshForm)
{
    capture(QuickDefineRequest::Source::clipboard, QStringLiteral("first"));
    form().abbreviationField().setText(QStringLiteral("sig"));
    form().descriptionField().setText(QStringLiteral("A signature"));
    form().setPicker().setCurrentIndex(1);
    Q_EMIT form().setPicker().activated(1);

    capture(QuickDefineRequest::Source::selection, QStringLiteral("second"));
    // A widget given to deleteLater() stays a child until that event is handled, so without this
    // the count at the end could be 2.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old form goes
    EXPECT_EQ(view->windowTitle(), "New Item from Selection");
    EXPECT_EQ(form().expansionHeader().text(), "Expansion · from the selection");
    EXPECT_EQ(form().expansionField().toPlainText(), "second");
    EXPECT_EQ(form().abbreviationField().text(), "");
    EXPECT_EQ(form().descriptionField().text(), "");
    EXPECT_EQ(form().setID(), "base.yml");
    EXPECT_EQ(view->findChildren<QuickDefineForm*>().size(), 1);
}

TEST_F(QuickDefineViewTest, EscapeCancelsTheRequestAndHidesTheWindow)
{
    capture(QuickDefineRequest::Source::clipboard, QStringLiteral("x"));
    form().abbreviationField().setText(QStringLiteral("sig"));
    QTest::keyClick(&form().abbreviationField(), Qt::Key_Escape);
    EXPECT_EQ(model->quickDefine(), std::nullopt);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->form(), nullptr);
    EXPECT_EQ(view->windowTitle(), "New Item");
}

TEST_F(QuickDefineViewTest, ClosingTheWindowOtherwiseKeepsTheRequest)
{
    capture(QuickDefineRequest::Source::clipboard, QStringLiteral("x"));
    view->close();
    EXPECT_NE(model->quickDefine(), std::nullopt);
}

// Saving into a config folder on disk.
struct QuickDefineSaving : test::ViewTestWith<test::FolderModelParts> {
    const QByteArray original = "matches:\n  - trigger: \":a\"\n    replace: \"A\"\n";
    std::unique_ptr<QuickDefineView> view;

    void SetUp() override
    {
        parts.write("match/base.yml", original);
        // The file has to be written before the load, and the load finished before the view is
        // made, so that the form finds the set.
        test::await(model->load());
        test::settle();
        view = std::make_unique<QuickDefineView>(*model);
        view->show();
    }

    void TearDown() override
    {
        view.reset();
        model.reset();
        test::settle();
    }
};

TEST_F(QuickDefineSaving, ReturnAppendsOneItemAndClosesTheWindow)
{
    model->setQuickDefine(QuickDefineRequest::make(QuickDefineRequest::Source::clipboard, QStringLiteral("Best,\nMe")));
    ASSERT_NE(view->form(), nullptr);
    QuickDefineForm& form = *view->form();
    QTest::keyClicks(&form.abbreviationField(), QStringLiteral("sig"));
    QTest::keyClicks(&form.descriptionField(), QStringLiteral("Signature"));
    // Saving is done within the key press: the checks below, down to the bytes on disk, follow
    // without waiting. The form reference is not used after this, as a cleared request takes the
    // form away.
    QTest::keyClick(&form.descriptionField(), Qt::Key_Return);

    EXPECT_EQ(model->quickDefine(), std::nullopt);
    EXPECT_FALSE(view->isVisible());
    const QByteArray now = parts.read("match/base.yml");
    ASSERT_TRUE(now.startsWith(original)) << now.toStdString();
    // The old bytes stay as they were in front. Two lines of text become a YAML block whose |-
    // drops the final line break, so the value reads back as "Best,\nMe". The trigger has no
    // colon, since this set has no prefix.
    EXPECT_EQ(now.mid(original.size()), "  - trigger: sig\n    replace: |-\n      Best,\n      Me\n    label: Signature\n");
}

} // namespace
