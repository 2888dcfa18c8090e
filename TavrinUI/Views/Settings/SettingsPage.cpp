#include "TavrinUI/Views/Settings/SettingsPage.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrin {

SettingsPage::SettingsPage(const std::optional<QString>& footer, QWidget* parent)
    : QWidget(parent)
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* content = new QWidget;
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(20, 20, 20, 20);
    m_content->setSpacing(12);
    m_content->addStretch();

    m_scrollArea = new QScrollArea;
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidget(content);
    page->addWidget(m_scrollArea, 1);

    if (footer) {
        m_footer = new QLabel(*footer);
        m_footer->setWordWrap(true);
        m_footer->setFont(ViewStyle::font(11));
        ViewStyle::makeSecondary(*m_footer);
        m_footer->setContentsMargins(20, 0, 20, 12);
        page->addWidget(m_footer);
    }
}

void SettingsPage::releaseFocus(QWidget& widget)
{
    if (QWidget* focused = QApplication::focusWidget(); focused && widget.isAncestorOf(focused))
        focused->clearFocus();
}

void SettingsPage::addContent(QWidget* widget)
{
    // Before the stretch that keeps the content at the top.
    m_content->insertWidget(m_content->count() - 1, widget);
}

} // namespace tavrin
