/*
 * Styles the title once, at construction; as plain text, markup such as "<b>" shows as typed.
 */
#include "TavrinUI/Views/Widgets/FieldLabel.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

namespace tavrin {

FieldLabel::FieldLabel(const QString& title, QWidget* parent)
    : QLabel(title, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(ViewStyle::font(11, QFont::DemiBold));
    ViewStyle::makeSecondary(*this);
}

} // namespace tavrin
