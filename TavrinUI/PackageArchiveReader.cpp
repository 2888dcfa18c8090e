#include "TavrinUI/PackageArchiveReader.h"

#include "ConfigStore/PackageArchive.h"
#include "ConfigStore/PackageFiles.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QUuid>

namespace tavrin {

namespace {

const QString tookTooLong = QStringLiteral("Reading the archive took too long.");
const QString holdsMore = QStringLiteral("The archive holds more than it says.");

// The runner's failures in words about the archive: its time-out is the
// deadline's, its output limit is passed only by a member larger than listed.
HubError runnerFailure(const CommandError& error)
{
    switch (error.kind) {
    case CommandError::Kind::timedOut: return {tookTooLong};
    case CommandError::Kind::outputTooLarge: return {holdsMore};
    case CommandError::Kind::launchFailed:
        return {QStringLiteral("The archive reader could not be started: ") + error.text};
    default: return {error.message()};
    }
}

// Tavrin's own environment, with member names reaching unzip as zipinfo
// listed them, whatever the user's locale.
EnvironmentVariables archiveEnvironment()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    EnvironmentVariables variables;
    for (const QString& name : system.keys())
        variables.insert(name, system.value(name));
    variables.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return variables;
}

// Removes the temporary folder and the archive in it when the read ends,
// however it ends; a removal that fails is left as it is.
struct TemporaryFolder {
    std::shared_ptr<FileSystem> files;
    QString folder;
    QString archive;

    ~TemporaryFolder()
    {
        (void)files->unlink(archive);
        (void)files->removeFolder(folder);
    }
};

} // namespace

QCoro::Task<std::expected<PackageContents, HubError>> PackageArchiveReader::readPackageArchive(QByteArray archive,
    std::shared_ptr<CommandRunner> runner) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = now() + std::chrono::duration_cast<Clock::duration>(allowedTime);
    const auto timeLeft = [this, deadline]() -> std::optional<Seconds> {
        const Seconds left = deadline - now();
        if (left.count() <= 0)
            return std::nullopt;
        return std::min(left, Seconds(allowedTime));
    };

    const QString base = temporaryFolder.isEmpty() ? QDir::tempPath() : temporaryFolder;
    const QString folder = base + QStringLiteral("/tavrin-package-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (const FileResult<void> made = files->mkdir(folder, 0700); !made)
        co_return std::unexpected(HubError {made.error().description()});
    const TemporaryFolder removal {files, folder, folder + QStringLiteral("/package.zip")};
    if (const FileResult<void> written = files->writeNewFile(removal.archive, archive, 0600); !written)
        co_return std::unexpected(HubError {written.error().description()});
    archive.clear();
    const EnvironmentVariables environment = archiveEnvironment();

    std::optional<Seconds> left = timeLeft();
    if (!left)
        co_return std::unexpected(HubError {tookTooLong});
    // Built beforehand: g++ 12 can't take a braced list in a co_await.
    const QStringList listing {QStringLiteral("-T"), QStringLiteral("-s"), removal.archive};
    const CommandOutcome<CommandResult> listed = co_await runner->run(zipinfo, listing, environment, *left);
    if (!listed)
        co_return std::unexpected(runnerFailure(listed.error()));
    if (listed->exitCode != 0)
        co_return std::unexpected(HubError {QStringLiteral("The archive is damaged or not a zip file.")});
    const auto entries = PackageArchive::check(listed->standardOutput);
    if (!entries)
        co_return std::unexpected(HubError {entries.error().message});
    const PackageArchive::Selection selection = PackageArchive::selectFiles(*entries);

    QList<PackageMember> members;
    qint64 total = 0;
    for (const PackageArchive::Entry& entry : selection.files) {
        left = timeLeft();
        if (!left)
            co_return std::unexpected(HubError {tookTooLong});
        const QStringList extraction {QStringLiteral("-p"), QStringLiteral("-q"), removal.archive, entry.name};
        const CommandOutcome<CommandResult> unpacked = co_await runner->run(unzip, extraction, environment, *left);
        if (!unpacked)
            co_return std::unexpected(runnerFailure(unpacked.error()));
        // Judged before unzip's status: a member that gives more than its
        // listing said makes unzip fail its own size check too.
        const qint64 size = unpacked->standardOutput.toUtf8().size();
        if (size > largestMemberText || total + size > largestTotalText)
            co_return std::unexpected(HubError {holdsMore});
        if (unpacked->exitCode != 0)
            co_return std::unexpected(HubError {QStringLiteral("The archive is damaged.")});
        total += size;
        members.append(PackageMember {entry.name, unpacked->standardOutput});
    }
    co_return PackageFiles::contents(std::move(members), selection.leftSomeOut);
}

} // namespace tavrin
