/*
 * Lays out one application as a row: its picture, a title above a smaller subtitle, and a tag at
 * the end when there is one. Everything is built once in the constructor from the content. The
 * last loop lets mouse events pass through to what lies behind, and it has to stay last, because
 * findChildren sees only the widgets already placed in the row.
 */
#include "TavrinUI/Views/AppRow.h"

#include "TavrinUI/Views/AppIcon.h"
#include "TavrinUI/Views/Tag.h"
#include "TavrinUI/Views/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {

AppRow::AppRow(Content content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(9);
    row->addWidget(new AppIcon(m_content.icon, m_content.symbol, 26), 0, Qt::AlignVCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    auto* title = new QLabel(m_content.title);
    // Plain text keeps a name such as "<b>x</b>" as written; a label left to itself would guess it
    // to be markup.
    title->setTextFormat(Qt::PlainText);
    auto* subtitle = new QLabel(m_content.subtitle);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*subtitle);
    for (QLabel* line : {title, subtitle}) {
        // One line each, however narrow the column.
        line->setMinimumWidth(1);
        // With its width hint ignored, a long text cannot widen the row; the stretch of 1 below
        // hands the lines whatever width is left.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lines->addWidget(line);
    }
    row->addLayout(lines, 1);
    if (m_content.tag) {
        row->addSpacing(4);
        m_tag = new Tag(*m_content.tag, Tag::Kind::yaml);
        row->addWidget(m_tag, 0, Qt::AlignVCenter);
    }
    // The list item speaks for the row.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace tavrin
