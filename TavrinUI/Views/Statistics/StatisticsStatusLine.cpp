/*
 * Shows whether statistics run as one line of icon, texts, tag and button, derived from the
 * model's default config and engine version. The constructor creates the widgets once; refresh()
 * then changes just their contents, visibility and enabled state. It runs at construction and
 * again on either of two model signals. A click on the button goes to the model, and the line
 * changes when the model reports back.
 */
#include "TavrinUI/Views/Statistics/StatisticsStatusLine.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Statistics/StatisticsFigures.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tavrin {

StatisticsStatusLine::StatisticsStatusLine(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_tag(new Tag(QStringLiteral("stats: enabled: true"), Tag::Kind::yaml, this))
    , m_detail(new QLabel(this))
    , m_turnOn(new QPushButton(QStringLiteral("Turn On Statistics"), this))
{
    // QLabel guesses the format of its text by default; plain text makes it show markup characters
    // as they are.
    m_text->setTextFormat(Qt::PlainText);
    m_detail->setTextFormat(Qt::PlainText);
    ViewStyle::makeSecondary(*m_detail);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    layout->addWidget(m_tag);
    layout->addWidget(m_detail);
    layout->addWidget(m_turnOn);
    layout->addStretch();
    // Nothing in this widget is changed here, so the line does not claim statistics are on before
    // the model does.
    connect(m_turnOn, &QPushButton::clicked, this, [this] { m_model.setStatisticsEnabled(true); });
    // Both inputs of the status are followed: a config change can switch between on and off, a
    // version change can enter or leave the state that asks for a newer Espanso.
    connect(&m_model, &AppModel::configFilesChanged, this, &StatisticsStatusLine::refresh);
    connect(&m_model, &AppModel::engineVersionChanged, this, &StatisticsStatusLine::refresh);
    // The signals report later changes, so the first state is filled in here.
    refresh();
}

void StatisticsStatusLine::refresh()
{
    const std::optional<ConfigFile> defaults = m_model.defaultConfig();
    const StatisticsFigures::Status status = StatisticsFigures::status(m_model.engineVersion(), defaults);
    const auto showIcon = [this](const char* symbol, const QColor& colour) {
        // The pixmap is made for the pixel ratio the widget has at this refresh.
        m_icon->setPixmap(tintedSymbol(QString::fromLatin1(symbol), colour, 16, devicePixelRatioF()));
    };
    // Tag and button exclude each other, and with too old a version neither shows: switching
    // statistics on would not help there.
    m_tag->setVisible(status == StatisticsFigures::Status::on);
    m_turnOn->setVisible(status == StatisticsFigures::Status::off);
    switch (status) {
    case StatisticsFigures::Status::needsNewerEspanso:
        showIcon("exclamationmark.triangle.fill", ViewStyle::orange(palette()));
        m_text->setText(QStringLiteral("Statistics need Espanso 2.4.0 or later."));
        m_detail->clear();
        break;
    case StatisticsFigures::Status::on:
        showIcon("checkmark.circle.fill", ViewStyle::green(palette()));
        m_text->setText(QStringLiteral("Statistics are on"));
        m_detail->setText(QStringLiteral("in config/default.yml"));
        break;
    case StatisticsFigures::Status::off:
        showIcon("minus.circle.fill", ViewStyle::secondary(palette()));
        m_text->setText(QStringLiteral("Statistics are off."));
        m_detail->setText(QStringLiteral("Espanso counts nothing until they are switched on."));
        // Written only into a default config that was read whole.
        m_turnOn->setEnabled(defaults && !defaults->problem);
        break;
    }
    // A hidden widget takes no room or spacing in the layout, so the cleared detail of the version
    // message leaves no gap.
    m_detail->setVisible(!m_detail->text().isEmpty());
}

} // namespace tavrin
