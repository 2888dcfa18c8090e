/*
 * Tests the number field, the text field and the row that settings pages are built from. The
 * number field runs in a real, active window, where Return and the loss of focus are the two ways
 * to commit. A callback records what is committed and hands it back through setValue(), so a
 * commit also becomes the value that the next edit is compared with. The text field's callback
 * only records. The row is tested for what it shows as its changed state and its note come and go.
 */
#include "TavrinUI/Views/Settings/ChangedDot.h"
#include "TavrinUI/Views/Settings/CommitField.h"
#include "TavrinUI/Views/Settings/SettingsRow.h"
#include "TavrinUI/Views/Widgets/NumberField.h"
#include "TavrinUI/Views/Widgets/SettingsCard.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// A field in a window of its own, whose commits are recorded and, like the
// model's reload, come back as its value.
struct NumberFieldTest : ::testing::Test {
    // Parent of both widgets, so those a test leaves behind are deleted with it.
    QWidget window;
    NumberField* field = nullptr;
    QLineEdit* other = nullptr;
    QList<std::optional<qint64>> commits;

    void make(std::optional<qint64> value, NumberField::Range range)
    {
        // The callback looks up the member when a commit comes, not when it is built, so it
        // reaches the field this call has just assigned.
        field = new NumberField(value, range, QStringLiteral("auto"), [this](std::optional<qint64> committed) {
            commits.append(committed);
            field->setValue(committed);
        }, &window);
        // Somewhere for the focus to go; moved down so that it doesn't start on top of the field.
        other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        // Keyboard focus belongs to the active window, so without this hasFocus() could be false
        // and no loss of focus would follow.
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }

    void type(const QString& text)
    {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(NumberFieldTest, ReturnClampsParsesAndCommitsOnlyNewNumbers)
{
    // The value is 200 and the range 50 to 2000. 20 rises to 50, 99999 falls to 2000, and +7 is
    // read as 7 and then rises to 50. Blanks around a number are dropped, so a padded 200 equals
    // the value. Text that isn't a whole number, doesn't fit in 64 bits or uses other than ASCII
    // digits brings 200 back.
    const struct {
        const char* typed;
        const char* shown;
        // Here nullopt means that nothing is committed, not that the value is cleared.
        std::optional<qint64> committed;
    } cases[] = {
        {"20", "50", 50},         {"99999", "2000", 2000}, {"abc", "200", std::nullopt},
        {"12.5", "200", std::nullopt}, {" 300 ", "300", 300},  {"+7", "50", 50},
        {"200", "200", std::nullopt},  {"\t200 ", "200", std::nullopt}, {"-", "200", std::nullopt},
        {"99999999999999999999", "200", std::nullopt}, {"٣٠٠", "200", std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.typed);
        commits.clear();
        make(200, {50, 2000});
        type(QString::fromUtf8(entry.typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(entry.shown));
        if (entry.committed)
            EXPECT_EQ(commits, QList<std::optional<qint64>>({entry.committed}));
        else
            EXPECT_TRUE(commits.isEmpty());
        // make() overwrites both pointers, so the widgets of this round must go first or they
        // would pile up in the window.
        delete field;
        delete other;
    }
}

TEST_F(NumberFieldTest, LeadingZerosAreDroppedFromTheShownNumber)
{
    make(40, {5, 200});
    // 7 lies inside 5 to 200, so it is the parsing and not the clamping that changes the text.
    type(QStringLiteral("007"));
    EXPECT_EQ(field->text(), QStringLiteral("7"));
    EXPECT_EQ(commits, QList<std::optional<qint64>>({7}));
}

TEST_F(NumberFieldTest, EmptyingCommitsNoneOnceAndOnlyForASetValue)
{
    make(200, {50, 2000});
    type(QString());
    // This nullopt is a real commit, the clearing of the value. The callback hands it back, so the
    // blanks typed next change nothing.
    EXPECT_EQ(commits, QList<std::optional<qint64>>({std::nullopt}));
    EXPECT_EQ(field->text(), QString());
    type(QStringLiteral("  "));
    EXPECT_EQ(commits.size(), 1) << "an emptied field with no value commits nothing";
}

TEST_F(NumberFieldTest, LosingFocusAfterReturnCommitsNothingMore)
{
    make(200, {50, 2000});
    type(QStringLiteral("300"));
    ASSERT_TRUE(field->hasFocus()) << "Return keeps the focus";
    // Return made 300 the value through the callback, so the check on leaving finds no difference.
    other->setFocus();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(commits, QList<std::optional<qint64>>({300}));
}

TEST_F(NumberFieldTest, LosingFocusCommitsWhatWasTyped)
{
    make(200, {50, 2000});
    field->setText(QStringLiteral("450"));
    other->setFocus();
    EXPECT_EQ(commits, QList<std::optional<qint64>>({450}));
}

TEST_F(NumberFieldTest, AnOutsideChangeWaitsUntilTheFieldHasLostItsFocus)
{
    make(200, {50, 2000});
    field->setText(QStringLiteral("12"));
    // The field has the focus, so 900 becomes the value while the text stays 12.
    field->setValue(900);
    EXPECT_EQ(field->text(), QStringLiteral("12")) << "what the user is typing stays";
    commits.clear();
    // Now the text equals the value set from outside. Were 200 still the value, leaving would
    // commit 900.
    field->setText(QStringLiteral("900"));
    other->setFocus();
    EXPECT_TRUE(commits.isEmpty());
    field->setValue(1000);
    EXPECT_EQ(field->text(), QStringLiteral("1000"));
}

TEST(CommitField, CommitsTheTrimmedTextWhenItDiffersFromTheValue)
{
    QWidget window;
    QStringList commits;
    auto* field = new CommitField(QStringLiteral("abc"), QStringLiteral("automatic"), 150,
                                  [&](const QString& text) { commits.append(text); }, &window);
    window.show();
    field->setFocus();
    field->setText(QStringLiteral(" abc "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_EQ(field->text(), QStringLiteral(" abc ")) << "the text stays as typed";
    field->setText(QStringLiteral("abd "));
    QTest::keyClick(field, Qt::Key_Return);
    field->setText(QString());
    QTest::keyClick(field, Qt::Key_Return);
    // The first text arrives without its trailing blank, and an emptied field commits an empty
    // string.
    EXPECT_EQ(commits, QStringList({QStringLiteral("abd"), QString()}));
    EXPECT_EQ(field->width(), 150);
}

TEST(SettingsRow, TheDotIsSeenAndHeardOnlyWhileChanged)
{
    SettingsCard card;
    auto* row = new SettingsRow(QStringLiteral("Backend"));
    card.addRow(row);
    // isVisible() is true only when the parents are shown too, so the card must be on screen
    // first.
    card.show();
    EXPECT_FALSE(row->dot()->isVisible());
    const QPoint titleBefore = row->title()->pos();
    row->setChanged(true);
    EXPECT_TRUE(row->dot()->isVisible());
    EXPECT_EQ(row->dot()->accessibleName(), QStringLiteral("Changed from default"));
    EXPECT_EQ(row->title()->pos(), titleBefore) << "the dot keeps its place while hidden";
    row->setNote(QStringLiteral("A note"));
    EXPECT_TRUE(row->note()->isVisible());
    row->setNote(std::nullopt);
    EXPECT_FALSE(row->note()->isVisible());
}

} // namespace
