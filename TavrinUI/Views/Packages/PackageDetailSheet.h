#pragma once

#include "SnippetModel/HubPackage.h"
#include "TavrinUI/Views/Packages/PackageInstallation.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;
class QToolButton;

namespace tavrin {

class AppModel;
class BusyIndicator;
class MarkdownView;
class PackageActivity;
class PackageItemsPreview;
class Workspace;

// One Hub package before or after it is installed: its title, name,
// author, version and tags with a link to its Hub page, its README and a
// preview of its items read from its downloaded and verified archive, and
// the actions its standing allows ("Install", "Install Specific Version…",
// "Update", "Uninstall…" after a confirmation). Follows the model as the
// download, an operation or a reload goes on; the operations run on when
// the sheet closes, and the sheet never closes itself.
class PackageDetailSheet : public QDialog {
    Q_OBJECT

public:
    PackageDetailSheet(AppModel& model, Workspace& workspace, HubPackage package, QWidget* parent = nullptr);

    const HubPackage& package() const { return m_package; }
    QString titleText() const;
    // The name, then "·  by " and the author when there is one, then "·  version " and the version.
    QStringList detailTexts() const;
    QStringList tagTexts() const;
    // None when the package's Hub page has no address.
    QPushButton* hubLink() const { return m_hubLink; }
    // The README column: the rendered README, or the texts shown instead.
    MarkdownView* readme() const { return m_readme; }
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* readmeNote() const { return m_readmeNote; }
    BusyIndicator* readmeSpinner() const { return m_readmeSpinner; }
    PackageItemsPreview* itemsPreview() const { return m_items; }
    PackageActivity* activity() const { return m_activity; }
    // Hidden while the catalog lists fewer than two versions.
    QToolButton* versionMenu() const { return m_versions; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* installButton() const { return m_install; }
    QPushButton* uninstallButton() const { return m_uninstall; }
    QPushButton* updateButton() const { return m_update; }
    QPushButton* doneButton() const { return m_done; }
    // Showing while the removal is being confirmed.
    QMessageBox* uninstallConfirmation() const;
    // The install started here, while its archive is read or the user is asked.
    PackageInstallation* installation() const { return m_installation; }

private:
    QWidget* buildHeader();
    QWidget* buildMiddle();
    QWidget* buildFooter();
    void refresh();
    void refreshReadme();
    void refreshFooter();
    void confirmUninstall();
    // Installs that entry's version, asking first about items that run commands.
    void install(const HubPackage& entry, std::optional<QString> version);

    AppModel& m_model;
    Workspace& m_workspace;
    const HubPackage m_package;
    QList<QLabel*> m_detail;
    QList<QLabel*> m_tags;
    QLabel* m_title = nullptr;
    QPushButton* m_hubLink = nullptr;
    MarkdownView* m_readme = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_readmeNote = nullptr;
    BusyIndicator* m_readmeSpinner = nullptr;
    PackageItemsPreview* m_items = nullptr;
    PackageActivity* m_activity = nullptr;
    QToolButton* m_versions = nullptr;
    QStringList m_versionTexts;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_install = nullptr;
    QPushButton* m_uninstall = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_done = nullptr;
    QPointer<QMessageBox> m_confirmation;
    QPointer<PackageInstallation> m_installation;
};

} // namespace tavrin
