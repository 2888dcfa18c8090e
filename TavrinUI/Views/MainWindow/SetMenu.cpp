/*
 * Fills the menu once, at construction, from the set and the model as they are then; a menu kept
 * longer would show old titles and enabling. The entries capture the set's id or file address, not
 * the set, so they do not depend on its lifetime. The model and workspace are captured by
 * reference and must outlive the menu.
 */
#include "TavrinUI/Views/MainWindow/SetMenu.h"

#include "Platform/PlatformWords.h"
#include "Platform/Workspace.h"
#include "TavrinUI/AppModel.h"

namespace tavrin {

SetMenu::SetMenu(AppModel& model, Workspace& workspace, const SnippetSet& set, std::function<void()> beginRename,
                 std::function<void(const QString& setID)> exportList, QWidget* parent)
    : QMenu(parent)
{
    // Returns the action so that a caller can set its enabling on the spot.
    auto add = [this](const QString& title, std::function<void()> action) {
        QAction* entry = addAction(title);
        connect(entry, &QAction::triggered, this, std::move(action));
        return entry;
    };
    const QString id = set.id;
    const bool isOwnSet = !set.isPackage();
    if (isOwnSet) {
        const bool isRegex = set.kind == SnippetSet::Kind::regularExpressions;
        add(isRegex ? QStringLiteral("New Rule") : QStringLiteral("New Abbreviation"),
            [&model, id] { model.beginNewItem(id); })
            ->setEnabled(!set.isUnreadable());
        add(QStringLiteral("Set Info\u2026"), [&model, id] { model.showSetInfo(id); });
        add(QStringLiteral("Rename\u2026"), std::move(beginRename));
        add(QStringLiteral("Duplicate"), [&model, id] { model.duplicateSet(id); });
        // The state is captured together with the title, so "Turn Off" asks for off even if the
        // set has changed since the menu was built.
        add(set.isEnabled ? QStringLiteral("Turn Off") : QStringLiteral("Turn On"),
            [&model, id, on = set.isEnabled] { model.setEnabled(!on, id); });
        addSeparator();
    }
    if (!set.files.isEmpty()) {
        const QString file = set.files.first().url;
        add(PlatformWords::revealInFinder, [&workspace, file] { workspace.showInFileManager({file}); });
        add(QStringLiteral("Open in External Editor"), [&workspace, file] { workspace.open(file); });
    }
    // The function is copied into the entry. Both checks matter, because calling an empty
    // std::function throws.
    add(QStringLiteral("Export as CSV\u2026"), [exportList, id] {
        if (exportList)
            exportList(id);
    })->setEnabled(exportList && model.canExportList(id));
    if (isOwnSet) {
        add(QStringLiteral("Export as Espanso Package\u2026"), [&model, id] { model.setSetBeingExported(id); })
            ->setEnabled(model.canExportPackage(id));
        addSeparator();
        add(QStringLiteral("Delete\u2026"), [&model, id] { model.setSetAwaitingDeletion(id); });
    }
}

} // namespace tavrin
