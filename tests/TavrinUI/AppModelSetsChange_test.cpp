#include "tests/TavrinUI/ModelTesting.h"
#include "tests/TavrinUI/PendingTasks.h"
#include "tests/support/QtPrinters.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrin;
using test::await;
using test::matchFile;
using test::settle;

namespace {

using Positions = std::optional<std::vector<qint32>>;

// What each announcement of new sets said had changed, and what the model
// held as it was heard.
struct HeardChange {
    Positions positions;
    bool duplicatesDescribeTheSets = false;
    std::vector<bool> marks;
};

// A folder of three sets, loaded, that records every announcement of new
// sets from then on.
struct SetsChangeTest : ::testing::Test {
    test::FolderModelParts parts;
    std::unique_ptr<AppModel> model;
    std::vector<HeardChange> heard;
    QStringList order;

    void SetUp() override
    {
        parts.write("match/base.yml", matchFile({":a", ":b"}));
        parts.write("match/mail.yml", matchFile({":m"}));
        parts.write("match/work.yml", matchFile({":w"}));
        model = parts.makeModel();
        await(model->load());
        QObject::connect(model.get(), &AppModel::setsChanged, model.get(), [this] {
            HeardChange change {model->setsChange().positions, false, {}};
            const QList<SnippetSet>& indexed = model->duplicates().sets();
            change.duplicatesDescribeTheSets = indexed.size() == model->sets().size();
            for (qsizetype position = 0; position < model->sets().size(); ++position) {
                change.duplicatesDescribeTheSets = change.duplicatesDescribeTheSets
                    && indexed[position].sharesData(model->sets()[position]);
                change.marks.push_back(model->setHasDuplicates(position));
            }
            heard.push_back(change);
            order << "sets";
        });
        QObject::connect(model.get(), &AppModel::duplicatesChanged, model.get(), [this] { order << "duplicates"; });
    }

    void TearDown() override
    {
        model.reset();
        test::finishPendingTasks();
    }

    qint32 positionOf(const QString& id) const
    {
        for (qsizetype position = 0; position < model->sets().size(); ++position) {
            if (model->sets()[position].id == id)
                return qint32(position);
        }
        return -1;
    }

    void changeOutside(const QString& path, const QByteArray& bytes)
    {
        parts.write(path, bytes);
        parts.changed(path);
        settle();
    }
};

// A reload of one file changes that file's set and no other; the duplicate
// index already describes the new sets as their change is heard, and is
// announced after them.
TEST_F(SetsChangeTest, AReloadOfOneFileNamesThatSetOnly)
{
    changeOutside("match/mail.yml", matchFile({":m", ":a"}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].positions, (Positions {{positionOf("mail.yml")}}));
    EXPECT_TRUE(heard[0].duplicatesDescribeTheSets);
    // ":a" is now in base and mail: both are marked, work is not.
    EXPECT_TRUE(heard[0].marks[size_t(positionOf("base.yml"))]);
    EXPECT_TRUE(heard[0].marks[size_t(positionOf("mail.yml"))]);
    EXPECT_FALSE(heard[0].marks[size_t(positionOf("work.yml"))]);
    EXPECT_EQ(order, (QStringList {"sets", "duplicates"}));

    // The same bytes again change nothing, and nothing is announced as new sets.
    changeOutside("match/mail.yml", matchFile({":m", ":a"}));
    EXPECT_EQ(heard.size(), 1u);
}

// A save of an item changes the set of its file alone.
TEST_F(SetsChangeTest, ASaveNamesTheSetOfTheSavedItem)
{
    model->setSelectedSetID(QStringLiteral("work.yml"));
    ASSERT_EQ(model->editingID(), (Snippet::ID {"match/work.yml", 0}));
    MatchDraft edited = *model->draft();
    edited.expansion.payload = QStringLiteral("saved text");
    model->setDraft(edited);
    ASSERT_TRUE(model->saveNow());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front().positions, (Positions {{positionOf("work.yml")}}));
    EXPECT_TRUE(heard.front().duplicatesDescribeTheSets);
}

// A set that comes or goes moves the sets after it: any set may have changed.
TEST_F(SetsChangeTest, ASetAddedOrRemovedMayChangeAnySet)
{
    changeOutside("match/new.yml", matchFile({":n"}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].positions, std::nullopt);
    EXPECT_TRUE(heard[0].duplicatesDescribeTheSets);
    parts.remove("match/new.yml");
    parts.changed("match/new.yml");
    settle();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].positions, std::nullopt);
}

// The shared triggers the detail pane names come from the duplicate index
// while it describes the sets shown, and from a look at every set while it
// does not; both give the same names, in the order of the sets.
TEST_F(SetsChangeTest, TheSetsSharingTheDraftsTriggersAreTheSameWithOrWithoutTheIndex)
{
    changeOutside("match/mail.yml", matchFile({":m", ":a"}));
    changeOutside("match/work.yml", matchFile({":w", ":b", ":a"}));
    ASSERT_EQ(model->editingID(), (Snippet::ID {"match/base.yml", 0}));
    const QStringList expected {QStringLiteral("Mail"), QStringLiteral("Work")};
    EXPECT_EQ(model->setsSharingDraftTriggers(), expected);
    model->setDuplicates(DuplicateIndex());
    EXPECT_EQ(model->setsSharingDraftTriggers(), expected);
    model->setAbbreviation(QStringLiteral(":w"));
    EXPECT_EQ(model->setsSharingDraftTriggers(), QStringList {QStringLiteral("Work")});
}

} // namespace
