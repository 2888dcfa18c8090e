#include "Platform/PosixFileSystem.h"
#include "TavrinUI/LenientMatchFile.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <QDirIterator>
#include <gtest/gtest.h>

#include <random>

using namespace tavrin;
using test::plainItems;

namespace {

// The folder's files without waiting for the disk: a power cut is not
// part of the run, and thousands of steps stay quick.
class UnsyncedFiles final : public PosixFileSystem {
public:
    FileResult<void> fsync(int) override { return {}; }
};

// A long run of random model operations and outside writes over one config
// folder, checked after every step:
// - typed text never disappears without an alert: it stays in the editor,
//   reaches a file, or a "were not saved" sentence tells of it;
// - no item disappears without the user asking for it;
// - an outside change is never overwritten unless the editor showed it or
//   a conflict was raised;
// - an undo right after a redo gives back the files byte for byte.
// A few hundred steps per seed here; TAVRIN_MODEL_RUN_STEPS asks for more,
// TAVRIN_MODEL_RUN_SEED runs one seed alone and TAVRIN_MODEL_RUN_TRACE
// prints each step with the editor's state, to look at a failure again.
class ModelRun {
public:
    explicit ModelRun(unsigned seed)
        : m_random(seed)
    {
        m_parts.write("match/base.yml", plainItems({":a", ":b", ":c"}));
        m_parts.write("match/work.yml", plainItems({":w0", ":w1"}));
        m_parts.write("match/other.yml", plainItems({":o0", ":o1", ":o2"}));
        m_parts.scratch.copyFixture("corpus/dotfiles/PauliusU__dotfiles/espanso/match/date-time.yml",
                                    "cf/match/date-time.yml");
        AppModel::Services services = m_parts.services();
        services.files = std::make_shared<UnsyncedFiles>();
        m_model = std::make_unique<AppModel>(AppEnvironment {}, services);
        test::await(m_model->load());
        test::settle();
        QObject::connect(m_model.get(), &AppModel::alertMessageChanged, [this] {
            if (m_model->alertMessage())
                m_alerts.append(*m_model->alertMessage());
        });
    }

    ~ModelRun()
    {
        m_model.reset();
        test::settle();
    }

    void run(int steps)
    {
        qsizetype items = itemCount();
        for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            m_alerts.clear();
            const qsizetype itemsBefore = std::exchange(items, 0);
            const Step done = takeStep();
            test::settle();
            SCOPED_TRACE(done.name);
            if (qEnvironmentVariableIsSet("TAVRIN_MODEL_RUN_TRACE"))
                trace(step, done);
            const QByteArray all = everything();
            items = itemCount();
            checkEditor();
            checkTyping(done, all);
            checkItems(done, itemsBefore, items);
            checkOutsideChanges(done, all);
            m_model->setAlertMessage(std::nullopt); // the user reads the alert
        }
    }

private:
    struct Step {
        std::string name;
        // The operation drops the open item's changes by the user's own
        // choice (deleting the item, typing its YAML, taking the file's version).
        bool discardsDraft = false;
        // The operation may take items away: which ones is the user's choice.
        bool mayRemoveItems = false;
        // The text of the item the user deleted.
        QString deletedSource;
    };

    static QString describe(const std::optional<Snippet::ID>& id)
    {
        return id ? id->file + u'#' + QString::number(id->index) : QStringLiteral("-");
    }

    void trace(int step, const Step& done) const
    {
        const std::optional<MatchDraft>& draft = m_model->draft();
        qInfo("%d %s | editing %s | selected %s | draft %s | unsaved %d | state %d | alerts %s", step, done.name.c_str(),
              qPrintable(describe(m_model->editingID())), qPrintable(describe(m_model->selectedSnippetID())),
              qPrintable(draft ? draft->trigger() + u'/' + draft->expansion.payload : QStringLiteral("-")),
              int(m_model->hasUnsavedChanges()), int(m_model->saveState().kind), qPrintable(m_alerts.join(" | ")));
    }

    int below(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    bool chance(int percent) { return below(100) < percent; }
    QString token(const char* kind) { return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(++m_counter); }

    QList<const SnippetSet*> ownSets() const
    {
        QList<const SnippetSet*> sets;
        for (const SnippetSet& set : m_model->sets()) {
            if (!set.isPackage() && !set.files.isEmpty())
                sets.append(&set);
        }
        return sets;
    }

    // Mostly one with items, so that most steps have an item to work on.
    const SnippetSet* anySet()
    {
        QList<const SnippetSet*> sets = ownSets();
        if (chance(80)) {
            sets.removeIf([](const SnippetSet* set) { return set->snippets.isEmpty(); });
            if (sets.isEmpty())
                sets = ownSets();
        }
        return sets.isEmpty() ? nullptr : sets[below(int(sets.size()))];
    }

    QStringList matchFiles() const
    {
        QStringList files;
        QDirIterator found(m_parts.folder + "/match", {"*.yml"}, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext())
            files.append(found.next().sliced(m_parts.folder.size() + 1));
        files.sort();
        return files;
    }

    // Every byte of the config folder and the Trash, backups included: what
    // was ever written is found here.
    QByteArray everything() const
    {
        QByteArray all;
        for (const QString& folder : {m_parts.folder, m_parts.trash->folder()}) {
            QDirIterator found(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (found.hasNext()) {
                QFile file(found.next());
                if (file.open(QIODevice::ReadOnly))
                    all += file.readAll() + '\n';
            }
        }
        return all;
    }

    // The items of the match files and of the sets in the Trash. Each text
    // is parsed once: most steps leave most files as they were.
    qsizetype itemCount()
    {
        qsizetype count = 0;
        QStringList files;
        for (const QString& path : matchFiles())
            files.append(m_parts.folder + u'/' + path);
        QDirIterator trashed(m_parts.trash->folder(), QDir::Files);
        while (trashed.hasNext())
            files.append(trashed.next());
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            auto known = m_itemCounts.constFind(bytes);
            if (known == m_itemCounts.constEnd()) {
                const std::optional<ParsedMatchFile> parsed = parseLeniently(bytes, QStringLiteral("match/x.yml"));
                known = m_itemCounts.insert(bytes, parsed ? parsed->snippets.size() : 0);
            }
            count += *known;
        }
        return count;
    }

    // The bytes of every file but the backups, by path.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> bytes;
        QDirIterator found(m_parts.folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QString path = found.next();
            if (path.contains("/.tavrin/backups/"))
                continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes.insert(path, file.readAll());
        }
        return bytes;
    }

    Step takeStep()
    {
        // Weighted: edits and the operations that end them come most often.
        const std::pair<int, std::function<Step()>> steps[] = {
            {4, [this] { return selectItem(); }},
            {4, [this] { return type(); }},
            {2, [this] { return setAbbreviation(chance(50) ? QString() : token(":i")); }},
            {2, [this] { return newItem(); }},
            {1, [this] {
                 m_parts.clock->advance(std::chrono::milliseconds(m_model->preferences().autosaveDelay()));
                 return Step {"autosave"};
             }},
            {1, [this] { return (void)m_model->saveNow(), Step {"save now"}; }},
            {1, [this] { return deleteItem(); }},
            {1, [this] { return m_model->duplicateSelectedItem(), Step {"duplicate item"}; }},
            {2, [this] { return transfer(); }},
            {3, [this] { return setOperation(); }},
            {1, [this] { return m_model->undo(), Step {"undo", false, true}; }},
            {1, [this] { return m_model->redo(), Step {"redo", false, true}; }},
            {1, [this] { return redoThenUndo(); }},
            {1, [this] { return replaceYAML(); }},
            {1, [this] { return resolveConflict(); }},
            {1, [this] { return setInfo(); }},
            {2, [this] { return outsideWrite(); }},
            {1, [this] { return deliver(); }},
        };
        int total = 0;
        for (const auto& [weight, step] : steps)
            total += weight;
        int pick = below(total);
        for (const auto& [weight, step] : steps) {
            if (pick < weight)
                return step();
            pick -= weight;
        }
        return {"none"};
    }

    Step selectItem()
    {
        // Copies: the model replaces its sets as it works.
        const SnippetSet* set = anySet();
        if (!set)
            return {"select nothing"};
        const QString id = set->id;
        const QList<Snippet> items = set->snippets;
        m_model->setSelectedSetID(id);
        if (!items.isEmpty() && chance(90))
            m_model->setSelectedSnippetID(items[below(int(items.size()))].id);
        return {"select an item of " + id.toStdString()};
    }

    Step type()
    {
        const QString typed = token("typed");
        m_model->editDraft([&](MatchDraft& draft) { draft.expansion = Expansion::of(Expansion::Kind::text, typed); });
        if (m_model->draft() && m_model->draft()->expansion.payload == typed)
            m_pending = typed;
        return {"type " + typed.toStdString()};
    }

    Step setAbbreviation(const QString& abbreviation)
    {
        if (m_model->draft() && !m_model->draft()->isRegex())
            m_model->setAbbreviation(abbreviation);
        return {"abbreviation '" + abbreviation.toStdString() + "'"};
    }

    Step newItem()
    {
        const SnippetSet* set = anySet();
        if (!set)
            return {"no new item"};
        const QString id = set->id;
        m_model->beginNewItem(id);
        if (chance(60))
            setAbbreviation(token(":n"));
        return {"new item in " + id.toStdString()};
    }

    Step deleteItem()
    {
        const std::optional<Snippet> selected = m_model->selectedSnippet();
        Step step {"delete the selected item", true, true, selected ? selected->source : QString()};
        m_model->deleteSelectedItem();
        return step;
    }

    Step transfer()
    {
        const SnippetSet* source = anySet();
        const SnippetSet* target = anySet();
        if (!source || !target || source->snippets.isEmpty())
            return {"no transfer"};
        const QString targetID = target->id;
        QList<Snippet::ID> items {source->snippets[below(int(source->snippets.size()))].id};
        if (chance(30))
            items.append(source->snippets[below(int(source->snippets.size()))].id);
        const bool copy = chance(50);
        const std::string name = (copy ? "copy from " : "move from ") + source->id.toStdString() + " to "
            + target->id.toStdString();
        m_model->transferItems(items, targetID, copy);
        return {name};
    }

    Step setOperation()
    {
        const SnippetSet* set = anySet();
        if (!set)
            return {"no set operation"};
        const QString id = set->id;
        const bool enabled = set->isEnabled;
        switch (below(4)) {
        case 0: m_model->setEnabled(!enabled, id); return {"switch " + id.toStdString()};
        // A folder of a handful of sets keeps every step quick.
        case 1:
            if (ownSets().size() >= 8)
                return {"enough sets"};
            m_model->createSet(token("Set"), false);
            return {"create a set"};
        case 2:
            if (ownSets().size() >= 8)
                return {"enough sets"};
            m_model->duplicateSet(id);
            return {"duplicate " + id.toStdString()};
        default:
            if (ownSets().size() < 3)
                return {"keep the last sets"};
            m_model->deleteSet(id);
            return {"delete " + id.toStdString(), false, true};
        }
    }

    Step redoThenUndo()
    {
        if (!m_model->canRedo())
            return {"nothing to redo"};
        const QMap<QString, QByteArray> before = files();
        const qsizetype undoable = m_model->undoStack().size();
        m_model->redo();
        if (m_model->undoStack().size() == undoable + 1) {
            m_model->undo();
            if (m_model->undoStack().size() == undoable) {
                EXPECT_EQ(files(), before) << "undo after redo";
            }
        }
        return {"redo, then undo", false, true};
    }

    Step replaceYAML()
    {
        if (chance(50)) {
            const std::optional<Snippet> selected = m_model->selectedSnippet();
            if (!selected || !m_model->canEditSelectedItemYAML())
                return {"no item YAML"};
            (void)m_model->replaceSelectedItemYAML(selected->source + "\n    # noted", *selected);
            return {"item YAML", true};
        }
        const SnippetSet* found = anySet();
        if (!found)
            return {"no file YAML"};
        const SnippetSet set = *found;
        const std::optional<QString> text = m_model->fileText(set);
        if (!text)
            return {"unreadable file YAML"};
        const bool ofOpenItem = m_model->editingID() && m_model->editingID()->file == set.files.first().path;
        (void)m_model->replaceFileYAML(set, *text + "# noted\n", *text);
        return {"file YAML of " + set.id.toStdString(), ofOpenItem};
    }

    Step resolveConflict()
    {
        if (m_model->saveState().kind != SaveState::Kind::conflict)
            return {"no conflict"};
        if (chance(70)) {
            m_model->keepMyVersion();
            return {"keep my version"};
        }
        m_model->takeTheirVersion();
        return {"take their version", true};
    }

    Step setInfo()
    {
        const SnippetSet* set = anySet();
        if (!set)
            return {"no set info"};
        const QString id = set->id;
        const QString name = set->name;
        SetInfo info = set->info;
        info.notes = token("note");
        (void)m_model->saveSetInfo(info, name, id, false, false);
        return {"set info of " + id.toStdString()};
    }

    // Another program writes a file of the folder; the watch tells of it
    // now or later.
    Step outsideWrite()
    {
        const QStringList paths = matchFiles();
        if (paths.isEmpty())
            return {"nothing outside"};
        const QString path = paths[below(int(paths.size()))];
        QByteArray bytes = m_parts.read(path);
        ++m_outsideWrites;
        std::string name;
        switch (below(6)) {
        case 0:
        case 1: {
            const QString marker = token("outside");
            const QByteArray item = "  - trigger: \":" + marker.toUtf8() + "\"\n    replace: \"" + marker.toUtf8() + "\"\n";
            const qsizetype list = bytes.indexOf("matches:\n");
            if (list < 0)
                return {"no list outside"};
            bytes.insert(chance(50) ? list + 9 : bytes.size(), item);
            m_markers.append(marker);
            name = "outside item " + marker.toStdString() + " in " + path.toStdString();
            break;
        }
        case 2: {
            const qsizetype at = bytes.indexOf("replace: \"");
            if (at < 0)
                return {"no text outside"};
            const QString marker = token("outside");
            bytes.insert(at + 10, marker.toUtf8() + " ");
            m_markers.append(marker);
            name = "outside text " + marker.toStdString() + " in " + path.toStdString();
            break;
        }
        case 3:
            bytes = "matches: [\n";
            name = "outside breaks " + path.toStdString();
            break;
        case 4:
            bytes = plainItems({token(":f"), token(":f")});
            name = "outside rewrites " + path.toStdString();
            break;
        default:
            m_parts.remove(path);
            m_undelivered.append(path);
            return {"outside removes " + path.toStdString()};
        }
        m_parts.write(path, bytes);
        m_undelivered.append(path);
        if (chance(50))
            deliver();
        return {name};
    }

    Step deliver()
    {
        for (const QString& path : std::exchange(m_undelivered, {}))
            m_parts.changed(path);
        return {"the watch tells"};
    }

    // A draft in the editor is always the draft of an item; "another
    // program" is blamed only when one wrote since the item was opened, or
    // before it in a write the watch had not told of yet.
    void checkEditor()
    {
        if (m_model->draft()) {
            EXPECT_TRUE(m_model->editingID()) << "a draft of no item";
        }
        if (!m_alerts.filter("removed or moved by another program").isEmpty()) {
            EXPECT_GT(m_outsideWrites, m_outsideWritesAtOpen) << m_alerts.join(" | ").toStdString();
        }
        if (m_model->editingID() != m_opened) {
            m_opened = m_model->editingID();
            m_outsideWritesAtOpen = m_outsideWrites - int(m_undelivered.size());
        }
    }

    void checkTyping(const Step& done, const QByteArray& all)
    {
        if (!m_pending)
            return;
        // Once in a file, it is no longer the model's to lose.
        if (all.contains(m_pending->toUtf8())) {
            m_pending.reset();
            return;
        }
        const bool inEditor = m_model->draft() && m_model->draft()->expansion.payload.contains(*m_pending);
        if (inEditor && !done.discardsDraft)
            return;
        if (!done.discardsDraft) {
            EXPECT_FALSE(m_alerts.filter("were not saved").isEmpty())
                << "typed " << m_pending->toStdString() << " vanished; alerts: " << m_alerts.join(" | ").toStdString();
        }
        m_pending.reset();
    }

    void checkItems(const Step& done, qsizetype before, qsizetype after)
    {
        if (done.mayRemoveItems || done.name.rfind("outside", 0) == 0)
            return;
        EXPECT_GE(after, before) << "alerts: " << m_alerts.join(" | ").toStdString();
    }

    void checkOutsideChanges(const Step& done, const QByteArray& all)
    {
        // What another program itself took away is not looked for.
        if (done.name.rfind("outside", 0) == 0) {
            m_markers.removeIf([&](const QString& marker) { return !all.contains(marker.toUtf8()); });
            return;
        }
        // What the editor shows of an outside change the user may overwrite,
        // and so may a conflict over the open item's file.
        const QString shown = m_model->editingSource().value_or(QString());
        const bool conflict = m_model->saveState().kind == SaveState::Kind::conflict && m_model->editingID();
        const QByteArray inConflict = conflict ? m_parts.read(m_model->editingID()->file) : QByteArray();
        m_markers.removeIf([&](const QString& marker) {
            return shown.contains(marker) || done.deletedSource.contains(marker) || inConflict.contains(marker.toUtf8());
        });
        for (const QString& marker : m_markers)
            EXPECT_TRUE(all.contains(marker.toUtf8())) << "the outside change " << marker.toStdString() << " was overwritten";
    }

    std::mt19937 m_random;
    test::FolderModelParts m_parts;
    std::unique_ptr<AppModel> m_model;
    QStringList m_alerts;
    std::optional<QString> m_pending; // typed into the open item, not yet found anywhere
    QStringList m_markers; // outside changes still to be found
    QStringList m_undelivered;
    int m_outsideWrites = 0;
    int m_outsideWritesAtOpen = 0;
    std::optional<Snippet::ID> m_opened;
    int m_counter = 0;
    QHash<QByteArray, qsizetype> m_itemCounts;
};

int stepsPerSeed()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TAVRIN_MODEL_RUN_STEPS", &ok);
    return ok && asked > 0 ? asked : 300;
}

QList<unsigned> seeds()
{
    bool ok = false;
    const unsigned asked = qEnvironmentVariable("TAVRIN_MODEL_RUN_SEED").toUInt(&ok);
    return ok ? QList<unsigned> {asked} : QList<unsigned> {1, 2, 3};
}

TEST(ModelRun, RandomOperationsAndOutsideWritesLoseNothingUnannounced)
{
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ModelRun(seed).run(stepsPerSeed());
    }
}

} // namespace
