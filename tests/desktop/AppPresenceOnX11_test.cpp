/*
 * Runs the application's presence and quit handling against a live X server and window manager.
 * One test switches the policy and reads the taskbar hints back from the server; the other presses
 * a real key with xdotool and answers the question that the quit request raises. The window
 * manager acts in its own time, so its effects are awaited with the event loop running, not
 * checked at once.
 */
#include "Platform/X11AppPresence.h"
#include "Platform/XcbReply.h"
#include "Tavrin/AppCommands.h"
#include "Tavrin/AppDelegate.h"
#include "Tavrin/WindowRegistry.h"
#include "Platform/FakeWorkspace.h"
#include "tests/TavrinUI/ModelTesting.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>

using namespace tavrin;

namespace {

// The window's _NET_WM_STATE as another client of the server reads it.
QByteArrayList statesOf(xcb_window_t window)
{
    // A connection of its own sees what the server holds, not what Qt remembers having asked for.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [&](const char* name) {
        // The 0 means the atom is created if the server doesn't know it yet, so XCB_ATOM_NONE
        // comes back only when the request fails.
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    };
    // Reads without deleting, and at most 64 units of four bytes, which is 64 atoms.
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
    QByteArrayList names;
    // A window without the property answers with format 0 and gives an empty list.
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes and an atom takes four, so 12 bytes are 3 atoms.
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
            const XcbReply<xcb_get_atom_name_reply_t> name(
                xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atoms[i]), nullptr));
            // The name in the reply has no terminating zero, so its length must be passed along.
            if (name)
                names.append(QByteArray(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())));
        }
    }
    xcb_disconnect(connection);
    return names;
}

bool skipsTaskbar(const QWidget& window)
{
    const QByteArrayList states = statesOf(xcb_window_t(window.winId()));
    return states.contains("_NET_WM_STATE_SKIP_TASKBAR") && states.contains("_NET_WM_STATE_SKIP_PAGER");
}

TEST(AppPresenceOnX11, TheSkipTaskbarHintIsSetAndClearedOnShownAndLaterWindows)
{
    X11AppPresence presence;
    QWidget shown;
    shown.resize(300, 200);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    // Shows that the hint is absent before the policy changes; otherwise the next check would
    // prove nothing.
    EXPECT_FALSE(skipsTaskbar(shown));

    ASSERT_TRUE(presence.setPolicy(AppPresence::Policy::accessory));
    EXPECT_TRUE(QTest::qWaitFor([&] { return skipsTaskbar(shown); }, 5000));

    // A window shown afterwards never appears in the taskbar.
    QWidget later;
    later.resize(300, 200);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    EXPECT_TRUE(QTest::qWaitFor([&] { return skipsTaskbar(later); }, 5000));

    ASSERT_TRUE(presence.setPolicy(AppPresence::Policy::regular));
    // Going back to regular must reach both windows, the one shown before the change and the one
    // shown after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !skipsTaskbar(shown) && !skipsTaskbar(later); }, 5000));
    EXPECT_EQ(presence.orderedWindows().size(), 2);
}

// Ctrl+Q pressed in another of Tavrin's windows while the editing window is
// minimised by the window manager.
TEST(AppPresenceOnX11, QuittingWithTheEditingWindowMinimisedAsks)
{
    test::ModelParts parts;
    const std::unique_ptr<AppModel> model = parts.makeModel();
    FakeWorkspace workspace;
    X11AppPresence presence;
    WindowRegistry windows;
    int terminations = 0;
    // The last callback counts terminations, so that a quit going through shows up as a number and
    // doesn't end the test program.
    AppDelegate delegate(*model, presence, windows, {[] { return true; }, [&] { ++terminations; }});
    // The quit command goes through the delegate, the same way in from whichever window the key
    // was pressed.
    AppCommands commands(*model, workspace, {{}, {}, [&] { delegate.requestQuit(); }}, ProjectAddresses {});
    windows.declare("main", {"Tavrin", [&] {
                                 auto main = std::make_unique<QMainWindow>();
                                 main->setCentralWidget(new QLabel("Main"));
                                 commands.install(*main);
                                 return main;
                             },
                             QSize(500, 400)});
    windows.declare("apps", {"Apps", [&] {
                                 auto apps = std::make_unique<QWidget>();
                                 // The commands are installed here too, so Ctrl+Q works while this
                                 // window has the focus.
                                 commands.install(*apps);
                                 return apps;
                             },
                             QSize(300, 200)});

    QWidget* main = windows.open("main");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->isMinimized(); }, 5000));
    QWidget* apps = windows.open("apps");
    // xdotool sends the key to whichever window has the focus, so this one must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(apps, 5000));

    // Blocks until xdotool ends; a missing program gives a negative code and fails here. The key
    // itself is handled when the next wait runs the event loop.
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+q"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.quitQuestion() != nullptr; }, 5000));
    EXPECT_EQ(terminations, 0);
    // The button is found by its text. Should none match, nothing is clicked and the wait below
    // runs out.
    for (QAbstractButton* button : delegate.quitQuestion()->buttons()) {
        if (button->text() == "Close Editing Window")
            button->click();
    }
    // Qt counts a minimised window as visible, so this turns true only once the window is really
    // hidden or closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }, 5000));
    EXPECT_EQ(terminations, 0);
}

} // namespace
