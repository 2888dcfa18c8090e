#pragma once

#include "Platform/Workspace.h"

namespace tavrin {

// The freedesktop.org desktop: the file manager through its D-Bus service
// org.freedesktop.FileManager1, and files opened as xdg-open would open them.
class DesktopWorkspace final : public Workspace {
public:
    // Without a file manager service, the folder holding the first path is
    // opened instead, in the desktop's application for folders.
    void showInFileManager(const QStringList& paths) override;
    void open(const QString& path) override;
    void openWebAddress(const QUrl& address) override;
};

} // namespace tavrin
