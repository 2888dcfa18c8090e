#include "TavrinUI/Views/Settings/SettingsRow.h"

#include "TavrinUI/Views/Settings/ChangedDot.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

SettingsRow::SettingsRow(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 8, 12, 8);
    row->setSpacing(8);
    m_dot = new ChangedDot;
    row->addWidget(m_dot, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_title = new QLabel(title);
    m_note = new QLabel;
    m_note->setWordWrap(true);
    m_note->setFont(ViewStyle::font(11));
    m_note->setTextFormat(Qt::PlainText);
    ViewStyle::makeSecondary(*m_note);
    m_note->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_note);
    row->addLayout(texts, 1);
    row->addSpacing(8);

    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(6);
    row->addLayout(m_trailing);

    auto* body = new QWidget;
    body->setLayout(row);
    body->setMinimumHeight(34);
    outer->addWidget(body);

    m_divider = new QFrame;
    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Plain);
    m_divider->setFixedHeight(1);
    QPalette palette = m_divider->palette();
    QColor line = palette.color(QPalette::WindowText);
    line.setAlphaF(0.12f);
    palette.setColor(QPalette::WindowText, line);
    m_divider->setPalette(palette);
    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(20, 0, 0, 0);
    dividerRow->addWidget(m_divider);
    outer->addLayout(dividerRow);
    m_divider->hide();
}

void SettingsRow::setNote(const std::optional<QString>& note)
{
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value() && !note->isEmpty());
}

void SettingsRow::setChanged(bool changed)
{
    m_dot->setOn(changed);
}

void SettingsRow::setShowsDivider(bool shows)
{
    m_divider->setVisible(shows);
}

bool SettingsRow::showsDivider() const
{
    return !m_divider->isHidden();
}

QPushButton* SettingsRow::makeLinkButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; color: palette(link); }"));
    return button;
}

} // namespace tavrin
