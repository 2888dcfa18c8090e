/*
 * Puts the open item through its life in the model: typing, autosave, saving, moving to another
 * item, new items, and the ways an edit can be lost. Each fixture writes a small config folder and
 * loads it; the tests then change the draft through the model and compare the draft, the save
 * state, the alert and the file. Time moves only when a test advances the clock, and a change made
 * on disk reaches the model through parts.changed(), a reload or an operation. A draft that can't
 * be saved must not vanish without an alert that names the item.
 */
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tavrin;
using test::plainItems;
using test::settle;

namespace {

// The path within the config folder, which is also the file part of a Snippet::ID.
const QString base = QStringLiteral("match/base.yml");

struct EditingItems : test::EditingTest {
    void SetUp() override
    {
        parts.write("match/base.yml", plainItems({":a", ":b", ":c"}));
        load();
        ASSERT_EQ(model->editingID(), (Snippet::ID {base, 0}));
    }

    // Moves the clock by one interval at which the model looks for an absent config folder, then
    // lets the look finish.
    void waitOutTheLook()
    {
        parts.clock->advance(AppModel::configFolderLookInterval);
        settle();
    }
};

// The config folder moved away (or removed) while an edit is open: what
// the model showed stays, typing included; nothing is written and nothing
// made again; once the folder is back it is read and the edit saved.
TEST_F(EditingItems, AConfigFolderThatGoesKeepsTheEditWritesNothingAndComesBack)
{
    const QString away = parts.scratch.pathOf("away");
    typeExpansion(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().rename(parts.folder, away));
    // Reports the change to the model, which is what makes it read the folder and find it gone.
    parts.changed("match/base.yml");
    settle();
    EXPECT_TRUE(model->isConfigFolderMissing());
    ASSERT_EQ(model->sets().size(), 1);
    EXPECT_EQ(model->sets().first().snippets.size(), 3);
    EXPECT_EQ(model->draft()->expansion.text(), QStringLiteral("mine"));
    EXPECT_EQ(model->alertMessage(), std::nullopt);

    const QString gone = QStringLiteral("The config folder %1 is no longer there.").arg(parts.folder);
    // None of the calls from here on may make the folder again: a new one at this path would stand
    // in the way when the real one is moved back.
    EXPECT_FALSE(model->saveNow());
    EXPECT_EQ(model->saveState(), SaveState::failed(gone));
    EXPECT_FALSE(model->createSet(QStringLiteral("New"), false));
    model->setAlertMessage(std::nullopt);
    model->duplicateSelectedItem();
    EXPECT_FALSE(model->appConfigPath(QStringLiteral("org.example.Editor")));
    EXPECT_FALSE(QFileInfo::exists(parts.folder));
    EXPECT_TRUE(model->hasUnsavedChanges());

    // Looked for until it is back; then read, and watched again.
    waitOutTheLook();
    EXPECT_TRUE(model->isConfigFolderMissing());
    // No change is reported this time; the model finds the folder by its own periodic look.
    ASSERT_TRUE(QDir().rename(away, parts.folder));
    waitOutTheLook();
    EXPECT_FALSE(model->isConfigFolderMissing());
    EXPECT_EQ(model->draft()->expansion.text(), QStringLiteral("mine"));
    EXPECT_TRUE(model->saveNow());
    EXPECT_TRUE(parts.read("match/base.yml").contains("replace: \"mine\""));
    parts.write("match/base.yml", plainItems({":z"}));
    parts.changed("match/base.yml");
    settle();
    EXPECT_EQ(model->sets().first().snippets.first().triggers, QStringList {":z"});
}

// chmod a-w: the rename that replaces a file would go through anyway.
TEST_F(EditingItems, AFileMadeReadOnlyIsNotWrittenAndItsItemsAreShownReadOnly)
{
    const QString file = parts.scratch.pathOf("cf/match/base.yml");
    // Only the owner's write bit is switched; the permissions of the folder are left alone, which
    // is why a rename over the file would still succeed.
    const auto setWritable = [&](bool writable) {
        const QFileDevice::Permissions read = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(file, writable ? read | QFileDevice::WriteOwner : read));
    };
    typeExpansion(QStringLiteral("mine"));
    setWritable(false);

    EXPECT_FALSE(model->saveNow());
    EXPECT_EQ(model->saveState(), SaveState::failed(QStringLiteral("The file is read-only.")));
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_EQ(model->draft()->expansion.text(), QStringLiteral("mine"));
    EXPECT_EQ(parts.read("match/base.yml"), plainItems({":a", ":b", ":c"}));
    // The refusal comes before a backup is made, not after it.
    EXPECT_FALSE(parts.exists(".tavrin/backups"));

    // Once the folder is read again the form shows why.
    model->reload();
    EXPECT_EQ(model->editBlockReason(), QStringLiteral("The file is read-only."));
    EXPECT_FALSE(model->canEditSelectedItemYAML());
    EXPECT_FALSE(model->canChangeSelectedItem());
    EXPECT_FALSE(model->canAddItem());
    // Reading the folder again keeps the typing in the editor, so it can be saved once the file is
    // writable.
    EXPECT_EQ(model->draft()->expansion.text(), QStringLiteral("mine"));

    setWritable(true);
    model->reload();
    EXPECT_EQ(model->editBlockReason(), std::nullopt);
    EXPECT_TRUE(model->saveNow());
    EXPECT_TRUE(parts.read("match/base.yml").contains("replace: \"mine\""));
}

TEST_F(EditingItems, AnEditValidatesTheDraftAndRestartsTheAutosaveUnlessItChangesNothing)
{
    // The very text plainItems() wrote for ":a", so the draft equals the saved one and no autosave
    // is started.
    typeExpansion(QStringLiteral("text of :a"));
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_FALSE(hasPendingAutosave());

    typeExpansion(QStringLiteral("changed"));
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_EQ(model->saveState(), SaveState::idle());
    EXPECT_TRUE(hasPendingAutosave());

    // An item needs a trigger that isn't empty; the draft's own problem() text becomes the save
    // state as soon as the edit is made.
    model->editDraft([](MatchDraft& draft) { draft.triggers = {QString()}; });
    ASSERT_TRUE(model->draft()->problem());
    EXPECT_EQ(model->saveState(), SaveState::invalid(*model->draft()->problem()));
    // The autosave still runs, and refuses.
    waitOutTheDelay();
    EXPECT_EQ(model->saveState(), SaveState::invalid(*model->draft()->problem()));
    EXPECT_EQ(parts.read("match/base.yml"), plainItems({":a", ":b", ":c"}));
}

TEST_F(EditingItems, AnEditInConflictIsKeptAndTheConflictStays)
{
    typeExpansion(QStringLiteral("mine"));
    // Set by hand here. An ordinary edit puts the state back to idle; this one must not, or the
    // conflict would vanish from sight while it is still unsolved.
    model->setSaveState(SaveState::conflict());
    typeExpansion(QStringLiteral("mine, more"));
    EXPECT_EQ(model->draft()->expansion.payload, QStringLiteral("mine, more"));
    EXPECT_EQ(model->saveState(), SaveState::conflict());
}

TEST_F(EditingItems, SelectingAnotherItemSavesValidChangesFirstAndKeepsTheChosenItem)
{
    // No time passes here, so it is the change of selection that saves, not the autosave, and no
    // autosave is left pending afterwards.
    typeExpansion(QStringLiteral("saved on the way"));
    select(base, 2);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 2}));
    EXPECT_EQ(model->editingID(), (Snippet::ID {base, 2}));
    EXPECT_EQ(model->draft()->triggers, QStringList {":c"});
    EXPECT_TRUE(parts.read("match/base.yml").contains("replace: \"saved on the way\""));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    EXPECT_FALSE(hasPendingAutosave());
}

// Leaving an item whose changes can't be written drops them, and the alert
// says so, naming the item by the abbreviation it has in its file.
TEST_F(EditingItems, ChangesDroppedOnTheWayToAnotherItemAreAnnounced)
{
    // spoil leaves the open item with changes that can't be saved. An empty reason stands for the
    // text of the draft's own problem().
    struct Case {
        const char* name;
        std::function<void(AppModel&)> spoil;
        QString reason;
    };
    const QList<Case> cases {
        {"invalid draft", [](AppModel& m) { m.editDraft([](MatchDraft& d) { d.triggers = {QString()}; }); }, {}},
        {"conflict",
         [](AppModel& m) {
             m.editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("mine"); });
             m.setSaveState(SaveState::conflict());
         },
         QStringLiteral("The file was changed by another program.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(base, 0);
        model->setAlertMessage(std::nullopt);
        c.spoil(*model);
        // Read before the selection moves, as the draft is then that of ":b".
        const QString reason = c.reason.isEmpty() ? *model->draft()->problem() : c.reason;
        select(base, 1);
        EXPECT_EQ(model->editingID(), (Snippet::ID {base, 1}));
        EXPECT_EQ(model->draft()->triggers, QStringList {":b"});
        // The first case empties the draft's trigger, yet the alert still says ":a", the trigger
        // in the file.
        EXPECT_EQ(model->alertMessage(), QStringLiteral("Your changes to “:a” were not saved: ") + reason);
        EXPECT_EQ(parts.read("match/base.yml"), plainItems({":a", ":b", ":c"}));
    }
}

TEST_F(EditingItems, MovingOnWithoutChangesRaisesNoAlert)
{
    select(base, 1);
    select(base, 2);
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(EditingItems, TheTriggerFormAloneCountsAsAnUnsavedChange)
{
    // Without affixes in the set, the triggers stay as they are.
    model->editTriggerForm([](TriggerForm& form) { form.usesAffixes = false; });
    // The form is compared on its own: draft and saved draft are equal and there is still
    // something to save.
    EXPECT_EQ(model->draft(), model->savedDraft());
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_TRUE(hasPendingAutosave());
}

TEST_F(EditingItems, EditingTheAbbreviationAndAliasesWritesTheTriggerList)
{
    // ":x" is also given as an alias. It is written once, so the triggers are :x and :y, while the
    // form keeps both aliases as typed.
    model->setAbbreviation(QStringLiteral(":x"));
    model->setAliases({QStringLiteral(":y"), QStringLiteral(":x")});
    EXPECT_EQ(model->draft()->triggers, (QStringList {":x", ":y"}));
    EXPECT_EQ(model->triggerForm()->aliases, (QStringList {":y", ":x"}));
}

TEST_F(EditingItems, TheCaseModeLivesInTheDraftAndTheTriggerForm)
{
    // Affecting the expansion turns on propagateCase and leaves the uppercase style; the
    // insensitive mode further down clears both.
    model->editDraft([](MatchDraft& d) { d.options.uppercaseStyle = UppercaseStyle::capitalize; });
    model->setCaseMode(CaseMode::affectsExpansion);
    EXPECT_EQ(model->caseMode(), CaseMode::affectsExpansion);
    EXPECT_TRUE(model->draft()->options.propagateCase);
    EXPECT_EQ(model->draft()->options.uppercaseStyle, UppercaseStyle::capitalize);

    model->setAbbreviation(QStringLiteral(":ab"));
    // This mode is written out as triggers: ":ab" becomes :ab, :Ab and :AB. Going back to
    // mustMatch folds them into the first again.
    model->setCaseMode(CaseMode::insensitive);
    EXPECT_EQ(model->caseMode(), CaseMode::insensitive);
    EXPECT_FALSE(model->draft()->options.propagateCase);
    EXPECT_EQ(model->draft()->options.uppercaseStyle, std::nullopt);
    EXPECT_EQ(model->draft()->triggers, (QStringList {":ab", ":Ab", ":AB"}));
    // Saved at once.
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_FALSE(hasPendingAutosave());
    EXPECT_TRUE(parts.read("match/base.yml").contains(":AB"));

    model->setCaseMode(CaseMode::mustMatch);
    EXPECT_EQ(model->caseMode(), CaseMode::mustMatch);
    EXPECT_EQ(model->draft()->triggers, QStringList {":ab"});
}

TEST_F(EditingItems, BeginningToEditKeepsTheNewItemWhileItIsSelected)
{
    model->beginNewItem();
    // Index -1 marks an item that is not in its file yet.
    const Snippet::ID fresh {base, -1};
    ASSERT_EQ(model->editingID(), fresh);
    model->editDraft([](MatchDraft& d) { d.triggers = {QStringLiteral(":n")}; });
    // A new item exists only in the draft, so beginning again must leave it alone or the typing
    // would be lost.
    model->beginEditing();
    EXPECT_EQ(model->editingID(), fresh);
    EXPECT_EQ(model->draft()->triggers, QStringList {":n"});
}

// The edited item (a new one, or one of a file) is gone after an outside
// change: the editor shows the item now selected, and the alert tells what
// was lost.
TEST_F(EditingItems, AnOpenItemGoneFromTheFolderOpensTheNewSelectionAndSaysWhatWasLost)
{
    parts.write("match/work.yml", plainItems({":w", ":v"}));
    model->reload();
    struct Case {
        const char* name;
        std::function<void(test::FolderModelParts&, AppModel&)> open;
        QString item;
    };
    const QList<Case> cases {
        {"new item",
         [](test::FolderModelParts&, AppModel& m) {
             // The abbreviation ":n" rules out an incomplete draft as the reason; the item is lost
             // because its file goes.
             m.beginNewItem(QStringLiteral("work.yml"));
             m.editDraft([](MatchDraft& d) { d.triggers = {QStringLiteral(":n")}; });
         },
         QStringLiteral("“:n”")},
        {"item of the file",
         [](test::FolderModelParts&, AppModel& m) {
             m.setSelectedSetID(QStringLiteral("work.yml"));
             m.setSelectedSnippetID(Snippet::ID {"match/work.yml", 1});
             m.editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("mine"); });
         },
         QStringLiteral("“:v”")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts.write("match/work.yml", plainItems({":w", ":v"}));
        model->reload();
        model->setAlertMessage(std::nullopt);
        c.open(parts, *model);
        // Removed on disk and then reported, as another program would do it. The selection falls
        // back to the first item of base.yml.
        parts.remove("match/work.yml");
        parts.changed("match/work.yml");
        test::settle();
        EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 0}));
        EXPECT_EQ(model->editingID(), (Snippet::ID {base, 0}));
        EXPECT_EQ(model->draft()->triggers, QStringList {":a"});
        EXPECT_EQ(model->alertMessage(), QStringLiteral("Your changes to %1 were not saved: The item was removed or moved by another program.").arg(c.item));
    }
}

// A draft the model can't save, ended by an operation on other files: the
// typing is announced as lost once, with the real reason, and never as the
// doing of another program.
TEST_F(EditingItems, ADraftThatCanNotBeSavedIsAnnouncedOnceWhenAnOperationElsewhereEndsIt)
{
    struct Operation {
        const char* name;
        std::function<void(AppModel&)> run;
    };
    // Each operation works on files other than base.yml, where the open draft belongs.
    const QList<Operation> operations {
        {"switching another set off", [](AppModel& m) { m.setEnabled(false, "work.yml"); }},
        {"creating a set", [](AppModel& m) { m.createSet("Fresh", false); }},
        {"duplicating a set", [](AppModel& m) { m.duplicateSet("work.yml"); }},
        {"deleting a set", [](AppModel& m) { m.deleteSet("work.yml"); }},
        {"set info", [](AppModel& m) { (void)m.saveSetInfo(SetInfo {}, "Work", "work.yml", false, false); }},
        {"copying an item", [](AppModel& m) { m.transferItems({{"match/work.yml", 0}}, "other.yml", true); }},
        {"replacing a file's YAML",
         [](AppModel& m) {
             // Held by value, since the operation may replace the model's sets while it is still
             // using this one.
             const SnippetSet set = *m.setWithID("work.yml");
             const QString text = *m.fileText(set);
             (void)m.replaceFileYAML(set, text + "# note\n", text);
         }},
    };
    struct Draft {
        const char* name;
        std::function<void(test::FolderModelParts&, AppModel&)> open;
        QString sentence;
    };
    const QList<Draft> drafts {
        {"new item without an abbreviation",
         [](test::FolderModelParts&, AppModel& m) {
             m.beginNewItem(QStringLiteral("base.yml"));
             m.editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("typed"); });
         },
         "Your changes to the new item were not saved: Enter an abbreviation."},
        {"item whose file another program broke",
         [](test::FolderModelParts& p, AppModel& m) {
             m.setSelectedSnippetID(Snippet::ID {base, 1});
             m.editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("typed"); });
             // Broken after the typing and not reported, so the model first meets it during the
             // operation.
             p.write("match/base.yml", "matches: [\n");
         },
         "Your changes to “:b” were not saved: The file was changed by another program."},
    };
    for (const Draft& draft : drafts) {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(std::string(draft.name) + ", " + operation.name);
            // Seven operations meet two drafts, fourteen rounds on one model. Each starts from the
            // same files, so the ones an earlier round may have made (a new set, a copy, a set
            // switched off) are removed first.
            parts.write("match/base.yml", plainItems({":a", ":b", ":c"}));
            parts.write("match/work.yml", plainItems({":w"}));
            parts.write("match/other.yml", plainItems({":o"}));
            parts.remove("match/fresh.yml");
            parts.remove("match/work-copy.yml");
            parts.remove("match/_work.yml");
            model->reload();
            model->setSelectedSetID("base.yml");
            model->setSelectedSnippetID(Snippet::ID {base, 0});
            model->setAlertMessage(std::nullopt);
            draft.open(parts, *model);

            QStringList alerts;
            // Collects every message, as a later alert replaces an earlier one. The lambda refers
            // to this round's list, so the connection is cut before the list goes.
            const QMetaObject::Connection watching = QObject::connect(model.get(), &AppModel::alertMessageChanged, [&] {
                if (model->alertMessage())
                    alerts.append(*model->alertMessage());
            });
            operation.run(*model);
            // Both drafts type the same word, so finding it tells that the operation left the edit
            // open.
            const bool kept = model->draft() && model->draft()->expansion.payload == u"typed";
            // What the operation ended is announced once; what it kept stays
            // in the editor, and the next selection ends it in its turn.
            model->setSelectedSetID("other.yml");
            QObject::disconnect(watching);
            const QStringList announced = alerts.filter("were not saved");
            if (kept) {
                // A kept draft may be announced more than once, so just the last message has to be
                // the sentence. A draft the operation ended must have exactly one announcement.
                ASSERT_FALSE(announced.isEmpty());
                EXPECT_EQ(announced.last(), draft.sentence);
            } else {
                EXPECT_EQ(announced, QStringList {draft.sentence});
            }
            // The broken file really is another program's doing, so this check is for the new item
            // alone.
            if (!draft.sentence.contains("another program")) {
                EXPECT_TRUE(alerts.filter("another program").isEmpty()) << alerts.join('|').toStdString();
            }
        }
    }
}

// With nothing left to select, the editor shows no draft once an edit has
// ended: typing into it could never be saved.
TEST_F(EditingItems, AnEndedEditInAnEmptySetLeavesNoDraftInTheEditor)
{
    // A readable set with no items: when the edit in it ends there is no item to fall back on.
    parts.write("match/empty.yml", "matches: []\n");
    parts.write("match/work.yml", plainItems({":w"}));
    model->reload();
    model->beginNewItem(QStringLiteral("empty.yml"));
    model->editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("typed"); });

    // Touches another set, but ends the edit, which can't be saved for want of an abbreviation.
    model->setEnabled(false, "work.yml");
    EXPECT_EQ(model->alertMessage(), "Your changes to the new item were not saved: Enter an abbreviation.");
    EXPECT_EQ(model->selectedSnippetID(), std::nullopt);
    EXPECT_EQ(model->editingID(), std::nullopt);
    EXPECT_EQ(model->draft(), std::nullopt);
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST(DraftChanges, TheExpandChoiceSetsAllThreeWordOptions)
{
    struct Case {
        ExpandChoice choice;
        bool word, leftWord, rightWord;
    };
    for (const Case& c : {Case {ExpandChoice::wordBreak, true, false, false}, Case {ExpandChoice::onMatch, false, false, false},
                          Case {ExpandChoice::wordStart, false, true, false}, Case {ExpandChoice::wordEnd, false, false, true}}) {
        MatchDraft draft;
        // All three begin switched on, so a choice that only set its own option and left the
        // others would be caught.
        draft.options.word = draft.options.leftWord = draft.options.rightWord = true;
        DraftChanges::expand(c.choice)(draft);
        EXPECT_EQ(draft.options.word, c.word);
        EXPECT_EQ(draft.options.leftWord, c.leftWord);
        EXPECT_EQ(draft.options.rightWord, c.rightWord);
    }
}

struct EditingKinds : test::EditingTest {
    void SetUp() override
    {
        // custom_key is what makes the second item advanced YAML, which the form doesn't edit.
        parts.write("match/base.yml", plainItems({":a"}) + "  - trigger: \":odd\"\n    replace: \"x\"\n    custom_key: 1\n");
        parts.write("match/_off.yml", plainItems({":a"}));
        // Through the C++ and YAML escapes the pattern comes out as x(\d).
        parts.write("match/regex.yml", "matches:\n  - regex: \"x(\\\\d)\"\n    replace: \"y\"\n");
        parts.write("match/broken.yml", "matches: [\n");
        parts.write("match/packages/pkg/package.yml", plainItems({":a", ":p"}));
        parts.write("match/packages/pkg/_manifest.yml", "name: pkg\ntitle: Pkg\nversion: 0.1.0\n");
        // The defaults of base.yml live in the notes, apart from the YAML, and have to be written
        // before load() reads them.
        Sidecar notes;
        SetInfo info;
        info.defaultExpand = ExpandMode::wordBreak;
        info.defaultCase = CaseMode::insensitive;
        notes.setInfo(info, QStringLiteral("base.yml"));
        writeNotes(notes);
        load();
    }

    const SnippetSet* setNamed(const QString& id) const
    {
        for (const SnippetSet& set : model->sets()) {
            if (set.id == id)
                return &set;
        }
        return nullptr;
    }
};

TEST_F(EditingKinds, PackageItemsAndAdvancedYAMLAreNotEditedInTheForm)
{
    struct Case {
        QString set;
        Snippet::ID item;
        QString reason;
        bool hasYAMLTab;
    };
    const QList<Case> cases {
        {"packages/pkg", {"match/packages/pkg/package.yml", 1}, "Packages can't be edited.", false},
        {"base.yml", {"match/base.yml", 1}, "Advanced YAML. This item can be changed on the YAML tab.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        ASSERT_TRUE(setNamed(c.set));
        model->setSelectedSetID(c.set);
        model->setSelectedSnippetID(c.item);
        ASSERT_EQ(model->editingID(), c.item);
        const std::optional<MatchDraft> before = model->draft();
        // None of these three calls may touch the draft, so it is compared as a whole afterwards.
        typeExpansion(QStringLiteral("changed"));
        model->setAbbreviation(QStringLiteral(":changed"));
        model->setCaseMode(CaseMode::affectsExpansion);
        EXPECT_EQ(model->draft(), before);
        EXPECT_FALSE(model->hasUnsavedChanges());
        EXPECT_EQ(model->editBlockReason(), c.reason);
        EXPECT_EQ(model->canEditSelectedItemYAML(), c.hasYAMLTab);
    }
}

TEST_F(EditingKinds, ANewItemFollowsItsSetsDefaults)
{
    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->beginNewItem();
    ASSERT_EQ(model->editingID(), (Snippet::ID {"match/base.yml", -1}));
    EXPECT_EQ(model->selectedSnippetID(), model->editingID());
    // One empty trigger, ready to be typed, rather than an empty list; a regex item has the empty
    // list instead.
    EXPECT_EQ(model->draft()->triggers, QStringList {QString()});
    EXPECT_EQ(model->draft()->regex, std::nullopt);
    // From the set's notes: wordBreak turns on the word option, insensitive leaves propagateCase
    // off.
    EXPECT_TRUE(model->draft()->options.word);
    EXPECT_FALSE(model->draft()->options.propagateCase);
    EXPECT_EQ(model->triggerForm(), (TriggerForm {QString(), {}, true, true}));
    EXPECT_EQ(model->editingSource(), std::nullopt);
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(model->saveState(), SaveState::idle());
    EXPECT_TRUE(model->canChangeSelectedItem());
    EXPECT_FALSE(model->canEditSelectedItemYAML());

    // The one item of this set is a regex, and the new one follows it: an empty pattern, which is
    // not the same as none, no triggers and so no trigger form.
    model->beginNewItem(QStringLiteral("regex.yml"));
    EXPECT_EQ(model->editingID(), (Snippet::ID {"match/regex.yml", -1}));
    EXPECT_EQ(model->draft()->triggers, QStringList {});
    EXPECT_EQ(model->draft()->regex, QString());
    EXPECT_EQ(model->triggerForm(), std::nullopt);
}

TEST_F(EditingKinds, NoNewItemWhileSearchingNorInAPackageOrAnUnreadableSet)
{
    ASSERT_TRUE(setNamed("broken.yml") && setNamed("broken.yml")->isUnreadable());
    for (const QString& set : {QStringLiteral("packages/pkg"), QStringLiteral("broken.yml")}) {
        SCOPED_TRACE(set.toStdString());
        model->beginNewItem(set);
        // With no item open the index counts as 0, so just a new item, index -1, fails this.
        EXPECT_NE(model->editingID() ? model->editingID()->index : 0, -1);
        EXPECT_FALSE(model->canAddItem());
    }
    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_TRUE(model->canAddItem());
    // base.yml takes new items, as the check above shows, so it is the search that prevents one
    // here.
    model->setSearchText(QStringLiteral(":a"));
    model->beginNewItem();
    EXPECT_NE(model->editingID() ? model->editingID()->index : 0, -1);
    EXPECT_FALSE(model->canAddItem());
}

TEST_F(EditingKinds, OtherSetsSharingTheDraftsTriggersAreNamedOnce)
{
    model->setSelectedSetID(QStringLiteral("packages/pkg"));
    model->setSelectedSnippetID(Snippet::ID {"match/packages/pkg/package.yml", 0});
    // base.yml has ":a" too; the switched-off set and the item itself don't count.
    EXPECT_EQ(model->setsSharingDraftTriggers(), QStringList {setNamed("base.yml")->name});

    model->setSelectedSetID(QStringLiteral("base.yml"));
    // ":p" is in the package and ":a" in both sets, so the package matches twice but is named
    // once. base.yml is named too: the set of the new item counts for its other items.
    model->beginNewItem();
    model->setAbbreviation(QStringLiteral(":p"));
    model->setAliases({QStringLiteral(":a")});
    EXPECT_EQ(model->setsSharingDraftTriggers(), (QStringList {setNamed("base.yml")->name, setNamed("packages/pkg")->name}));

    // The open item is now a regex, without triggers to share.
    model->setSelectedSetID(QStringLiteral("regex.yml"));
    EXPECT_EQ(model->setsSharingDraftTriggers(), QStringList {});
}

// The dynamic content of the open item.
struct EditingDynamicContent : test::EditingTest {
    void SetUp() override
    {
        parts.write("match/base.yml", "matches:\n"
                                      "  - trigger: \":d\"\n"
                                      "    replace: \"Today is {{today}}\"\n"
                                      "    vars:\n"
                                      "      - name: today\n"
                                      "        type: date\n"
                                      "        params:\n"
                                      "          format: \"%x\"\n");
        load();
    }

    // replaceExpansionText() works on the draft it is given, so it runs inside editDraft(), and
    // text and variables change in one edit.
    void replaceText(const QString& text)
    {
        model->editDraft([&](MatchDraft& draft) { model->replaceExpansionText(draft, text); });
    }
};

TEST_F(EditingDynamicContent, AVariableWhoseReferenceIsDeletedComesBackWhenItIsTypedAgain)
{
    const QList<SnippetVariable> variables = model->draft()->variables;
    ASSERT_EQ(variables.size(), 1);
    replaceText(QStringLiteral("Today is "));
    EXPECT_TRUE(model->draft()->variables.isEmpty());
    // The text that brings the variable back need not be the old one; containing the reference
    // {{today}} is enough.
    replaceText(QStringLiteral("It is {{today}}"));
    EXPECT_EQ(model->draft()->variables, variables);
    EXPECT_EQ(model->draft()->expansion, Expansion::of(Expansion::Kind::text, QStringLiteral("It is {{today}}")));
}

TEST_F(EditingDynamicContent, SwitchingToAPictureAndBackKeepsBothSidesAndSavesEachTime)
{
    const MatchDraft text = *model->draft();
    // A picture item has no variables, so text and variables go into a stash; the image starts
    // with an empty path.
    model->setExpansionKind(ExpansionKind::picture);
    EXPECT_EQ(model->draft()->expansion, Expansion::of(Expansion::Kind::image, QString()));
    EXPECT_TRUE(model->draft()->variables.isEmpty());
    model->editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("$CONFIG/images/cat.png"); });

    // What was put aside is content, not kind: it comes back as Markdown though it left as plain
    // text.
    model->setExpansionKind(ExpansionKind::markdown);
    EXPECT_EQ(model->draft()->expansion, Expansion::of(Expansion::Kind::markdown, QStringLiteral("Today is {{today}}")));
    EXPECT_EQ(model->draft()->variables, text.variables);
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(parts.read("match/base.yml").contains("markdown: "));

    // The path typed before the last switch returns, so the picture side has a stash of its own.
    model->setExpansionKind(ExpansionKind::picture);
    EXPECT_EQ(model->draft()->expansion, Expansion::of(Expansion::Kind::image, QStringLiteral("$CONFIG/images/cat.png")));
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(parts.read("match/base.yml").contains("image_path: "));

    // Another item opened forgets both.
    model->beginEditing();
    EXPECT_EQ(model->textStash, std::nullopt);
    EXPECT_EQ(model->pictureStash, std::nullopt);
}

} // namespace
