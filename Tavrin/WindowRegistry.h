#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tavrin {

// Tavrin's windows, one per fixed identifier ("main", "about", "apps",
// "packages", "statistics", "quick-define" and the Settings window): the
// first opening makes the window at its default size, narrowed to what the
// screen it opens on has room for (frame included, never below the
// window's minimum size), and centres it there; every later opening brings
// that same window forward where the user left it. Closing a window only
// hides it. An identifier without a declared window opens nothing.
class WindowRegistry {
public:
    using Factory = std::function<std::unique_ptr<QWidget>()>;

    struct Scene {
        QString title;
        Factory make;
        // None: the window takes the size of its content.
        std::optional<QSize> defaultSize;
    };

    WindowRegistry() = default;
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    void declare(const QString& identifier, Scene scene);
    bool isDeclared(const QString& identifier) const { return m_scenes.contains(identifier); }

    // Shows the window, raised and active; none when the identifier has no
    // declared window.
    QWidget* open(const QString& identifier);
    // The window once it was made, else none.
    QWidget* window(const QString& identifier) const;
    // Whether any of Tavrin's windows is on screen.
    bool hasVisibleWindows() const;
    // Brings every window on screen forward.
    void raiseVisibleWindows() const;

    static inline const QString settings = QStringLiteral("settings");

private:
    struct Entry {
        Scene scene;
        std::unique_ptr<QWidget> window;
    };

    std::map<QString, Entry> m_scenes;
};

} // namespace tavrin
