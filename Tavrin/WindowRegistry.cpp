#include "Tavrin/WindowRegistry.h"

#include <QEvent>
#include <QGuiApplication>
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

QString placeKey(const QString& identifier)
{
    return QStringLiteral("windows/") + identifier + QStringLiteral("/geometry");
}

// How a window is put on its screen: centred there, or left where it is
// as far as the screen allows.
enum class Placement { centred, kept };

// Fits the window, frame included, into the part of its screen that panels
// leave free: a minimum size the room can't hold is lowered to it, the
// window is narrowed to it and then centred or moved just far enough to
// lie inside it.
void fitOnScreen(QWidget& window, Placement placement)
{
    const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameMargins(window);
    const QSize room = available.size().shrunkBy(frame);
    const QSize minimum = window.minimumSize();
    if (minimum.width() > room.width() || minimum.height() > room.height())
        window.setMinimumSize(minimum.boundedTo(room));
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    window.resize(window.size().boundedTo(room));
    const QSize framed = window.size().grownBy(frame);
    QPoint place = window.frameGeometry().topLeft();
    if (placement == Placement::centred) {
        place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, framed, available).topLeft();
    } else {
        place.setX(std::min(place.x(), available.right() + 1 - framed.width()));
        place.setY(std::min(place.y(), available.bottom() + 1 - framed.height()));
    }
    // A top-level window's position is its frame's; its title bar stays on
    // the screen. A window in place is not moved: before it is framed, its
    // frame's position is not known yet.
    place = QPoint(std::max(place.x(), available.left()), std::max(place.y(), available.top()));
    if (place != window.frameGeometry().topLeft())
        window.move(place);
}

// The window manager frames a window some time after it is shown: once the
// window learns its frame, it is fitted again, frame included, and then
// left where the user puts it.
class FitOnceFramed : public QObject {
public:
    FitOnceFramed(QWidget& window, Placement placement)
        : QObject(&window)
        , m_placement(placement)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto& window = static_cast<QWidget&>(*watched);
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !frameMargins(window).isNull()) {
            window.removeEventFilter(this);
            deleteLater();
            fitOnScreen(window, m_placement);
        }
        return false;
    }

private:
    Placement m_placement;
};

// Keeps the window's size and place each time it is hidden: closed,
// minimised or hidden with the others.
class PlaceKeeper : public QObject {
public:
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
        return false;
    }

private:
    std::function<void()> m_keep;
};

void bringForward(QWidget& window)
{
    window.show();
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
        const bool isRestored = entry.scene.keepsPlace && m_places
            && window.restoreGeometry(m_places->value(placeKey(identifier)).toByteArray());
        if (!isRestored && entry.scene.defaultSize)
            window.resize(*entry.scene.defaultSize);
        else if (!isRestored)
            window.adjustSize();
        const Placement placement = isRestored ? Placement::kept : Placement::centred;
        fitOnScreen(window, placement);
        new FitOnceFramed(window, placement);
        if (entry.scene.keepsPlace)
            entry.placeKeeper = new PlaceKeeper(window, [this, identifier, &window] { keepPlace(identifier, window); });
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
