#pragma once

#include <QWidget>

class QToolButton;

namespace tavrin {

class AppModel;

// The bar at the foot of the sidebar: a menu of new sets and package
// installs (while a config folder is known), buttons that delete the
// selected set and show its info (for a set of the user's own), and one
// that opens the Apps window.
class SidebarBar : public QWidget {
    Q_OBJECT

public:
    explicit SidebarBar(AppModel& model, QWidget* parent = nullptr);

    QToolButton* addButton() const { return m_add; }
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* infoButton() const { return m_info; }
    QToolButton* appsButton() const { return m_apps; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showEnabling();
    void openPackages(bool askGitInstall);

    AppModel& m_model;
    QToolButton* m_add;
    QToolButton* m_delete;
    QToolButton* m_info;
    QToolButton* m_apps;
};

} // namespace tavrin
