/*
 * Checks that a running tray host really takes in a Qt tray icon. The test shows an icon, finds
 * the window Qt made for it and then asks the X server, over a separate connection, whether that
 * window has come to lie inside one of the host's windows. Docking happens asynchronously between
 * the two programs, so each stage is polled with a time limit.
 */
#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates its replies with malloc, so they have to be released with free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// Whether the window's class names the tray host ("trayer").
bool belongsToTrayer(xcb_connection_t* connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply)
        return false;
    const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const QByteArray classes(text, xcb_get_property_value_length(reply.get()));
    // Compares whole parts: the value "trayer", NUL, "Trayer", NUL splits into "trayer", "Trayer"
    // and an empty part, and the first one matches.
    return classes.split('\0').contains("trayer");
}

// Whether the window now lies inside a window of the tray host: docking
// moves an icon's window into the tray.
bool isDockedInTrayer(xcb_window_t window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool docked = false;
    while (!docked) {
        const std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        // Climbs parent by parent. A window directly under the root has no host around it, and a
        // missing reply, such as for a window that is gone, also ends the climb with false.
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        window = tree->parent;
        docked = belongsToTrayer(connection, window);
    }
    xcb_disconnect(connection);
    return docked;
}

TEST(TrayIcon, TheTrayHostTakesTheIcon)
{
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkGreen);
    QSystemTrayIcon icon {QIcon(pixmap)};
    icon.show();

    // Qt shows the icon in a small top-level window of its own.
    const auto iconWindow = [] () -> QWidget* {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The class is private to Qt, so it can be recognised only by its name.
            if (std::strcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0)
                return widget;
        }
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return iconWindow() != nullptr; }, 5000));
    const xcb_window_t window = xcb_window_t(iconWindow()->winId());
    EXPECT_TRUE(QTest::qWaitFor([&] { return isDockedInTrayer(window); }, 10000));
    EXPECT_TRUE(icon.geometry().isValid());
}

} // namespace
