/*
 * Builds a popup with a card for each available help destination and places it under the widget
 * that opens it. A chosen card opens its address through the workspace and then closes the popup.
 * showBelow() remembers the anchor, which mousePressEvent() needs to tell a press on it from any
 * other press outside.
 */
#include "TavrinUI/Views/MainWindow/HelpPanel.h"

#include "Platform/Workspace.h"
#include "TavrinUI/HelpDestination.h"
#include "TavrinUI/Views/MainWindow/HelpChoice.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Set 4 points in from the panel's sides, as the cards' texts are not.
QLabel* insetLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    return label;
}

} // namespace

// The workspace is held by reference and must outlive the panel; the addresses are needed only
// during construction.
HelpPanel::HelpPanel(ProjectAddresses addresses, Workspace& workspace, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_workspace(workspace)
{
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(340);
    setAccessibleName(QStringLiteral("Help"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(insetLabel(QStringLiteral("How can we help?"), ViewStyle::font(15, QFont::DemiBold), this));
    for (const HelpDestination& destination : HelpDestination::available(addresses)) {
        // Dereferenced without a check, which relies on available() listing only destinations that
        // have an address.
        const QUrl address = *destination.url(addresses);
        // The address is captured by value, since the loop's own copy is gone by the time a card
        // is clicked.
        auto* choice = new HelpChoice(destination, address, [this, address] {
            m_workspace.openWebAddress(address);
            close();
        }, this);
        m_choices.append(choice);
        column->addWidget(choice);
    }
    QLabel* footer = insetLabel(footerText(addresses), ViewStyle::font(11), this);
    footer->setWordWrap(true);
    ViewStyle::makeSecondary(*footer);
    column->addWidget(footer);
}

QString HelpPanel::footerText(const ProjectAddresses& addresses)
{
    QString text = QStringLiteral("Each choice opens in your browser.");
    if (addresses.isOnGitHub())
        text += QStringLiteral(" The support and bug forms need a GitHub account.");
    return text;
}

void HelpPanel::showBelow(QWidget& anchor)
{
    m_anchor = &anchor;
    // The size must be settled first, because the placing below reads width() and height().
    adjustSize();
    QPoint place = anchor.mapToGlobal(QPoint(0, anchor.height()));
    // Kept on the screen, as a menu keeps.
    if (const QScreen* screen = anchor.screen()) {
        const QRect available = screen->availableGeometry();
        // On a screen from 0 to 1919, the 340-pixel panel starts at 1579 at the latest, so an
        // anchor at 1700 moves it left. The inner max keeps the upper bound from falling below the
        // lower one, which std::clamp requires, and on a narrower screen the left edge wins.
        place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() - width())));
        // Near the bottom the panel moves up, if need be over the anchor itself.
        place.setY(std::min(place.y(), std::max(available.top(), available.bottom() - height())));
    }
    move(place);
    show();
    // Gives the keyboard a starting point: Return opens the first choice at once.
    if (!m_choices.isEmpty())
        m_choices.first()->setFocus(Qt::PopupFocusReason);
}

// An open popup also receives presses outside its bounds, hence the test against rect(). Qt
// normally replays such a press to the widget under it once the popup has closed; the attribute
// stops that for the anchor, and presses elsewhere keep the usual course.
void HelpPanel::mousePressEvent(QMouseEvent* event)
{
    // A press outside closes the panel. Pressed on the Help button, it is
    // not passed on to the button, which would open the panel again.
    if (!rect().contains(event->position().toPoint()) && m_anchor &&
        m_anchor->rect().contains(m_anchor->mapFromGlobal(event->globalPosition().toPoint())))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

} // namespace tavrin
