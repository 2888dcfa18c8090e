#include "Tavrin/WindowRegistry.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace tavrin {

namespace {

// The room the window manager's frame takes around the window; none until
// it has framed it.
QMargins frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

// Narrows the window, frame included, to the part of its screen that
// panels leave free, never below its minimum size, and centres it there;
// a window still too large keeps its title bar on the screen.
void fitOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameMargins(window);
    window.resize(window.size().boundedTo(available.size().shrunkBy(frame)).expandedTo(window.minimumSize()));
    const QRect centred =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size().grownBy(frame), available);
    // A top-level window's position is its frame's.
    window.move(std::max(centred.left(), available.left()), std::max(centred.top(), available.top()));
}

// The window manager frames a window some time after it is shown: once the
// window learns its frame, it is fitted again, frame included, and then
// left where the user puts it.
class FitOnceFramed : public QObject {
public:
    explicit FitOnceFramed(QWidget& window)
        : QObject(&window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto& window = static_cast<QWidget&>(*watched);
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !frameMargins(window).isNull()) {
            window.removeEventFilter(this);
            deleteLater();
            fitOnScreen(window);
        }
        return false;
    }
};

void bringForward(QWidget& window)
{
    window.show();
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

} // namespace

WindowRegistry::~WindowRegistry() = default;

void WindowRegistry::declare(const QString& identifier, Scene scene)
{
    m_scenes.insert_or_assign(identifier, Entry {std::move(scene), nullptr});
}

QWidget* WindowRegistry::open(const QString& identifier)
{
    const auto found = m_scenes.find(identifier);
    if (found == m_scenes.end())
        return nullptr;
    Entry& entry = found->second;
    if (!entry.window) {
        entry.window = entry.scene.make();
        QWidget& window = *entry.window;
        // A window that names itself after its content keeps its own title.
        if (window.windowTitle().isEmpty())
            window.setWindowTitle(entry.scene.title);
        if (entry.scene.defaultSize)
            window.resize(*entry.scene.defaultSize);
        else
            window.adjustSize();
        fitOnScreen(window);
        new FitOnceFramed(window);
    }
    bringForward(*entry.window);
    return entry.window.get();
}

QWidget* WindowRegistry::window(const QString& identifier) const
{
    const auto found = m_scenes.find(identifier);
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
    for (const auto& [identifier, entry] : m_scenes) {
        if (entry.window && entry.window->isVisible())
            bringForward(*entry.window);
    }
}

} // namespace tavrin
