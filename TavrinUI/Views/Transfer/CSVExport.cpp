/*
 * Leads an export from the proposed name through the dialogs to the model, and stops without
 * writing when the set is missing or the user declines.
 */
#include "TavrinUI/Views/Transfer/CSVExport.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Transfer/TransferDialogs.h"

#include <QFileInfo>

namespace tavrin {

QString proposedCSVName(const QString& setName)
{
    QString name = setName;
    name.replace(u'/', u'-');
    return name + QStringLiteral(".csv");
}

void exportCSV(AppModel& model, const QString& setID, TransferDialogs& dialogs, QWidget* parent)
{
    const SnippetSet* set = model.setWithID(setID);
    if (!set)
        return;
    std::optional<QString> path = dialogs.chooseCSVDestination(parent, proposedCSVName(set->name));
    if (!path)
        return;
    if (!path->endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        *path += QStringLiteral(".csv");
    const QFileInfo destination(*path);
    // Checked after the extension is added: for "a" the question is about "a.csv", the file that
    // would really be replaced.
    if (destination.exists() && !dialogs.confirmReplacing(parent, destination.fileName()))
        return;
    (void)model.exportList(setID, *path);
}

} // namespace tavrin
