#include "TavrinUI/Views/Settings/SettingsView.h"

#include "TavrinUI/Views/Widgets/LoneAlert.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Settings/EngineSettings.h"
#include "TavrinUI/Views/Settings/GeneralSettings.h"
#include "TavrinUI/Views/Settings/SettingsPage.h"
#include "TavrinUI/Views/Settings/StatisticsSettings.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrin {

SettingsView::SettingsView(AppModel& model, SettingsEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_environment(std::move(environment))
{
    setFixedSize(590, 620);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    m_tabs = new QTabWidget;
    m_tabs->setDocumentMode(true);
    layout->addWidget(m_tabs);

    m_general = new GeneralSettings(m_model, m_environment);
    m_tabs->addTab(m_general, symbolIcon(QStringLiteral("sun.max")), QStringLiteral("General"));
    const std::tuple<EngineOption::Tab, QString, QString> engineTabs[] = {
        {EngineOption::Tab::expansion, QStringLiteral("Expansion"), QStringLiteral("keyboard")},
        {EngineOption::Tab::espansoUI, QStringLiteral("Espanso UI"), QStringLiteral("macwindow")},
        {EngineOption::Tab::timing, QStringLiteral("Timing"), QStringLiteral("timer")},
    };
    for (const auto& [tab, title, symbol] : engineTabs) {
        auto* page = new EngineSettings(m_model, tab);
        m_tabs->addTab(page, symbolIcon(symbol), title);
        m_enginePages.append(page);
    }
    m_tabs->addTab(new StatisticsSettings(m_model), symbolIcon(QStringLiteral("chart.bar")), QStringLiteral("Statistics"));

    connect(&m_model, &AppModel::alertMessageChanged, this, &SettingsView::showAlert);
}

SettingsView::~SettingsView()
{
    // A failure of that last write is left to the other windows.
    disconnect(&m_model, nullptr, this, nullptr);
    SettingsPage::releaseFocus(*this);
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // A load while one runs returns at once.
    if (!m_model.hasLoaded())
        m_model.load();
    showAlert();
}

void SettingsView::showAlert()
{
    m_alert = showLoneAlert(m_model, *this, m_environment.isAlertShownElsewhere, m_alert);
}

void SettingsView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrin
