#pragma once

#include "SnippetModel/HubPackage.h"
#include "TavrinUI/Views/Packages/PackageInstallation.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;

namespace tavrin {

class AppModel;
class ElidedLabel;
class PackageActivity;
class PackageBadge;

// One card of the Hub browser: the package's icon, title, name, author,
// description and tags, a badge for its standing, one button (install,
// update, or a disabled "Installed") and under them what is happening to
// the package. Follows the model as operations start and end, as the
// featured list arrives and as the folder is reloaded. "Install" reads the
// package's archive first and asks before installing items that run
// commands. A click on the card, or Return while it has the focus, opens
// the package's details. A card can be given another package, so that a
// list that changes as the user types keeps its cards.
class HubPackageRow : public QWidget {
    Q_OBJECT

public:
    HubPackageRow(AppModel& model, HubPackage package, std::function<void()> open, QWidget* parent = nullptr);

    const HubPackage& package() const { return m_package; }
    void setPackage(const HubPackage& package);
    QPushButton* actionButton() const { return m_action; }
    // Hidden when the standing has no badge.
    PackageBadge* badge() const { return m_badge; }
    PackageActivity* activity() const { return m_activity; }
    // The install the button started, while its archive is read or the
    // user is asked.
    PackageInstallation* installation() const { return m_installation; }
    // The header line's texts joined by spaces: title, name and "by " author,
    // each that the package has.
    QString headerText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void showTexts();
    void act();

    AppModel& m_model;
    HubPackage m_package;
    const std::function<void()> m_open;
    bool m_isHovered = false;
    ElidedLabel* m_title;
    ElidedLabel* m_name;
    ElidedLabel* m_author;
    ElidedLabel* m_description;
    ElidedLabel* m_tags;
    PackageBadge* m_badge;
    QPushButton* m_action;
    PackageActivity* m_activity;
    QPointer<PackageInstallation> m_installation;
};

} // namespace tavrin
