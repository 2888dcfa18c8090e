#include "EspansoCLI/ProcessRunner.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ZipArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

using namespace tavrin;
using test::plainItems;

namespace {

// The version stands in quotes because YAML would read a bare 1.2 as a number, and a version such
// as 1.10 would lose its last zero.
const QString installedManifest = QStringLiteral("name: %1\ntitle: T\ndescription: d\nversion: \"%2\"\nauthor: a\n");

// Joins one JSON object per pair with commas; an empty list gives an empty packages array. The
// values go in as they are, so names and versions must be free of quotes and backslashes.
QByteArray hubCatalog(const QList<std::pair<QString, QString>>& versions)
{
    QByteArray packages;
    for (const auto& [name, version] : versions) {
        if (!packages.isEmpty())
            packages += ", ";
        // One arg call with both values replaces %1 and %2 together wherever they stand: for emoji
        // and 1.10 the archive address ends in emoji-1.10.zip.
        packages += QStringLiteral(R"({"name": "%1", "author": "a", "description": "d", "title": "%1", "version": "%2",
            "tags": [], "archive_url": "https://github.com/espanso/hub/releases/latest/download/%1-%2.zip",
            "archive_sha256_url": "https://github.com/espanso/hub/releases/latest/download/%1-%2-sha256.txt"})")
                        .arg(name, version)
                        .toUtf8();
    }
    return R"({"last_update": 1, "packages": [)" + packages + "]}";
}

// A model over the stand-in espanso and its config folder, with a Hub of
// canned answers whose downloads are counted.
struct PackagesTest : ::testing::Test {
    test::StandIn espanso;
    test::ModelParts parts;
    FakeFolderWatch watch;
    QMap<QString, QByteArray> hubFiles;
    QStringList fetched;
    // Declared last, so that it is destroyed before the members its services reach through this.
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        // Both packages hold :smile, and :a stands in base.yml as well as in emoji, which gives
        // the conflict test its duplicates. The packages differ in their source: emoji is from the
        // Hub, tools from a git repository. broken.yml doesn't parse and rules.yml holds a regex,
        // so a list of sets shows whether it takes such files.
        espanso.writeFile("config/config/default.yml", "");
        espanso.writeFile("config/match/base.yml", plainItems({":a", ":b"}));
        espanso.writeFile("config/match/_off.yml", plainItems({":o"}));
        espanso.writeFile("config/match/rules.yml", "matches:\n  - regex: \"x(?P<y>.)\"\n    replace: \"{{y}}\"\n");
        espanso.writeFile("config/match/broken.yml", "matches: [\n");
        espanso.writeFile("config/match/packages/emoji/package.yml", plainItems({":smile", ":a", ":sad"}));
        espanso.writeFile("config/match/packages/emoji/_manifest.yml", installedManifest.arg("emoji", "1.2").toUtf8());
        espanso.writeFile("config/match/packages/emoji/_pkgsource.yml", "---\nhub\n");
        espanso.writeFile("config/match/packages/tools/package.yml", plainItems({":smile"}));
        espanso.writeFile("config/match/packages/tools/_manifest.yml", installedManifest.arg("tools", "1.0").toUtf8());
        espanso.writeFile("config/match/packages/tools/_pkgsource.yml",
            "---\ngit:\n  repo_url: \"https://github.com/u/tools\"\n  repo_branch: ~\n  use_native_git: false\n");
        espanso.setCatalog("name: lorem\nversion: 0.1.0\ntitle: Lorem\ndescription: d\nauthor: a\nmatch: :lorem = Lorem\n");
        makeModel(std::make_shared<ProcessRunner>());
    }

    // Replaces the model by one over the same folder. With findsEspanso false the locator has no
    // path to offer and its check rejects what it is asked, and load() is left out, so that model
    // starts without sets. The old model goes first, so two of them don't share the parts at once.
    void makeModel(std::shared_ptr<CommandRunner> runner, bool findsEspanso = true)
    {
        model.reset();
        AppModel::Services services = parts.services();
        services.runner = std::move(runner);
        if (findsEspanso)
            services.locator = EspansoLocator {espanso.executable(), {}, [](const QString&) { return true; }};
        else
            services.locator = EspansoLocator {{}, {}, [](const QString&) { return false; }};
        // The factory holds its own copy of the watch and makes another for the model on each
        // call, so the model's watch is a separate object from the fixture's member.
        services.makeFolderWatch = [watch = watch] { return std::make_unique<FakeFolderWatch>(watch); };
        services.hub = HubService {[this](QUrl address, std::stop_token) -> QCoro::Task<HubFetchResult> {
                                       // Noted before the lookup, so a failed request counts as
                                       // well. The lambda is a coroutine: address lives in its
                                       // frame, but this is read through the closure, which
                                       // therefore has to outlive the task.
                                       fetched.append(address.toString());
                                       // A test makes a download fail by leaving its address out
                                       // of hubFiles.
                                       if (!hubFiles.contains(address.toString()))
                                           co_return std::unexpected(HubError {"The server answered with status 404."});
                                       co_return HubDownload {hubFiles.value(address.toString())};
                                   },
            std::nullopt, [this] { return parts.clock->now(); }};
        model = std::make_unique<AppModel>(AppEnvironment {}, services);
        if (findsEspanso)
            test::await(model->load());
        test::settle();
    }

    void TearDown() override
    {
        model.reset();
        test::settle();
    }

    // Keeps the order of the calls and drops those that don't begin with a package verb; a call of
    // path, for instance, falls out.
    QStringList packageCalls() const
    {
        QStringList calls;
        for (const QString& call : espanso.calls()) {
            if (call.startsWith("install") || call.startsWith("uninstall") || call.startsWith("package"))
                calls.append(call);
        }
        return calls;
    }

    // Replaces the former catalog, so packages named in an earlier call alone are gone. The
    // standing test calls this five times in a row and depends on a fresh fetch each time.
    void showCatalog(const QList<std::pair<QString, QString>>& versions)
    {
        hubFiles.insert(PackageCenter::catalogURL().toString(), hubCatalog(versions));
        test::await(model->refreshCatalog(true));
    }

    QStringList setNames() const
    {
        QStringList names;
        for (const SnippetSet& set : model->sets())
            names.append(set.name);
        return names;
    }
};

TEST_F(PackagesTest, CommandsRunEspansoWithTheirArgumentsAndReloadAfterwards)
{
    // A blank line separates the two versions. An install without a version takes 0.2.0, and the
    // pinned one takes 0.1.0, which leaves something to update. The older one alone has a match,
    // so the trigger is checked after the pinned install.
    espanso.setCatalog("name: lorem\nversion: 0.1.0\ntitle: Lorem\ndescription: d\nauthor: a\nmatch: :lorem = Lorem\n\n"
                       "name: lorem\nversion: 0.2.0\ntitle: Lorem\ndescription: d\nauthor: a\n");
    // The type of the second argument decides the command. A std::optional<QString> is a version,
    // and an empty one leaves --version out; a plain QString, as further down, is a repository and
    // leads to --git and --external.
    test::await(model->installPackage("lorem", std::optional<QString>()));
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"install", "lorem"}));
    EXPECT_EQ(model->standing("lorem"), PackageStanding::installed("0.2.0"));
    ASSERT_TRUE(model->installedPackage("lorem").has_value());

    test::await(model->uninstallPackage("lorem"));
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"uninstall", "lorem"}));
    EXPECT_EQ(model->standing("lorem"), PackageStanding::notInstalled());

    test::await(model->installPackage("lorem", std::optional<QString>("0.1.0")));
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"install", "lorem", "--version", "0.1.0"}));
    ASSERT_TRUE(model->installedPackage("lorem").has_value());
    EXPECT_EQ(model->installedPackage("lorem")->snippets.first().triggers, QStringList {":lorem"});

    test::await(model->updatePackage("lorem"));
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"package", "update", "lorem"}));
    EXPECT_EQ(model->standing("lorem"), PackageStanding::installed("0.2.0"));

    EXPECT_TRUE(test::await(model->installPackage("mine", QString("https://github.com/u/mine"))));
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"install", "mine", "--git", "https://github.com/u/mine", "--external"}));
    EXPECT_EQ(model->installedPackage("mine")->packageInfo->source, PackageInfo::Source::git("https://github.com/u/mine"));
    // Five commands have run by now, and none left an entry behind: activity is cleared when a
    // command ends, and failures hold nothing after a success.
    EXPECT_TRUE(model->packageCenter().failures().isEmpty());
    EXPECT_TRUE(model->packageCenter().activity().isEmpty());
}

TEST_F(PackagesTest, OneCommandPerPackageAtATime)
{
    // A QCoro task starts running when it is called, so the activity entry is there although
    // nothing has been awaited. The second command for lorem meets that entry.
    QCoro::Task<bool> first = model->installPackage("lorem", std::optional<QString>());
    EXPECT_EQ(model->packageCenter().activity(), (QMap<QString, QString> {{"lorem", "Installing…"}}));
    // Takes out a failure lorem might hold, so that the empty map below speaks for the refused
    // command.
    model->packageCenter().setFailure("lorem", std::nullopt);
    // Returns false without an update reaching espanso, as packageCalls() shows below, and without
    // recording a failure: being busy isn't an error of the package.
    EXPECT_FALSE(test::await(model->runPackageCommand("lorem", "Updating…",
        [](const EspansoClient& client) { return client.updatePackage("lorem"); })));
    EXPECT_TRUE(model->packageCenter().failures().isEmpty());
    // The first command has to end before the calls are counted. A QCoro task can be moved but not
    // copied, hence std::move.
    test::await(std::move(first));
    EXPECT_EQ(packageCalls(), QStringList {"install lorem"});
    EXPECT_TRUE(model->packageCenter().activity().isEmpty());
}

TEST_F(PackagesTest, FailuresAreRecordedUnderThePackageName)
{
    test::await(model->installPackage("nothing", std::optional<QString>()));
    EXPECT_EQ(model->packageCenter().failures().value("nothing"),
        "unable to install package: unable to find package 'nothing@latest' in the espanso hub");

    // The scripted replies to --version and path lead the new model to the same config folder as
    // before, so its load works while the install times out.
    auto runner = std::make_shared<FakeCommandRunner>();
    runner->setReply({"--version"}, CommandResult {0, "espanso 2.2.1\n", {}});
    runner->setReply({"path"}, CommandResult {0, "Config: " + espanso.configFolder() + "\nPackages: x\nRuntime: "
                                                     + espanso.folder() + "/runtime\n", {}});
    runner->setReply({"install", "lorem"}, std::unexpected(CommandError::timedOut(120)));
    makeModel(runner);
    // Written after makeModel has read the folder, so the model can't know the set Later unless it
    // reads again.
    espanso.writeFile("config/match/later.yml", plainItems({":later"}));
    test::await(model->installPackage("lorem", std::optional<QString>()));
    EXPECT_EQ(model->packageCenter().failures().value("lorem"), "Espanso did not finish within 120 seconds.");
    EXPECT_TRUE(setNames().contains("Later")) << setNames().join(",").toStdString(); // reloaded all the same

    // With no espanso to run, the model words the failure itself. The sets stay empty even after
    // the command, since this model has no folder to read.
    makeModel(std::make_shared<ProcessRunner>(), false);
    test::await(model->installPackage("lorem", std::optional<QString>()));
    EXPECT_EQ(model->packageCenter().failures().value("lorem"), "Espanso wasn't found on this computer.");
    EXPECT_TRUE(model->sets().isEmpty());

    // Seconds lose their fraction: 30.7 reads as 30, where rounding would give 31. A failed
    // command shows its text as it is, even with exit code 0, and an empty text gets a sentence of
    // its own.
    const struct {
        CommandError error;
        QString sentence;
    } wording[] = {
        {CommandError::launchFailed("No such file"), "Espanso could not be started: No such file"},
        {CommandError::timedOut(30.7), "Espanso did not finish within 30 seconds."},
        {CommandError::failed(2, ""), "Espanso reported an error without saying more."},
        {CommandError::failed(0, "That package name can't be used."), "That package name can't be used."},
        {CommandError::unexpectedOutput("garbled"), "garbled"},
        {CommandError::outputTooLarge(), "Espanso printed more than expected."},
    };
    for (const auto& w : wording)
        EXPECT_EQ(AppModel::packageCommandMessage(w.error), w.sentence);
}

TEST_F(PackagesTest, StandingComparesTheInstalledVersionWithTheCatalogsNewest)
{
    // Missing parts count as zero, so 1.0 equals 1.0.0. Parts are compared as numbers: 1.10 is
    // newer than 1.2 because 10 is more than 2, though as text it would sort first. No update is
    // offered when the installed version is empty, when the catalog has 2.0-beta, or when the
    // catalog is behind, as with 2.0 against 1.9.
    const struct {
        QString installed;
        QString catalog;
        PackageStanding standing;
    } cases[] = {
        {"1.0", "1.0.0", PackageStanding::installed("1.0")},
        {"1.2", "1.10", PackageStanding::updateAvailable("1.2", "1.10")},
        {"", "2.0.0", PackageStanding::installed("")},
        {"1.2", "2.0-beta", PackageStanding::installed("1.2")},
        {"2.0", "1.9", PackageStanding::installed("2.0")},
    };
    for (const auto& c : cases) {
        // An empty version stands for a manifest without a version line, which reads back as
        // installed with an empty version.
        espanso.writeFile("config/match/packages/emoji/_manifest.yml",
            c.installed.isEmpty() ? QByteArray("name: emoji\n") : installedManifest.arg("emoji", c.installed).toUtf8());
        // standing() needs both sides to be current: reload() takes in the manifest just written,
        // and showCatalog() the Hub's version. tools is listed in every round, so the last catalog
        // still offers it after the loop.
        model->reload();
        showCatalog({{"emoji", c.catalog}, {"tools", "9.0.0"}});
        EXPECT_EQ(model->standing("emoji"), c.standing) << c.installed.toStdString() << " " << c.catalog.toStdString();
        EXPECT_EQ(model->hasUpdate(*model->installedPackage("emoji")), c.standing.kind == PackageStanding::Kind::updateAvailable);
    }
    EXPECT_EQ(model->standing("lorem"), PackageStanding::notInstalled());
    // Git packages update from their repository, never from the Hub.
    EXPECT_EQ(model->standing("tools"), PackageStanding::updateAvailable("1.0", "9.0.0"));
    // standing() compares the version numbers alone, while hasUpdate() also depends on the
    // package's source, so the two part here.
    EXPECT_FALSE(model->hasUpdate(*model->installedPackage("tools")));
}

TEST_F(PackagesTest, ConflictsNameTheFirstSetThatHoldsATrigger)
{
    // With this set the order of the sets decides: :a is in Base before Work, and :smile is in
    // Work before the tools package.
    espanso.writeFile("config/match/work.yml", plainItems({":a", ":smile"}));
    model->reload();
    // The second :a gives no second entry. :sad is held by emoji alone, and the package asked
    // about is no conflict with itself.
    EXPECT_EQ(model->packageConflicts({":smile", ":a", ":sad", ":a"}, "emoji"),
        (QList<PackageConflict> {{":smile", "Work"}, {":a", "Base"}}));
    EXPECT_EQ(model->packageConflicts({":sad"}, "emoji"), QList<PackageConflict> {});
}

TEST_F(PackagesTest, ItemsOfAPackageAreCopiedIntoTheUsersSets)
{
    // The switched-off set and the one with a regex can take copies; the unreadable broken.yml and
    // the two packages can't.
    QStringList targets;
    for (const SnippetSet& set : model->copyTargets())
        targets.append(set.id);
    EXPECT_EQ(targets, (QStringList {"base.yml", "_off.yml", "rules.yml"}));

    // The bytes are kept to show that copying leaves the package's own file as it was.
    const QString packageFile = espanso.configFolder() + "/match/packages/emoji/package.yml";
    QFile read(packageFile);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray before = read.readAll();
    read.close();

    // An item is named by its file and its place in it: 0 is :smile and 2 is :sad, while :a
    // between them is left out.
    const QList<Snippet::ID> chosen {{"match/packages/emoji/package.yml", 0}, {"match/packages/emoji/package.yml", 2}};
    EXPECT_TRUE(model->copyItems(chosen, "_off.yml"));
    // The spaces around the name are dropped before the file name is made from it, which gives
    // work.yml.
    EXPECT_TRUE(model->copyItemsToNewSet({chosen.first()}, "  Work  "));
    const SnippetSet* work = model->setWithID("work.yml");
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->name, "Work");
    ASSERT_EQ(work->snippets.size(), 1);
    EXPECT_EQ(work->snippets.first().triggers, QStringList {":smile"});
    // :o was there before, and the two chosen items came to it.
    EXPECT_EQ(model->setWithID("_off.yml")->snippets.size(), 3);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), before);

    // Nothing left to copy: no empty set is made.
    EXPECT_FALSE(model->copyItemsToNewSet({{"match/packages/emoji/package.yml", 9}}, "Empty"));
    // Place 9 lies past the package's three items. A file made ahead of the copying would show up
    // here.
    EXPECT_EQ(model->setWithID("empty.yml"), nullptr);
}

TEST_F(PackagesTest, APreviewIsFetchedOncePerVersionAndReadFromItsVerifiedArchive)
{
    test::ScratchFolder scratch;
    const QString version = QStringLiteral("corpus/hub/packages/star-rating/0.1.1");
    for (const QString& name : QDir(QStringLiteral(TAVRIN_SOURCE_DIR "/tests/fixtures/") + version).entryList(QDir::Files))
        scratch.copyFixture(version + "/" + name, "package/" + name);
    // The names are relative, so the entries sit at the root of the archive with no folder before
    // them. -X leaves out extra file attributes.
    test::runZip(scratch.pathOf("package"), {"-q", "-X", scratch.pathOf("star-rating.zip"), "README.md", "package.yml",
                                                 "_manifest.yml"});
    const QByteArray archive = scratch.read("star-rating.zip");
    HubPackage package;
    package.name = "star-rating";
    package.version = "0.1.1";
    package.archiveURL = "https://github.com/espanso/hub/releases/latest/download/star-rating-0.1.1.zip";
    package.archiveChecksumURL = "https://github.com/espanso/hub/releases/latest/download/star-rating-0.1.1-sha256.txt";

    // hubFiles holds neither address yet, so this first round is stored as a failure.
    test::await(model->loadPackagePreview(package));
    EXPECT_EQ(model->packageCenter().previews().value(package.id()),
        PackagePreview::failed("The server answered with status 404."));
    // Forgetting takes out a failed preview, so it can be fetched again; the same call leaves a
    // loaded one in place further down.
    model->forgetPackagePreview(package);
    EXPECT_FALSE(model->packageCenter().previews().contains(package.id()));

    hubFiles.insert(package.archiveURL, archive);
    // The layout is that of sha256sum: hex digest, two spaces, file name. The digest is taken from
    // the archive just built, since zip records file times and its bytes can differ between runs.
    hubFiles.insert(package.archiveChecksumURL,
        QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex() + "  star-rating-0.1.1.zip\n");
    // Drops the requests of the failed round, so the two counted below are the archive and its
    // checksum.
    fetched.clear();
    test::await(model->loadPackagePreview(package));
    const PackagePreview preview = model->packageCenter().previews().value(package.id());
    ASSERT_EQ(preview.kind, PackagePreview::Kind::loaded) << preview.message.toStdString();
    EXPECT_TRUE(preview.contents.readme.value_or("").contains("star"));
    EXPECT_FALSE(preview.contents.snippets.isEmpty());
    EXPECT_EQ(fetched.size(), 2);

    // A loaded preview is neither fetched again nor forgotten: the count stays at two and the
    // entry equals the copy taken before.
    test::await(model->loadPackagePreview(package));
    model->forgetPackagePreview(package);
    EXPECT_EQ(fetched.size(), 2);
    EXPECT_EQ(model->packageCenter().previews().value(package.id()), preview);
}

TEST_F(PackagesTest, ShowingPackagesSetsTheTabAndOpensTheWindow)
{
    QStringList opened;
    // Records the window's name in place of opening one. The hook refers to a local, so it must
    // not be called after the test body ends.
    model->openWindow = [&](const QString& window) { opened.append(window); };
    model->showPackages(PackagesTab::hub, true);
    EXPECT_EQ(model->packagesTab(), PackagesTab::hub);
    EXPECT_TRUE(model->isAskingForGitInstall());
    EXPECT_EQ(opened, QStringList {"packages"});
    QStringList installed;
    for (const SnippetSet& set : model->installedPackages())
        installed.append(AppModel::packageName(set.id));
    EXPECT_EQ(installed, (QStringList {"emoji", "tools"}));
}

} // namespace
