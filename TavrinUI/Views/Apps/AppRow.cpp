#include "TavrinUI/Views/Apps/AppRow.h"

#include "TavrinUI/Views/Apps/AppIcon.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QEvent>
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
    m_title = new QLabel(m_content.title);
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle = new QLabel(m_content.subtitle);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(ViewStyle::font(11));
    paintTexts();
    for (QLabel* line : {m_title, m_subtitle}) {
        // One line each, however narrow the column.
        line->setMinimumWidth(1);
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

void AppRow::setSelected(bool selected)
{
    if (std::exchange(m_isSelected, selected) != selected)
        paintTexts();
}

void AppRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintTexts();
}

void AppRow::paintTexts()
{
    // On a selected row both lines take the selection's text colour; else
    // the subtitle is secondary to the title. The row's own palette is the
    // list's, which follows the desktop's.
    QPalette subtitle = palette();
    subtitle.setColor(QPalette::WindowText, ViewStyle::secondary(palette()));
    m_subtitle->setPalette(m_isSelected ? QPalette() : subtitle);
    for (QLabel* label : {m_title, m_subtitle})
        label->setForegroundRole(m_isSelected ? QPalette::HighlightedText : QPalette::WindowText);
}

} // namespace tavrin
