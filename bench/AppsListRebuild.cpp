// The Apps window's list rebuilt after a reload of the config folder: every
// row's title, subtitle (its changes from default, which asks every set
// whether the application's file changes it) and chip, at 100 app configs
// and 300 sets. The target: at most 16 ms per rebuild. No outside program
// builds such a list, so the figure stands on its own. Run on a release
// build:
//   cmake --preset release && cmake --build --preset release -j4
//   QT_QPA_PLATFORM=offscreen build/release/bench/AppsListRebuild

#include "Platform/FakeAppDirectory.h"
#include "Platform/FakeFilePicker.h"
#include "Platform/FakeRunningApplications.h"
#include "Platform/FakeWorkspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/Views/Apps/AppsWindow.h"

#include <benchmark/benchmark.h>

using namespace tavrin;

namespace {

QList<SnippetSet> sets(int count)
{
    QList<SnippetSet> made;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("%1set%2.yml").arg(i % 10 == 0 ? "_" : "").arg(i);
        const QString path = QStringLiteral("match/") + id;
        made.append(SnippetSet::make(id, SnippetSet::displayName(id), SnippetSet::Kind::abbreviations, i % 10 != 0,
                                     {{path, QStringLiteral("/c/") + path}}, {}, {}, std::nullopt));
    }
    return made;
}

// One file per application, each switching a few sets on or off and
// writing an option now and then; `variant` changes one file, as a reload
// after an edit would.
QList<ConfigFile> configFiles(int count, int variant)
{
    QList<ConfigFile> files;
    ConfigFile base(QStringLiteral("config/default.yml"), QStringLiteral("/c/config/default.yml"));
    base.extraExcludes = {QStringLiteral("../match/set1.yml")};
    files.append(base);
    for (int i = 0; i < count; ++i) {
        ConfigFile file(QStringLiteral("config/app%1.yml").arg(i), QStringLiteral("/c/config/app%1.yml").arg(i));
        file.filterClass = QStringLiteral("^app%1$").arg(i);
        file.extraExcludes = {QStringLiteral("../match/set%1.yml").arg(i + 2)};
        file.extraIncludes = {QStringLiteral("../match/_set%1.yml").arg(i % 30 * 10)};
        if (i % 3 == 0) {
            file.keys = {QStringLiteral("filter_class"), QStringLiteral("key_delay")};
            file.values.insert(QStringLiteral("key_delay"), QStringLiteral("%1").arg(i == 0 ? variant : 5));
        }
        if (i % 7 == 0)
            file.enable = false;
        files.append(file);
    }
    return files;
}

void listRebuiltAfterAReload(benchmark::State& state)
{
    AppModel::Services services;
    services.defaults = std::make_shared<MemorySettingsStore>();
    AppModel model(AppEnvironment {}, services);
    model.setConfigFolder(QStringLiteral("/c"));
    model.setSets(sets(static_cast<int>(state.range(1))));
    model.setHasLoaded(true);
    const int count = static_cast<int>(state.range(0));
    const QList<ConfigFile> versions[] = {configFiles(count, 1), configFiles(count, 2)};
    model.setConfigFiles(versions[0]);
    auto directory = std::make_shared<FakeAppDirectory>();
    for (int i = 0; i < count; i += 2) {
        AppEntry entry;
        entry.desktopID = QStringLiteral("app%1").arg(i);
        entry.name = QStringLiteral("Application %1").arg(i);
        directory->installed.append(entry);
    }
    AppsWindow window(model, {std::make_shared<FakeWorkspace>(), directory, std::make_shared<FakeRunningApplications>(),
                              std::make_shared<FakeFilePicker>()});
    window.show();
    int next = 1;
    for (auto _ : state) {
        model.setConfigFiles(versions[next]);
        // The old rows go, and the new ones are laid out, as the event loop would.
        QCoreApplication::sendPostedEvents();
        next = 1 - next;
    }
}

} // namespace

BENCHMARK(listRebuiltAfterAReload)->Args({100, 300})->Unit(benchmark::kMillisecond);
