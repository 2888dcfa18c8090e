/*
 * Makes each declared window at most once per declaration and remembers where those with
 * keepsPlace stood. declare only stores the recipe; the first open builds the window, sizes it,
 * fits it to the screen and attaches a PlaceKeeper, and later calls merely bring it forward.
 * Geometry reaches the settings through keepPlace, called when a window hides and from the
 * destructor for windows still visible then.
 */
#include "Tavrin/WindowRegistry.h"

#include "TavrinUI/Views/Widgets/ScreenFit.h"

#include <QEvent>

namespace tavrin {

namespace {

// The identifier is part of the stored key: "main" is kept under "windows/main/geometry", so
// renaming an identifier loses the place saved for it.
QString placeKey(const QString& identifier)
{
    return QStringLiteral("windows/") + identifier + QStringLiteral("/geometry");
}

// Keeps the window's size and place each time it is hidden: closed,
// minimised or hidden with the others.
class PlaceKeeper : public QObject {
public:
    // The window is the parent, so the filter goes with it unless the registry deletes it first.
    PlaceKeeper(QWidget& window, std::function<void()> keep)
        : QObject(&window)
        , m_keep(std::move(keep))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_keep();
        // False lets the hide event go on to the window; the filter only watches.
        return false;
    }

private:
    std::function<void()> m_keep;
};

void bringForward(QWidget& window)
{
    window.show();
    // Clears the minimised bit alone, so a maximised window comes back maximised.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

} // namespace

WindowRegistry::WindowRegistry(QSettings* places)
    : m_places(places)
{
}

WindowRegistry::~WindowRegistry()
{
    // The windows on screen when Tavrin quits come back where they are.
    for (auto& [identifier, entry] : m_scenes) {
        // Declared but never opened.
        if (!entry.window)
            continue;
        if (entry.scene.keepsPlace && entry.window->isVisible())
            keepPlace(identifier, *entry.window);
        // Hidden as it goes, it is kept no more.
        delete entry.placeKeeper;
    }
}

void WindowRegistry::keepPlace(const QString& identifier, const QWidget& window) const
{
    if (m_places)
        m_places->setValue(placeKey(identifier), window.saveGeometry());
}

void WindowRegistry::declare(const QString& identifier, Scene scene)
{
    // Declaring an identifier again replaces the whole entry: a window already made for it is
    // destroyed, and pointers handed out by open or window no longer hold.
    m_scenes.insert_or_assign(identifier, Entry {std::move(scene), nullptr});
}

QWidget* WindowRegistry::open(const QString& identifier)
{
    const auto found = m_scenes.find(identifier);
    if (found == m_scenes.end())
        return nullptr;
    Entry& entry = found->second;
    if (!entry.window) {
        // The factory must return a window, since the result is dereferenced at once.
        entry.window = entry.scene.make();
        QWidget& window = *entry.window;
        // A window that names itself after its content keeps its own title.
        if (window.windowTitle().isEmpty())
            window.setWindowTitle(entry.scene.title);
        // With nothing saved yet the value is an empty byte array, which restoreGeometry refuses,
        // so a first run falls through to the default size.
        const bool isRestored = entry.scene.keepsPlace && m_places
            && window.restoreGeometry(m_places->value(placeKey(identifier)).toByteArray());
        if (!isRestored && entry.scene.defaultSize)
            window.resize(*entry.scene.defaultSize);
        else if (!isRestored)
            window.adjustSize();
        // Comes after the sizing, because it has to work on the size the window will open with.
        ScreenFit::fit(window, isRestored ? ScreenFit::Placement::kept : ScreenFit::Placement::centred);
        if (entry.scene.keepsPlace)
            entry.placeKeeper = new PlaceKeeper(window, [this, identifier, &window] { keepPlace(identifier, window); });
    }
    bringForward(*entry.window);
    return entry.window.get();
}

QWidget* WindowRegistry::window(const QString& identifier) const
{
    const auto found = m_scenes.find(identifier);
    // Null both for an undeclared identifier and for a window not opened yet; isDeclared tells
    // them apart.
    return found == m_scenes.end() ? nullptr : found->second.window.get();
}

bool WindowRegistry::hasVisibleWindows() const
{
    for (const auto& [identifier, entry] : m_scenes) {
        if (entry.window && entry.window->isVisible())
            return true;
    }
    return false;
}

void WindowRegistry::raiseVisibleWindows() const
{
    // Goes in identifier order, so with "about" and "main" both visible, "main" is activated last.
    // Qt counts minimised windows as visible, so these are restored too.
    for (const auto& [identifier, entry] : m_scenes) {
        if (entry.window && entry.window->isVisible())
            bringForward(*entry.window);
    }
}

} // namespace tavrin
