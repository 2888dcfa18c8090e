/*
 * Lays out a strip of buttons and turns their clicks into requests to the model; no set is created
 * or deleted here. New names and deletions are handed over as state for the model to hold, while
 * set info, packages and the apps window are opened through it. Three model signals lead to
 * showEnabling, which works out the buttons' state afresh each time. The model is held by
 * reference and must outlive the bar.
 */
#include "TavrinUI/Views/MainWindow/SidebarBar.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace tavrin {

namespace {

// The button is returned without a parent; adding it to the bar's layout gives it one.
QToolButton* borderless(const QString& symbol, const QString& help)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(symbolIcon(symbol));
    button->setToolTip(help);
    button->setAccessibleName(help);
    // Tab goes from the sets to the items; every button's command is also
    // in the menus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

SidebarBar::SidebarBar(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_add(borderless(QStringLiteral("plus"), QStringLiteral("New set")))
    , m_delete(borderless(QStringLiteral("minus"), QStringLiteral("Delete the selected set")))
    , m_info(borderless(QStringLiteral("info.circle"), QStringLiteral("Set Info")))
    , m_apps(borderless(QStringLiteral("square.grid.2x2"), QStringLiteral("Choose which sets are on in each application")))
{
    setFont(ViewStyle::font(12));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* menu = new QMenu(m_add);
    connect(menu->addAction(QStringLiteral("New Abbreviation Set\u2026")), &QAction::triggered, this,
            [this] { m_model.setIsAskingForNewSetName(true); });
    connect(menu->addAction(QStringLiteral("New Regular Expression Set\u2026")), &QAction::triggered, this,
            [this] { m_model.setIsAskingForNewRegexSetName(true); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Install Package\u2026")), &QAction::triggered, this,
            [this] { openPackages(false); });
    connect(menu->addAction(QStringLiteral("Install from Git URL\u2026")), &QAction::triggered, this,
            [this] { openPackages(true); });
    m_add->setMenu(menu);
    // A press opens the menu at once, which is why this button has no clicked handler. The style
    // sheet below removes the arrow that Qt draws on a button with a menu.
    m_add->setPopupMode(QToolButton::InstantPopup);
    m_add->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));

    // The selection is read at the click, not when the bar is built.
    connect(m_delete, &QToolButton::clicked, this, [this] { m_model.setSetAwaitingDeletion(m_model.selectedSetID()); });
    connect(m_info, &QToolButton::clicked, this, [this] { m_model.showSetInfo(); });

    m_apps->setText(QStringLiteral("Apps"));
    // Replaces the long sentence that borderless() set, so the accessible name matches the visible
    // word; the sentence stays as the tooltip.
    m_apps->setAccessibleName(m_apps->text());
    m_apps->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_apps, &QToolButton::clicked, this, [this] {
        // With no opener set, the click does nothing.
        if (m_model.openWindow)
            m_model.openWindow(QStringLiteral("apps"));
    });

    auto* layout = new QHBoxLayout(this);
    // One pixel above for the divider.
    layout->setContentsMargins(14, 8 + 1, 14, 8);
    layout->setSpacing(12);
    layout->addWidget(m_add);
    layout->addWidget(m_delete);
    layout->addWidget(m_info);
    layout->addStretch(1);
    layout->addWidget(m_apps);

    // The braced list needs a single element type, so a signal added here must have the same
    // signature as the others.
    for (auto signal : {&AppModel::configFolderChanged, &AppModel::setsChanged, &AppModel::selectedSetIDChanged})
        connect(&m_model, signal, this, &SidebarBar::showEnabling);
    // Sets the first state, before any signal has arrived.
    showEnabling();
}

void SidebarBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Derived from the window colour so that the divider follows the theme: darker(112) divides
    // the brightness by 1.12, turning 224 into 200.
    painter.setPen(palette().color(QPalette::Window).darker(112));
    painter.drawLine(0, 0, width(), 0);
}

void SidebarBar::showEnabling()
{
    m_add->setEnabled(m_model.configFolder().has_value());
    const SnippetSet* selected = m_model.selectedSet();
    // False with nothing selected as well as for a package, so both buttons below are off in
    // either case.
    const bool isOwnSet = selected && !selected->isPackage();
    m_delete->setEnabled(isOwnSet);
    m_info->setEnabled(isOwnSet);
}

void SidebarBar::openPackages(bool askGitInstall)
{
    // True opens the installed tab and asks for the Git address; false opens the hub tab without
    // asking.
    m_model.showPackages(askGitInstall ? PackagesTab::installed : PackagesTab::hub, askGitInstall);
}

} // namespace tavrin
