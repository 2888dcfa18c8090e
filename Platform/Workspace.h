#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tavrin {

// The desktop's file manager and the applications it assigns to files,
// which Tavrin hands files and folders to. Neither call reports an outcome:
// when nothing opens, the user sees that nothing opened.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Brings the file manager forward showing the files or folders, each
    // selected in the folder that holds it.
    virtual void showInFileManager(const QStringList& paths) = 0;
    // Opens the file in the application the desktop assigns to its type.
    virtual void open(const QString& path) = 0;
    // Opens the web address in the user's browser.
    virtual void openWebAddress(const QUrl& address) = 0;
};

} // namespace tavrin
