/*
 * Lays out a small title in the secondary colour at the left and, when a tag is given, a Tag that
 * the stretch between them pushes to the right edge; the layout makes both children of the
 * heading.
 */
#include "TavrinUI/Views/SectionHeading.h"

#include "TavrinUI/Views/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrin {

SectionHeading::SectionHeading(const QString& title, std::optional<TagText> tag, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title->setFont(ViewStyle::font(11, QFont::DemiBold));
    m_title->setTextFormat(Qt::PlainText);
    ViewStyle::makeSecondary(*m_title);
    layout->addWidget(m_title);
    layout->addStretch(1);
    if (tag) {
        m_tag = new Tag(tag->text, tag->kind);
        layout->addWidget(m_tag);
    }
    setMinimumHeight(18);
}

} // namespace tavrin
