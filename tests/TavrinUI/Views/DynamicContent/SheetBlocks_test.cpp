/*
 * Checks the small widgets a variable sheet is built from: a signed number field, a titled field
 * with an optional tag, a wrapping note, a YAML box and two editable lists. The widgets are built
 * directly, without a sheet or a model. Input mostly arrives as key events, and results are read
 * from the widgets and from what their change callbacks recorded. The number field's tests run
 * under a fixed locale, because the text they expect depends on it.
 */
#include "TavrinUI/Views/DynamicContent/ChoiceList.h"
#include "TavrinUI/Views/DynamicContent/SheetField.h"
#include "TavrinUI/Views/DynamicContent/SheetNote.h"
#include "TavrinUI/Views/DynamicContent/SignedNumberField.h"
#include "TavrinUI/Views/DynamicContent/StringList.h"
#include "TavrinUI/Views/DynamicContent/YAMLBox.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The default locale belongs to the whole process, so TearDown puts the system's back for the
// tests that follow.
struct PinnedLocale : ::testing::Test {
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

using SignedNumberFieldTest = PinnedLocale;

// Select and Backspace empty the field first. That is what makes the case "" work, since keyClicks
// sends nothing for an empty string. The Return ends the edit, so the field commits or rejects the
// text.
void type(QLineEdit& field, const QString& text)
{
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

} // namespace

TEST_F(SignedNumberFieldTest, ShowsTheSignOfTheValue)
{
    EXPECT_EQ(SignedNumberField(12, "Days", {}).text(), "+12");
    // Zero carries no sign.
    EXPECT_EQ(SignedNumberField(0, "Days", {}).text(), "0");
    EXPECT_EQ(SignedNumberField(-2, "Days", {}).text(), "-2");
    EXPECT_EQ(SignedNumberField(0, "Days", {}).accessibleName(), "Days");
}

TEST_F(SignedNumberFieldTest, CommitsOnlyWholeNumbers)
{
    const struct {
        const char* typed;
        // No value means the callback must not run at all; the field then has to hold its starting
        // value, 4.
        std::optional<qint64> committed;
    } cases[] {{"12", 12}, {"+12", 12}, {"-3", -3}, {" 7 ", 7}, {"abc", std::nullopt}, {"1.5", std::nullopt},
               {"+-1", std::nullopt}, {"", std::nullopt}, {"99999999999999999999", std::nullopt}};
    // Spaces around a number are dropped, so " 7 " commits 7. The row of nines is rejected because
    // it lies beyond the qint64 maximum of 9223372036854775807.
    for (const auto& entry : cases) {
        std::optional<qint64> committed;
        SignedNumberField field(4, "Hours", [&](qint64 value) { committed = value; });
        type(field, QString::fromUtf8(entry.typed));
        EXPECT_EQ(committed, entry.committed) << entry.typed;
        EXPECT_EQ(field.value(), entry.committed.value_or(4)) << entry.typed;
        // The text is rewritten after the Return: a typed "12" becomes "+12", and "abc" goes back
        // to "+4".
        EXPECT_EQ(field.text(), SignedNumberField::shown(field.value(), QLocale())) << entry.typed;
    }
}

TEST_F(SignedNumberFieldTest, FollowsTheLocalesDigits)
{
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    // Locale data may give this locale the digits 0 to 9. The comparison with "+25" would then
    // prove nothing, so the test is skipped.
    if (arabic.zeroDigit() == u"0")
        GTEST_SKIP() << "no locale with digits of its own";
    const QString text = SignedNumberField::shown(25, arabic);
    EXPECT_NE(text, "+25");
    EXPECT_EQ(SignedNumberField::parse(text, arabic), 25);
}

TEST(SheetField, ShowsItsTagOnlyWhenGivenOne)
{
    SheetField plain("Format presets", std::nullopt, new QWidget);
    EXPECT_EQ(plain.tag(), std::nullopt);
    EXPECT_EQ(plain.findChild<Tag*>(), nullptr);

    SheetField tagged("Offset", QStringLiteral("no offset"), new QWidget);
    // Setting a tag changes the one already there; the count of 1 below would catch a second Tag
    // added beside it.
    tagged.setTag(QStringLiteral("offset: 60"));
    ASSERT_NE(tagged.findChild<Tag*>(), nullptr);
    EXPECT_EQ(tagged.findChildren<Tag*>().size(), 1);
    EXPECT_EQ(tagged.findChild<Tag*>()->text(), "offset: 60");
    EXPECT_EQ(tagged.findChild<Tag*>()->kind(), Tag::Kind::yaml);
}

TEST(SheetNote, ALongMessageWrapsInsteadOfBeingCut)
{
    SheetNote note(QString("This name is already used by another variable of the same item. ").repeated(4), Tone::red);
    note.setFixedWidth(200);
    note.show();
    // Lets the layout settle at the fixed width, so that the height measured next is the wrapped
    // one.
    QCoreApplication::processEvents();
    EXPECT_TRUE(note.textLabel()->wordWrap());
    EXPECT_GT(note.height(), 3 * note.textLabel()->fontMetrics().lineSpacing());
    EXPECT_EQ(note.symbol(), "exclamationmark.circle");
}

TEST(YAMLBox, GrowsWithItsTextUpToItsLimit)
{
    YAMLBox small(QStringLiteral("name: a\ntype: date\nparams: {}"));
    // Passes the box's own height back, so the width alone changes and the height stays the box's
    // choice.
    small.resize(300, small.height());
    EXPECT_LT(small.height(), YAMLBox::maximumBoxHeight);
    EXPECT_GT(small.height(), 3 * small.fontMetrics().lineSpacing());

    // Forty lines need more room than the limit allows, so the height must stop exactly there.
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("line%1: value").arg(i));
    YAMLBox tall(lines.join(u'\n'));
    tall.resize(300, tall.height());
    EXPECT_EQ(tall.height(), YAMLBox::maximumBoxHeight);
    EXPECT_TRUE(tall.isReadOnly());
}

TEST(StringList, AddsWhatIsTypedExactlyAndRemovesByPosition)
{
    // Keeps each reported list in order, so an empty record proves that the callback did not run.
    QList<QStringList> changes;
    StringList list({}, "Add an alternative", [&](const QStringList& items) { changes.append(items); });
    QTest::keyClick(list.entryField(), Qt::Key_Return);
    EXPECT_TRUE(changes.isEmpty());

    // White space and duplicates are kept as typed, which is why rows are addressed by position
    // and not by text.
    for (const QString& entry : {QStringLiteral("  "), QStringLiteral("b"), QStringLiteral("b")}) {
        QTest::keyClicks(list.entryField(), entry);
        QTest::keyClick(list.entryField(), Qt::Key_Return);
    }
    EXPECT_EQ(list.items(), (QStringList {"  ", "b", "b"}));
    EXPECT_TRUE(list.entryField()->text().isEmpty());
    EXPECT_EQ(list.entryField()->placeholderText(), "Add an alternative");

    // Typing in a row reports the change at once, without a Return, and renames that row's remove
    // button.
    QTest::keyClicks(list.itemFields()[2], "c");
    EXPECT_EQ(changes.last(), (QStringList {"  ", "b", "bc"}));
    EXPECT_EQ(list.removeButtons()[2]->accessibleName(), "Remove bc");

    static_cast<QAbstractButton*>(list.removeButtons()[0])->click();
    EXPECT_EQ(changes.last(), (QStringList {"b", "bc"}));
    EXPECT_EQ(list.itemFields().size(), 2);
    EXPECT_EQ(list.itemFields()[1]->text(), "bc");
    // A row already gone can't be written or removed again.
    list.remove(5);
    // With two rows left the last index is 1, so 2 is just past the end.
    list.edit(2, "x");
    EXPECT_EQ(list.items(), (QStringList {"b", "bc"}));
}

TEST(ChoiceList, AReturnAddsALabelThatInsertsItself)
{
    QList<ChoiceRow> last;
    ChoiceList list({}, [&](const QList<ChoiceRow>& rows) { last = rows; });
    QTest::keyClick(list.entryField(), Qt::Key_Return);
    EXPECT_TRUE(list.rows().isEmpty());
    QTest::keyClicks(list.entryField(), "Yes");
    QTest::keyClick(list.entryField(), Qt::Key_Return);
    // An empty second text means that the label itself is inserted.
    EXPECT_EQ(last, (QList<ChoiceRow> {{"Yes", ""}}));
    // Index 1 is the field for the inserted text, index 2 the remove button.
    const QList<QWidget*> row = list.rowWidgets(0);
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row[2]->accessibleName(), "Remove Yes");
    EXPECT_EQ(static_cast<QLineEdit*>(row[1])->placeholderText(), "Inserts the label");

    QTest::keyClicks(static_cast<QLineEdit*>(row[1]), "y");
    EXPECT_EQ(last, (QList<ChoiceRow> {{"Yes", "y"}}));
    static_cast<QAbstractButton*>(row[2])->click();
    EXPECT_TRUE(last.isEmpty());
}
