/*
 * Draws one Hub package as a clickable card and keeps its badge and button in step with the model.
 * showTexts() writes what depends on the package alone, while refresh() derives the badge, the
 * button's text and its enabled state from the model's standing, the running activity and
 * m_installation. Signals of the model and its package center lead to refresh(), so the card
 * stores no state of an operation except the install it started. setPackage() lets go of that
 * install before it writes both kinds of display again.
 */
#include "TavrinUI/Views/Packages/HubPackageRow.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Packages/PackageActivity.h"
#include "TavrinUI/Views/Packages/PackageBadge.h"
#include "TavrinUI/Views/Packages/PackageIcon.h"
#include "TavrinUI/Views/Packages/PackageInstallation.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int iconSize = 40;
// Also part of the indent of the activity line, so that it starts under the texts and not under
// the icon: 40 + 14 = 54 pixels.
constexpr int iconSpacing = 14;

// Makes an empty label; showTexts() fills it in later, again for a package given afterwards.
ElidedLabel* line(const QFont& font, bool isSecondary, QWidget* parent)
{
    auto* label = new ElidedLabel(parent);
    label->setFont(font);
    if (isSecondary)
        ViewStyle::makeSecondary(*label);
    return label;
}

} // namespace

// The activity takes its name from m_package and not from the parameter, which has been moved from
// by then. This needs m_package declared before m_activity in the class.
HubPackageRow::HubPackageRow(AppModel& model, HubPackage package, std::function<void()> open, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_package(std::move(package))
    , m_open(std::move(open))
    , m_title(line(ViewStyle::font(14, QFont::DemiBold), false, this))
    , m_name(line(ViewStyle::monospaced(12), true, this))
    , m_author(line(ViewStyle::font(12), true, this))
    , m_description(line(ViewStyle::font(13), false, this))
    , m_tags(line(ViewStyle::font(11), true, this))
    , m_badge(new PackageBadge({}, PackageBadge::Colour::green, this))
    , m_action(new QPushButton(this))
    , m_activity(new PackageActivity(model, m_package.name, this))
{
    setAttribute(Qt::WA_Hover);
    // Lets the card take the focus by Tab and by click; keyPressEvent() and the focused look in
    // paintEvent() depend on it.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(QStringLiteral("Show Details"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(iconSpacing);
    layout->addLayout(row);
    row->addWidget(new PackageIcon(iconSize, this), 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    row->addLayout(text, 1);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    text->addLayout(header);
    header->addWidget(m_title);
    header->addWidget(m_name);
    header->addWidget(m_author, 1);
    // Takes the room while there is no author.
    header->addStretch(0);
    text->addWidget(m_description);
    text->addWidget(m_tags);
    showTexts();

    row->addSpacing(8);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    m_action->setFixedWidth(84);
    row->addWidget(m_action, 0, Qt::AlignVCenter);
    connect(m_action, &QPushButton::clicked, this, &HubPackageRow::act);

    auto* under = new QHBoxLayout;
    under->setContentsMargins(iconSize + iconSpacing, 0, 0, 0);
    under->addWidget(m_activity);
    layout->addLayout(under);

    const PackageCenter& center = model.packageCenter();
    // These are the inputs of refresh(): running operations, the featured list, the catalog, the
    // installed sets and the config folder. An input added to refresh() needs its signal here, or
    // the card goes stale.
    connect(&center, &PackageCenter::activityChanged, this, &HubPackageRow::refresh);
    connect(&center, &PackageCenter::featuredChanged, this, &HubPackageRow::refresh);
    connect(&center, &PackageCenter::indexChanged, this, &HubPackageRow::refresh);
    connect(&model, &AppModel::setsChanged, this, &HubPackageRow::refresh);
    connect(&model, &AppModel::configFolderChanged, this, &HubPackageRow::refresh);
    refresh();
}

void HubPackageRow::setPackage(const HubPackage& package)
{
    // An equal package leaves the card alone, so an install it started stays attached while the
    // list is refreshed around it.
    if (package == m_package)
        return;
    m_package = package;
    // An install of the former package goes on without the card: the
    // button is the new package's.
    if (m_installation) {
        // Without this the former install's finished signal would still reach the card and clear
        // m_installation, which may by then hold the new package's install.
        m_installation->disconnect(this);
        m_installation = nullptr;
    }
    m_activity->setName(m_package.name);
    showTexts();
    refresh();
}

// Hides the author, description and tags when they are empty, so they take no room. headerText()
// relies on the author being hidden this way.
void HubPackageRow::showTexts()
{
    setAccessibleName(m_package.displayTitle());
    m_title->setText(m_package.displayTitle());
    m_name->setText(m_package.name);
    m_author->setText(m_package.author.isEmpty() ? QString() : QStringLiteral("by ") + m_package.author);
    m_description->setText(m_package.description);
    m_tags->setText(m_package.tags.join(QStringLiteral(" \u00B7 ")));
    for (ElidedLabel* part : {m_author, m_description, m_tags})
        part->setVisible(!part->text().isEmpty());
}

QString HubPackageRow::headerText() const
{
    QStringList parts;
    for (const ElidedLabel* part : {m_title, m_name, m_author}) {
        // isHidden() and not !isVisible(): a label in a window that is not shown yet is not
        // visible, but it still belongs to the header.
        if (!part->isHidden())
            parts.append(part->text());
    }
    return parts.join(u' ');
}

// The standing picks the texts first, then a pending install overrides the button's. A package
// with an update that is being worked on therefore still reads "Update", but its button is
// disabled.
void HubPackageRow::refresh()
{
    const PackageStanding standing = m_model.standing(m_package.name);
    const bool isBusy = m_model.packageCenter().activity().contains(m_package.name);
    switch (standing.kind) {
    case PackageStanding::Kind::installed:
        m_badge->setContent(QStringLiteral("Installed"), PackageBadge::Colour::green);
        m_action->setText(QStringLiteral("Installed"));
        break;
    case PackageStanding::Kind::updateAvailable:
        m_badge->setContent(QStringLiteral("Update available"), PackageBadge::Colour::orange);
        m_action->setText(QStringLiteral("Update"));
        break;
    case PackageStanding::Kind::notInstalled:
        m_badge->setContent(QStringLiteral("Featured"), PackageBadge::Colour::featured);
        m_action->setText(QStringLiteral("Install"));
        break;
    }
    // "Featured" was set above for any package that is not installed; here it shows just for those
    // in the featured list.
    m_badge->setVisible(standing.kind != PackageStanding::Kind::notInstalled
                        || m_model.packageCenter().featured().contains(m_package.name));
    if (m_installation)
        m_action->setText(QStringLiteral("Checking\u2026"));
    m_action->setEnabled(standing.kind != PackageStanding::Kind::installed && !isBusy && !m_installation
                         && m_model.configFolder());
}

void HubPackageRow::act()
{
    // The operation runs on after the click returns; the card follows it
    // through the package center.
    if (m_model.standing(m_package.name).kind == PackageStanding::Kind::updateAvailable) {
        m_model.updatePackage(m_package.name);
        return;
    }
    // The questions belong to the window: a card may go when the list changes.
    m_installation = PackageInstallation::start(m_model, m_package, std::nullopt, *window());
    // start() can give no installation; then there is nothing to wait for and the button goes back
    // to the package's standing.
    if (m_installation) {
        connect(m_installation, &PackageInstallation::finished, this, [this] {
            // Cleared before refresh(), which would otherwise keep "Checking…" on a disabled
            // button.
            m_installation = nullptr;
            refresh();
        });
    }
    // Shows "Checking…" at once and disables the button, so a second click can't start another
    // install.
    refresh();
}

void HubPackageRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    QColor fill = palette().color(QPalette::Base);
    QColor border = palette().color(QPalette::Mid);
    if (m_isHovered || hasFocus()) {
        fill = accent;
        fill.setAlphaF(0.07f);
        border = accent;
        border.setAlphaF(0.6f);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // A one pixel pen is centred on its path, so the half pixel inset keeps the border whole: a
    // card 300 wide has its path from 0.5 to 299.5 and paints pixels 0 to 299.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}

void HubPackageRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_isHovered = true;
    update();
}

void HubPackageRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_isHovered = false;
    update();
}

void HubPackageRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the card opens nothing, so a press can be taken back by dragging away.
    // m_open may be empty.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_open)
        m_open();
}

void HubPackageRow::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && m_open) {
        m_open();
        return;
    }
    // Other keys go to the base class, which leaves them to the parent, for example for scrolling.
    QWidget::keyPressEvent(event);
}

} // namespace tavrin
