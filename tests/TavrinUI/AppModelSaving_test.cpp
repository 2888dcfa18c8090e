#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");

struct SavingItems : test::EditingTest {
    void SetUp() override
    {
        parts.write("match/base.yml", plainItems({":a", ":b", ":c"}));
        load();
        ASSERT_EQ(model->editingID(), (Snippet::ID {base, 0}));
    }
};

TEST_F(SavingItems, EachSaveIsOneUndoRecordWhoseBytesFollowOnFromTheLast)
{
    const QByteArray original = parts.read("match/base.yml");
    typeExpansion(QStringLiteral("first"));
    ASSERT_TRUE(model->saveNow());
    const QByteArray afterFirst = parts.read("match/base.yml");
    typeExpansion(QStringLiteral("second"));
    ASSERT_TRUE(model->saveNow());

    const QList<FileChange>& records = model->undoStack();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], (FileChange {{FileVersion {base, original, afterFirst}}, std::nullopt, "Edit Abbreviation"}));
    EXPECT_EQ(records[1].files[0].before, afterFirst);
    EXPECT_EQ(records[1].files[0].after, parts.read("match/base.yml"));
    // Whole files are kept: the second record's before-bytes are the first
    // record's after-bytes, one buffer.
    EXPECT_EQ(records[1].files[0].before.constData(), records[0].files[0].after.constData());
    EXPECT_TRUE(model->redoStack().isEmpty());
}

} // namespace
