#pragma once

#include "SnippetModel/SnippetSet.h"

#include <QMenu>
#include <functional>

namespace tavrin {

class AppModel;
class Workspace;

// The menu of one set in the sidebar. A set of the user's own offers a new
// item, its info, a rename, a copy, the on/off switch, its file in the file
// manager or an editor, the exports and deletion; a package only its file
// and the list export. Every entry acts on this set, chosen or not.
class SetMenu : public QMenu {
    Q_OBJECT

public:
    // `beginRename` starts the rename of the set in place.
    // exportList writes the set's items as CSV (with the window's file
    // dialogs); none leaves "Export as CSV…" off.
    SetMenu(AppModel& model, Workspace& workspace, const SnippetSet& set, std::function<void()> beginRename,
            std::function<void(const QString& setID)> exportList,
            QWidget* parent = nullptr);
};

} // namespace tavrin
