#pragma once

#include <QSettings>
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
// first opening makes the window at its default size and centres it on the
// screen it opens on, or, for a window that keeps its place, puts it back
// where it was when it was last hidden or Tavrin last quit; every later
// opening brings that same window forward where the user left it. Closing
// a window only hides it. A window opens inside the part of its screen that
// panels leave free, frame included: it is narrowed to fit, and a minimum
// size larger than that room is lowered to it. An identifier without a
// declared window opens nothing.
class WindowRegistry {
public:
    using Factory = std::function<std::unique_ptr<QWidget>()>;

    struct Scene {
        QString title;
        Factory make;
        // None: the window takes the size of its content.
        std::optional<QSize> defaultSize;
        // Its size and place are kept from one run of Tavrin to the next.
        bool keepsPlace = false;
    };

    // The places of the windows that keep them are kept in the settings;
    // without settings in none.
    explicit WindowRegistry(QSettings* places = nullptr);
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
        // What keeps the window's place as it hides, while it keeps one.
        QObject* placeKeeper = nullptr;
    };

    void keepPlace(const QString& identifier, const QWidget& window) const;

    QSettings* m_places;
    std::map<QString, Entry> m_scenes;
};

} // namespace tavrin
