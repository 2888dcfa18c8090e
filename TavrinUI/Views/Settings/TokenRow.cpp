/*
 * Edits a list-valued option as a row of chips that mirrors what the model reports. Adding or
 * removing a token takes the current list from the model, changes a copy and hands the whole list
 * to setOption; neither touches the chips. They are rebuilt by refresh, which runs when the model
 * signals configFilesChanged and once at the end of construction. The row keeps no token list of
 * its own, so a chip's position holds only until the next refresh.
 */
#include "TavrinUI/Views/Settings/TokenRow.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Settings/ChangedDot.h"
#include "TavrinUI/Views/Widgets/FlowLayout.h"
#include "TavrinUI/Views/Settings/SettingsRow.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrin {

namespace {

// A rounded shape filled or framed in the text colour at a low strength.
class TintedBox : public QWidget {
public:
    // The strength is an opacity from 0 to 1: the frame around the chips uses 0.15, a chip's
    // filling 0.07.
    TintedBox(qreal radius, qreal strength, bool framed)
        : m_radius(radius)
        , m_strength(strength)
        , m_isFramed(framed)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read from the palette at each paint, so the tint follows a change of theme.
        QColor tint = palette().color(QPalette::WindowText);
        tint.setAlphaF(float(m_strength));
        QPainterPath shape;
        // A one-pixel pen is centred on the path, so the shape is drawn in by half a pixel. In a
        // box 100 wide the line runs from 0.5 to 99.5 and its stroke covers exactly 0 to 100; on
        // the bare edge its outer half would be cut off.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        if (m_isFramed) {
            painter.setPen(QPen(tint, 1));
            painter.drawPath(shape);
        } else {
            painter.fillPath(shape, tint);
        }
    }

private:
    qreal m_radius;
    qreal m_strength;
    bool m_isFramed;
};

} // namespace

TokenRow::TokenRow(AppModel& model, EngineOption option, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_option(std::move(option))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 10, 12, 10);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_dot = new ChangedDot;
    header->addWidget(m_dot, 0, Qt::AlignVCenter);
    header->addWidget(new QLabel(m_option.title));
    header->addStretch(1);
    auto* tag = new Tag(m_option.key, Tag::Kind::yaml);
    tag->setToolTip(m_option.key);
    header->addWidget(tag);
    m_reset = SettingsRow::makeLinkButton(QStringLiteral("Reset"));
    // Passes no value at all, which differs from the empty list that removing the last chip
    // passes.
    connect(m_reset, &QPushButton::clicked, this, [this] { m_model.setOption(m_option, std::nullopt); });
    header->addWidget(m_reset);
    column->addLayout(header);

    m_box = new TintedBox(6, 0.15, true);
    m_flow = new FlowLayout(5, m_box);
    m_flow->setContentsMargins(6, 6, 6, 6);
    m_addField = new QLineEdit;
    m_addField->setFrame(false);
    m_addField->setAccessibleName(QStringLiteral("Add a token"));
    connect(m_addField, &QLineEdit::returnPressed, this, &TokenRow::addToken);
    m_flow->addWidget(m_addField);
    column->addWidget(m_box);

    auto* help = new QLabel(QStringLiteral(
        "Type a character and press Return. The words space, tab, return and newline stand for those keys."));
    help->setWordWrap(true);
    help->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*help);
    column->addWidget(help);

    connect(&m_model, &AppModel::configFilesChanged, this, &TokenRow::refresh);
    // The first filling has to come last: refresh uses the dot, the reset button, the field and
    // the flow, and these pointers are unset until the lines above assign them.
    refresh();
}

// For example " Tab " gives a tab character, "Ab" stays "Ab", three blanks give one blank, and an
// empty field gives nothing.
std::optional<QString> TokenRow::tokenFromTyped(const QString& typed)
{
    const QString trimmed = UnicodeText::trimmedSpaces(typed);
    const QString lower = trimmed.toLower();
    // Trimming has removed the blanks by now, so the untrimmed text tells a typed blank from an
    // empty field.
    if (trimmed.isEmpty())
        return typed.isEmpty() ? std::nullopt : std::optional(QStringLiteral(" "));
    static const std::pair<QString, QString> named[] = {
        {QStringLiteral("space"), QStringLiteral(" ")},
        {QStringLiteral("tab"), QStringLiteral("\t")},
        {QStringLiteral("return"), QStringLiteral("\r")},
        {QStringLiteral("newline"), QStringLiteral("\n")},
    };
    for (const auto& [name, token] : named) {
        if (lower == name)
            return token;
    }
    // Returns the trimmed text and not its lower-case form, which serves the comparison with the
    // names only.
    return trimmed;
}

// A written list replaces the default and is not merged with it. Without a value, or with one that
// yields no list, the result is empty.
QStringList TokenRow::currentTokens() const
{
    std::optional<EngineOptionValue> value = m_model.optionValue(m_option);
    if (!value)
        value = m_option.defaultValue();
    return value ? value->listValue().value_or(QStringList()) : QStringList();
}

void TokenRow::addToken()
{
    const std::optional<QString> token = tokenFromTyped(m_addField->text());
    // Cleared before the checks, so a duplicate also leaves the field empty and ready for the next
    // token.
    m_addField->clear();
    if (!token)
        return;
    QStringList tokens = currentTokens();
    // Compares the tokens, not their names: typing "space" while a blank is in the list changes
    // nothing.
    if (tokens.contains(*token))
        return;
    tokens.append(*token);
    m_model.setOption(m_option, EngineOptionValue::list(tokens));
}

void TokenRow::removeToken(int position)
{
    QStringList tokens = currentTokens();
    // The position dates from when the chip was made, while the list is read anew and may be
    // shorter by now.
    if (position < 0 || position >= tokens.size())
        return;
    // Removes by position and not by value, so a token listed twice loses one entry.
    tokens.removeAt(position);
    m_model.setOption(m_option, EngineOptionValue::list(tokens));
}

// Gives the names shown and not the tokens. The lookup relies on each chip holding exactly one
// QLabel; its remove button is a QToolButton.
QStringList TokenRow::chipTexts() const
{
    QStringList texts;
    for (const QWidget* chip : m_chips)
        texts.append(chip->findChild<QLabel*>()->text());
    return texts;
}

void TokenRow::refresh()
{
    const bool isWritten = m_model.isOptionWritten(m_option);
    m_dot->setOn(isWritten);
    m_reset->setVisible(isWritten);
    m_addField->setPlaceholderText(isWritten ? QStringLiteral("add a token")
                                             : QStringLiteral("Showing Espanso’s defaults · add a token"));
    // Wide enough for the placeholder, so that it is read whole.
    m_addField->setMinimumWidth(std::max(230, m_addField->fontMetrics().horizontalAdvance(m_addField->placeholderText()) + 16));

    // The chips are made anew; the add field stays, with its focus. A chip
    // goes later, since its own remove button may be what led here.
    m_flow->removeWidget(m_addField);
    // Deletion waits for the event loop, so each old chip is hidden at once and does not show
    // among the new ones.
    for (QWidget* chip : m_chips) {
        m_flow->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    const QStringList tokens = currentTokens();
    for (int position = 0; position < tokens.size(); ++position) {
        const QString name = EngineOption::tokenName(tokens[position]);
        auto* chip = new TintedBox(5, 0.07, false);
        auto* layout = new QHBoxLayout(chip);
        layout->setContentsMargins(7, 3, 7, 3);
        layout->setSpacing(3);
        auto* label = new QLabel(name);
        label->setFont(ViewStyle::monospaced(12));
        layout->addWidget(label);
        auto* remove = new QToolButton;
        remove->setAutoRaise(true);
        // The cross as a glyph: icon themes draw no mark this small.
        remove->setText(QStringLiteral("✕"));
        remove->setFont(ViewStyle::font(9, QFont::Bold));
        ViewStyle::makeSecondary(*remove);
        remove->setAccessibleName(QStringLiteral("Remove ") + name);
        remove->setToolTip(QStringLiteral("Remove ") + name);
        // The position is captured by value. With the tokens blank, comma and period, the comma's
        // button removes position 1; the next refresh then gives the period that position.
        connect(remove, &QToolButton::clicked, this, [this, position] { removeToken(position); });
        layout->addWidget(remove);
        m_flow->addWidget(chip);
        m_chips.append(chip);
    }
    // Added again after the chips, since the flow places its widgets in the order they were added.
    m_flow->addWidget(m_addField);
}

} // namespace tavrin
