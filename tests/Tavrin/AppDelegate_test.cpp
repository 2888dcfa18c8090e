/*
 * Tests two decisions of AppDelegate: whether a request to quit goes through or is asked about
 * first, and which windows are put back in front after the activation policy changes. A fake
 * presence plays the desktop; it lists the windows, knows the key window and records the calls
 * made on it, while terminations are counted instead of ending the process. Answers to the
 * question and the restoring of windows go through the event loop, so the tests let it settle
 * between acting and checking.
 */
#include "Tavrin/AppDelegate.h"

#include "Platform/FakeAppPresence.h"
#include "Tavrin/WindowRegistry.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tavrin;
using Policy = AppPresence::Policy;

namespace {

struct AppDelegateTest : ::testing::Test {
    test::ModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    FakeAppPresence presence;
    WindowRegistry windows;
    bool hasTray = true;
    int terminations = 0;
    // Declared last, as it is built from the members above and has to go before them. hasTray is
    // read when the callback runs, so a test can take the tray away after construction.
    AppDelegate delegate {*model, presence, windows, {[this] { return hasTray; }, [this] { ++terminations; }}};

    AppDelegateTest()
    {
        // "main" is the identifier that counts as the editing window; "apps" stands for a window
        // that doesn't hold up quitting.
        for (const char* identifier : {"main", "apps"}) {
            windows.declare(identifier, {identifier, [] { return std::make_unique<QLabel>("Content"); }, QSize(400, 300)});
        }
    }

    // Needs a question to be up, as it looks through that question's buttons. The text must match
    // exactly; otherwise the result is null.
    QAbstractButton* button(const QString& text) const
    {
        for (QAbstractButton* button : delegate.quitQuestion()->buttons()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    // A window of the test's own, shown, and listed by the presence behind
    // the ones made before it.
    std::unique_ptr<QWindow> window(const QString& title, Qt::WindowFlags flags = Qt::Window)
    {
        auto made = std::make_unique<QWindow>();
        made->setTitle(title);
        made->setFlags(flags);
        made->show();
        // The presence gets a bare pointer while the caller owns the window, so the caller has to
        // keep the result for as long as the presence may look at it.
        presence.windows.append(made.get());
        return made;
    }
};

TEST_F(AppDelegateTest, QuittingWithTheEditingWindowOpenAsksFirst)
{
    QWidget* main = windows.open("main");
    delegate.requestQuit();
    ASSERT_NE(delegate.quitQuestion(), nullptr);
    EXPECT_EQ(terminations, 0);
    QMessageBox& question = *delegate.quitQuestion();
    EXPECT_EQ(question.text(), "Close the editing window or quit Tavrin?");
    EXPECT_EQ(question.informativeText(),
              "Closing the editing window keeps Tavrin running. Quitting Tavrin does not stop Espanso.");
    QStringList titles;
    for (QAbstractButton* choice : question.buttons())
        titles.append(choice->text());
    EXPECT_EQ(titles.size(), 3);
    ASSERT_NE(button("Close Editing Window"), nullptr);
    // Return takes the milder way, which keeps Tavrin running, and Escape changes nothing. The
    // cast brings the default button to the type button() returns.
    EXPECT_EQ(static_cast<QAbstractButton*>(question.defaultButton()), button("Close Editing Window"));
    EXPECT_EQ(question.escapeButton(), button("Cancel"));

    // Cancel: nothing happens.
    button("Cancel")->click();
    test::settle();
    EXPECT_EQ(delegate.quitQuestion(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(terminations, 0);

    // Close Editing Window: the window goes, Tavrin stays.
    delegate.requestQuit();
    button("Close Editing Window")->click();
    test::settle();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(terminations, 0);

    // Now nothing needs asking.
    delegate.requestQuit();
    EXPECT_EQ(delegate.quitQuestion(), nullptr);
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppDelegateTest, QuitTavrinQuitsAndAMinimisedEditingWindowCountsAsOpen)
{
    // Qt keeps isVisible() true for a minimised widget, although nothing of it is on screen; the
    // question has to come up for it too.
    windows.open("main")->showMinimized();
    delegate.requestQuit();
    ASSERT_NE(delegate.quitQuestion(), nullptr);
    button("Quit Tavrin")->click();
    test::settle();
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppDelegateTest, OtherWindowsOrTheSessionsEndQuitAtOnce)
{
    windows.open("apps");
    delegate.requestQuit();
    EXPECT_EQ(delegate.quitQuestion(), nullptr);
    EXPECT_EQ(terminations, 1);

    windows.open("main");
    // With "main" open a request would be asked about. Once the session is ending it goes through,
    // which takes the count from 1 to 2.
    delegate.sessionIsEnding();
    delegate.requestQuit();
    EXPECT_EQ(delegate.quitQuestion(), nullptr);
    EXPECT_EQ(terminations, 2);
}

// The tray's Quit and the last window closing quit the application itself:
// the request is held back and asked about.
TEST_F(AppDelegateTest, TheApplicationsOwnQuitIsHeldBackForTheQuestion)
{
    QWidget* main = windows.open("main");
    // Sent by hand, so the test can see on the event itself that it was refused. The question is
    // looked for after settle(), as it need not be up when sendEvent() returns.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_FALSE(quit.isAccepted());
    EXPECT_TRUE(main->isVisible());
    test::settle();
    ASSERT_NE(delegate.quitQuestion(), nullptr);
    button("Cancel")->click();
    test::settle();
}

// As the tray menu's Quit does it: the application's quit, in its event loop.
TEST_F(AppDelegateTest, QuittingTheApplicationInItsEventLoopWaitsForTheAnswer)
{
    QWidget* main = windows.open("main");
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    // Once the question is up it is answered; had the quit gone through,
    // the loop would have ended with 0 before.
    QTimer poll;
    // Keeps a failure from hanging the test: at 10 ms a tick, more than 1000 ticks without a
    // question, about ten seconds, end the loop with 8.
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (delegate.quitQuestion()) {
            button("Cancel")->click();
            // exit() ends the loop directly, without the Quit event that quit() sends, so it isn't
            // held back. The 7 tells this way out from 0 and 8.
            QCoreApplication::exit(7);
        } else if (++polls > 1000) {
            QCoreApplication::exit(8);
        }
    });
    poll.start(10);
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(AppDelegateTest, ASwitchPutsTheWindowsInFrontBackInOrderAndKeepsTheKeyWindow)
{
    const auto front = window("front");
    const auto back = window("back");
    const auto panel = window("panel", Qt::Tool | Qt::WindowStaysOnTopHint);
    const auto hidden = window("hidden");
    hidden->hide();
    // The key window is not the frontmost one, so the test can tell the order of the windows from
    // the key role.
    presence.key = back.get();

    delegate.applyActivationPolicy(false);
    EXPECT_EQ(presence.policy(), Policy::accessory);
    EXPECT_EQ(delegate.activationPolicyRevision(), 1);
    EXPECT_TRUE(presence.calls.isEmpty()); // queued
    // Windows are raised from the back forwards: "back", then "front" on top of it, which gives
    // the old order. The key role is handed back last, after the raising is done. The hidden
    // window takes no part.
    test::settle();
    // The floating panel is never captured, so never reordered.
    EXPECT_EQ(presence.calls, (QStringList {"activate", "front back", "front front", "key back"}));

    // The value in force already: nothing, and the revision stays.
    presence.calls.clear();
    delegate.applyActivationPolicy(false);
    test::settle();
    EXPECT_EQ(delegate.activationPolicyRevision(), 1);
    EXPECT_EQ(presence.switches, 1);
    EXPECT_TRUE(presence.calls.isEmpty());
}

TEST_F(AppDelegateTest, OnlyTheLatestSwitchRestoresAndOnlyWindowsStillOnScreen)
{
    const auto first = window("first");
    const auto second = window("second");
    const auto elsewhere = window("elsewhere");
    // Shown, but listed by the presence as elsewhere, so it must not be brought to this screen.
    presence.elsewhere.insert(elsewhere.get());

    delegate.applyActivationPolicy(false);
    // Both switches come before the event loop runs. The first one's restoring is dropped, so
    // there is one "activate" and not two.
    delegate.applyActivationPolicy(true);
    EXPECT_EQ(delegate.activationPolicyRevision(), 2);
    // Hidden between the switch and the restoring: the windows are checked again when they are
    // raised, so this one is passed over.
    second->hide();
    test::settle();
    EXPECT_EQ(presence.policy(), Policy::regular);
    EXPECT_EQ(presence.calls, (QStringList {"activate", "front first"}));
}

TEST_F(AppDelegateTest, ASwitchWhileInactiveOrRefusedTouchesNoWindow)
{
    const auto shown = window("shown");
    presence.active = false;
    delegate.applyActivationPolicy(false);
    // Each condition is met on its own: the first switch comes while Tavrin is inactive, the
    // second while it is active but the switch is refused. A refused switch still raises the
    // revision to 2.
    presence.active = true;
    presence.refuses = true;
    delegate.applyActivationPolicy(true);
    test::settle();
    EXPECT_EQ(presence.switches, 2);
    EXPECT_EQ(delegate.activationPolicyRevision(), 2);
    EXPECT_TRUE(presence.calls.isEmpty());
}

// Hidden from the taskbar without a tray, Tavrin could not be reached.
TEST_F(AppDelegateTest, WithoutATrayTheTaskbarEntryStaysAndThePreferenceKeepsItsValue)
{
    hasTray = false;
    delegate.didFinishLaunching();
    // The test doesn't call applyActivationPolicy() here; after didFinishLaunching() a change of
    // the preference is enough to reach the policy.
    model->preferences().setShowsDockIcon(false);
    EXPECT_EQ(presence.policy(), Policy::regular);
    EXPECT_FALSE(model->preferences().showsDockIcon());

    hasTray = true;
    // The preference is false already. Setting it again must still reach the delegate, so a
    // repeated value can't be skipped as unchanged.
    model->preferences().setShowsDockIcon(false);
    EXPECT_EQ(presence.policy(), Policy::accessory);
}

} // namespace
