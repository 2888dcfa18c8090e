/*
 * Shows a popup that searches applications while the user types and hands the picked one to a
 * callback. Typing runs the search, whose results signal rebuilds the list; each rebuild refits
 * the popup's height and places it again beside its anchor. The anchor is set by showAt, and until
 * then placing does nothing, which lets the constructor fill the popup before it has a position.
 */
#include "TavrinUI/Views/Apps/AppSearchView.h"

#include "TavrinUI/AppSearch.h"
#include "TavrinUI/Views/Apps/AppIcon.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace tavrin {

AppSearchView::AppSearchView(const AppDirectory& directory, Choose onChoose, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_choose(std::move(onChoose))
    , m_search(new AppSearch(directory, this))
{
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    m_field = new QLineEdit;
    m_field->setPlaceholderText(QStringLiteral("Search applications"));
    m_field->setAccessibleName(QStringLiteral("Search applications"));
    m_field->installEventFilter(this);
    layout->addWidget(m_field);

    m_results = new QListWidget;
    m_results->setIconSize(QSize(20, 20));
    m_results->setMaximumHeight(220);
    m_results->setUniformItemSizes(true);
    m_results->setAccessibleName(QStringLiteral("Applications found"));
    layout->addWidget(m_results);

    m_message = new QLabel;
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setMinimumHeight(60);
    m_message->setFont(ViewStyle::font(12));
    ViewStyle::makeSecondary(*m_message);
    layout->addWidget(m_message);

    connect(m_field, &QLineEdit::textEdited, m_search, &AppSearch::run);
    // textEdited follows the user's typing only, textChanged any change. The second connection
    // keeps the message in step with the field even when the results stay the same.
    connect(m_field, &QLineEdit::textChanged, this, &AppSearchView::showResults);
    connect(m_search, &AppSearch::resultsChanged, this, &AppSearchView::showResults);
    connect(m_results, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(m_results->row(item)); });
    connect(m_results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(m_results->row(item)); });
    showResults();
    m_field->setFocus();
}

void AppSearchView::showResults()
{
    const QList<AppEntry>& found = m_search->results();
    m_results->clear();
    for (const AppEntry& entry : found)
        new QListWidgetItem(AppIcon::ofEntry(entry), entry.name, m_results);
    m_results->setVisible(!found.isEmpty());
    m_message->setVisible(found.isEmpty());
    m_message->setText(m_field->text().isEmpty() ? QStringLiteral("Type part of an application's name.")
                                                 : QStringLiteral("No applications found."));
    // One row's height serves for all because the item sizes are uniform. With rows of 24 and a
    // frame of 1, five results need 122 pixels; twenty would need 482 and are held at 220, where
    // the list scrolls.
    if (!found.isEmpty())
        m_results->setFixedHeight(std::min(220, int(found.size()) * m_results->sizeHintForRow(0) + 2 * m_results->frameWidth()));
    // Resized before it is placed, since place uses the height to choose between under and over
    // the anchor.
    adjustSize();
    place();
}

void AppSearchView::showAt(QWidget& anchor)
{
    m_anchor = &anchor;
    place();
    show();
    m_field->setFocus();
}

void AppSearchView::place()
{
    if (!m_anchor)
        return;
    const QRect button(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QScreen* screen = m_anchor->screen();
    // Without a screen the room is a popup-sized area at the button's lower left corner, and the
    // limits below put the popup there.
    const QRect room = screen ? screen->availableGeometry() : QRect(button.bottomLeft(), size());
    QPoint at(button.left(), button.bottom() + 1);
    if (at.y() + height() > room.bottom())
        at.setY(button.top() - height());
    // std::clamp needs a lower bound no greater than the upper one; the inner max ensures it when
    // the popup is wider than the room.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    at.setY(std::max(at.y(), room.top()));
    move(at);
}

void AppSearchView::choose(int row)
{
    if (row < 0 || row >= m_search->results().size())
        return;
    // A copy, so that the entry stays valid whatever closing does to the search's results.
    const AppEntry entry = m_search->results()[row];
    // Closed first, so that an alert about the application stands alone.
    close();
    m_choose(entry);
}

bool AppSearchView::eventFilter(QObject* watched, QEvent* event)
{
    // Down goes from the field into the results.
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && m_results->isVisible()) {
        m_results->setFocus();
        m_results->setCurrentRow(0);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void AppSearchView::hideEvent(QHideEvent* event)
{
    // Emitted on hiding, so a click outside the popup is reported as well as a pick.
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

} // namespace tavrin
