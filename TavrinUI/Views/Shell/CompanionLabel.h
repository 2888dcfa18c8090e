#pragma once

#include "TavrinUI/Views/Shell/CompanionMenu.h"

#include <QObject>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace tavrin {

// Tavrin's icon in the system tray: the glyph of Espanso's status, redrawn
// whenever it changes, with the status as its tool tip, and the companion
// menu, built afresh each time it opens; a click opens the menu too. While
// it exists the model opens windows through the opener given.
class CompanionLabel : public QObject {
    Q_OBJECT

public:
    CompanionLabel(Companion& companion, CompanionMenu::OpenWindow openWindow, std::function<void()> openSettings,
                   QObject* parent = nullptr);
    ~CompanionLabel() override;

    QSystemTrayIcon& trayIcon() const { return *m_trayIcon; }
    QMenu& menu() const { return *m_menu; }

private:
    void showStatus();

    Companion& m_companion;
    CompanionMenu m_menuContent;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
};

} // namespace tavrin
