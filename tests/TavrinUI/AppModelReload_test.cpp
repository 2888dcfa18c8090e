/*
 * Checks that a reload through the folder watch, which parses just the match files whose content
 * changed, ends in the same state as loading the folder from scratch. Each case builds its own
 * LoadedFolder, changes files on disk, delivers paths to the watch, counts the parses and then
 * compares the model with its twin. The second test calls reload() directly after a save, with no
 * path delivered. The changes must come after construction, because the first load sets the state
 * that later reloads start from.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrin;
using test::await;
using test::settle;

namespace {

// The text names its trigger, as in ":a" giving "text of :a", so two sets sharing a trigger still
// write identical items and differ by file alone.
QByteArray matchFile(const QStringList& triggers)
{
    QByteArray text = "matches:\n";
    for (const QString& trigger : triggers)
        text += "  - trigger: \"" + trigger.toUtf8() + "\"\n    replace: \"text of " + trigger.toUtf8() + "\"\n";
    return text;
}

// Two sets that share a trigger, a set in a subfolder, a package and a
// config file, loaded by two models that show the first item: one follows
// the watch, the twin (watched by nobody) loads the whole folder again.
struct LoadedFolder {
    test::FolderModelParts parts;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppModel> twin;

    LoadedFolder()
    {
        parts.write("match/base.yml", matchFile({":a", ":b", ":shared"}));
        parts.write("match/work/mail.yml", matchFile({":m", ":shared"}));
        parts.write("match/packages/greek/package.yml", matchFile({":alpha"}));
        parts.write("config/default.yml", "toggle_key: OFF\n");
        model = parts.makeModel();
        await(model->load());
        AppModel::Services unwatched = parts.services();
        // The twin gets a watch object of its own, to which no test delivers. It learns of changes
        // through load() and so can serve as the reference.
        unwatched.makeFolderWatch = [] { return std::make_unique<FakeFolderWatch>(); };
        twin = std::make_unique<AppModel>(AppEnvironment(), unwatched);
        await(twin->load());
    }

    // The twin's full load shows the same.
    void expectSameAsAFullLoad() const
    {
        // The twin must load again here: its state dates from the constructor, before the case
        // changed the folder.
        await(twin->load());
        EXPECT_EQ(model->sets(), twin->sets());
        EXPECT_EQ(model->configFiles(), twin->configFiles());
        EXPECT_EQ(model->sidecar(), twin->sidecar());
        EXPECT_EQ(model->duplicates(), twin->duplicates());
        EXPECT_EQ(model->selectedSetID(), twin->selectedSetID());
        EXPECT_EQ(model->selectedSnippetID(), twin->selectedSnippetID());
        EXPECT_EQ(model->rows(), twin->rows());
    }
};

TEST(AppModelReload, TheWatchsReloadReadsWhatChangedAndShowsWhatAFullLoadShows)
{
    struct Case {
        const char* name;
        std::function<void(const test::FolderModelParts&)> change;
        // Paths are relative to the config folder. They need not match the change: naming
        // scripts/run.sh while mail.yml changed must still find mail.yml.
        QStringList reported;
        int parses; // match files parsed by the reload
    };
    const Case cases[] = {
        {"a reported file", [](const auto& p) { p.write("match/work/mail.yml", matchFile({":m", ":n"})); },
         {"match/work/mail.yml"}, 1},
        {"a file changed without a report of its own",
         [](const auto& p) { p.write("match/work/mail.yml", matchFile({":m"})); }, {"scripts/run.sh"}, 1},
        {"a reported file whose bytes did not change", [](const auto&) {}, {"match/base.yml"}, 0},
        {"a file added", [](const auto& p) { p.write("match/added.yml", matchFile({":shared"})); },
         {"match/added.yml"}, 1},
        {"the shown set's file removed", [](const auto& p) { p.remove("match/base.yml"); }, {"match/base.yml"}, 0},
        {"a file renamed",
         [](const auto& p) {
             QFile::rename(p.scratch.pathOf("cf/match/base.yml"), p.scratch.pathOf("cf/match/_base.yml"));
         },
         {"match/base.yml", "match/_base.yml"}, 1}, // a file is cached under its path
        {"a package folder added",
         [](const auto& p) { p.write("match/packages/emoji/package.yml", matchFile({":smile", ":a"})); },
         {"match/packages/emoji"}, 1},
        {"a config file changed", [](const auto& p) { p.write("config/default.yml", "toggle_key: ALT\n"); },
         {"config/default.yml"}, 0},
        {"the notes changed beside a reported change",
         [](const auto& p) {
             Sidecar notes;
             SetInfo first;
             first.order = 0;
             first.name = QStringLiteral("Mail first");
             // Notes name a set by its path below match/, so the key has no "match/" in front.
             notes.setInfo(first, "work/mail.yml");
             p.write(".tavrin/metadata.json", notes.encodedData());
         },
         {"scripts/run.sh"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedFolder loaded;
        // The first load has already parsed files, so the case counts the difference from here.
        const int parsesBefore = loaded.model->matchFileCache()->parses();
        c.change(loaded.parts);
        QStringList paths;
        for (const QString& path : c.reported)
            paths << loaded.parts.scratch.pathOf("cf/" + path);
        loaded.parts.watch.deliver(paths);
        // The delivered reload has to finish before its parses are counted and its state compared.
        settle();
        EXPECT_EQ(loaded.model->matchFileCache()->parses() - parsesBefore, c.parses);
        loaded.expectSameAsAFullLoad();
    }
}

TEST(AppModelReload, TheModelsOwnReloadFindsTheFilesItWroteWithoutAReport)
{
    LoadedFolder loaded;
    ASSERT_EQ(loaded.model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    // A copy of the draft is edited and handed back through setDraft, which leaves an unsaved
    // change for saveNow to write.
    MatchDraft edited = *loaded.model->draft();
    edited.expansion.payload = QStringLiteral("saved text");
    loaded.model->setDraft(edited);
    ASSERT_TRUE(loaded.model->saveNow());
    // Another program's change beside it, which only its times tell.
    loaded.parts.write("match/work/mail.yml", matchFile({":m", ":o"}));
    loaded.model->reload();
    loaded.expectSameAsAFullLoad();
    EXPECT_EQ(loaded.model->sets()[0].snippets[0].expansion.payload, "saved text");
}

} // namespace
