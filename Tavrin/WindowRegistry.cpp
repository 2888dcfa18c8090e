#include "Tavrin/WindowRegistry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace tavrin {

namespace {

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
        window.setWindowTitle(entry.scene.title);
        if (entry.scene.defaultSize)
            window.resize(*entry.scene.defaultSize);
        else
            window.adjustSize();
        if (entry.scene.isCentred) {
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                                       screen->availableGeometry()));
        }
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
