/*
 * Lays out one row: the title at the left, then a stretch that pushes the tag, if one is given, to
 * the right edge.
 */
#include "TavrinUI/Views/SetInfo/SectionHeading.h"

#include "TavrinUI/Views/Widgets/FieldLabel.h"

#include <QHBoxLayout>

namespace tavrin {

SectionHeading::SectionHeading(const QString& title, std::optional<TagText> tag, QWidget* parent)
    : QWidget(parent)
    , m_title(new FieldLabel(title))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addStretch(1);
    if (tag) {
        m_tag = new Tag(tag->text, tag->kind);
        layout->addWidget(m_tag);
    }
    // Keeps a row without a tag from shrinking below 18 pixels.
    setMinimumHeight(18);
}

} // namespace tavrin
