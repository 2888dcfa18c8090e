#include "TavrinUI/AppEnvironment.h"

#include "TavrinUI/HomeFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QUuid>

namespace tavrin {

namespace {

// A variable that is set and not empty, as an absolute path.
std::optional<QString> pathVariable(const EnvironmentVariables& variables, const QString& name, const QString& home)
{
    const QString value = variables.value(name);
    if (value.isEmpty())
        return std::nullopt;
    return QFileInfo(HomeFolder::expandingTilde(value, home)).absoluteFilePath();
}

QString copyFailure(const QString& reason)
{
    return QStringLiteral("The config template could not be copied: %1.").arg(reason);
}

// Copies the template's folders and files into the empty folder `to`;
// the sentence of the first failure, if any. Linked files are copied as
// files, so that no edit of the copy can reach the template; linked
// folders, which could lead in circles, are left out.
std::optional<QString> copyTemplate(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!source.exists())
        return QStringLiteral("The config template %1 does not exist.").arg(from);
    if (!source.isDir())
        return QStringLiteral("The config template %1 is not a folder.").arg(from);
    const QDir sourceFolder(from);
    QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo entry = entries.fileInfo();
        const QString target = to + u'/' + sourceFolder.relativeFilePath(path);
        if (entry.isDir() && !entry.isSymLink()) {
            if (!QDir().mkpath(target))
                return copyFailure(target + QStringLiteral(" could not be created"));
        } else if (entry.isFile()) {
            QDir().mkpath(QFileInfo(target).path());
            QFile file(path);
            if (!file.copy(target))
                return copyFailure(path + QStringLiteral(": ") + file.errorString());
        }
    }
    return std::nullopt;
}

// Earlier starts' copies: folders (not links) named with the prefix and a
// UUID, owned by the user who owns the new copy. In a shared temporary
// folder, another user's entry, or a link planted under such a name, is
// never followed or removed.
void removeEarlierCopies(const QString& temporaryFolder, const QString& newCopy)
{
    const QFileInfo newCopyInfo(newCopy);
    const QFileInfoList candidates = QDir(temporaryFolder).entryInfoList(
        {AppEnvironment::templateCopyPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& candidate : candidates) {
        const QString suffix = candidate.fileName().mid(AppEnvironment::templateCopyPrefix.size());
        if (candidate.isSymLink() || candidate.absoluteFilePath() == newCopyInfo.absoluteFilePath()
            || QUuid::fromString(suffix).isNull() || suffix.size() != 36
            || candidate.ownerId() != newCopyInfo.ownerId())
            continue;
        QDir(candidate.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

AppEnvironment AppEnvironment::current()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    EnvironmentVariables variables;
    for (const QString& name : system.keys())
        variables.insert(name, system.value(name));
    return fromVariables(variables, HomeFolder::path(), QDir::tempPath());
}

AppEnvironment AppEnvironment::fromVariables(const EnvironmentVariables& variables, const QString& home,
                                             const QString& temporaryFolder)
{
    AppEnvironment environment;
    environment.configFolderOverride = pathVariable(variables, QStringLiteral("TAVRIN_CONFIG_DIR"), home);
    if (!environment.configFolderOverride) {
        if (const std::optional<QString> from = pathVariable(variables, QStringLiteral("TAVRIN_CONFIG_TEMPLATE"), home)) {
            const QString copy = QDir(temporaryFolder).filePath(
                templateCopyPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
            environment.configFolderOverride = copy;
            if (QDir().mkdir(copy)) {
                removeEarlierCopies(temporaryFolder, copy);
                environment.templateProblem = copyTemplate(*from, copy);
            } else {
                environment.templateProblem = copyFailure(copy + QStringLiteral(" could not be created"));
            }
        }
    }
    environment.binaryOverride = pathVariable(variables, QStringLiteral("TAVRIN_ESPANSO_BINARY"), home);

    const QString dotConfig = QDir::cleanPath(home + QStringLiteral("/.config"));
    environment.fallbackConfigFolders.append(QDir::cleanPath(home + QStringLiteral("/Library/Application Support/espanso")));
    // Espanso on Linux reads $XDG_CONFIG_HOME/espanso; the variable counts
    // only as an absolute path, as the XDG rules say.
    const QString xdgConfigHome = variables.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (xdgConfigHome.startsWith(u'/') && QDir::cleanPath(xdgConfigHome) != dotConfig)
        environment.fallbackConfigFolders.append(QDir::cleanPath(xdgConfigHome) + QStringLiteral("/espanso"));
    environment.fallbackConfigFolders.append(dotConfig + QStringLiteral("/espanso"));
    return environment;
}

} // namespace tavrin
