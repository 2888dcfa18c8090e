/*
 * Puts text into other programs' windows on X11, either through the clipboard and a faked paste
 * shortcut or by faking the keys one by one. For a paste, snapshot comes first, then writeText,
 * pressPaste and restore, which compares two change counts to see whether the clipboard still
 * holds Tavrin's text. For typing, typeText may give keys new symbols, and these stay until
 * restoreKeyboard or the destructor clears them. Faked keys go to the window with the focus, which
 * activeWindow finds and activate asks the window manager to change. Requests are queued on Qt's
 * own connection, so the methods that send them end with a flush.
 */
#include "Platform/X11InsertionDevice.h"

#include "Platform/X11KeySymbols.h"
#include "Platform/X11Keyboard.h"
#include "Platform/X11Property.h"
#include "Platform/X11TypingPlan.h"
#include "Platform/X11WindowIdentity.h"
#include "Platform/XcbReply.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#include <X11/keysym.h>
#include <xcb/xtest.h>

namespace tavrin {

namespace {

// Keycodes of the evdev layout every PC keyboard has, for a layout that
// carries the symbol nowhere.
constexpr xcb_keycode_t controlKey = 37;
constexpr xcb_keycode_t shiftKey = 50;
constexpr xcb_keycode_t altKey = 64;
constexpr xcb_keycode_t superKey = 133;
constexpr xcb_keycode_t vKey = 55;
constexpr xcb_keycode_t leftKey = 113;

// The key that types the symbol in the keyboard's mapping, else `fallback`,
// its code on a standard PC keyboard.
xcb_keycode_t keycodeOf(const std::optional<X11Keyboard>& keyboard, quint32 symbol, xcb_keycode_t fallback)
{
    // The fallback serves both a mapping that could not be read and one that lacks the symbol.
    return keyboard ? keyboard->keycodeOf(symbol).value_or(fallback) : fallback;
}

// The server's keyboard state bits: the group in bits 13 and 14.
int groupOf(quint16 state)
{
    // A state of 0x2010 gives (0x2010 >> 13) & 3 = 1, the second group; the modifier bits below
    // are shifted out.
    return (state >> 13) & 3;
}

} // namespace

X11InsertionDevice::X11InsertionDevice(QObject* parent)
    : QObject(parent)
{
    // Set before the X11 check below, so the clipboard methods work on a platform without an X
    // connection too.
    m_clipboard = QGuiApplication::clipboard();
    // Counts changes of the clipboard proper; a change of the mouse selection must not count, or
    // selecting text would stop restore.
    connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++m_changeCount;
    });
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // This reply belongs to the connection's cache and must not be freed, so it is not wrapped in
    // an XcbReply like the others.
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(m_connection, &xcb_test_id);
    m_hasTestExtension = test && test->present;
}

X11InsertionDevice::~X11InsertionDevice()
{
    // Remapped keys belong to the server and would outlast this object if they were not cleared
    // here.
    restoreKeyboard();
}

bool X11InsertionDevice::isTrusted() const
{
    // Faking input needs the XTEST extension as well as a connection; pressPaste, typeText and
    // pressLeftArrow do nothing without both.
    return m_connection && m_hasTestExtension;
}

bool X11InsertionDevice::modifierKeysDown() const
{
    if (!m_connection)
        return false;
    // The pointer query is used for its mask, which carries the modifier state along with the
    // mouse buttons.
    const XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    const std::optional<X11Keyboard> keyboard = X11Keyboard::read(m_connection);
    if (!pointer || !keyboard)
        return false;
    // Lock and NumLock are left out of the shortcut mask.
    return (pointer->mask & keyboard->shortcutMask()) != 0;
}

ClipboardSnapshot X11InsertionDevice::snapshot() const
{
    ClipboardSnapshot saved;
    const QMimeData* data = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!data)
        return saved;
    QElapsedTimer reading;
    reading.start();
    qsizetype bytes = 0;
    // Each format of another program's clipboard is one request to it; the
    // limits are checked between requests.
    for (const QString& type : data->formats()) {
        if (saved.formats.size() == snapshotFormatLimit || reading.elapsed() >= snapshotTimeLimit.count())
            break;
        QByteArray content = data->data(type);
        // The size is known only once the format is read. One that is too big is skipped, not the
        // end of the loop, so smaller ones after it can still fit: with a limit of 100, sizes 60,
        // 50 and 30 keep 60 and 30.
        if (bytes + content.size() > snapshotByteLimit)
            continue;
        bytes += content.size();
        saved.formats.append({type, std::move(content)});
    }
    return saved;
}

void X11InsertionDevice::restore(const ClipboardSnapshot& saved)
{
    // Anything copied since writeText has raised m_changeCount and must not be overwritten. An
    // empty m_ownChangeCount equals no count, so a call without a writeText before it does
    // nothing.
    if (m_ownChangeCount != m_changeCount || !m_clipboard->ownsClipboard())
        return;
    // An empty snapshot, whether the clipboard was empty or nothing could be saved, is restored by
    // clearing Tavrin's text.
    if (saved.formats.isEmpty()) {
        m_clipboard->clear(QClipboard::Clipboard);
    } else {
        auto data = std::make_unique<QMimeData>();
        for (const ClipboardSnapshot::Format& format : saved.formats)
            data->setData(format.type, format.bytes);
        m_clipboard->setMimeData(data.release(), QClipboard::Clipboard);
    }
    // Ends the claim on the clipboard: a second restore does nothing until writeText is called
    // again.
    m_ownChangeCount.reset();
}

void X11InsertionDevice::writeText(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    data->setData(passwordManagerHint, QByteArrayLiteral("secret"));
    data->setData(transientType, QByteArray());
    m_clipboard->setMimeData(data.release(), QClipboard::Clipboard);
    // Read after setMimeData, so that the change this write itself signals counts as Tavrin's own
    // and does not block restore.
    m_ownChangeCount = m_changeCount;
}

std::optional<QString> X11InsertionDevice::clipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // No text at all gives nullopt, while text that is present but empty gives an empty string.
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

std::optional<QString> X11InsertionDevice::readString() const
{
    return clipboardText();
}

void X11InsertionDevice::fakeKey(quint8 type, xcb_keycode_t key) const
{
    // The time argument is a delay, and XCB_CURRENT_TIME is 0, so there is none. The request is
    // only queued: the caller must flush.
    xcb_test_fake_input(m_connection, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void X11InsertionDevice::tap(xcb_keycode_t key) const
{
    fakeKey(XCB_KEY_PRESS, key);
    fakeKey(XCB_KEY_RELEASE, key);
}

void X11InsertionDevice::pressPaste(QKeyCombination shortcut)
{
    if (!isTrusted())
        return;
    // Read afresh for each paste, so a layout switched in the meantime is followed.
    const std::optional<X11Keyboard> keyboard = X11Keyboard::read(m_connection);
    const std::optional<quint32> symbol = x11KeySymbolOf(shortcut.key());
    const std::optional<xcb_keycode_t> key = symbol && keyboard ? keyboard->keycodeOf(*symbol) : std::nullopt;
    // V is pressed at its PC keycode on a layout that lacks it; another key
    // the layout lacks is not guessed at.
    if (!key && shortcut.key() != Qt::Key_V)
        return;
    const struct {
        Qt::KeyboardModifier modifier;
        quint32 symbol;
        xcb_keycode_t fallback;
    } modifierKeys[] = {
        {Qt::ControlModifier, XK_Control_L, controlKey},
        {Qt::ShiftModifier, XK_Shift_L, shiftKey},
        {Qt::AltModifier, XK_Alt_L, altKey},
        {Qt::MetaModifier, XK_Super_L, superKey},
    };
    QList<xcb_keycode_t> held;
    for (const auto& modifier : modifierKeys) {
        if (shortcut.keyboardModifiers() & modifier.modifier)
            held.append(keycodeOf(keyboard, modifier.symbol, modifier.fallback));
    }
    // Modifiers go down before the key and come up in reverse after it. Ctrl+Shift+V sends Control
    // down, Shift down, V down, V up, Shift up, Control up.
    for (const xcb_keycode_t modifier : held)
        fakeKey(XCB_KEY_PRESS, modifier);
    tap(key.value_or(vKey));
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
        fakeKey(XCB_KEY_RELEASE, *modifier);
    xcb_flush(m_connection);
}

qsizetype X11InsertionDevice::typeText(QStringView text)
{
    if (!isTrusted() || text.isEmpty())
        return 0;
    const std::optional<X11Keyboard> keyboard = X11Keyboard::read(m_connection);
    const XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!keyboard || !pointer)
        return 0;
    // The plan is made for the group active now, since the same key can type another symbol in
    // another group.
    const X11TypingPlan plan = X11TypingPlan::of(*keyboard, groupOf(pointer->mask), text);

    // The server sends every client the new mapping before the key presses
    // that follow on this connection.
    const int width = keyboard->symbolsPerKey();
    for (const X11TypingPlan::Remap& remap : plan.remaps) {
        // The symbol fills every column of the key, so it comes out the same whatever the group or
        // Shift: a width of 7 takes seven copies.
        const QList<xcb_keysym_t> symbols(width, remap.symbol);
        xcb_change_keyboard_mapping(m_connection, 1, remap.key, quint8(width), symbols.constData());
        // Noted for restoreKeyboard. The mapping is left in place on return, because a program
        // looks up the symbol when it handles the key press, which may be later.
        m_remappedKeys.append(remap.key);
        m_remappedWidth = width;
    }
    // Caps Lock would turn the letters typed into capitals (and capitals
    // into small letters): it is let go of for the keys, and locked again.
    const std::optional<xcb_keycode_t> capsLock =
        (pointer->mask & XCB_MOD_MASK_LOCK) ? keyboard->keycodeOf(XK_Caps_Lock) : std::nullopt;
    const xcb_keycode_t shift = keycodeOf(keyboard, XK_Shift_L, shiftKey);
    // A tap toggles the lock, so it is sent only when the lock was found on; otherwise it would
    // switch it on.
    if (capsLock)
        tap(*capsLock);
    // Shift is held for one stroke at a time: a shifted one sends Shift down, key down, key up,
    // Shift up.
    for (const X11TypingPlan::Stroke& stroke : plan.strokes) {
        if (stroke.shifted)
            fakeKey(XCB_KEY_PRESS, shift);
        tap(stroke.key);
        if (stroke.shifted)
            fakeKey(XCB_KEY_RELEASE, shift);
    }
    if (capsLock)
        tap(*capsLock);
    xcb_flush(m_connection);
    // The count comes from the plan, not from the receiving program, which reports nothing back.
    return plan.typed;
}

void X11InsertionDevice::restoreKeyboard()
{
    if (!m_connection || m_remappedKeys.isEmpty())
        return;
    // The keys are left with no symbol in any column; what they held before is not stored here.
    const QList<xcb_keysym_t> none(m_remappedWidth, XCB_NO_SYMBOL);
    for (const xcb_keycode_t key : std::as_const(m_remappedKeys))
        xcb_change_keyboard_mapping(m_connection, 1, key, quint8(m_remappedWidth), none.constData());
    // Emptied so that a later call, such as the destructor's, does not clear the same keys again.
    m_remappedKeys.clear();
    xcb_flush(m_connection);
}

void X11InsertionDevice::pressLeftArrow(int times)
{
    if (!isTrusted() || times <= 0)
        return;
    // The keycode is looked up once and serves all the taps.
    const xcb_keycode_t left = keycodeOf(X11Keyboard::read(m_connection), XK_Left, leftKey);
    for (int i = 0; i < times; ++i)
        tap(left);
    xcb_flush(m_connection);
}

bool X11InsertionDevice::canReadSelection() const
{
    return m_clipboard->supportsSelection();
}

std::optional<QString> X11InsertionDevice::selectedText() const
{
    if (!canReadSelection())
        return std::nullopt;
    QString text = m_clipboard->text(QClipboard::Selection);
    // An empty selection is reported like none, so a caller that gets a value has text to work
    // with.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<InsertionDevice::WindowID> X11InsertionDevice::activeWindow() const
{
    if (!m_connection)
        return std::nullopt;
    const std::optional<xcb_window_t> focus = focusWindow();
    const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_root, x11Atom(m_connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A property that is not set comes back with another type and no data, so both are checked
    // before the four bytes are read.
    if (property && property->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(property.get()) >= 4) {
        const xcb_window_t window = *static_cast<const xcb_window_t*>(xcb_get_property_value(property.get()));
        // Keys go where the server's focus is. The window manager may name
        // a window the focus hasn't reached yet, or a new window that took
        // the number of one just gone.
        if (window == XCB_NONE || !focus)
            return std::nullopt;
        // The focus often lies in a child of the active window. If 0x20 is named and the focus is
        // its child 0x2a, the answer is 0x20; if 0x2a lies elsewhere, the answer is 0x2a itself.
        return isWithin(*focus, window) ? window : *focus;
    }
    // A window manager that doesn't say: the server's own focus.
    return focus;
}

std::optional<xcb_window_t> X11InsertionDevice::focusWindow() const
{
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // No focus, focus that follows the pointer and focus on the root name no particular window to
    // insert into.
    if (!focus || focus->focus == XCB_NONE || focus->focus == xcb_window_t(XCB_INPUT_FOCUS_POINTER_ROOT) || focus->focus == m_root)
        return std::nullopt;
    return focus->focus;
}

xcb_window_t X11InsertionDevice::parentOf(xcb_window_t window) const
{
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    // A failed query, as for a window just closed, gives XCB_NONE, which ends the climbs in
    // isWithin and identity.
    return tree ? tree->parent : xcb_window_t(XCB_NONE);
}

bool X11InsertionDevice::isWithin(xcb_window_t window, xcb_window_t ancestor) const
{
    // A window counts as within itself. The climb stops short of the root, which holds them all
    // and would prove nothing.
    for (xcb_window_t current = window; current != XCB_NONE && current != m_root; current = parentOf(current)) {
        if (current == ancestor)
            return true;
    }
    return false;
}

std::optional<WindowIdentity> X11InsertionDevice::identity(WindowID window) const
{
    if (!m_connection)
        return std::nullopt;
    // The window given may be an inner one without an identity of its own, so the nearest ancestor
    // that has one answers for it.
    for (auto current = xcb_window_t(window); current != XCB_NONE && current != m_root; current = parentOf(current)) {
        if (std::optional<WindowIdentity> found = x11WindowIdentity(m_connection, current))
            return found;
    }
    return std::nullopt;
}

void X11InsertionDevice::activate(WindowID window)
{
    if (!m_connection)
        return;
    // Zeroed, so that the data words not set below go out as 0.
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = x11Atom(m_connection, "_NET_ACTIVE_WINDOW");
    // Source 2, a pager: window managers that prevent focus stealing still
    // follow the user's own choice.
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the event masks a window manager listens for. It is a request that may
    // be turned down, and no answer is awaited.
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

} // namespace tavrin
