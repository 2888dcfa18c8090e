#include "TavrinUI/Views/Settings/StatisticsSettings.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Settings/SettingsRow.h"
#include "TavrinUI/Views/Widgets/SettingsCard.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tavrin {

namespace {

const QString rowTitle = QStringLiteral("Count how often each abbreviation is used");

} // namespace

StatisticsSettings::StatisticsSettings(AppModel& model, QWidget* parent)
    : SettingsPage(std::nullopt, parent)
    , m_model(model)
{
    auto* writes = new QWidget(this);
    auto* line = new QHBoxLayout(writes);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new QLabel(QStringLiteral("Writes"), writes));
    line->addWidget(new Tag(QStringLiteral("config/default.yml"), Tag::Kind::yaml, writes));
    auto* keeps = new QLabel(QStringLiteral("Espanso keeps the counts itself; Tavrin only reads them."), writes);
    ViewStyle::makeSecondary(*keeps);
    line->addWidget(keeps);
    line->addStretch();
    addContent(writes);

    m_card = new SettingsCard(this);
    m_row = new SettingsRow(rowTitle, m_card);
    m_row->setShowsDivider(false);
    auto* key = new Tag(QStringLiteral("stats: enabled"), Tag::Kind::yaml, m_row);
    key->setToolTip(QStringLiteral("stats: enabled"));
    m_toggle = new QCheckBox(m_row);
    m_toggle->setAccessibleName(rowTitle);
    m_reset = SettingsRow::makeLinkButton(QStringLiteral("Reset"));
    m_row->trailing()->addWidget(key);
    m_row->trailing()->addWidget(m_toggle);
    m_row->trailing()->addWidget(m_reset);
    m_card->addRow(m_row);
    addContent(m_card);

    m_open = new QPushButton(QStringLiteral("Open Statistics"), this);
    auto* openLine = new QWidget(this);
    auto* openLayout = new QHBoxLayout(openLine);
    openLayout->setContentsMargins(0, 0, 0, 0);
    openLayout->addWidget(m_open);
    openLayout->addStretch();
    addContent(openLine);

    connect(m_toggle, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setStatisticsEnabled(on);
        // A write that changed nothing leaves the box as the file says.
        refresh();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] { m_model.setStatisticsEnabled(std::nullopt); });
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_model.openWindow)
            m_model.openWindow(QStringLiteral("statistics"));
    });
    connect(&m_model, &AppModel::configFilesChanged, this, &StatisticsSettings::refresh);
    connect(&m_model, &AppModel::engineVersionChanged, this, &StatisticsSettings::refresh);
    refresh();
}

void StatisticsSettings::refresh()
{
    const bool supported = m_model.supportsStatistics();
    m_row->setNote(supported ? QStringLiteral("Espanso records the text you typed for each expansion and when, in "
                                              "stats.db in the config folder.")
                             : QStringLiteral("Needs Espanso 2.4.0 or later."));
    const bool isWritten = m_model.statisticsSwitch().has_value();
    m_row->setChanged(isWritten);
    m_reset->setVisible(isWritten);
    m_toggle->setChecked(m_model.isStatisticsOn());
    m_card->setEnabled(m_model.canEditDefaultConfig() && supported);
}

} // namespace tavrin
