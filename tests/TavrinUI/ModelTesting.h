#pragma once

#include "EspansoCLI/FakeCommandRunner.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/ManualClock.h"
#include "TavrinUI/MemorySettingsStore.h"

#include <QCoro/QCoroTask>
#include <memory>

namespace tavrin::test {

// Runs a task to its end on a nested event loop: fine in a test, never in
// model code.
template<typename T>
T await(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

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
        return services;
    }

    std::unique_ptr<AppModel> makeModel(AppEnvironment environment = {}) const
    {
        return std::make_unique<AppModel>(std::move(environment), services());
    }
};

} // namespace tavrin::test
