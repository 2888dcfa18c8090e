// The Apps window after a reload of the config folder that changed one
// application's file, at 100 app configs and 300 sets: every row's title,
// subtitle (its changes from default, which asks every set whether the
// application's file changes it) and chip worked out, the changed row shown
// anew, the detail pane of all other applications left as it is; and the
// same with the changed application's detail shown, which is made again.
// Measured against a stock list widget refilled with the same rows' texts
// in the same run. The target: at most 16 ms for the list. Run on a release
// build:
//   cmake --preset release && cmake --build --preset release -j4
//   QT_QPA_PLATFORM=offscreen build/release/bench/AppsListRebuild

#include "Platform/FakeAppDirectory.h"
#include "Platform/FakeFilePicker.h"
#include "Platform/FakeRunningApplications.h"
#include "Platform/FakeWorkspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/Views/Apps/AppList.h"
#include "TavrinUI/Views/Apps/AppsWindow.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>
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
        // The edited file switches one set more off, so that its row shows another count.
        if (i == 0 && variant == 2)
            file.extraExcludes.append(QStringLiteral("../match/set200.yml"));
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

// The window on a model of `count` app configs and `setCount` sets, with
// the changed application selected or not.
struct Window {
    AppModel model {AppEnvironment {}, [] {
                        AppModel::Services services;
                        services.defaults = std::make_shared<MemorySettingsStore>();
                        return services;
                    }()};
    QList<ConfigFile> versions[2];
    std::unique_ptr<AppsWindow> window;
    int next = 1;

    Window(int count, int setCount, bool showsTheChangedApp)
        : versions {configFiles(count, 1), configFiles(count, 2)}
    {
        model.setConfigFolder(QStringLiteral("/c"));
        model.setSets(sets(setCount));
        model.setHasLoaded(true);
        model.setConfigFiles(versions[0]);
        auto directory = std::make_shared<FakeAppDirectory>();
        for (int i = 0; i < count; i += 2) {
            AppEntry entry;
            entry.desktopID = QStringLiteral("app%1").arg(i);
            entry.name = QStringLiteral("Application %1").arg(i);
            directory->installed.append(entry);
        }
        window = std::make_unique<AppsWindow>(
            model,
            AppsWindow::Environment {std::make_shared<FakeWorkspace>(), directory,
                                     std::make_shared<FakeRunningApplications>(), std::make_shared<FakeFilePicker>()},
            showsTheChangedApp ? std::optional(QStringLiteral("config/app0.yml")) : std::nullopt);
        window->show();
        QCoreApplication::processEvents();
    }

    void reload()
    {
        model.setConfigFiles(versions[next]);
        // The old widgets go, and the new ones are laid out, as the event loop would.
        QCoreApplication::sendPostedEvents();
        next = 1 - next;
    }
};

void listAfterAReload(benchmark::State& state)
{
    Window shown(int(state.range(0)), int(state.range(1)), false);
    for (auto _ : state)
        shown.reload();
}

void changedAppsDetailAfterAReload(benchmark::State& state)
{
    Window shown(int(state.range(0)), int(state.range(1)), true);
    for (auto _ : state)
        shown.reload();
}

// The same rows' texts in a stock list, emptied and filled again.
void stockListRefilled(benchmark::State& state)
{
    Window shown(int(state.range(0)), int(state.range(1)), false);
    QStringList texts;
    for (int i = 0; i < shown.window->list()->count(); ++i) {
        const QListWidgetItem* item = shown.window->list()->item(i);
        texts.append(item->data(Qt::AccessibleTextRole).toString() + u'\n'
                     + item->data(Qt::AccessibleDescriptionRole).toString());
    }
    shown.window.reset();
    QListWidget list;
    list.resize(270, 560);
    list.show();
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (auto _ : state) {
        list.clear();
        for (const QString& text : texts)
            new QListWidgetItem(icon, text, &list);
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace

BENCHMARK(listAfterAReload)->Args({100, 300})->Unit(benchmark::kMillisecond);
BENCHMARK(changedAppsDetailAfterAReload)->Args({100, 300})->Unit(benchmark::kMillisecond);
BENCHMARK(stockListRefilled)->Args({100, 300})->Unit(benchmark::kMillisecond);
