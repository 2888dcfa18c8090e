/*
 * Checks the dialog that edits a copy of one form field and hands it back through a callback only
 * on saving. The Editor helper records what the save and remove callbacks deliver, so an empty
 * saved value means the caller's field was left alone. Tests type and click as a user would, then
 * read either the working copy through field() or the saved result. Reading both matters where
 * they differ, as with a default whose value has been removed.
 */
#include "TavrinUI/Views/DynamicContent/FieldEditor.h"

#include "TavrinUI/Views/DynamicContent/StringList.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

FormField field(const char* name, FormField::Kind kind, QStringList values = {})
{
    FormField made;
    made.name = QString::fromUtf8(name);
    // This label does not match what the editor would make from the names used here, so renaming
    // leaves it alone.
    made.label = QStringLiteral("Label");
    made.kind = kind;
    made.values = std::move(values);
    return made;
}

// The callbacks capture this object, so it must stay where it was built. The names "city" and
// "name" count as taken in each test.
struct Editor {
    explicit Editor(FormField edited, std::optional<QString> originalName = std::nullopt, bool severalChoices = true,
                    bool removable = false)
        : editor(FieldRequest {QUuid::createUuid(), std::move(edited), std::move(originalName), QRectF()},
                 {"city", "name"}, severalChoices, [this](const FormField& f) { saved = f; },
                 removable ? FieldEditor::Remove([this] { removed = true; }) : FieldEditor::Remove())
    {
    }

    void rename(const QString& name)
    {
        // Backspace comes before the typing so that an empty name really empties the field;
        // keyClicks with no text would leave the old name selected but in place.
        editor.nameField()->selectAll();
        QTest::keyClick(editor.nameField(), Qt::Key_Backspace);
        QTest::keyClicks(editor.nameField(), name);
    }

    std::optional<FormField> saved;
    bool removed = false;
    // Declared last so that saved and removed exist before the editor is built and outlive it, as
    // its callbacks write to them.
    FieldEditor editor;
};

} // namespace

TEST(FieldEditor, NamesMustBeValidAndFree)
{
    // A null message means that the name is accepted. A field may keep its own name although it is
    // in the taken list, but may not take another's. Having been the original name does not excuse
    // bad characters, as "a-b" shows.
    const struct {
        const char* name;
        std::optional<QString> originalName;
        const char* message;
    } cases[] {{"city", std::nullopt, "Another field has this name."},
               {"city", QStringLiteral("city"), nullptr},
               {"name", QStringLiteral("city"), "Another field has this name."},
               {"a b", std::nullopt, "Use only letters, numbers and underscores."},
               {"a-b", QStringLiteral("a-b"), "Use only letters, numbers and underscores."},
               {"", std::nullopt, "Use only letters, numbers and underscores."},
               {"street_2", std::nullopt, nullptr}};
    for (const auto& entry : cases) {
        Editor e(field("field1", FormField::Kind::text), entry.originalName);
        e.rename(QString::fromUtf8(entry.name));
        const std::optional<QString> expected = entry.message ? std::optional(QString::fromUtf8(entry.message)) : std::nullopt;
        EXPECT_EQ(e.editor.validationMessage(), expected) << entry.name;
        // The dialog is not shown here, so isVisible() would be false throughout; isVisibleTo asks
        // whether the label would appear with the dialog.
        EXPECT_EQ(e.editor.validationLabel()->isVisibleTo(&e.editor), expected.has_value()) << entry.name;
        EXPECT_EQ(e.editor.validationLabel()->text(), expected.value_or(QString())) << entry.name;
        EXPECT_EQ(e.editor.defaultButton()->isEnabled(), !expected) << entry.name;
    }
}

TEST(FieldEditor, ButtonsDependOnWhetherTheFieldIsNew)
{
    Editor fresh(field("field1", FormField::Kind::text));
    EXPECT_EQ(fresh.editor.defaultButton()->text(), "Insert");
    EXPECT_TRUE(fresh.editor.defaultButton()->isDefault());
    ASSERT_NE(fresh.editor.cancelButton(), nullptr);
    EXPECT_EQ(fresh.editor.removeButton(), nullptr);
    EXPECT_EQ(fresh.editor.windowTitle(), "Input Field");

    // With an original name the field counts as existing: the button reads "Done" and there is no
    // cancel button.
    Editor existing(field("city", FormField::Kind::choice, {"Rome"}), QStringLiteral("city"), true, true);
    EXPECT_EQ(existing.editor.defaultButton()->text(), "Done");
    EXPECT_EQ(existing.editor.cancelButton(), nullptr);
    EXPECT_EQ(existing.editor.windowTitle(), "Pop-up Menu");
    existing.editor.removeButton()->click();
    EXPECT_TRUE(existing.removed);
    // Removing must not save as well, or the caller would get two opposite requests.
    EXPECT_EQ(existing.saved, std::nullopt);
}

TEST(FieldEditor, ATextFieldHandsBackItsSettingsAsEdited)
{
    Editor e(field("field1", FormField::Kind::text));
    e.editor.show();
    QTest::keyClicks(e.editor.defaultField(), "Rome ");
    e.editor.segment("Multi-line")->click();
    e.editor.labelField()->clear();
    // clear() does not count as a user's edit in a QLineEdit, so a letter is typed and deleted to
    // make the empty label one the user wrote.
    QTest::keyClicks(e.editor.labelField(), "x");
    QTest::keyClick(e.editor.labelField(), Qt::Key_Backspace);
    e.rename("city_1 ");
    // The name is not trimmed: a trailing space makes it invalid. The default value keeps its
    // trailing space.
    EXPECT_EQ(e.editor.validationMessage(), "Use only letters, numbers and underscores.");
    e.rename("city_1");
    QTest::keyClick(e.editor.nameField(), Qt::Key_Return);
    ASSERT_TRUE(e.saved);
    EXPECT_EQ(e.saved->name, "city_1");
    // An emptied label stays a label.
    EXPECT_EQ(e.saved->label, "");
    EXPECT_EQ(e.saved->defaultValue, "Rome ");
    EXPECT_TRUE(e.saved->isMultiline);
    EXPECT_EQ(e.saved->kind, FormField::Kind::text);
    EXPECT_EQ(e.editor.result(), QDialog::Accepted);
}

TEST(FieldEditor, ALabelMadeFromTheNameFollowsARenameUntilTheUserWritesOne)
{
    FormField made = field("field1", FormField::Kind::text);
    // "Field1" is what the editor makes from "field1", and that match is how it knows that the
    // label may follow the name. "sender_name" becomes "Sender name" by the same rule.
    made.label = QStringLiteral("Field1");
    Editor e(made, QStringLiteral("field1"));
    e.editor.show();
    e.rename("sender_name");
    EXPECT_EQ(e.editor.labelField()->text(), "Sender name");
    // One typed character makes the label the user's own, so the next rename no longer touches it.
    QTest::keyClicks(e.editor.labelField(), "!");
    e.rename("to");
    EXPECT_EQ(e.editor.labelField()->text(), "Sender name!");
    QTest::keyClick(e.editor.nameField(), Qt::Key_Return);
    ASSERT_TRUE(e.saved);
    EXPECT_EQ(e.saved->label, "Sender name!");
}

TEST(FieldEditor, APopUpMenuNeedsAValueAndDropsADefaultItNoLongerHas)
{
    Editor e(field("field1", FormField::Kind::choice));
    // The name is valid, so it is the empty list of values that keeps the button disabled.
    EXPECT_FALSE(e.editor.defaultButton()->isEnabled());
    QTest::keyClicks(e.editor.valuesList()->entryField(), "Rome");
    QTest::keyClick(e.editor.valuesList()->entryField(), Qt::Key_Return);
    QTest::keyClicks(e.editor.valuesList()->entryField(), "Oslo");
    QTest::keyClick(e.editor.valuesList()->entryField(), Qt::Key_Return);
    EXPECT_TRUE(e.editor.defaultButton()->isEnabled());

    QComboBox* menu = e.editor.defaultMenu();
    // "None" comes first, then Rome and Oslo, so menu index 2 is Oslo while its index in the list
    // of values is 1.
    ASSERT_EQ(menu->count(), 3);
    EXPECT_EQ(menu->itemText(0), "None");
    menu->setCurrentIndex(2);
    Q_EMIT menu->activated(2);
    EXPECT_EQ(e.editor.field().defaultValue, "Oslo");

    // The default stays visible after its value goes, until saving clears it.
    e.editor.valuesList()->remove(1);
    EXPECT_EQ(menu->count(), 3);
    EXPECT_EQ(menu->currentText(), "Oslo");
    e.editor.save();
    ASSERT_TRUE(e.saved);
    // Saving compares the default with the remaining values and empties it, so the saved field
    // never names a choice that is gone.
    EXPECT_EQ(e.saved->defaultValue, "");
    EXPECT_EQ(e.saved->values, QStringList {"Rome"});
}

TEST(FieldEditor, SeveralChoicesFollowTheInstalledEspanso)
{
    for (const bool supported : {true, false}) {
        // The separator is set while the kind is a single choice, so the test can see it carried
        // along, unseen, until "Several" shows its field.
        FormField list = field("field1", FormField::Kind::choice, {"a"});
        list.separator = QStringLiteral("; ");
        Editor e(list, std::nullopt, supported);
        EXPECT_FALSE(e.editor.separatorField()->isVisibleTo(&e.editor));
        EXPECT_FALSE(e.editor.listNote()->isVisibleTo(&e.editor));
        e.editor.segment("Several")->click();
        EXPECT_EQ(e.editor.field().kind, FormField::Kind::list);
        EXPECT_TRUE(e.editor.separatorField()->isVisibleTo(&e.editor));
        // Without support the separator is still shown, but it cannot be edited.
        EXPECT_EQ(e.editor.separatorField()->isEnabled(), supported);
        EXPECT_EQ(e.editor.listNote()->text(),
                  supported ? "A list box. Several values can be picked with Ctrl or Shift held down."
                            : "A list box. Picking several values needs Espanso 2.4 or later.");
        EXPECT_EQ(e.editor.separatorField()->text(), "; ");
    }

    Editor e(field("field1", FormField::Kind::list, {"a"}));
    QTest::keyClicks(e.editor.separatorField(), "x");
    QTest::keyClick(e.editor.separatorField(), Qt::Key_Backspace);
    // An emptied separator is stored as no value at all, not as an empty string.
    EXPECT_EQ(e.editor.field().separator, std::nullopt);
    // Back to one choice: the separator stays in the copy.
    QTest::keyClicks(e.editor.separatorField(), "/");
    e.editor.segment("One")->click();
    EXPECT_EQ(e.editor.field().kind, FormField::Kind::choice);
    // Keeping the separator means that a switch to "One" and back does not lose what was typed.
    EXPECT_EQ(e.editor.field().separator, "/");
}

TEST(FieldEditor, EscapeDiscardsTheCopy)
{
    Editor e(field("field1", FormField::Kind::text));
    e.editor.show();
    QTest::keyClicks(e.editor.defaultField(), "changed");
    // Escape goes to the dialog itself, which rejects and closes without calling the save
    // callback.
    QTest::keyClick(&e.editor, Qt::Key_Escape);
    EXPECT_EQ(e.saved, std::nullopt);
    EXPECT_EQ(e.editor.result(), QDialog::Rejected);
    EXPECT_FALSE(e.editor.isVisible());
}

TEST(FieldEditor, ReturnInTheValuesEntryAddsAValueAndKeepsTheEditorOpen)
{
    // The valid name and the value already present leave the default button enabled, so a Return
    // that got through to the dialog would save and close it. The entry has to keep the key for
    // itself.
    Editor e(field("field1", FormField::Kind::choice, {"Rome"}));
    e.editor.show();
    QLineEdit* entry = e.editor.valuesList()->entryField();
    entry->setFocus();
    QTest::keyClicks(entry, "Oslo");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(e.editor.field().values, (QStringList {"Rome", "Oslo"}));
    EXPECT_EQ(e.saved, std::nullopt);
    EXPECT_TRUE(e.editor.isVisible());
}
