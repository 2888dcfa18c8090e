/*
 * Builds its labels and button once, then refills them each time setContent stores a new Content.
 * Later events read that stored copy: a click runs its action, and a palette change renders its
 * symbol again. An empty description, an empty action title or an unknown symbol hides the widget
 * concerned.
 */
#include "TavrinUI/Views/Widgets/UnavailableView.h"

#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int iconSize = 44;

} // namespace

UnavailableView::UnavailableView(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_title(new QLabel(this))
    , m_description(new QLabel(this))
    , m_button(new QPushButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    // This stretch and its equal at the end share the spare height, which keeps the block centred
    // vertically.
    layout->addStretch(1);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(m_title);
    layout->addSpacing(6);
    layout->addWidget(m_description);
    layout->addSpacing(14);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    m_title->setFont(ViewStyle::font(17, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_description->setFont(ViewStyle::font(13));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setTextFormat(Qt::PlainText);
    m_title->setTextFormat(Qt::PlainText);
    ViewStyle::makeSecondary(*m_description);
    m_button->hide();
    connect(m_button, &QPushButton::clicked, this, [this] {
        // A copy: what the action changes may give the view new content,
        // and the action with it, while it runs.
        if (const std::function<void()> action = m_content.action)
            action();
    });
}

void UnavailableView::setContent(Content content)
{
    // Stored before anything is shown, because showSymbol takes the symbol's name from m_content.
    m_content = std::move(content);
    showSymbol();
    m_title->setText(m_content.title);
    m_description->setText(m_content.description);
    m_description->setVisible(!m_content.description.isEmpty());
    m_button->setText(m_content.actionTitle);
    // The title alone decides whether the button shows; the click handler checks separately that
    // there is an action to call.
    m_button->setVisible(!m_content.actionTitle.isEmpty());
}

void UnavailableView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showSymbol();
}

void UnavailableView::showSymbol()
{
    const QIcon icon = symbolIcon(m_content.symbol);
    // The label holds a finished picture that cannot follow the palette by itself, which is why
    // changeEvent comes back here.
    m_icon->setPixmap(icon.pixmap(iconSize, iconSize, QIcon::Disabled));
    m_icon->setVisible(!icon.isNull());
}

} // namespace tavrin
