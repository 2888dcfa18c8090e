// One keystroke in the Hub browser's search over a catalog of 10,000
// packages: the catalog is filtered and ordered, the tags counted, the bar
// and the cards on screen made, and the window lays out and paints. The
// budget is a frame, 16 ms. Measured against `fzf --filter` run on the same
// packages' texts, one run per keystroke, in the same run. On a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/HubSearchKeystrokes

#include "Platform/FakeWorkspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/Views/Packages/HubBrowser.h"
#include "bench/GeneratedItems.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoro/QCoroTask>

#include <chrono>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int packageCount = 10'000;

const QStringList tagWords {"emoji", "math", "languages", "symbols", "utility", "english", "code", "latex",
                            "html", "greek", "fun", "text", "design", "medical", "typography", "dates"};

QList<HubPackage> generatedPackages()
{
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> tagCount(0, 4);
    QList<HubPackage> packages;
    for (int i = 0; i < packageCount; ++i) {
        HubPackage package;
        package.name = QStringLiteral("package-%1").arg(i);
        package.title = words(random, 3);
        package.author = words(random, 2);
        package.description = words(random, 12);
        package.version = QStringLiteral("1.0.%1").arg(i % 7);
        for (int t = tagCount(random); t > 0; --t)
            package.tags.append(randomWords(random, tagWords, 1));
        package.archiveURL = QStringLiteral("https://github.com/espanso/hub/releases/latest/download/%1.zip").arg(package.name);
        package.archiveChecksumURL = package.archiveURL + QStringLiteral(".sha256");
        packages.append(package);
    }
    return packages;
}

QByteArray catalogBytes(const QList<HubPackage>& packages)
{
    QJsonArray entries;
    for (const HubPackage& package : packages)
        entries.append(package.json());
    return QJsonDocument(QJsonObject {{"last_update", 1785351698}, {"packages", entries}}).toJson(QJsonDocument::Compact);
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void keystrokeInTheHubSearch(benchmark::State& state)
{
    const QByteArray catalog = catalogBytes(generatedPackages());
    AppModel::Services services;
    services.defaults = std::make_shared<MemorySettingsStore>();
    services.hub = HubService {[catalog](QUrl, std::stop_token) -> QCoro::Task<HubFetchResult> {
                                   co_return HubDownload {catalog};
                               },
        std::nullopt, [] { return QDateTime::currentDateTimeUtc(); }};
    AppModel model(AppEnvironment {}, services);
    QCoro::waitFor(model.refreshCatalog(true));
    if (model.packageCenter().index().entries.size() != packageCount) {
        state.SkipWithError("the catalog did not load");
        return;
    }
    FakeWorkspace workspace;
    HubBrowser browser(model, workspace);
    browser.resize(1000, 740);
    browser.show();
    QApplication::processEvents();

    const QStringList typed = keystrokes();
    qsizetype listed = 0;
    for (auto _ : state) {
        double typing = 0;
        for (const QString& query : typed) {
            const auto start = std::chrono::steady_clock::now();
            browser.setSearch(query);
            QApplication::processEvents();
            typing += seconds(start);
            listed += browser.packages().size();
        }
        state.SetIterationTime(typing);
        browser.setSearch(QString());
        QApplication::processEvents();
    }
    benchmark::DoNotOptimize(listed);
    perKeystroke(state, typed.size());
}

// The same packages' texts, filtered by fzf started once per keystroke.
void fzfOverTheCatalog(benchmark::State& state)
{
    QByteArray lines;
    for (const HubPackage& package : generatedPackages()) {
        const QStringList keys {package.title, package.name, package.description, package.author, package.tags.join(u' ')};
        lines += keys.join(u' ').toUtf8() + '\n';
    }
    fzfFilterLines(state, lines);
}

} // namespace

BENCHMARK(keystrokeInTheHubSearch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fzfOverTheCatalog)->Unit(benchmark::kMillisecond)->UseRealTime();
