#pragma once

#include "tests/support/Gate.h"

#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/Fixtures.h"

#include <QJsonDocument>
#include <QTimer>
#include <QCoro/QCoroFuture>

namespace tavrin::test {

// A Hub of canned answers: each address gives its bytes or a 404 failure;
// while gated, every download waits until the gate fires.
struct FakeHub {
    QMap<QString, HubFetchResult> answers;
    QStringList fetched;
    Gate gate;
    bool isGated = false;

    void serveCatalog(const QByteArray& catalog)
    {
        answers.insert(PackageCenter::catalogURL().toString(), HubDownload {catalog});
    }
};

// The parts of a headless model whose Hub is a FakeHub.
struct HubModelParts : ModelParts {
    std::shared_ptr<FakeHub> hub = std::make_shared<FakeHub>();

    AppModel::Services services() const
    {
        AppModel::Services services = ModelParts::services();
        services.hub = HubService {[hub = hub](QUrl address, std::stop_token) -> QCoro::Task<HubFetchResult> {
                                       hub->fetched.append(address.toString());
                                       if (hub->isGated)
                                           co_await hub->gate.passage;
                                       co_return hub->answers.value(address.toString(),
                                           std::unexpected(HubError {"The server answered with status 404."}));
                                   },
            std::nullopt, [clock = clock] { return clock->now(); }};
        return services;
    }

    std::unique_ptr<AppModel> makeModel(AppEnvironment environment = {}) const
    {
        return std::make_unique<AppModel>(std::move(environment), services());
    }
};

// Views of packages over a model whose catalog comes from a FakeHub.
struct PackageViewTest : ViewTestWith<HubModelParts> {
    FakeHub& hub = *parts.hub;

    void TearDown() override
    {
        model.reset();
        settle();
    }

    // The catalog a fetch brings, shown once the fetch is over.
    void showCatalog(const QByteArray& catalog)
    {
        hub.serveCatalog(catalog);
        await(model->refreshCatalog(true));
    }
    void showCorpusCatalog() { showCatalog(fixtureBytes("corpus/hub/package_index.json")); }

    static SnippetSet installed(const QString& name, const QString& version, QList<Snippet> items = {})
    {
        SnippetSet installed = package(name, std::move(items));
        installed.packageVersion = version;
        return installed;
    }

    HubPackage entry(const QString& name) const { return *model->packageCenter().index().latest(name); }
};

// One catalog entry in the catalog's own form.
inline QByteArray catalogEntry(const QString& name, const QString& version, const QStringList& tags = {},
                               const QString& title = QStringLiteral("T"), const QString& author = QStringLiteral("a"),
                               const QString& description = QStringLiteral("d"))
{
    HubPackage entry {name, author, description, title, version, tags,
                      QStringLiteral("https://github.com/espanso/hub/releases/latest/download/%1-%2.zip").arg(name, version),
                      QStringLiteral("https://github.com/espanso/hub/releases/latest/download/%1-%2-sha256.txt").arg(name, version)};
    return QJsonDocument(entry.json()).toJson(QJsonDocument::Compact);
}

inline QByteArray catalogOf(const QList<QByteArray>& entries)
{
    QByteArray joined;
    for (const QByteArray& entry : entries)
        joined += (joined.isEmpty() ? "" : ",") + entry;
    return R"({"last_update": 1785351698, "packages": [)" + joined + "]}";
}

} // namespace tavrin::test
