#pragma once

#include "TavrinUI/Views/Settings/SettingsEnvironment.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QTabWidget;

namespace tavrin {

class AppModel;
class EngineSettings;
class GeneralSettings;

// The Settings window, 590 by 620: the "General" tab of Tavrin's own
// preferences, three tabs of Espanso's options in config/default.yml and
// the "Statistics" tab. Each time it comes on screen it loads the model
// when nothing has loaded it yet. A failure the model reports while neither
// the main window nor the Apps window is on screen to show it is shown here,
// once. Esc, where no control takes it, closes the window as for a dialog.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(AppModel& model, SettingsEnvironment environment = {}, QWidget* parent = nullptr);
    ~SettingsView() override;

    QTabWidget* tabs() const { return m_tabs; }
    GeneralSettings* general() const { return m_general; }
    // The Expansion, Espanso UI and Timing tabs, in that order.
    const QList<EngineSettings*>& enginePages() const { return m_enginePages; }
    QMessageBox* alert() const { return m_alert; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showAlert();

    AppModel& m_model;
    SettingsEnvironment m_environment;
    QTabWidget* m_tabs;
    GeneralSettings* m_general;
    QList<EngineSettings*> m_enginePages;
    QPointer<QMessageBox> m_alert;
};

} // namespace tavrin
