#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace tavrin {

class AppModel;
class BusyIndicator;
class Note;

// What is happening to one package, wherever it was started: the running
// install, update or removal with a spinner, else Espanso's last failure
// for it under "Espanso reported:", else nothing (the view then takes no
// space). A running activity hides an older failure.
class PackageActivity : public QWidget {
    Q_OBJECT

public:
    PackageActivity(AppModel& model, QString name, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    // Follows another package from now on.
    void setName(const QString& name);
    // Shown while an operation runs.
    QLabel* activityLabel() const { return m_activityText; }
    // Shown while a failure is stored and nothing runs.
    QLabel* failureLabel() const { return m_failureText; }

private:
    void refresh();

    AppModel& m_model;
    QString m_name;
    QWidget* m_activity;
    BusyIndicator* m_spinner;
    QLabel* m_activityText;
    QWidget* m_failure;
    Note* m_heading;
    QLabel* m_failureText;
};

} // namespace tavrin
