/*
 * Shows a list of tokens as chips and turns typing and clicks into proposed new lists. An edit
 * never touches m_tokens directly: add() and remove() build the changed list and pass it to
 * m_onChange, and the chips follow only when setTokens() is called with the result. setTokens()
 * rebuilds the whole row, and showEditing() then fits the entry, the remove buttons and the "None"
 * label to the enabled state.
 */
#include "TavrinUI/Views/ItemEditor/TokenField.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrin {

namespace {

// A token on a rounded patch of the accent colour.
class Chip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(0.16f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect(), 4, 4);
    }
};

QFont tokenFont(bool monospaced)
{
    return monospaced ? ViewStyle::monospaced(12) : ViewStyle::font(12);
}

} // namespace

TokenField::TokenField(const QString& prompt, bool monospaced, std::function<void(const QStringList&)> onChange,
                       QWidget* parent)
    : QWidget(parent)
    , m_monospaced(monospaced)
    , m_onChange(std::move(onChange))
    , m_chipRow(new QScrollArea(this))
    , m_chips(new QWidget)
    , m_chipLayout(new QHBoxLayout(m_chips))
    , m_entry(new QLineEdit(this))
    , m_none(ViewStyle::secondaryLine(QStringLiteral("None"), 12, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_chipRow);
    layout->addWidget(m_entry);
    layout->addWidget(m_none);

    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    m_chipLayout->setSpacing(5);
    // This stretch stays the layout's last item for good: it keeps the chips to the left, and
    // setTokens() and removeButtons() count on finding it after them.
    m_chipLayout->addStretch(1);
    // The scroll area takes ownership of m_chips here, which was created without a parent.
    m_chipRow->setWidget(m_chips);
    m_chipRow->setWidgetResizable(true);
    m_chipRow->setFrameShape(QFrame::NoFrame);
    m_chipRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipRow->setFocusPolicy(Qt::NoFocus);
    m_chipRow->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the background filling of its widget on.
    m_chips->setAutoFillBackground(false);
    m_chipRow->hide();

    m_entry->setPlaceholderText(prompt);
    m_entry->setAccessibleName(prompt);
    m_entry->setFont(tokenFont(monospaced));
    connect(m_entry, &QLineEdit::returnPressed, this, &TokenField::add);
    showEditing();
}

void TokenField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends this event also when a parent is enabled or disabled, so the field follows the form
    // it sits in.
    if (event->type() == QEvent::EnabledChange)
        showEditing();
}

void TokenField::showEditing()
{
    const bool isEnabled = this->isEnabled();
    m_entry->setVisible(isEnabled);
    m_none->setVisible(!isEnabled && m_tokens.isEmpty());
    for (QToolButton* remove : removeButtons())
        remove->setVisible(isEnabled);
}

void TokenField::setTokens(const QStringList& tokens)
{
    // The layout holds one item per chip plus the stretch, so three tokens make four items. An
    // unchanged list keeps its chips, and with them the keyboard focus a remove button may have.
    if (tokens == m_tokens && m_chipLayout->count() == tokens.size() + 1)
        return;
    m_tokens = tokens;
    // Takes chips from the front until only the stretch is left.
    while (m_chipLayout->count() > 1) {
        QLayoutItem* item = m_chipLayout->takeAt(0);
        // Later, since the chip's own button may be what is removing it.
        item->widget()->deleteLater();
        // takeAt() gives up the layout item to the caller, and deleting it does not delete the
        // chip.
        delete item;
    }
    // The chips' remove buttons come right after the entry for the keyboard.
    QWidget* previous = m_entry;
    // Each chip's button remembers its position, so the row is built anew even for a single
    // removal: when b leaves a, b, c, the button of c must send 1 instead of 2.
    for (qsizetype position = 0; position < m_tokens.size(); ++position) {
        QWidget* chip = makeChip(m_tokens[position], position);
        m_chipLayout->insertWidget(int(position), chip);
        QWidget* remove = chip->findChild<QToolButton*>();
        QWidget::setTabOrder(previous, remove);
        previous = remove;
    }
    m_chipRow->setVisible(!m_tokens.isEmpty());
    if (!m_tokens.isEmpty())
        m_chipRow->setFixedHeight(m_chips->sizeHint().height());
    // The new remove buttons know nothing yet of the enabled state, and "None" depends on the new
    // list.
    showEditing();
}

void TokenField::add()
{
    const QString typed = m_entry->text();
    // Two typed spaces are a token in a monospaced field; in any other they trim to nothing and
    // are ignored.
    const QString candidate = m_monospaced ? typed : UnicodeText::trimmedSpaces(typed);
    if (candidate.isEmpty())
        return;
    const bool listed = std::any_of(m_tokens.begin(), m_tokens.end(),
                                    [&](const QString& token) { return UnicodeText::canonicallyEqual(token, candidate); });
    // A duplicate returns before the entry is cleared, so the typed text stays there to be
    // changed.
    if (listed)
        return;
    m_onChange(m_tokens + QStringList {candidate});
    m_entry->clear();
}

void TokenField::remove(qsizetype position)
{
    // A position outside the list is ignored, and onChange is not called.
    if (position < 0 || position >= m_tokens.size())
        return;
    QStringList remaining = m_tokens;
    remaining.removeAt(position);
    m_onChange(remaining);
}

QList<QToolButton*> TokenField::removeButtons() const
{
    QList<QToolButton*> buttons;
    // Stops one short of the count to leave out the stretch, which has no widget.
    for (int i = 0; i < m_chipLayout->count() - 1; ++i) {
        if (QWidget* chip = m_chipLayout->itemAt(i)->widget())
            buttons.append(chip->findChild<QToolButton*>());
    }
    return buttons;
}

QWidget* TokenField::makeChip(const QString& token, qsizetype position)
{
    auto* chip = new Chip;
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(3);
    const QColor tint = palette().color(QPalette::Highlight);
    auto* text = new QLabel(token, chip);
    text->setTextFormat(Qt::PlainText);
    text->setFont(tokenFont(m_monospaced));
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, tint);
    text->setPalette(textPalette);
    auto* remove = new QToolButton(chip);
    remove->setAutoRaise(true);
    remove->setIcon(QIcon(tintedSymbol(QStringLiteral("xmark"), tint, 8, devicePixelRatioF())));
    remove->setIconSize(QSize(8, 8));
    remove->setAccessibleName(QStringLiteral("Remove ") + token);
    remove->setToolTip(QStringLiteral("Remove ") + token);
    // The position is copied into the handler and holds until the next rebuild. The call needs
    // "this->", since the local button has the method's name.
    connect(remove, &QToolButton::clicked, this, [this, position] { this->remove(position); });
    layout->addWidget(text);
    layout->addWidget(remove);
    return chip;
}

} // namespace tavrin
