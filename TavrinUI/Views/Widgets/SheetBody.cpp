#include "TavrinUI/Views/Widgets/SheetBody.h"

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The least of the content a short screen still shows.
constexpr int shortestHeight = 160;

} // namespace

SheetBody::SheetBody(QMargins margins, int spacing, QWidget* parent)
    : QScrollArea(parent)
    , m_margins(margins)
{
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(margins);
    m_column->setSpacing(spacing);
    // As wide as the sheet, as the sheet's layout had it before it scrolled.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from field to field, scrolling each into sight, and never
    // stops on the body itself.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // A field reached by Tab from the buttons below, or by a click, comes
    // into sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget()->isAncestorOf(now))
            ensureWidgetVisible(now);
    });
    // The scroll bar takes its room from the right margin, not from the
    // content, which keeps its width.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        QMargins shown = m_margins;
        if (maximum > 0)
            shown.setRight(std::max(0, m_margins.right() - verticalScrollBar()->sizeHint().width()));
        if (m_column->contentsMargins() != shown)
            m_column->setContentsMargins(shown);
    });
}

int SheetBody::contentWidth() const
{
    // A sheet of a fixed width lays its content out at that width.
    const QWidget* sheet = window();
    if (sheet->minimumWidth() == sheet->maximumWidth())
        return sheet->maximumWidth();
    return std::max(viewport()->width(), widget()->sizeHint().width());
}

QSize SheetBody::sizeHint() const
{
    const QWidget* content = widget();
    const int width = contentWidth();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return {content->sizeHint().width(), height};
}

QSize SheetBody::minimumSizeHint() const
{
    return {0, std::min(shortestHeight, sizeHint().height())};
}

} // namespace tavrin
