#pragma once

#include "ConfigStore/PackageManifest.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class AppModel;
class Note;
class TransferDialogs;
class Workspace;

// The sheet that collects a set's package metadata and writes the package
// folder into a folder the user chooses, then shows it in the file manager.
// Its fields get the model's defaults the first time it is shown and keep
// what the user typed after that.
class PackageExportSheet : public QDialog {
    Q_OBJECT

public:
    PackageExportSheet(AppModel& model, QString setID, TransferDialogs& dialogs, Workspace& workspace,
                       QWidget* parent = nullptr);

    const QString& setID() const { return m_setID; }
    // The manifest the fields hold.
    PackageManifest manifest() const;

    QLabel* heading() const { return m_heading; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* titleField() const { return m_title; }
    QLineEdit* authorField() const { return m_author; }
    QLineEdit* versionField() const { return m_version; }
    QLineEdit* descriptionField() const { return m_description; }
    Note* configWarning() const { return m_warning; }
    // The manifest's first problem, or what the README lists.
    QLabel* statusLine() const { return m_status; }
    QPushButton* exportButton() const { return m_exportButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Redraws what follows from the set and the fields.
    void refresh();
    void exportPackage();

    AppModel& m_model;
    const QString m_setID;
    TransferDialogs& m_dialogs;
    Workspace& m_workspace;
    bool m_hasLoaded = false;
    QLabel* m_heading;
    QLineEdit* m_name;
    QLineEdit* m_title;
    QLineEdit* m_author;
    QLineEdit* m_version;
    QLineEdit* m_description;
    Note* m_warning;
    QLabel* m_status;
    QPushButton* m_cancelButton;
    QPushButton* m_exportButton;
};

} // namespace tavrin
