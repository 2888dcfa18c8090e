#pragma once

// What the model's benchmarks share: a model with no espanso over a config
// folder and the wait for what a save or a reload left to worker threads.

#include "bench/Timing.h"
#include "EspansoCLI/FakeCommandRunner.h"
#include "Platform/FakeFolderWatch.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/FolderReadPool.h"
#include "TavrinUI/MemorySettingsStore.h"

#include <QCoro/QCoroTask>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace tavrin::bench {

// A model with no espanso over the folder, not loaded yet; a folder watch
// of the benchmark's own, when given, stands in for the system's.
inline std::unique_ptr<AppModel> modelOf(const QString& folder, std::optional<FakeFolderWatch> watch = std::nullopt)
{
    AppModel::Services services;
    if (watch)
        services.makeFolderWatch = [watch = *watch] { return std::make_unique<FakeFolderWatch>(watch); };
    services.runner = std::make_shared<FakeCommandRunner>();
    services.defaults = std::make_shared<MemorySettingsStore>();
    services.locator = EspansoLocator {std::nullopt, {}, [](const QString&) { return false; }};
    AppEnvironment environment;
    environment.configFolderOverride = folder;
    return std::make_unique<AppModel>(environment, services);
}

// The same model once it has loaded the folder.
inline std::unique_ptr<AppModel> loadedModel(const QString& folder, std::optional<FakeFolderWatch> watch = std::nullopt)
{
    std::unique_ptr<AppModel> model = modelOf(folder, std::move(watch));
    QCoro::waitFor(model->load());
    return model;
}

// What a save or a reload left to worker threads (freeing what it replaced,
// making an index) must not slow the baseline or the next round. The
// model's kept threads are waited for without letting them go, as
// waitForDone would: the model keeps them for its next read.
inline void waitForWorkerThreads()
{
    QThreadPool::globalInstance()->waitForDone();
    while (folderReadPool().activeThreadCount() > 0)
        QThread::yieldCurrentThread();
}

} // namespace tavrin::bench
