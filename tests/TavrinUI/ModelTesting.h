#pragma once

#include "EspansoCLI/FakeCommandRunner.h"
#include "Platform/FakeTrash.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/FolderReadPool.h"
#include "TavrinUI/ManualClock.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "tests/EspansoCLI/StandIn.h"
#include "tests/TavrinUI/GatedFileSystem.h"
#include "Platform/FakeFolderWatch.h"
#include "tests/support/ScratchFolder.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace tavrin::test {

// An item of a match file: its triggers (none for a pattern), a text
// expansion, and source lines that tell it from its neighbours.
inline Snippet item(const QString& file, int index, const QStringList& triggers,
                    const QString& expansion = QStringLiteral("text"))
{
    Snippet snippet;
    snippet.id = {file, index};
    snippet.triggers = triggers;
    snippet.expansion = Expansion::of(Expansion::Kind::text, expansion);
    snippet.sourceRange = LineRange {2 * index + 2, 2 * index + 3};
    snippet.source = QStringLiteral("  - trigger: %1\n    replace: %2").arg(triggers.value(0), expansion);
    return snippet;
}

// A match file's bytes: an item for each trigger, expanding to "text of"
// the trigger.
inline QByteArray matchFile(const QStringList& triggers)
{
    QByteArray text = "matches:\n";
    for (const QString& trigger : triggers)
        text += "  - trigger: \"" + trigger.toUtf8() + "\"\n    replace: \"text of " + trigger.toUtf8() + "\"\n";
    return text;
}

// A set of the user's own, from match/ and its id.
inline SnippetSet set(const QString& id, QList<Snippet> snippets,
                      SnippetSet::Kind kind = SnippetSet::Kind::abbreviations)
{
    const QString path = QStringLiteral("match/") + id;
    return SnippetSet::make(id, SnippetSet::displayName(id), kind, true, {{path, QStringLiteral("/c/") + path}},
                            std::move(snippets), {}, std::nullopt);
}

// What a headless model is built from in tests: a scripted runner, a
// settings store in memory, a clock moved by hand, Tavrin's own class.
struct ModelParts {
    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();
    std::shared_ptr<MemorySettingsStore> defaults = std::make_shared<MemorySettingsStore>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();

    AppModel::Services services() const
    {
        AppModel::Services services;
        services.runner = runner;
        services.defaults = defaults;
        services.clock = clock;
        services.ownBundleID = QStringLiteral("tavrin");
        services.hub = HubService {[](QUrl, std::stop_token) -> QCoro::Task<HubFetchResult> {
                                       co_return std::unexpected(HubError {QStringLiteral("Tests reach no network.")});
                                   },
            std::nullopt, [clock = clock] { return clock->now(); }};
        return services;
    }

    std::unique_ptr<AppModel> makeModel(AppEnvironment environment = {}) const
    {
        return std::make_unique<AppModel>(std::move(environment), services());
    }
};

// Spins the event loop until the condition holds, for up to ten seconds:
// for work of the model that runs on the thread pool.
inline bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// Lets every read of the thread pools end and the event loop deliver what
// follows from them, so a test can tell that nothing more will happen.
inline void settle()
{
    for (int pass = 0; pass < 5; ++pass) {
        folderReadPool().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// A config folder on disk ("cf" in a scratch folder, with match/ and
// config/) and the parts of a model that loads it: espanso is found at
// /opt/espanso/espanso, and its scripted "path" names the folder and a
// runtime folder beside it. The folder watch is a fake the test delivers
// batches through; listing config/ can be held at a gate.
struct FolderModelParts : ModelParts {
    ScratchFolder scratch;
    const QString folder = scratch.pathOf("cf");
    FakeFolderWatch watch;
    std::shared_ptr<GatedFileSystem> files = std::make_shared<GatedFileSystem>(QStringLiteral("/cf/config"));
    std::shared_ptr<FakeTrash> trash = std::make_shared<FakeTrash>();

    FolderModelParts()
    {
        scratch.makeFolder("cf/match");
        scratch.makeFolder("cf/config");
        runner->setReply({"--version"}, CommandResult {0, "espanso 2.2.1\n", {}});
        reportFolder(folder);
    }

    // What "espanso path" names as the config folder from now on.
    void reportFolder(const QString& configFolder) const
    {
        runner->setReply({"path"}, CommandResult {0, QStringLiteral("Config: %1\nPackages: %1/match/packages\nRuntime: %2\n")
                                                         .arg(configFolder, scratch.pathOf("runtime")),
                                                  {}});
    }

    AppModel::Services services() const
    {
        AppModel::Services services = ModelParts::services();
        services.locator = EspansoLocator {QStringLiteral("/opt/espanso/espanso"), {}, [](const QString&) { return true; }};
        services.makeFolderWatch = [watch = watch] { return std::make_unique<FakeFolderWatch>(watch); };
        services.files = files;
        services.trash = trash;
        return services;
    }

    std::unique_ptr<AppModel> makeModel(AppEnvironment environment = {}) const
    {
        return std::make_unique<AppModel>(std::move(environment), services());
    }

    // A file of the config folder, by its path relative to it.
    void write(const QString& path, const QByteArray& bytes) const { scratch.write("cf/" + path, bytes); }
    QByteArray read(const QString& path) const { return scratch.read("cf/" + path); }
    bool exists(const QString& path) const { return scratch.exists("cf/" + path); }
    void remove(const QString& path) const { QFile::remove(scratch.pathOf("cf/" + path)); }
    // A change seen by the folder watch.
    void changed(const QString& path) const { watch.deliver({scratch.pathOf("cf/" + path)}); }
};

} // namespace tavrin::test
