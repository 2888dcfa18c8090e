#include "TavrinUI/Views/Shell/CompanionLabel.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Shell/Companion.h"
#include "TavrinUI/Views/Shell/MenuBarGlyph.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

namespace tavrin {

CompanionLabel::CompanionLabel(Companion& companion, CompanionMenu::OpenWindow openWindow,
                               std::function<void()> openSettings, QObject* parent)
    : QObject(parent)
    , m_companion(companion)
    , m_menuContent(companion, openWindow, std::move(openSettings))
    , m_menu(std::make_unique<QMenu>())
    , m_trayIcon(std::make_unique<QSystemTrayIcon>())
{
    AppModel& model = companion.model();
    model.openWindow = std::move(openWindow);

    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { m_menuContent.fill(*m_menu); });
    m_trayIcon->setContextMenu(m_menu.get());
    // Trays open the context menu on a right click; the left one opens it
    // too, as a click on Tavrin's item does in a Mac's menu bar.
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    connect(&model, &AppModel::engineStatusChanged, this, &CompanionLabel::showStatus);
    showStatus();
    m_trayIcon->show();
}

CompanionLabel::~CompanionLabel() = default;

void CompanionLabel::showStatus()
{
    const EngineStatus status = m_companion.model().engineStatus();
    // The glyph is a shape: it takes the colour the desktop gives text.
    m_trayIcon->setIcon(MenuBarGlyph::icon(status, QGuiApplication::palette().color(QPalette::WindowText)));
    m_trayIcon->setToolTip(MenuBarGlyph::accessibilityDescription(status));
}

} // namespace tavrin
