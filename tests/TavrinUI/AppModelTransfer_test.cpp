#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using test::FaultyFileSystem;
using test::plainItems;

namespace {

const QString a = QStringLiteral("match/a.yml");
const QString b = QStringLiteral("match/b.yml");
const QString target = QStringLiteral("match/target.yml");
const QString package = QStringLiteral("match/packages/pkg/package.yml");

// Three sets of the user's own and a package, loaded through file calls a
// test can make fail.
struct Transfers : test::EditingTest {
    std::shared_ptr<FaultyFileSystem> files = std::make_shared<FaultyFileSystem>(parts.files);

    void SetUp() override
    {
        parts.write(a, plainItems({":a0", ":a1", ":a2", ":a3"}));
        parts.write(b, plainItems({":b0", ":b1"}));
        parts.write(target, plainItems({":t0"}));
        parts.write(package, plainItems({":p0"}));
        parts.write("match/packages/pkg/_manifest.yml", "name: pkg\ntitle: Pkg\nversion: 0.1.0\n");
        parts.write("match/broken.yml", "matches: [\n");
    }

    void load()
    {
        AppModel::Services services = parts.services();
        services.files = files;
        model = std::make_unique<AppModel>(AppEnvironment {}, services);
        test::await(model->load());
        test::settle();
    }

    // Every file of the folder that a transfer may touch, by path.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> bytes;
        for (const QString& path : {a, b, target, package, QStringLiteral(".tavrin/metadata.json")})
            bytes.insert(path, parts.exists(path) ? parts.read(path) : QByteArray());
        return bytes;
    }
};

TEST_F(Transfers, AMoveAppendsTheItemsByFileThenIndexAndTakesThemOutAsOneUndoableChange)
{
    load();
    const QMap<QString, QByteArray> before = snapshot();

    ASSERT_TRUE(model->transferItems({{b, 0}, {a, 3}, {a, 1}}, "target.yml", false)) << model->alertMessage().value_or("").toStdString();

    EXPECT_EQ(parts.read(target), plainItems({":t0", ":a1", ":a3", ":b0"}));
    EXPECT_EQ(parts.read(a), plainItems({":a0", ":a2"}));
    EXPECT_EQ(parts.read(b), plainItems({":b1"}));
    ASSERT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->undoStack().last(),
              (FileChange {{{target, before[target], parts.read(target)}, {a, before[a], parts.read(a)}, {b, before[b], parts.read(b)}},
                           std::nullopt,
                           "Move to Set"}));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    EXPECT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::checking()));
    // The folder was read again: the target set lists its new items.
    const SnippetSet* moved = model->setContaining(target);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->snippets.size(), 4);

    model->undo();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(model->redoStack().size(), 1);
}

TEST_F(Transfers, PackageItemsAreCopiedButNeverMoved)
{
    load();
    const QMap<QString, QByteArray> before = snapshot();
    EXPECT_FALSE(model->transferItems({{package, 0}}, "target.yml", false));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(model->undoStack().isEmpty());

    ASSERT_TRUE(model->transferItems({{package, 0}}, "target.yml", true));
    EXPECT_EQ(parts.read(target), plainItems({":t0", ":p0"}));
    EXPECT_EQ(parts.read(package), before[package]);
    EXPECT_EQ(model->undoStack().last(),
              (FileChange {{{target, before[target], parts.read(target)}}, std::nullopt, "Copy to Set"}));
}

TEST_F(Transfers, WhatCanNotTravelIsLeftAloneAndNothingLeftMeansNoChange)
{
    load();
    select(a, 0);
    typeExpansion(QStringLiteral("edited"));
    const QMap<QString, QByteArray> before = snapshot();

    // Targets that can't take items refuse before the open item is saved.
    for (const QString& set : {QStringLiteral("packages/pkg"), QStringLiteral("broken.yml"), QStringLiteral("none.yml")})
        EXPECT_FALSE(model->transferItems({{a, 1}}, set, false)) << set.toStdString();
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_EQ(snapshot(), before);

    // Items already in the target file, the unsaved new item and items no
    // loaded set holds. The open item is saved first all the same.
    EXPECT_FALSE(model->transferItems({{target, 0}, {a, -1}, {"config/default.yml", 0}, {a, 9}}, "target.yml", true));
    EXPECT_EQ(parts.read(target), before[target]);
    ASSERT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->undoStack().last().name, "Edit Abbreviation");
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(Transfers, CaseNotesTravelToTheTargetAndStayInTheSource)
{
    parts.write(a, "matches:\n  - triggers: [\"hi\", \"Hi\", \"HI\"]\n    replace: \"hello\"\n");
    Sidecar notes;
    notes.setCaseInsensitive(true, "hi", "a.yml");
    writeNotes(notes);
    load();
    const QByteArray notesBefore = parts.read(".tavrin/metadata.json");

    ASSERT_TRUE(model->transferItems({{a, 0}}, "target.yml", false));
    EXPECT_TRUE(model->sidecar().isCaseInsensitive("hi", "target.yml"));
    EXPECT_TRUE(model->sidecar().isCaseInsensitive("hi", "a.yml"));
    EXPECT_EQ(model->undoStack().last().notes,
              (FileChange::Notes {notesBefore, parts.read(".tavrin/metadata.json")}));
}

TEST_F(Transfers, AnItemTheEditorRefusesLeavesEveryFileAsItWas)
{
    parts.write(a, "matches:\n  - &base\n    trigger: \":a0\"\n    replace: \"x\"\n  - <<: *base\n    trigger: \":a1\"\n");
    load();
    const QMap<QString, QByteArray> before = snapshot();

    EXPECT_FALSE(model->transferItems({{a, 0}, {a, 1}}, "target.yml", false));
    EXPECT_EQ(model->alertMessage(), "This item refers to another part of its file, so it can't be moved. Edit the file as YAML.");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(model->undoStack().isEmpty());
}

// A source that can't be written once the target holds the copies: the
// items of that source are in both places, what was written can be undone,
// and the alert says where the items are.
TEST_F(Transfers, ASourceThatCanNotBeWrittenLeavesItsItemsFindableAndTheWritesUndoable)
{
    load();
    const QMap<QString, QByteArray> before = snapshot();
    files->fail(FaultyFileSystem::Call::rename, ENOSPC, "match/b.yml");

    EXPECT_FALSE(model->transferItems({{a, 1}, {b, 0}}, "target.yml", false));

    EXPECT_EQ(parts.read(target), plainItems({":t0", ":a1", ":b0"}));
    EXPECT_EQ(parts.read(a), plainItems({":a0", ":a2", ":a3"}));
    EXPECT_EQ(parts.read(b), before[b]);
    EXPECT_EQ(model->alertMessage(),
              "match/b.yml could not be saved: No space left on device. The items were copied to “Target” but not removed "
              "from “B”, so they are in both places now.");
    ASSERT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->undoStack().last(),
              (FileChange {{{target, before[target], parts.read(target)}, {a, before[a], parts.read(a)}}, std::nullopt,
                           "Move to Set"}));
    // The model shows the files as they now are.
    EXPECT_EQ(model->setContaining(b)->snippets.size(), 2);
    EXPECT_EQ(model->setContaining(target)->snippets.size(), 3);

    // Undoing puts every item back in its one old place.
    model->undo();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Transfers, AnItemAnotherProgramMovedBeforeTheWatchToldIsNotTransferred)
{
    const QString other = QStringLiteral("match/other.yml");
    parts.write(other, plainItems({":o0", ":o1", ":o2"}));
    load();
    // Another program inserts an item at the top; the watch has not told yet.
    parts.write(other, plainItems({":new", ":o0", ":o1", ":o2"}));
    const QMap<QString, QByteArray> before = snapshot();

    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        EXPECT_FALSE(model->transferItems({{a, 0}, {other, 1}}, "target.yml", copy));
        EXPECT_EQ(model->alertMessage(), "The file was changed by another program.");
        model->setAlertMessage(std::nullopt);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(parts.read(other), plainItems({":new", ":o0", ":o1", ":o2"}));
        EXPECT_TRUE(model->undoStack().isEmpty());
        // The refusal reloaded the folder: the list shows the file as it is.
        EXPECT_EQ(model->snippet(Snippet::ID {other, 0})->triggers, QStringList {":new"});
        parts.write(other, plainItems({":o0", ":o1", ":o2"}));
        model->reload();
        parts.write(other, plainItems({":new", ":o0", ":o1", ":o2"}));
    }
}

TEST_F(Transfers, ItemsOfAUsersFolderMoveOnlyAsTheListShowedThem)
{
    const QString corpus = QStringLiteral("corpus/dotfiles/PauliusU__dotfiles/espanso/");
    const QString base = QStringLiteral("match/base.yml");
    const QString dates = QStringLiteral("match/date-time.yml");
    for (const QString& path : {base, dates, QStringLiteral("config/default.yml")})
        parts.write(path, test::fixtureBytes(corpus + path));
    load();
    const QByteArray baseBefore = parts.read(base);
    const Snippet shell = *model->snippet(Snippet::ID {base, 1});
    ASSERT_EQ(shell.triggers, QStringList {":shell"});

    // An editor elsewhere swaps the first two items of the user's file.
    const QList<Snippet>& items = model->setContaining(base)->snippets;
    QString text = QString::fromUtf8(baseBefore);
    text.replace(items[1].source, QStringLiteral("\u0001")).replace(items[0].source, items[1].source);
    const QByteArray swapped = text.replace(QStringLiteral("\u0001"), items[0].source).toUtf8();
    ASSERT_NE(swapped, baseBefore);
    parts.write(base, swapped);

    EXPECT_FALSE(model->transferItems({{base, 1}}, "date-time.yml", false));
    EXPECT_EQ(model->alertMessage(), "The file was changed by another program.");
    EXPECT_EQ(parts.read(base), swapped);
    EXPECT_EQ(parts.read(dates), test::fixtureBytes(corpus + dates));

    // Shown again as it now is, the item moves, and nothing else of the file changes.
    model->setAlertMessage(std::nullopt);
    ASSERT_EQ(model->snippet(Snippet::ID {base, 0})->triggers, QStringList {":shell"});
    ASSERT_TRUE(model->transferItems({{base, 0}}, "date-time.yml", false)) << model->alertMessage().value_or("").toStdString();
    EXPECT_FALSE(parts.read(base).contains("echo 'Hello from your shell'"));
    EXPECT_TRUE(parts.read(dates).startsWith(test::fixtureBytes(corpus + dates)));
    EXPECT_TRUE(parts.read(dates).contains("echo 'Hello from your shell'"));
    model->undo();
    EXPECT_EQ(parts.read(base), swapped);
}

TEST_F(Transfers, TheOpenItemsChangesAreSavedBeforeItMoves)
{
    load();
    select(a, 1);
    typeExpansion(QStringLiteral("edited"));

    ASSERT_TRUE(model->transferItems({{a, 1}}, "target.yml", false));
    const SnippetSet* moved = model->setContaining(target);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->snippets.last().expansion, Expansion::of(Expansion::Kind::text, "edited"));
    ASSERT_EQ(model->undoStack().size(), 2);
    EXPECT_EQ(model->undoStack().first().name, "Edit Abbreviation");
}

// A draft that can't be saved would be lost when the transfer ends the
// edit: the transfer does not happen, and the draft stays as it is.
TEST_F(Transfers, ChangesOfTheOpenItemThatCanNotBeSavedStopTheTransfer)
{
    load();
    select(a, 1);
    model->editDraft([](MatchDraft& draft) { draft.triggers = {QString()}; });
    ASSERT_EQ(model->saveState().kind, SaveState::Kind::invalid);
    const QString problem = model->saveState().message;
    const std::optional<MatchDraft> draft = model->draft();
    const QMap<QString, QByteArray> before = snapshot();

    EXPECT_FALSE(model->transferItems({{a, 1}, {b, 0}}, "target.yml", false));
    EXPECT_EQ(model->alertMessage(), "Your changes to “:a1” were not saved: " + problem + " Nothing was moved.");
    EXPECT_EQ(model->draft(), draft);
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_EQ(snapshot(), before);
}

} // namespace
