/*
 * Lists installed packages, compares them with the catalogue, runs Espanso's package commands,
 * previews archives and copies package items into the user's own sets. Install, update and
 * uninstall all go through runPackageCommand, which keeps one activity and one failure entry per
 * package name in the package center and reloads the sets at the end. Code after an await first
 * checks that the model still exists, because the center is reached through it. Previews pass from
 * loading to loaded or failed under the package's ID.
 */
#include "TavrinUI/AppModel.h"

#include "Platform/PlatformWords.h"
#include "SnippetModel/PackageVersion.h"

#include <QPointer>

namespace tavrin {

namespace {

// Set IDs of packages begin with this; packageName cuts it off to get the name that the catalogue
// and the commands use.
const QString packagesPrefix = QStringLiteral("packages/");

} // namespace

void AppModel::showPackages(PackagesTab tab, bool askGitInstall)
{
    setPackagesTab(tab);
    setIsAskingForGitInstall(askGitInstall);
    if (openWindow)
        openWindow(QStringLiteral("packages"));
}

QList<SnippetSet> AppModel::installedPackages() const
{
    return sets(SnippetSet::Kind::package);
}

// "packages/greetings" gives "greetings"; an ID without the prefix comes back unchanged.
QString AppModel::packageName(const QString& setID)
{
    return setID.startsWith(packagesPrefix) ? setID.mid(packagesPrefix.size()) : setID;
}

std::optional<SnippetSet> AppModel::installedPackage(const QString& name) const
{
    for (const SnippetSet& set : m_sets) {
        if (set.kind == SnippetSet::Kind::package && packageName(set.id) == name)
            return set;
    }
    return std::nullopt;
}

PackageStanding AppModel::standing(const QString& name) const
{
    const std::optional<SnippetSet> installed = installedPackage(name);
    if (!installed)
        return PackageStanding::notInstalled();
    const QString version = installed->packageVersion.value_or(QString());
    const std::optional<HubPackage> latest = m_packageCenter->index().latest(name);
    if (!latest)
        return PackageStanding::installed(version);
    const std::optional<PackageVersion> newest = PackageVersion::fromText(latest->version);
    const std::optional<PackageVersion> current = PackageVersion::fromText(version);
    if (!newest || !current || !(*current < *newest))
        return PackageStanding::installed(version);
    return PackageStanding::updateAvailable(version, latest->version);
}

bool AppModel::hasUpdate(const SnippetSet& package) const
{
    // Espanso updates a git package from its repository, not from the Hub.
    if (package.packageInfo && package.packageInfo->source.kind == PackageInfo::Source::Kind::git)
        return false;
    return standing(packageName(package.id)).kind == PackageStanding::Kind::updateAvailable;
}

// The cached catalogue is loaded before needsRefresh is asked, so there is something to show while
// the fetch runs. With force, the fetch runs whatever needsRefresh would say.
QCoro::Task<> AppModel::refreshCatalog(bool force)
{
    m_packageCenter->loadCachedCatalog();
    if (force || m_packageCenter->needsRefresh())
        co_await m_packageCenter->refresh();
}

// Plain functions handing on the runner's task: a lambda that captures a
// coroutine's own parameters is miscompiled by g++ 12.
QCoro::Task<bool> AppModel::installPackage(QString name, std::optional<QString> version)
{
    return runPackageCommand(name, QStringLiteral("Installing…"),
        [name, version](const EspansoClient& client) { return client.install(name, version, std::nullopt); });
}

QCoro::Task<bool> AppModel::installPackage(QString name, QString gitURL)
{
    return runPackageCommand(name, QStringLiteral("Installing…"),
        [name, gitURL](const EspansoClient& client) { return client.install(name, std::nullopt, gitURL); });
}

QCoro::Task<bool> AppModel::updatePackage(QString name)
{
    return runPackageCommand(name, QStringLiteral("Updating…"),
        [name](const EspansoClient& client) { return client.updatePackage(name); });
}

QCoro::Task<bool> AppModel::uninstallPackage(QString name)
{
    return runPackageCommand(name, QStringLiteral("Uninstalling…"),
        [name](const EspansoClient& client) { return client.uninstall(name); });
}

// Gives true only when the command succeeded; a false result can also mean that another command
// for the same package is running, in which case no failure is recorded. The command is taken by
// value, so what its lambda captured lives in this coroutine's frame until the awaited run has
// ended.
QCoro::Task<bool> AppModel::runPackageCommand(QString name, QString activity, PackageCommand command)
{
    PackageCenter& center = *m_packageCenter;
    // One command per package at a time: the activity entry is tested and
    // set before anything suspends.
    if (center.activity().contains(name))
        co_return false;
    if (!m_client) {
        center.setFailure(name, QStringLiteral("Espanso wasn't found on ") + PlatformWords::thisMac + u'.');
        co_return false;
    }
    // Edits go to disk before Espanso runs, as the reload at the end reads the sets anew. The last
    // failure is cleared so that an old message doesn't stand beside the new activity.
    saveNow();
    center.setFailure(name, std::nullopt);
    center.setActivity(name, activity);

    QPointer<AppModel> self(this);
    // A copy in the coroutine's frame: the command gets a reference to it, which must hold across
    // the wait even if the model's client is replaced or the model goes.
    const EspansoClient client = *m_client;
    const CommandOutcome<QString> outcome = co_await command(client);
    // The center reference was taken from the model, so it must not be touched once the model is
    // gone.
    if (!self)
        co_return false;
    if (!outcome)
        center.setFailure(name, packageCommandMessage(outcome.error()));
    // Cleared after success and failure alike; an entry left behind would make the test at the top
    // refuse every later command for this package.
    center.setActivity(name, std::nullopt);
    reload();
    co_return outcome.has_value();
}

QString AppModel::packageCommandMessage(const CommandError& error)
{
    switch (error.kind) {
    case CommandError::Kind::launchFailed: return QStringLiteral("Espanso could not be started: ") + error.text;
    case CommandError::Kind::timedOut:
        return QStringLiteral("Espanso did not finish within %1 seconds.").arg(static_cast<qint64>(error.seconds));
    case CommandError::Kind::failed:
        return error.text.isEmpty() ? QStringLiteral("Espanso reported an error without saying more.") : error.text;
    case CommandError::Kind::unexpectedOutput: return error.text;
    case CommandError::Kind::outputTooLarge: return QStringLiteral("Espanso printed more than expected.");
    case CommandError::Kind::cancelled:
    case CommandError::Kind::processError: return error.message();
    }
    // Reached only by a value outside the listed kinds; the switch has no default, so compilers
    // can point out a kind that is added later.
    return error.message();
}

// Finds which of the given triggers another set already holds. Each trigger is reported once, in
// the order given, with the first set in m_sets that has it: if sets A and B both hold ":hi", the
// conflict names A, even when ":hi" is passed twice. The package itself is skipped, or an
// installed one would conflict with its own triggers.
QList<PackageConflict> AppModel::packageConflicts(const QStringList& triggers, const QString& packageName) const
{
    QHash<QString, QString> holders;
    for (const SnippetSet& set : m_sets) {
        if (set.kind == SnippetSet::Kind::package && AppModel::packageName(set.id) == packageName)
            continue;
        for (const Snippet& item : set.snippets) {
            for (const QString& trigger : item.triggers) {
                if (!holders.contains(trigger))
                    holders.insert(trigger, set.name);
            }
        }
    }
    QList<PackageConflict> conflicts;
    QSet<QString> reported;
    for (const QString& trigger : triggers) {
        if (reported.contains(trigger))
            continue;
        reported.insert(trigger);
        if (const auto holder = holders.constFind(trigger); holder != holders.cend())
            conflicts.append({trigger, *holder});
    }
    return conflicts;
}

QList<SnippetSet> AppModel::copyTargets() const
{
    QList<SnippetSet> targets;
    for (const SnippetSet& set : m_sets) {
        if (set.kind != SnippetSet::Kind::package && !set.isUnreadable())
            targets.append(set);
    }
    return targets;
}

bool AppModel::copyItems(const QList<Snippet::ID>& items, const QString& setID)
{
    return transferItems(items, setID, true);
}

// One item that still exists is enough to go on; an empty list is refused like a list whose items
// are all gone. createSet returns no ID, so the new set is found as the one whose ID was not there
// before.
bool AppModel::copyItemsToNewSet(const QList<Snippet::ID>& items, const QString& name)
{
    // A selection whose items are gone would leave an empty new set behind.
    if (std::none_of(items.cbegin(), items.cend(), [this](const Snippet::ID& id) { return snippet(id).has_value(); }))
        return false;
    QSet<QString> before;
    for (const SnippetSet& set : std::as_const(m_sets))
        before.insert(set.id);
    if (!createSet(name, false))
        return false;
    for (const SnippetSet& set : std::as_const(m_sets)) {
        if (!before.contains(set.id))
            return transferItems(items, set.id, true);
    }
    return false;
}

// Fetches the archive, then reads it, each step ending in a failed preview that carries its
// message. Only a failed preview, or none, lets a load begin, so calling this again after a
// failure is a retry.
QCoro::Task<> AppModel::loadPackagePreview(HubPackage package)
{
    PackageCenter& center = *m_packageCenter;
    const QString key = package.id();
    // A loaded preview is never fetched again, and a running load is not doubled.
    if (const auto found = center.previews().constFind(key);
        found != center.previews().cend() && found->kind != PackagePreview::Kind::failed)
        co_return;
    // Set before the first await: a second call that comes in during the fetch finds it and
    // returns.
    center.setPreview(key, PackagePreview::loading());

    QPointer<AppModel> self(this);
    const HubFetchResult archive = co_await center.fetchVerifiedArchive(package);
    if (!self)
        co_return;
    if (!archive) {
        center.setPreview(key, PackagePreview::failed(archive.error().message));
        co_return;
    }
    const auto contents = co_await m_archiveReader.readPackageArchive(archive->bytes, m_runner);
    if (!self)
        co_return;
    center.setPreview(key, contents ? PackagePreview::loaded(*contents) : PackagePreview::failed(contents.error().message));
}

// Drops only a failed preview; a running load keeps its entry, which is what holds off a second
// load, and a loaded one stays for reuse.
void AppModel::forgetPackagePreview(const HubPackage& package)
{
    const auto found = m_packageCenter->previews().constFind(package.id());
    if (found != m_packageCenter->previews().cend() && found->kind == PackagePreview::Kind::failed)
        m_packageCenter->setPreview(package.id(), std::nullopt);
}

} // namespace tavrin
