/*
 * Lays out a header line with a title over a content widget that the caller supplies. The tag is
 * the one part that comes and goes: the constructor and later callers both go through setTag(),
 * and the label itself holds the tag's text, so no second copy has to be kept in step.
 */
#include "TavrinUI/Views/DynamicContent/SheetField.h"

#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {

SheetField::SheetField(const QString& title, const std::optional<QString>& tag, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_header(new QHBoxLayout)
    , m_content(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ViewStyle::font(11, QFont::DemiBold));
    ViewStyle::makeSecondary(*m_title);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->addWidget(m_title);
    // The stretch stands between the title and whatever is added later, which pushes the tag to
    // the far end.
    m_header->addStretch(1);
    auto* header = new QWidget(this);
    header->setMinimumHeight(18);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->setLayout(m_header);
    layout->addWidget(header);
    // From here the row owns the content and deletes it with itself.
    content->setParent(this);
    layout->addWidget(content);
    // The content sits under its header, whatever height the row is given.
    layout->addStretch(0);
    setTag(tag);
}

QString SheetField::title() const
{
    return m_title->text();
}

void SheetField::setTitle(const QString& title)
{
    m_title->setText(title);
}

std::optional<QString> SheetField::tag() const
{
    return m_tag ? std::optional(m_tag->text()) : std::nullopt;
}

void SheetField::setTag(const std::optional<QString>& tag)
{
    // An equal tag, or none for none, keeps the present label.
    if (this->tag() == tag)
        return;
    // Deleting the old label also takes it out of the header's layout; with no tag this deletes
    // null, which does nothing.
    delete m_tag;
    m_tag = tag ? new Tag(*tag, Tag::Kind::yaml, this) : nullptr;
    if (m_tag)
        m_header->addWidget(m_tag);
}

} // namespace tavrin
