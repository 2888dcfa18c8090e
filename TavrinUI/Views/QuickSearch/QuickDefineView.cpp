/*
 * Keeps the window in step with the model's request: the constructor and each quickDefineChanged
 * run showRequest, which shows either a form for that request or the hint. The callback given to
 * the form clears the request before it closes the window, so the next opening starts from the
 * hint or from a newer request.
 */
#include "TavrinUI/Views/QuickSearch/QuickDefineView.h"

#include "Platform/PlatformWords.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/QuickSearch/QuickDefineForm.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {

QString QuickDefineView::hintText()
{
    return QStringLiteral("Choose New Item from Clipboard or New Item from Selection in the ") + PlatformWords::menuBar
           + QStringLiteral(" menu.");
}

QuickDefineView::QuickDefineView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(20, 20, 20, 20);
    // The window takes its size from the layout, so it shrinks and grows as hint and form swap.
    // Its width is 420: the fixed 380 of the content and a margin of 20 on both sides.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);

    m_hint = new QLabel(hintText(), this);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setContentsMargins(12, 12, 12, 12);
    m_hint->setFixedWidth(contentWidth - 40);
    ViewStyle::makeSecondary(*m_hint);
    m_layout->addWidget(m_hint);

    connect(&m_model, &AppModel::quickDefineChanged, this, &QuickDefineView::showRequest);
    showRequest();
}

void QuickDefineView::showRequest()
{
    const std::optional<QuickDefineRequest>& request = m_model.quickDefine();
    setWindowTitle(request ? request->title() : QStringLiteral("New Item"));
    // The same id means the form is already up, and rebuilding it would throw away what was typed.
    if (m_form && request && m_form->request().id == request->id)
        return;
    if (m_form) {
        // The old form may be the one whose button asked for this.
        m_form->hide();
        // Deleted later because the form's callback, and the button handler that called it, may
        // still be running; hiding it takes it out of the layout at once.
        m_form->deleteLater();
        m_form = nullptr;
    }
    m_hint->setVisible(!request);
    if (request) {
        m_form = new QuickDefineForm(m_model, *request, [this] {
            m_model.setQuickDefine(std::nullopt);
            window()->close();
        }, this);
        m_form->setFixedWidth(contentWidth - 40);
        m_layout->addWidget(m_form);
        m_form->show();
    }
}

} // namespace tavrin
