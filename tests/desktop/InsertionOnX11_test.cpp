/*
 * Inserts text into a separate X client and checks what arrives there and what becomes of the
 * clipboard. TextField runs that client and talks to it in lines: commands go to its input, and
 * its reports are collected and taken by prefix. The tests drive X11InsertionDevice directly,
 * through TextInserter, or through the quick search model. Focus, keys and clipboard belong to the
 * X server and are shared by everything on it, so tests wait for the focus before inserting by
 * window, and undo the lock and modifier keys they press.
 */
#include "Platform/X11InsertionDevice.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/QuickSearchModel.h"
#include "TavrinUI/SystemClock.h"
#include "TavrinUI/TextInserter.h"
#include "tests/support/QtPrinters.h"

#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

// The text field program, another X client: its window, and what it says.
class TextField {
public:
    TextField()
    {
        m_process.start(TEXT_FIELD_PROGRAM, QStringList {});
        // The program first says "window " and a number. Those seven characters are skipped, so
        // "window 123" gives 123; if no line came, the number is 0.
        const QString line = waitFor("window ");
        window = line.mid(7).toULongLong();
    }

    ~TextField()
    {
        // End of input is the sign for the program to finish by itself; it is killed only when
        // five seconds were not enough.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

    void send(const QByteArray& command) { m_process.write(command + '\n'); }

    // Until the program has seen both clipboard changes of an insertion (the
    // text, then the formats given back), so that it doesn't answer from
    // what it knew of the clipboard before.
    void waitForInsertionsClipboard()
    {
        // Each call takes one line away, so the second can't be satisfied by the first change.
        waitFor("changed");
        waitFor("changed");
    }

    // The first line said that begins with the prefix and was not taken
    // yet; "" when none comes within five seconds.
    QString waitFor(const QString& prefix)
    {
        QString found;
        // Waiting runs the event loop, which both brings in the program's output and lets this
        // process answer as owner of the clipboard. A blocking read would stall a paste that needs
        // that answer.
        QTest::qWaitFor([&] { return (found = nextLine(prefix)), !found.isEmpty(); }, 5000);
        EXPECT_FALSE(found.isEmpty()) << "the text field said no " << prefix.toStdString();
        return found;
    }

    // Whether a line said by now and not taken yet begins with the prefix.
    bool hasSaid(const QString& prefix)
    {
        // Looks once without waiting, so the caller must first leave time for a line to arrive. A
        // line found is used up.
        QCoreApplication::processEvents();
        return !nextLine(prefix).isEmpty();
    }

    InsertionDevice::WindowID window = 0;

private:
    // Takes the first line not yet taken that begins with the prefix.
    QString nextLine(const QString& prefix)
    {
        // Only whole lines are read, without their line break; the start of an unfinished one
        // stays in the process's buffer for the next call.
        while (m_process.canReadLine())
            m_unread.append(QString::fromUtf8(m_process.readLine()).chopped(1));
        // Lines with another prefix keep their place. With "changed" and "copied" unread, asking
        // for "copied" leaves "changed" for a later call.
        for (qsizetype i = 0; i < m_unread.size(); ++i) {
            if (m_unread[i].startsWith(prefix))
                return m_unread.takeAt(i);
        }
        return {};
    }

    QProcess m_process;
    QStringList m_unread;
};

template<typename T>
T finish(QCoro::Task<T>&& task)
{
    // Runs the event loop until the coroutine ends, so its delays and clipboard requests are
    // served meanwhile.
    return QCoro::waitFor(std::move(task));
}

struct InsertionOnX11 : ::testing::Test {
    std::shared_ptr<X11InsertionDevice> device = std::make_shared<X11InsertionDevice>();
    std::shared_ptr<SystemClock> clock = std::make_shared<SystemClock>();

    // A fatal failure in SetUp keeps the test body from running, so without XTEST no test goes on
    // to type or paste.
    void SetUp() override { ASSERT_TRUE(device->isTrusted()) << "the tests need an X display with XTEST"; }
};

TEST_F(InsertionOnX11, PastesIntoAnotherProgramAndGivesItsClipboardBack)
{
    TextField field;
    // The paste goes to the window in front, so the new field must have the focus before anything
    // is inserted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->activeWindow() == field.window; }, 5000));
    field.send("copy");
    field.waitFor("copied");
    EXPECT_FALSE(device->modifierKeysDown());

    const TextInserter inserter {device, clock, InsertionTiming {}};
    // The 1 moves the cursor back one place after the text, from behind ")" to before it.
    EXPECT_TRUE(finish(inserter.insert(QStringLiteral("Grüße (x)"), 1, false, {}, field.window)));
    EXPECT_EQ(field.waitFor("text "), "text Grüße (x)");

    // The cursor went back one place: what is typed now lands before ")".
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "y"}), 0);
    EXPECT_EQ(field.waitFor("text "), "text Grüße (xy)");

    // Both formats are back, now offered by Tavrin.
    field.waitForInsertionsClipboard();
    field.send("formats");
    const QString formats = field.waitFor("formats ");
    // The program reports contents as hex, which keeps spaces and commas out of the line: "theirs"
    // is 746865697273.
    EXPECT_TRUE(formats.contains("text/plain=" + QByteArray("theirs").toHex())) << formats.toStdString();
    EXPECT_TRUE(formats.contains("text/html=" + QByteArray("<b>theirs</b>").toHex())) << formats.toStdString();
    // The marks that went with the inserted text must not cling to the clipboard given back.
    EXPECT_FALSE(formats.contains(X11InsertionDevice::transientType)) << formats.toStdString();
    EXPECT_FALSE(formats.contains(X11InsertionDevice::passwordManagerHint)) << formats.toStdString();
}

TEST_F(InsertionOnX11, TheInsertedTextAsksClipboardManagersToKeepNoCopy)
{
    TextField field;
    // Writes to the clipboard without an insertion, so only one change follows and nothing is put
    // back.
    device->writeText(QStringLiteral("secret"));
    field.waitFor("changed");
    field.send("formats");
    // Cuts off the eight characters of "formats " and splits the list, so that the checks below
    // compare whole entries. An entry ending in "=" therefore matches only when its content is
    // empty.
    const QStringList formats = field.waitFor("formats ").mid(8).split(u',');
    EXPECT_TRUE(formats.contains("text/plain=" + QByteArray("secret").toHex())) << formats.join(u',').toStdString();
    EXPECT_TRUE(formats.contains(X11InsertionDevice::passwordManagerHint + "=" + QByteArray("secret").toHex()))
        << formats.join(u',').toStdString();
    // Empty, as the nspasteboard.org convention has it.
    EXPECT_TRUE(formats.contains(X11InsertionDevice::transientType + "=")) << formats.join(u',').toStdString();
}

TEST_F(InsertionOnX11, TypesIntoAnotherProgramWhatTheLayoutLacksAndPastCapsLock)
{
    const auto locked = [] {
        // Borrows Qt's own connection, which must not be closed here.
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_query_pointer_reply_t* pointer =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        // The pointer reply carries the modifier state as well; its lock bit stays set as long as
        // Caps Lock is on, with no key held.
        const bool on = pointer && (pointer->mask & XCB_MOD_MASK_LOCK);
        std::free(pointer);
        return on;
    };
    TextField field;
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->activeWindow() == field.window; }, 5000));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Caps_Lock"}), 0);
    // The lock must have taken effect before typing starts, or the test would not cover it.
    ASSERT_TRUE(QTest::qWaitFor(locked, 5000));

    const TextInserter inserter {device, clock, InsertionTiming {}};
    EXPECT_TRUE(finish(inserter.insert(QStringLiteral("Grüße é€ (x)"), 1, false, {}, field.window,
                                       InsertionMethod::typing())));
    // Typed text can be reported piece by piece. Waiting for the whole text as prefix passes over
    // the partial lines.
    EXPECT_EQ(field.waitFor("text Grüße é€ (x)"), "text Grüße é€ (x)");
    // Whatever typing does about Caps Lock, the user's setting must be on again afterwards.
    EXPECT_TRUE(locked());
    // The lock belongs to the server and would outlast this test, so it is switched off again.
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Caps_Lock"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !locked(); }, 5000));

    // The cursor went back one place.
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "y"}), 0);
    // The prefix stops before ")" and already holds the "y", so earlier lines ending in "(x)"
    // can't match.
    EXPECT_EQ(field.waitFor("text Grüße é€ (xy"), "text Grüße é€ (xy)");
}

TEST_F(InsertionOnX11, AClipboardOfManyFormatsIsSavedUpToTheLimit)
{
    TextField field;
    field.send("copy-many");
    field.waitFor("copied");
    // News of the other program's clipboard takes a moment to arrive; until then the snapshot has
    // no formats.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !device->snapshot().formats.isEmpty(); }, 5000));
    const ClipboardSnapshot saved = device->snapshot();
    EXPECT_EQ(saved.formats.size(), X11InsertionDevice::snapshotFormatLimit);

    const TextInserter inserter {device, clock, InsertionTiming {}};
    // The insertion replaces the clipboard and then puts back what it saved, so the count below is
    // of formats offered by this process.
    EXPECT_TRUE(finish(inserter.insert(QStringLiteral("x"), 0, false, {}, field.window)));
    field.waitForInsertionsClipboard();
    field.send("formats");
    const QString formats = field.waitFor("formats ");
    // Counts only the types with this prefix, whatever else is offered beside them.
    EXPECT_EQ(formats.count("application/x-test-"), X11InsertionDevice::snapshotFormatLimit) << formats.toStdString();
}

TEST_F(InsertionOnX11, HeldModifiersCountAndTheLocksDoNot)
{
    const auto xdotool = [](const QStringList& arguments) {
        ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(u' ').toStdString();
    };
    EXPECT_FALSE(device->modifierKeysDown());
    for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
        // The first press turns the lock on and the second turns it off, so the next round starts
        // clean.
        xdotool({"key", lock});
        EXPECT_FALSE(device->modifierKeysDown()) << lock;
        xdotool({"key", lock});
    }
    for (const char* modifier : {"shift", "ctrl", "alt", "super"}) {
        // The key stays down after xdotool has ended, until keyup releases it; a key left down
        // would spoil whatever is typed next.
        xdotool({"keydown", modifier});
        EXPECT_TRUE(device->modifierKeysDown()) << modifier;
        xdotool({"keyup", modifier});
        EXPECT_FALSE(device->modifierKeysDown()) << modifier;
    }
}

TEST_F(InsertionOnX11, TheSelectionIsReadFromTheOtherProgram)
{
    TextField field;
    ASSERT_TRUE(device->canReadSelection());
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "picked words"}), 0);
    // Selecting must wait until the last letter is in, or Ctrl+A would pick up only part of the
    // words.
    field.waitFor("text picked words");
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+a"}), 0);
    // The selection changes some time after the key press, so it is read again until it fits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->selectedText() == QStringLiteral("picked words"); }, 5000));
}

TEST_F(InsertionOnX11, TheWindowInFrontIsTheOneTheKeyboardFocusIsIn)
{
    TextField named;
    // Started second, so it takes the focus from the first window.
    TextField focused;
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->activeWindow() == focused.window; }, 5000));
    // The window manager names a window the focus has not reached (or one
    // gone whose number a new window took).
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // 18 is the length of the name, which is passed without a terminating zero.
    xcb_intern_atom_reply_t* active =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
    ASSERT_TRUE(active);
    // The property holds 32-bit items, so the number is first narrowed to the server's own window
    // type.
    const auto stale = xcb_window_t(named.window);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, active->atom, XCB_ATOM_WINDOW, 32, 1, &stale);
    std::free(active);
    // xcb only queues the change; it has to be sent before the device is asked.
    xcb_flush(connection);
    // The root property now names the other window, so only a device that goes by the real focus
    // gives this answer.
    EXPECT_EQ(device->activeWindow(), focused.window);
    EXPECT_EQ(device->identity(focused.window)->appClass, "TextFieldProgram");
}

TEST_F(InsertionOnX11, AnotherWindowTakingTheFocusGetsNothingPasted)
{
    AppModel::Services services;
    services.defaults = std::make_shared<MemorySettingsStore>();
    services.clock = clock;
    AppModel model(AppEnvironment {}, services);
    Snippet hello;
    hello.id = {QStringLiteral("match/base.yml"), 0};
    hello.triggers = {QStringLiteral(":hello")};
    hello.expansion = Expansion::of(Expansion::Kind::text, QStringLiteral("Hello"));
    model.setSets({SnippetSet::make("base.yml", "base", SnippetSet::Kind::abbreviations, true,
                                    {{"match/base.yml", "/c/match/base.yml"}}, {hello}, {}, std::nullopt)});

    TextField target;
    InsertionTiming timing;
    // Long enough for the timer below, at 300 ms, to move the focus while the insertion is still
    // waiting.
    timing.focusDelay = 1500ms;
    QuickSearchModel search(model, device, timing);
    // Resetting the search makes the window in front its target, so the second field may only be
    // opened after this.
    search.reset();
    ASSERT_EQ(search.targetWindow(), target.window);
    search.setQuery(QStringLiteral(":hello"));

    TextField other;
    // The task runs up to its first wait and returns, which lets the timer be set before the event
    // loop goes on.
    auto inserting = search.insert();
    // While the insertion waits, after it gave the target the focus back.
    QTimer::singleShot(300ms, [&] { device->activate(other.window); });
    QCoro::waitFor(std::move(inserting));

    EXPECT_EQ(search.message(), "Another window took the focus, so nothing was pasted. The text is on the clipboard.");
    // The text stays on the clipboard for the user to paste, where a finished insertion would have
    // given the old contents back.
    EXPECT_EQ(device->readString(), "Hello");
    // Leaves time for a stray paste to be reported, as hasSaid itself doesn't wait.
    QTest::qWait(300);
    EXPECT_FALSE(target.hasSaid("text "));
    EXPECT_FALSE(other.hasSaid("text "));
}

} // namespace
