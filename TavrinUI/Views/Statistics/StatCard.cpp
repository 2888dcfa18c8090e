/*
 * Builds a card from three stacked labels: the heading is set once, the value and note can be
 * replaced later. The labels themselves hold the texts, and the getters read them back from there.
 */
#include "TavrinUI/Views/Statistics/StatCard.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrin {

using ViewStyle::plainLabel;

StatCard::StatCard(const QString& title, const QString& note, QWidget* parent)
    : QFrame(parent)
{
    setMinimumHeight(86);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(4);
    auto* heading = plainLabel(title, this);
    heading->setFont(ViewStyle::font(12, QFont::DemiBold));
    ViewStyle::makeSecondary(*heading);
    m_value = plainLabel(QString(), this);
    m_value->setFont(ViewStyle::font(26, QFont::DemiBold));
    m_note = plainLabel(note, this);
    m_note->setFont(ViewStyle::font(11));
    m_note->setWordWrap(true);
    ViewStyle::makeSecondary(*m_note);
    layout->addWidget(heading);
    layout->addWidget(m_value);
    layout->addWidget(m_note);
    // Takes up spare height, so the labels stay at the top when the card is stretched beyond its
    // content.
    layout->addStretch();
    setAccessibleName(title);
}

void StatCard::setValue(const QString& value)
{
    m_value->setText(value);
    // The note is read at this moment, so setNote() goes before setValue() when both change and
    // the description is to hold the new note.
    setAccessibleDescription(value + QLatin1Char(' ') + m_note->text());
}

void StatCard::setNote(const QString& note)
{
    m_note->setText(note);
}

QString StatCard::value() const
{
    return m_value->text();
}

QString StatCard::note() const
{
    return m_note->text();
}

void StatCard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    ViewStyle::paintCard(painter, rect(), palette());
    QFrame::paintEvent(event);
}

} // namespace tavrin
