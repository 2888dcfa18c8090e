/*
 * Plays a second X client for the tests, so that key grabs and windows come from a connection
 * separate from Qt's. Key combinations are turned into a keycode and a modifier mask with the
 * keyboard as the server reports it at that moment, then grabbed or released on the root window.
 * Grabs and windows belong to the connection, so closing it in the destructor ends them all.
 */
#include "tests/desktop/OtherClient.h"

#include "Platform/X11KeySymbols.h"
#include "Platform/X11Keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavrin::test {

namespace {

struct Key {
    xcb_keycode_t keycode = 0;
    quint16 modifiers = 0;
};

Key keyOf(xcb_connection_t* connection, QKeyCombination combination)
{
    const std::optional<X11Keyboard> keyboard = X11Keyboard::read(connection);
    const std::optional<quint32> symbol = x11KeySymbolOf(combination.key());
    if (!keyboard || !symbol || !keyboard->keycodeOf(*symbol)) {
        ADD_FAILURE() << "no key for the combination";
        return {};
    }
    return {*keyboard->keycodeOf(*symbol), keyboard->maskOf(combination.keyboardModifiers())};
}

} // namespace

OtherClient::OtherClient()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    // xcb_connect hands back a connection object even when it fails, so the error has to be asked
    // for separately.
    EXPECT_EQ(xcb_connection_has_error(m_connection), 0) << "no X display";
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

OtherClient::~OtherClient()
{
    xcb_disconnect(m_connection);
}

bool OtherClient::grab(QKeyCombination combination, quint16 lockMask)
{
    const Key key = keyOf(m_connection, combination);
    // The checked request waits for the server's answer, so the grab is in force on return. The
    // server refuses it when another client already holds the same key and modifiers.
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_grab_key_checked(m_connection, 0, m_root, key.modifiers | lockMask, key.keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool granted = error == nullptr;
    std::free(error);
    return granted;
}

void OtherClient::ungrab(QKeyCombination combination, quint16 lockMask)
{
    const Key key = keyOf(m_connection, combination);
    std::free(xcb_request_check(m_connection,
                                xcb_ungrab_key_checked(m_connection, key.keycode, m_root, key.modifiers | lockMask)));
}

quint16 OtherClient::numLockMask() const
{
    const std::optional<X11Keyboard> keyboard = X11Keyboard::read(m_connection);
    return keyboard ? keyboard->numLockMask() : 0;
}

xcb_window_t OtherClient::showWindow(const QByteArray& appClass)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 200, 120, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // The instance name, then the class, each ended by a NUL.
    const QByteArray wmClass = appClass.toLower() + '\0' + appClass + '\0';
    // The length counts both NULs: "Foo" is sent as "foo", NUL, "Foo", NUL, which makes 8 bytes.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        wmClass.size(), wmClass.constData());
    xcb_map_window(m_connection, window);
    // Nothing here waits for a reply, so without the flush the requests could stay in xcb's buffer
    // and the window would not appear.
    xcb_flush(m_connection);
    return window;
}

} // namespace tavrin::test
