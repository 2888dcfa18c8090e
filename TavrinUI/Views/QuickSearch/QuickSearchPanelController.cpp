/*
 * Drives one reused window through showing, hiding and focus. To show it, the controller makes the
 * panel if needed, resets the search unless the query is kept, places the window and then
 * activates it; to close it, it hides the window and hands the focus to the model's target window.
 * The model calls in through two hooks set in the constructor. Losing activation takes a shorter
 * path that hides the panel and leaves the focus alone.
 */
#include "TavrinUI/Views/QuickSearch/QuickSearchPanelController.h"

#include "Platform/DesktopCompositing.h"
#include "TavrinUI/QuickSearchModel.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchField.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchPlacement.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchView.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace tavrin {

QuickSearchPanelController::QuickSearchPanelController(QuickSearchModel& search, QObject* parent)
    : QObject(parent)
    , m_search(search)
{
    // The pointer turns null with the controller, so a copy of a hook that outlasts it does
    // nothing.
    const QPointer<QuickSearchPanelController> self(this);
    m_search.hidePanel = [self] {
        if (self && self->isVisible())
            self->close();
    };
    m_search.showPanel = [self] {
        if (self)
            self->show(true);
    };
}

QuickSearchPanelController::~QuickSearchPanelController()
{
    // The model must still be alive here. The hooks become functions that do nothing, so the model
    // can go on calling them.
    m_search.hidePanel = [] {};
    m_search.showPanel = [] {};
}

bool QuickSearchPanelController::isVisible() const
{
    return m_panel && m_panel->isVisible();
}

void QuickSearchPanelController::show(bool keepingQuery)
{
    if (!m_panel)
        makePanel();
    // Before the panel takes the focus: the model notes the window in front.
    if (!keepingQuery)
        m_search.reset();
    place();
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    focusField();
}

void QuickSearchPanelController::close()
{
    // With the panel already hidden, going on would pull the focus away from the window in use.
    if (!isVisible())
        return;
    m_panel->hide();
    giveFocusBack();
}

void QuickSearchPanelController::toggle()
{
    if (isVisible())
        close();
    else
        show(false);
}

void QuickSearchPanelController::focusField()
{
    if (!isVisible())
        return;
    QuickSearchField& field = m_panel->view().field();
    field.setFocus(Qt::ActiveWindowFocusReason);
    field.selectAll();
}

void QuickSearchPanelController::makePanel()
{
    auto* view = new QuickSearchView(m_search);
    m_panel = std::make_unique<QuickSearchWindow>(view, desktopComposites() ? QuickSearchPlacement::shadowMargin : 0);
    const QPointer<QuickSearchPanelController> self(this);
    m_panel->onCommandReturn = [self] {
        if (self)
            self->m_search.openInEditor();
    };
    // Another window took over: it keeps the focus.
    m_panel->onDeactivate = [self] {
        if (self && self->m_panel)
            self->m_panel->hide();
    };
    connect(view, &QuickSearchView::closeRequested, this, &QuickSearchPanelController::close);
    m_panel->ensurePolished();
    m_panel->adjustSize();
}

void QuickSearchPanelController::place()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    for (const QScreen* screen : screens)
        geometries.append(screen->geometry());
    // The index is -1 when the primary screen isn't in the list, which is passed on as none.
    const qsizetype primary = screens.indexOf(QGuiApplication::primaryScreen());
    const std::optional<qsizetype> chosen = QuickSearchPlacement::screenFor(
        geometries, QCursor::pos(), primary >= 0 ? std::optional<qsizetype>(primary) : std::nullopt);
    // Without a screen the panel stays where it was.
    if (!chosen)
        return;
    // The content may have changed height since the last show, and the frame is worked out from
    // this size.
    m_panel->adjustSize();
    // The pointer is matched against whole screens, but the panel is placed in the available part,
    // clear of docks and menu bars.
    const QRect frame =
        QuickSearchPlacement::panelFrame(screens[*chosen]->availableGeometry(), m_panel->size(), m_panel->margin());
    m_panel->move(frame.topLeft());
}

void QuickSearchPanelController::giveFocusBack()
{
    const std::optional<InsertionDevice::WindowID> target = m_search.targetWindow();
    InsertionDevice& device = *m_search.inserter().device;
    if (target && device.activeWindow() != target)
        device.activate(*target);
}

} // namespace tavrin
