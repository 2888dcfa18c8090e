/*
 * Stacks a title over a smaller, secondary subtitle, and setTexts() fills both. The labels are
 * made without a parent and get one when the layout adds them.
 */
#include "TavrinUI/Views/MainWindow/WindowHeading.h"

#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QVBoxLayout>

namespace tavrin {

WindowHeading::WindowHeading(QWidget* parent)
    : QWidget(parent)
    , m_title(new ElidedLabel)
    , m_subtitle(new ElidedLabel)
{
    m_title->setFont(ViewStyle::font(14, QFont::DemiBold));
    m_subtitle->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*m_subtitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 16, 0);
    layout->setSpacing(1);
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(140);
}

void WindowHeading::setTexts(const QString& title, const QString& subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    // A hidden label takes no room in the layout, so the two equal stretches centre the title by
    // itself.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

} // namespace tavrin
