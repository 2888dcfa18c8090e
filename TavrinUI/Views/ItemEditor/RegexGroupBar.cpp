/*
 * Keeps a row of buttons, one per name, inside a scroll area without visible scroll bars, and
 * hands the clicked name in double braces to a callback. The row's layout is itself the list of
 * buttons, followed by one stretch. setNames and buttons both rely on that stretch staying the
 * last item.
 */
#include "TavrinUI/Views/ItemEditor/RegexGroupBar.h"

#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace tavrin {

RegexGroupBar::RegexGroupBar(std::function<void(const QString&)> insert, QWidget* parent)
    : QWidget(parent)
    , m_insert(std::move(insert))
    , m_scroll(new QScrollArea(this))
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
{
    setAccessibleName(QStringLiteral("Named groups"));
    auto* title = new QLabel(QStringLiteral("Groups"), this);
    title->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*title);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(5);
    m_rowLayout->addStretch(1);
    // m_row was created without a parent; from here on the scroll area owns it.
    m_scroll->setWidget(m_row);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(title);
    layout->addWidget(m_scroll, 1);
}

void RegexGroupBar::setNames(const QStringList& names)
{
    // The extra one is the stretch: two names mean three items. An unchanged list keeps its
    // buttons and their focus.
    if (names == m_names && m_rowLayout->count() == names.size() + 1)
        return;
    m_names = names;
    while (m_rowLayout->count() > 1) {
        QLayoutItem* item = m_rowLayout->takeAt(0);
        // Deleted later because the callback of one of these buttons may be what led here. takeAt
        // hands over the layout item, which is deleted separately.
        item->widget()->deleteLater();
        delete item;
    }
    for (qsizetype position = 0; position < m_names.size(); ++position) {
        const QString& name = m_names[position];
        auto* button = new QPushButton(symbolIcon(QStringLiteral("parentheses")), name, m_row);
        button->setFont(ViewStyle::font(11, QFont::Medium));
        button->setToolTip(QStringLiteral("Insert what the group %1 matched").arg(name));
        // The name is captured by copy, since the reference points into m_names, which the next
        // setNames replaces.
        connect(button, &QPushButton::clicked, this, [this, name] { m_insert(QStringLiteral("{{") + name + QStringLiteral("}}")); });
        m_rowLayout->insertWidget(int(position), button);
    }
    m_scroll->setFixedHeight(m_row->sizeHint().height());
}

void RegexGroupBar::setButtonsDisabled(bool disabled)
{
    // Disabling the area also covers buttons that setNames adds later.
    m_scroll->setDisabled(disabled);
}

QList<QPushButton*> RegexGroupBar::buttons() const
{
    QList<QPushButton*> found;
    for (int i = 0; i < m_rowLayout->count() - 1; ++i)
        found.append(qobject_cast<QPushButton*>(m_rowLayout->itemAt(i)->widget()));
    return found;
}

} // namespace tavrin
