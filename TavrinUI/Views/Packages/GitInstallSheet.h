#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavrin {

class AppModel;
class PackageActivity;

// "Install from Git URL": the user types a repository address and a
// package name, sees the exact espanso command that will run, and installs
// the package through the model's package commands. While Install is
// disabled a line beside it says why: a field to fill, a name or an
// address the engine client refuses, a command for that package running. After a successful
// install the sheet hands the name on and closes; a failure keeps the
// fields and shows what Espanso reported.
class GitInstallSheet : public QDialog {
    Q_OBJECT

public:
    using Installed = std::function<void(const QString& name)>;

    GitInstallSheet(AppModel& model, Installed installed, QWidget* parent = nullptr);

    // The fields less spaces and tabs around them; line breaks stay.
    QString trimmedName() const;
    QString trimmedURL() const;
    // What runs after "espanso", or none when the name or the address is refused.
    std::optional<QStringList> arguments() const;
    // A command for a package of that name runs, started here or elsewhere.
    bool isBusy() const;
    QString commandPreview() const;
    // Starts the installation; the sheet may close meanwhile.
    void install();

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* urlField() const { return m_url; }
    QLabel* commandLabel() const { return m_command; }
    // Why Install is disabled, shown while it is.
    QLabel* checkMessage() const { return m_check; }
    PackageActivity* activity() const { return m_activity; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* installButton() const { return m_install; }

    // What Install waits for, in the order the fields are filled (the
    // address, then the name); none once it can run.
    static std::optional<QString> whyInstallWaits(const QString& name, const QString& url, bool isBusy);

private:
    void refresh();
    void showActivityFor(const QString& name);

    AppModel& m_model;
    const Installed m_installed;
    QWidget* m_fields;
    QLineEdit* m_name;
    QLineEdit* m_url;
    QLabel* m_command;
    QWidget* m_activitySlot;
    PackageActivity* m_activity = nullptr;
    QLabel* m_check;
    QPushButton* m_cancel;
    QPushButton* m_install;
};

} // namespace tavrin
