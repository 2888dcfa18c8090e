/*
 * Exports a snippet set as a list in one text file or as a package folder, and tells which sets
 * qualify for each. Both exports start with saveNow, look the set up afterwards, refuse a
 * destination in the config folder and return no value on failure. A refused destination or a
 * failed write reaches the user as an alert message, while an unknown set ends the export
 * silently.
 */
#include "TavrinUI/AppModel.h"

#include "ConfigStore/ExportedFile.h"
#include "ConfigStore/PackageExporter.h"
#include "Platform/UserAccount.h"
#include "SnippetModel/UnicodeText.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

const QString insideConfigFolder = QStringLiteral("Choose a folder outside Espanso's config folder.");

} // namespace

// Both paths go through realpath first, so a link that leads into the config folder counts as
// inside. A path that realpath can't resolve is compared as given, after cleaning.
bool AppModel::isInsideConfigFolder(const QString& path) const
{
    if (!m_configFolder)
        return false;
    auto resolved = [this](const QString& location) {
        const FileResult<QString> real = m_files->realpath(location);
        return QDir::cleanPath(real ? *real : location);
    };
    const QString folder = resolved(*m_configFolder);
    const QString candidate = resolved(path);
    // The added slash keeps siblings out: for the folder /home/a/espanso, /home/a/espanso/match is
    // inside but /home/a/espanso-old is not.
    return candidate == folder || candidate.startsWith(folder + u'/');
}

bool AppModel::canExportList(const std::optional<QString>& setID) const
{
    const SnippetSet* set = setID ? setWithID(*setID) : nullptr;
    return set && !set->isUnreadable();
}

std::optional<SnippetExport> AppModel::listExport(const QString& setID) const
{
    const SnippetSet* set = setWithID(setID);
    if (!set)
        return std::nullopt;
    return SnippetExport::fromSnippets(set->snippets);
}

std::optional<SnippetExport> AppModel::exportList(const QString& setID, const QString& path)
{
    (void)saveNow();
    const std::optional<SnippetExport> exported = listExport(setID);
    if (!exported)
        return std::nullopt;
    // The parent folder is tested because the file itself may not exist yet.
    if (isInsideConfigFolder(QFileInfo(path).path())) {
        setAlertMessage(insideConfigFolder);
        return std::nullopt;
    }
    if (const FileResult<void> written = ExportedFile::write(*m_files, path, exported->text.toUtf8()); !written) {
        // The system's description has no full stop of its own.
        setAlertMessage(QStringLiteral("The file could not be saved: ") + written.error().description() + u'.');
        return std::nullopt;
    }
    // The file is already written here, so skipped items bring a notice but the export still
    // returns its result.
    if (exported->skippedCount > 0) {
        const QString count = exported->skippedCount == 1 ? QStringLiteral("1 item was")
                                                          : QString::number(exported->skippedCount)
                                                                + QStringLiteral(" items were");
        setAlertMessage(count
                        + QStringLiteral(" left out. Pictures, forms and regular expression rules can't be written "
                                         "as a list."));
    }
    return exported;
}

// exportPackage reads the first file alone, so a set of two files is refused here.
bool AppModel::canExportPackage(const std::optional<QString>& setID) const
{
    const SnippetSet* set = setID ? setWithID(*setID) : nullptr;
    return set && !set->isUnreadable() && !set->isPackage() && set->files.size() == 1;
}

PackageManifest AppModel::packageExportDefaults(const QString& setID) const
{
    const SnippetSet* set = setWithID(setID);
    if (!set)
        return PackageManifest {{}, {}, {}, QStringLiteral("0.1.0"), {}};
    QString description;
    // The first line that isn't empty becomes the description: an empty line, then "Mail", then
    // "Work" gives "Mail".
    for (const QString& line : UnicodeText::splitLines(set->info.notes)) {
        if (!line.isEmpty()) {
            description = line;
            break;
        }
    }
    return PackageManifest {PackageExporter::slug(set->name), set->name, description, QStringLiteral("0.1.0"),
                            UserAccount::fullName()};
}

// Searches the first file's text as it is on disk, so $CONFIG inside a YAML comment counts too. An
// unknown set or a failed read gives false, the same answer as a file without it.
bool AppModel::refersToConfigFolder(const QString& setID) const
{
    const SnippetSet* set = setWithID(setID);
    const std::optional<ConfigWriter> configWriter = writer();
    if (!set || set->files.isEmpty() || !configWriter)
        return false;
    const std::expected<QByteArray, EditError> bytes = configWriter->read(set->files.first().path);
    return bytes && QString::fromUtf8(*bytes).contains(QStringLiteral("$CONFIG"));
}

std::optional<QString> AppModel::exportPackage(const QString& setID, const PackageManifest& manifest,
                                               const QString& parentFolder)
{
    (void)saveNow();
    // Looked up after saveNow, so that no set pointer is held across a call that may change the
    // sets.
    const SnippetSet* set = setWithID(setID);
    const std::optional<ConfigWriter> configWriter = writer();
    if (!set || set->files.isEmpty() || !configWriter)
        return std::nullopt;
    // A package folder there would be loaded by Espanso beside the set and
    // repeat every one of its triggers.
    if (isInsideConfigFolder(parentFolder)) {
        setAlertMessage(insideConfigFolder);
        return std::nullopt;
    }
    const std::expected<QByteArray, EditError> bytes = configWriter->read(set->files.first().path);
    if (!bytes) {
        setAlertMessage(bytes.error().message());
        return std::nullopt;
    }
    const std::expected<QString, EditError> folder
        = PackageExporter::exportPackage(*bytes, set->snippets, manifest, parentFolder, m_files);
    if (!folder) {
        setAlertMessage(folder.error().message());
        return std::nullopt;
    }
    return *folder;
}

} // namespace tavrin
