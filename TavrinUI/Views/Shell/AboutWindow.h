#pragma once

#include "TavrinUI/ProjectAddresses.h"

#include <QWidget>
#include <optional>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace tavrin {

class Workspace;

// The window "about": which application this is, its version and build,
// that it is independent of the Espanso project, links to its web site and
// source code (while the project has them), and the open-source components
// built into it, each with its license text. The first component is
// selected when the window is made. Esc closes it, as for a dialog.
class AboutWindow : public QWidget {
    Q_OBJECT

public:
    // What the version line is made of: the application's version and the
    // build number; either may be empty.
    struct BuildInfo {
        QString version;
        QString build;
        // The application's version (from the project's) and this build's number.
        static BuildInfo current();
    };

    AboutWindow(Workspace& workspace, ProjectAddresses addresses = ProjectAddresses::built(), QWidget* parent = nullptr);

    // "Version 1.2 (45)"; "?" for a missing version, no parentheses for a
    // missing build; "Version ?" without any information.
    static QString versionLine(const std::optional<BuildInfo>& info);

    QListWidget* list() const { return m_list; }
    // "LibYAML · MIT" for the selected row, else the prompt to select one.
    QLabel* detailHeader() const { return m_detailHeader; }
    QLabel* projectPage() const { return m_projectPage; }
    QPlainTextEdit* licenseArea() const { return m_licenseArea; }

    // The whole content at the window's width.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeHeader(const ProjectAddresses& addresses);
    QWidget* makeAcknowledgements();
    void showSelected();

    Workspace& m_workspace;
    QListWidget* m_list;
    QLabel* m_detailHeader;
    QLabel* m_projectPage;
    QPlainTextEdit* m_licenseArea;
    int m_contentHeight = 0;
};

} // namespace tavrin
