/*
 * Checks how TransferPlan::make works out the new contents of files when items are moved or copied
 * to another file. Folder stands in for the disk: shown gives the items as the list has them, and
 * reader hands out the bytes and notes each path asked for. The plan is a value with the text
 * before and after for each file, so the tests compare it byte for byte and nothing is written.
 * Taking the list first and changing the files afterwards imitates another program's edit.
 */
#include "TavrinUI/LenientMatchFile.h"
#include "TavrinUI/TransferPlan.h"
#include "tests/support/QtPrinters.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Files in memory, and the order they were read in.
struct Folder {
    QMap<QString, QByteArray> files;
    QStringList reads;

    // The items as a list built from the files now would show them.
    QList<Snippet> shown(const QList<Snippet::ID>& ids) const
    {
        // An ID with no item behind it, or whose file doesn't exist, becomes a blank Snippet with
        // that ID. This lets the failure tests ask for items that aren't there. Reads made here
        // aren't added to reads.
        QList<Snippet> items;
        for (const Snippet::ID& id : ids) {
            const std::optional<ParsedMatchFile> file = parseLeniently(files.value(id.file), id.file);
            const Snippet* item = file ? file->snippet(id.index) : nullptr;
            items.append(item ? *item : Snippet {id});
        }
        return items;
    }

    TransferPlan::Reader reader()
    {
        // The path is noted before the check, so a failed read counts as well. The function points
        // at this Folder, which must outlive it.
        return [this](const QString& path) -> std::expected<QByteArray, EditError> {
            reads.append(path);
            if (!files.contains(path))
                return std::unexpected(EditError::fileSystem(path + QStringLiteral(" could not be read: No such file or directory")));
            return files.value(path);
        };
    }
};

QByteArray items(const QByteArray& name, int count)
{
    // items("a", 2) gives the header and the triggers ":a0" and ":a1".
    QByteArray text = "matches:\n";
    for (int i = 0; i < count; ++i)
        text += "  - trigger: \":" + name + QByteArray::number(i) + "\"\n    replace: \"" + name + QByteArray::number(i) + "\"\n";
    return text;
}

QByteArray item(const QByteArray& trigger)
{
    // The same bytes as one entry of items, so "matches:\n" + item("a0") + item("a1") equals
    // items("a", 2).
    return "  - trigger: \":" + trigger + "\"\n    replace: \"" + trigger + "\"\n";
}

const QString target = QStringLiteral("match/target.yml");
const QString a = QStringLiteral("match/a.yml");
const QString b = QStringLiteral("match/b.yml");

TEST(TransferPlan, AMoveAppendsTheItemsByPathThenIndexAndTakesThemFromTheirFiles)
{
    Folder folder {{{target, items("t", 1)}, {a, items("a", 4)}, {b, items("b", 2)}}, {}};
    // Asked for out of order and with a3 twice. The plan sorts by path and then index and takes a3
    // once, giving a1, a3, b0.
    const std::expected<TransferPlan, EditError> plan
        = TransferPlan::make(folder.shown({{b, 0}, {a, 3}, {a, 1}, {a, 3}}), target, false, folder.reader());
    ASSERT_TRUE(plan) << plan.error().message().toStdString();

    // The target is read first, then each source once, although a.yml gives two items.
    EXPECT_EQ(folder.reads, (QStringList {target, a, b}));
    EXPECT_EQ(plan->target, (FileVersion {target, items("t", 1), items("t", 1) + item("a1") + item("a3") + item("b0")}));
    EXPECT_EQ(plan->sources, (QList<FileVersion> {{a, items("a", 4), "matches:\n" + item("a0") + item("a2")},
                                                 {b, items("b", 2), "matches:\n" + item("b1")}}));
}

TEST(TransferPlan, ACopyLeavesItsSourcesOut)
{
    // The target's inline empty list has to become a block list before entries can be appended to
    // it.
    Folder folder {{{target, "matches: []\n"}, {a, items("a", 2)}}, {}};
    const std::expected<TransferPlan, EditError> plan = TransferPlan::make(folder.shown({{a, 1}, {a, 0}}), target, true, folder.reader());
    ASSERT_TRUE(plan) << plan.error().message().toStdString();
    EXPECT_EQ(plan->target.after, "matches:\n" + item("a0") + item("a1"));
    EXPECT_TRUE(plan->sources.isEmpty());
}

TEST(TransferPlan, TheFirstFailureIsTheResult)
{
    Folder folder {{{target, items("t", 1)}, {b, items("b", 1)}}, {}};
    // b.yml is asked for first but a.yml sorts first, so its failure ends the plan and b.yml is
    // never read.
    std::expected<TransferPlan, EditError> plan = TransferPlan::make(folder.shown({{b, 0}, {a, 0}}), target, false, folder.reader());
    ASSERT_FALSE(plan);
    EXPECT_EQ(plan.error().message(), "match/a.yml could not be read: No such file or directory");
    EXPECT_EQ(folder.reads, (QStringList {target, a}));

    // An item the source no longer has at that index.
    plan = TransferPlan::make(folder.shown({{b, 5}}), target, false, folder.reader());
    ASSERT_FALSE(plan);
    EXPECT_EQ(plan.error().message(), "The file was changed by another program.");
}

TEST(TransferPlan, AnItemNoLongerAsTheListShowedItStopsThePlan)
{
    const QString other = QStringLiteral("match/other.yml");
    Folder folder {{{target, items("t", 1)}, {a, items("a", 2)}, {other, items("o", 3)}}, {}};
    // Taken before the change below. That change drops the 9 bytes of "matches:\n" from the old
    // text and puts a new entry in front, so index 1 of other.yml now holds o0 where the list
    // showed o1.
    const QList<Snippet> shown = folder.shown({{a, 0}, {other, 1}});
    // Another program puts an item at the top before the list hears of it.
    folder.files[other] = "matches:\n" + item("new") + items("o", 3).sliced(9);

    // A copy is refused like a move, since the index would pick the wrong item in both. The item
    // from a.yml is unchanged, yet no plan is made for it alone.
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const std::expected<TransferPlan, EditError> plan = TransferPlan::make(shown, target, copy, folder.reader());
        ASSERT_FALSE(plan);
        EXPECT_EQ(plan.error().message(), "The file was changed by another program.");
    }
}

} // namespace
