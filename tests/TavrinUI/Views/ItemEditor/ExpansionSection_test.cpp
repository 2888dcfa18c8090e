/*
 * Checks how an item's expansion editor turns menu entries, chip clicks and typing into changes of
 * the draft and of the saved YAML file. The fixture writes four files, opens them and selects an
 * item; a test then drives the section and reads back the model's draft, the file or the widgets.
 * An entry that needs details leaves a request on the section, and the draft changes when that
 * request is saved, while Clipboard goes in at once. Tests inside the unnamed namespace mostly
 * call the section's methods, and those after it click through the field editor and variable
 * sheet. Steps within a test build on one another.
 */
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"

#include "SnippetModel/ExpansionPiece.h"
#include "TavrinUI/Views/DynamicContent/FieldEditor.h"
#include "TavrinUI/Views/DynamicContent/SheetNote.h"
#include "TavrinUI/Views/DynamicContent/VariableSheet.h"
#include "TavrinUI/Views/ItemEditor/ChipCell.h"
#include "TavrinUI/Views/ItemEditor/ChipTextView.h"
#include "TavrinUI/Views/ItemEditor/FormPreview.h"
#include "TavrinUI/Views/ItemEditor/PictureSection.h"
#include "TavrinUI/Views/ItemEditor/RegexGroupBar.h"
#include "TavrinUI/Views/Widgets/EditorFrame.h"
#include "tests/TavrinUI/Views/ItemEditor/PaneTesting.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QLineEdit>

using namespace tavrin;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");
const QString dynamic = QStringLiteral("match/dynamic.yml");
const QString rules = QStringLiteral("match/rules.yml");

// Gives a test four files with the first item of base.yml selected. Its items differ in what can
// be done with them: plain text, a text with variables, a short form, a regex trigger, and a
// package's item that can't be changed.
struct ExpansionSectionTest : test::PaneTest {
    void SetUp() override
    {
        // An item made here has the expansion "text of " plus its trigger, so the first one reads
        // "text of :a". The caret positions and expected texts in the tests count on that wording.
        parts.write(base, plainItems({":a", ":b"}));
        // Item 0 has a reference for each way a name can turn out: form.city is a field with
        // settings, greeting an own variable without parameters, g1 a global, form.nothing a field
        // the layout lacks, and nobody is defined nowhere. Item 1 is the short form, whose fields
        // sit under form_fields and which has no vars list. Changing this text shifts the expected
        // previews and variable indexes below.
        parts.write(dynamic, "global_vars:\n"
                             "  - name: g1\n"
                             "    type: echo\n"
                             "    params:\n"
                             "      echo: \"Global\"\n"
                             "matches:\n"
                             "  - trigger: \":f\"\n"
                             "    replace: \"From {{form.city}} {{greeting}} {{g1}} {{form.nothing}} $|$ {{nobody}}\"\n"
                             "    vars:\n"
                             "      - name: form\n"
                             "        type: form\n"
                             "        params:\n"
                             "          layout: \"City: [[city]]\"\n"
                             "          fields:\n"
                             "            city:\n"
                             "              type: choice\n"
                             "              values: [Rome, Oslo]\n"
                             "      - name: greeting\n"
                             "        type: echo\n"
                             "  - trigger: \":s\"\n"
                             "    form: \"Dear [[name]]\"\n"
                             "    form_fields:\n"
                             "      name:\n"
                             "        default: \"\"\n");
        // The backslash is escaped twice, once for C++ and once for the double-quoted YAML string:
        // four here are two in the file and one in the pattern, which ends up as (?P<who>\w+)!.
        parts.write(rules, "matches:\n"
                           "  - regex: \"(?P<who>\\\\w+)!\"\n"
                           "    replace: \"Hi {{who}}\"\n");
        parts.write("match/packages/greek/package.yml", plainItems({":alpha"}));
        // The files have to exist before the set is opened, and an item has to be selected before
        // section() is used, since that dereferences the item form's section without a null check.
        open();
        select(base, 0);
    }

    ExpansionSection& section() const { return *form().expansionSection(); }

    // Triggers the insert menu's entry with exactly this text, ellipsis included, then runs
    // pending events so that work queued by the action is done before the test looks at the
    // result. A title that isn't found fails the test instead of passing as a choice without
    // effect.
    void choose(const QString& entry) const
    {
        for (QAction* action : section().insertMenu()->actions()) {
            if (action->text() == entry) {
                action->trigger();
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }

    // Returns null for an unknown title, and callers dereference the result directly, so a renamed
    // entry must be renamed in the tests as well.
    QAction* entry(const QString& title) const
    {
        for (QAction* action : section().insertMenu()->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    // textCursor() returns a copy, so moving it does nothing to the editor until it is handed back
    // with setTextCursor().
    void placeCaret(int position) const
    {
        QTextCursor cursor = section().editor()->textCursor();
        cursor.setPosition(position);
        section().editor()->setTextCursor(cursor);
    }

    // The source text is the same {{x}} for any name, so an expectation built on such a piece
    // rests on its name and field and not on how the reference was written.
    static ExpansionPiece variable(const char* name, std::optional<QString> field = std::nullopt)
    {
        return ExpansionPiece::variable(QString::fromUtf8(name), field, QStringLiteral("{{x}}"));
    }
};

// Each insertion leaves the caret behind the new token, which is why the second clipboard variable
// lands after the first and not before it. The names count up: clip1, then clip2. No save is
// called, yet the draft has no unsaved changes, because the insertion saves by itself.
TEST_F(ExpansionSectionTest, ClipboardAddsANewVariableAtTheCaretAndSaves)
{
    placeCaret(0);
    choose("Clipboard");
    choose("Clipboard");
    EXPECT_EQ(model->draft()->expansion.text(), "{{clip1}}{{clip2}}text of :a");
    EXPECT_EQ(model->draft()->variables.size(), 2);
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(parts.read(base).contains("{{clip1}}{{clip2}}text of :a"));
    EXPECT_EQ(QApplication::focusWidget(), section().editor());

    // With no editor to type in, a token goes at the end.
    section().proxy().textView = nullptr;
    section().insert(QStringLiteral("$|$"));
    EXPECT_EQ(model->draft()->expansion.text(), "{{clip1}}{{clip2}}text of :a$|$");
    EXPECT_FALSE(model->hasUnsavedChanges());
}

// Positions 0 to 4 cover the word "text", so "text of :a" becomes "$|$ of :a" with the space kept.
TEST_F(ExpansionSectionTest, AnInsertedTokenReplacesTheSelection)
{
    QTextCursor cursor = section().editor()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    section().editor()->setTextCursor(cursor);
    section().insert(QStringLiteral("$|$"));
    EXPECT_EQ(model->draft()->expansion.text(), "$|$ of :a");
    EXPECT_FALSE(model->hasUnsavedChanges());
}

// The request holds a complete proposal: a free name, the type and default parameters. Having no
// original name marks it as new, and until saveVariable() is called the draft's variable list
// stays empty.
TEST_F(ExpansionSectionTest, NewVariablesAreRequestedAndEnterTheDraftOnlyWhenTheSheetSaves)
{
    QSignalSpy requests(&section(), &ExpansionSection::variableRequestChanged);
    choose("Date/Time…");
    ASSERT_EQ(requests.size(), 1);
    const std::optional<VariableRequest> request = section().variableRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->variable, (SnippetVariable {"date1", "date", {{"format", ParamValue::string("%A, %B %e, %Y")}}, {}}));
    EXPECT_EQ(request->originalName, std::nullopt);
    EXPECT_TRUE(model->draft()->variables.isEmpty());

    const struct {
        const char* entry;
        const char* type;
        const char* name;
    } kinds[] {{"Insert Abbreviation…", "match", "abbr1"}, {"Script…", "script", "script1"},
               {"Choice Dialog…", "choice", "choice1"}, {"Random Text…", "random", "random1"},
               {"Shell Command…", "shell", "shell1"}};
    // A further choice replaces the pending request even though the earlier one was never
    // finished. The new id lets two requests be told apart when their variables look alike.
    for (const auto& kind : kinds) {
        choose(kind.entry);
        EXPECT_EQ(section().variableRequest()->variable, (SnippetVariable {kind.name, kind.type, {}, {}})) << kind.entry;
        EXPECT_NE(section().variableRequest()->id, request->id);
    }

    placeCaret(0);
    // By now the section's own request is the one for the shell command, so this shows that
    // saveVariable() works from the request it is given. A null result means it was accepted;
    // otherwise it returns the sentence to show.
    EXPECT_EQ(section().saveVariable(request->variable, *request), std::nullopt);
    EXPECT_EQ(model->draft()->expansion.text(), "{{date1}}text of :a");
    EXPECT_FALSE(model->hasUnsavedChanges());

    // Editing it replaces it; removing it takes its reference too.
    const SnippetVariable changed = SnippetVariable::withStringParams("date1", "date", {{"format", "%x"}});
    // An original name turns the save into a replacement. The id is freshly made and matches no
    // earlier request, so the variable is found by that name, and the list still holds one entry
    // afterwards.
    EXPECT_EQ(section().saveVariable(changed, VariableRequest {QUuid::createUuid(), changed, "date1"}), std::nullopt);
    EXPECT_EQ(model->draft()->variables, QList {changed});
    section().removeVariable(VariableRequest {QUuid::createUuid(), changed, "date1"});
    EXPECT_EQ(model->draft()->expansion.text(), "text of :a");
    EXPECT_FALSE(parts.read(base).contains("date1"));
}

// The disabled button keeps the user from starting an insertion, but saveVariable() refuses on its
// own too and returns the reason as text, which a sheet can show.
TEST_F(ExpansionSectionTest, ARefusedNewVariableGivesTheSheetItsSentence)
{
    select(QStringLiteral("match/packages/greek/package.yml"), 0);
    EXPECT_FALSE(section().insertButton()->isEnabled());
    const SnippetVariable clip {"clip1", "clipboard", {}, {}};
    EXPECT_EQ(section().saveVariable(clip, VariableRequest {QUuid::createUuid(), clip, std::nullopt}),
              "This item can't be changed.");
}

// The plain item has no form yet, so adding the field also creates one: form1 with field1,
// referenced as {{form1.field1}}. In a short form the new field gets no label, and field1 is free
// there because its existing field is called name.
TEST_F(ExpansionSectionTest, NewFieldsAreNamedAndLabelledForTheirForm)
{
    choose("Input Field…");
    ASSERT_TRUE(section().newFieldRequest());
    EXPECT_EQ(section().newFieldRequest()->field.name, "field1");
    EXPECT_EQ(section().newFieldRequest()->field.label, "Field1");
    EXPECT_EQ(section().newFieldRequest()->field.kind, FormField::Kind::text);

    placeCaret(0);
    section().addNewField(section().newFieldRequest()->field);
    EXPECT_EQ(model->draft()->expansion.text(), "{{form1.field1}}text of :a");

    select(dynamic, 1);
    choose("Pop-up Menu…");
    EXPECT_EQ(section().newFieldRequest()->field.name, "field1");
    EXPECT_EQ(section().newFieldRequest()->field.label, std::nullopt);
    EXPECT_EQ(section().newFieldRequest()->field.kind, FormField::Kind::choice);
}

TEST_F(ExpansionSectionTest, AShortFormThatLosesItsLastFieldBecomesTextWithTheCaretInPlace)
{
    // A chip counts as one character in the editor. "Dear " takes positions 0 to 4, the chip is
    // the sixth character and position 6 is right behind it, so a single Backspace removes the
    // whole field and leaves the caret at 5. With no field left the expansion changes kind from
    // form to text, and that change must not move the caret.
    select(dynamic, 1);
    ASSERT_TRUE(model->draft()->isShortForm());
    section().editor()->setFocus();
    placeCaret(6); // after the field's chip
    QTest::keyClick(section().editor(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->draft()->expansion, Expansion::of(Expansion::Kind::text, "Dear "));
    EXPECT_EQ(section().editor()->textCursor().position(), 5);
}

// One marker is allowed per item, so the menu entry goes off as soon as the text has one, and the
// note appears. isVisibleTo() asks whether the note would show if the section did, so the answer
// doesn't depend on the window being on screen.
TEST_F(ExpansionSectionTest, TheCursorEntryAndNoteFollowTheMarker)
{
    EXPECT_TRUE(entry("Cursor Position")->isEnabled());
    EXPECT_FALSE(section().cursorNote()->isVisibleTo(&section()));
    section().insert(QStringLiteral("$|$"));
    EXPECT_FALSE(entry("Cursor Position")->isEnabled());
    EXPECT_TRUE(section().cursorNote()->isVisibleTo(&section()));
    EXPECT_EQ(section().cursorNote()->findChildren<QLabel*>().last()->text(),
              "The cursor chip is saved as this marker. One per item.");
}

// chooseKind() returns while its question is still open, so the draft changes in the answer's
// handler and not in the call. The question is kept on the section until it is answered, and null
// there means none is pending.
TEST_F(ExpansionSectionTest, APictureIsAskedForFirstWhenTextWouldBePutAside)
{
    section().chooseKind(ExpansionKind::picture);
    QMessageBox* question = section().pictureConfirmation();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), "Switch this item to a picture?");
    for (QAbstractButton* button : question->buttons()) {
        if (button->text() == "Cancel")
            button->click();
    }
    EXPECT_EQ(section().pictureConfirmation(), nullptr);
    EXPECT_EQ(model->draft()->expansion.kind, Expansion::Kind::text);
    // Comparing the whole file shows that asking and cancelling wrote nothing, not even a
    // reformatted version of the same items.
    EXPECT_EQ(parts.read(base), plainItems({":a", ":b"}));

    section().chooseKind(ExpansionKind::picture);
    for (QAbstractButton* button : section().pictureConfirmation()->buttons()) {
        if (button->text() == "Switch to Picture")
            button->click();
    }
    EXPECT_EQ(model->draft()->expansion.kind, Expansion::Kind::image);
    EXPECT_FALSE(section().insertButton()->isEnabled());
    EXPECT_FALSE(section().editorFrame()->isVisibleTo(&section()));
    EXPECT_TRUE(section().pictureSection()->isVisibleTo(&section()));

    // Nothing to put aside: at once.
    select(base, 1);
    model->setExpansionText(QString());
    section().chooseKind(ExpansionKind::picture);
    EXPECT_EQ(section().pictureConfirmation(), nullptr);
    EXPECT_EQ(model->draft()->expansion.kind, Expansion::Kind::image);
}

// The frame grows with its text between two limits: one line gives the minimum and sixty lines the
// maximum, not sixty lines' height. The height may follow the text a little later, so the test
// waits for the value instead of reading it once.
TEST_F(ExpansionSectionTest, TheEditorsFrameStaysWithinItsBounds)
{
    EXPECT_EQ(section().editorFrame()->height(), ExpansionSection::minimumEditorHeight);
    model->setExpansionText(QStringLiteral("line\n").repeated(60));
    EXPECT_TRUE(test::waitUntil([&] { return section().editorFrame()->height() == ExpansionSection::maximumEditorHeight; }));
    model->setExpansionText(QStringLiteral("short"));
    EXPECT_TRUE(test::waitUntil([&] { return section().editorFrame()->height() == ExpansionSection::minimumEditorHeight; }));
}

// A chip's style is looked up from its name. A field takes its title from its name made readable,
// missing_field giving "Missing field", even if the layout lacks it, as long as its form exists.
// If the form itself is unknown, the chip shows the full other.city with a question mark. An echo
// variable is titled by its text, so g1 reads "Global", and by its name if it has none, as with
// greeting.
TEST_F(ExpansionSectionTest, ChipsAreStyledByWhatTheirNameFinds)
{
    select(dynamic, 0);
    const auto style = [](const char* title, const char* symbol, ChipStyle::Tone tone) {
        return ChipStyle {QString::fromUtf8(title), QString::fromUtf8(symbol), tone};
    };
    using Tone = ChipStyle::Tone;
    const struct {
        ExpansionPiece piece;
        ChipStyle style;
    } cases[] {
        {ExpansionPiece::cursor("$|$"), style("Cursor", "character.cursor.ibeam", Tone::cursor)},
        {variable("form", "city"), style("City", "list.bullet", Tone::field)},
        {variable("other", "city"), style("other.city", "questionmark.circle", Tone::unknown)},
        {variable("greeting"), style("greeting", "textformat", Tone::variable)},
        {variable("g1"), style("Global", "textformat", Tone::variable)},
        {variable("nobody"), style("nobody", "questionmark.circle", Tone::unknown)},
        {variable("form"), style("Form", "list.bullet.rectangle", Tone::variable)},
        {variable("form", "missing_field"), style("Missing field", "character.textbox", Tone::field)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(section().chipStyle(c.piece), c.style) << c.piece.name.toStdString();
    // The cursor marker leaves nothing in the preview, but the spaces on both sides of it stay,
    // hence the two spaces before {nobody}.
    EXPECT_EQ(section().previewText(), "From {City} {greeting} {Global} {Nothing}  {nobody}");

    select(dynamic, 1);
    EXPECT_EQ(section().chipStyle(ExpansionPiece::formField("name", "[[name]]")),
              style("Name", "character.textbox", Tone::field));

    // A group of the pattern comes before the set's globals, an item's own variable before both.
    select(rules, 0);
    EXPECT_EQ(section().chipStyle(variable("who")), style("who", "parentheses", Tone::variable));
    // The name who first finds the pattern's group. Once the item has an echo variable of that
    // name the chip takes the variable's text "Me", while the group bar goes on listing who
    // because the pattern hasn't changed.
    model->addVariable(SnippetVariable::withStringParams("who", "echo", {{"echo", "Me"}}));
    EXPECT_EQ(section().chipStyle(variable("who")), style("Me", "textformat", Tone::variable));
    EXPECT_TRUE(section().groupBar()->isVisibleTo(&section()));
    EXPECT_EQ(section().groupBar()->names(), QStringList {"who"});
}

// A symbol name that can't be drawn would leave a gap in the chip without an error, so the layout
// is asked whether it has one. The list takes in the cursor, fields, an unknown name and a type
// called custom, which must have a symbol as well.
TEST_F(ExpansionSectionTest, EveryChipShowsASymbol)
{
    select(dynamic, 0);
    QList<ChipStyle> styles {section().chipStyle(ExpansionPiece::cursor("$|$")),
                             section().chipStyle(ExpansionPiece::formField("name", "[[name]]")),
                             section().chipStyle(variable("form", "city")), section().chipStyle(variable("nobody"))};
    for (const char* type : {"date", "clipboard", "match", "script", "shell", "choice", "random", "echo", "form", "custom"})
        styles.append(section().variableChipStyle(SnippetVariable::withStringParams("v", type, {}), false));
    for (const ChipStyle& style : styles)
        EXPECT_TRUE(ChipCell(style).layout(QRectF(0, 0, 120, 22)).symbol) << style.symbol.toStdString();
}

TEST_F(ExpansionSectionTest, VariableChipsAreTitledByTheirTypeAndCutAt28Characters)
{
    // Today is taken from the test's clock in that clock's time zone, the same source the titles
    // use. The system date could be another day and would make the expectations fail.
    const QDate today = parts.clock->now().toTimeZone(parts.clock->timeZone()).date();
    // An offset is in seconds, so 86400 is one day ahead, and it may be a string or an integer.
    // "1.5e5" would be 150000 seconds and move the date by at least a day, so expecting today
    // shows that this notation is ignored. 18:30 in Tokyo, nine hours ahead of UTC, means the
    // clock stands at 09:30 UTC. Titles have at most 28 characters with the ellipsis counted: 29
    // become 27 plus "…", while 28 stay whole.
    const struct {
        SnippetVariable variable;
        QString title;
    } cases[] {
        {SnippetVariable::withStringParams("d", "date", {}), today.toString("yyyy-MM-dd")},
        {SnippetVariable::withStringParams("d", "date", {{"offset", "86400"}}), today.addDays(1).toString("yyyy-MM-dd")},
        {{"d", "date", {{"offset", ParamValue::integer(-86400)}}, {}}, today.addDays(-1).toString("yyyy-MM-dd")},
        {SnippetVariable::withStringParams("d", "date", {{"offset", "1.5e5"}}), today.toString("yyyy-MM-dd")},
        {SnippetVariable::withStringParams("d", "date", {{"format", "%H:%M"}, {"tz", "Asia/Tokyo"}}), "18:30"},
        {SnippetVariable::withStringParams("m", "match", {{"trigger", QString(29, u'x')}}), QString(27, u'x') + "…"},
        {SnippetVariable::withStringParams("m", "match", {{"trigger", QString(28, u'x')}}), QString(28, u'x')},
        {SnippetVariable::withStringParams("m", "match", {}), "Abbreviation"},
        {SnippetVariable::withStringParams("c", "clipboard", {}), "Clipboard"},
        {SnippetVariable::withStringParams("s", "shell", {{"cmd", "ls"}}), "Shell"},
        {SnippetVariable::withStringParams("a_very_long_variable_name_indeed", "custom", {}), "a_very_long_variable_name_i…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(section().variableChipStyle(c.variable, false).title, c.title) << c.variable.params.size();
}

// A click opens something when the piece names one of the item's own variables or a field of its
// own form. Globals, unknown names, the form as a whole and the cursor are passed over without a
// request.
TEST_F(ExpansionSectionTest, ChipClicksOpenOnlyTheItemsOwnVariablesAndFields)
{
    select(dynamic, 0);
    const QRectF chip(10, 4, 40, 18);
    for (const ExpansionPiece& piece : {variable("g1"), variable("nobody"), variable("form"), variable("other", "city"),
                                        ExpansionPiece::cursor("$|$")})
        section().chipClicked(piece, chip);
    EXPECT_EQ(section().variableRequest(), std::nullopt);
    EXPECT_EQ(section().fieldRequest(), std::nullopt);

    section().chipClicked(variable("greeting"), chip);
    ASSERT_TRUE(section().variableRequest());
    EXPECT_EQ(section().variableRequest()->originalName, "greeting");
    // The item's variables keep the order of the file, form first and greeting second, so greeting
    // is at index 1.
    EXPECT_EQ(section().variableRequest()->variable, model->draft()->variables[1]);

    section().chipClicked(variable("form", "city"), chip);
    ASSERT_TRUE(section().fieldRequest());
    EXPECT_EQ(section().fieldRequest()->originalName, "city");
    EXPECT_EQ(section().fieldRequest()->anchor, chip);
    EXPECT_EQ(section().fieldRequest()->field.values, (QStringList {"Rome", "Oslo"}));

    // Saving the field under a new name rewrites its reference.
    FormField town = section().fieldRequest()->field;
    // The request still carries the original name city, which is how saveField() knows which field
    // to replace and which references to rewrite.
    town.name = QStringLiteral("town");
    section().saveField(town, *section().fieldRequest());
    EXPECT_TRUE(model->draft()->expansion.text().startsWith("From {{form.town}}"));
    EXPECT_FALSE(model->hasUnsavedChanges());

    // A package's item can only be read.
    select(QStringLiteral("match/packages/greek/package.yml"), 0);
    // Any request left from the click on greeting is cleared first, so that a null afterwards
    // tells about this click alone.
    section().setVariableRequest(std::nullopt);
    section().chipClicked(variable("greeting"), chip);
    EXPECT_EQ(section().variableRequest(), std::nullopt);
}

// The signature stays the same while only the text changes and differs once a variable is added.
TEST_F(ExpansionSectionTest, TheSignatureFollowsTheVariablesNotTheText)
{
    const int before = section().editorSignature();
    model->setExpansionText(QStringLiteral("other text"));
    EXPECT_EQ(section().editorSignature(), before);
    model->addVariable(SnippetVariable::withStringParams("clip1", "clipboard", {}));
    EXPECT_NE(section().editorSignature(), before);

    const int today = section().editorSignature();
    // A date chip's title is worked out from the current day, so the signature has to change with
    // the day although no variable did. The value compared with was taken after the variable was
    // added, which leaves the clock as the one difference.
    parts.clock->advance(std::chrono::hours(24));
    EXPECT_NE(section().editorSignature(), today);
}

// 2.4.0 itself already counts as supporting it. An unknown engine version counts as supporting it
// too, so the choice isn't withheld just because the version couldn't be told.
TEST_F(ExpansionSectionTest, SeveralChoicesNeedEspanso240)
{
    model->setEngineVersion(EngineVersion::fromText("2.3.2"));
    EXPECT_FALSE(section().supportsSeveralChoices());
    model->setEngineVersion(EngineVersion::fromText("2.4.0"));
    EXPECT_TRUE(section().supportsSeveralChoices());
    model->setEngineVersion(std::nullopt);
    EXPECT_TRUE(section().supportsSeveralChoices());
}

// The set is identified by its name within the match folder, base.yml, not by the path
// match/base.yml under which the test wrote it.
TEST_F(ExpansionSectionTest, GlobalVariablesOpenTheSetsInfo)
{
    choose("Global Variables…");
    EXPECT_EQ(model->setShowingInfo(), "base.yml");
}

} // namespace

// The fixture's unnamed namespace is closed here, but its names remain visible to the end of this
// source file, so these tests share the same setup. Accepting the editor untouched inserts the
// proposed field. A new field can be cancelled but not removed, so there is a Cancel button and no
// Remove button.
TEST_F(ExpansionSectionTest, TheFieldEditorInsertsANewFieldAtTheCaret)
{
    placeCaret(0);
    choose("Input Field…");
    FieldEditor* editor = section().fieldEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    EXPECT_NE(editor->cancelButton(), nullptr);
    EXPECT_EQ(editor->removeButton(), nullptr);
    editor->defaultButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->draft()->expansion.text(), "{{form1.field1}}text of :a");
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(parts.read(base).contains("{{form1.field1}}"));
    EXPECT_EQ(section().newFieldRequest(), std::nullopt);

    // Cancel adds nothing and ends the request.
    choose("Pop-up Menu…");
    ASSERT_NE(section().fieldEditor(), nullptr);
    section().fieldEditor()->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(section().newFieldRequest(), std::nullopt);
    EXPECT_EQ(model->draft()->expansion.text(), "{{form1.field1}}text of :a");
}

// An existing field opens in a popup, the reverse of a new one: no Cancel, but a Remove button,
// and the default button reads "Done".
TEST_F(ExpansionSectionTest, AFieldChipOpensItsEditorUnderIt)
{
    select(dynamic, 0);
    section().chipClicked(variable("form", "city"), QRectF(10, 4, 40, 18));
    FieldEditor* editor = section().fieldEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(editor->cancelButton(), nullptr);
    ASSERT_NE(editor->removeButton(), nullptr);
    EXPECT_EQ(editor->defaultButton()->text(), "Done");
    // Under the chip's left end, give or take the window frame.
    const QPoint under = section().editor()->viewport()->mapToGlobal(QPoint(10, 22));
    EXPECT_LE((editor->pos() - under).manhattanLength(), 6);

    // With the old name selected, typing replaces it instead of adding to it. The new name must
    // reach both the reference in the text and the [[town]] in the form's layout, or the two would
    // no longer match.
    editor->nameField()->selectAll();
    QTest::keyClicks(editor->nameField(), "town");
    editor->defaultButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->draft()->expansion.text().startsWith("From {{form.town}}"));
    EXPECT_TRUE(parts.read(dynamic).contains("[[town]]"));
    EXPECT_EQ(section().fieldRequest(), std::nullopt);

    section().chipClicked(variable("form", "town"), QRectF(10, 4, 40, 18));
    ASSERT_NE(section().fieldEditor(), nullptr);
    section().fieldEditor()->removeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->draft()->expansion.text().contains("town"));
}

TEST_F(ExpansionSectionTest, ARenamedFieldsLabelFollowsItsNameUnlessTheUserWroteIt)
{
    placeCaret(0);
    choose("Input Field…");
    section().fieldEditor()->defaultButton()->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(parts.read(base).contains("Field1: [[field1]]"));

    // Clicks the chip of a field of form1 and returns the editor that opens. The check is
    // EXPECT_NE because GoogleTest's fatal ASSERT macros can be used only in functions that return
    // void, and this one returns the editor.
    const auto edit = [&](const char* field) {
        section().chipClicked(variable("form1", QString::fromUtf8(field)), QRectF(10, 4, 40, 18));
        FieldEditor* editor = section().fieldEditor();
        EXPECT_NE(editor, nullptr);
        return editor;
    };
    const auto rename = [&](FieldEditor* editor, const char* name) {
        editor->nameField()->selectAll();
        QTest::keyClicks(editor->nameField(), QString::fromUtf8(name));
    };
    // The label "Field1" is just the name made readable, so it counts as not written by the user
    // and follows the new name to "Sender".
    FieldEditor* editor = edit("field1");
    rename(editor, "sender");
    EXPECT_EQ(editor->labelField()->text(), "Sender");
    editor->defaultButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(section().chipStyle(variable("form1", "sender")).title, "Sender");
    EXPECT_TRUE(parts.read(base).contains("Sender: [[sender]]"));

    // An emptied label stays empty through a rename; the chip and the form
    // show the name made readable, never a bare colon.
    editor = edit("sender");
    editor->labelField()->selectAll();
    QTest::keyClick(editor->labelField(), Qt::Key_Backspace);
    rename(editor, "to");
    EXPECT_EQ(editor->labelField()->text(), "");
    editor->defaultButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(section().chipStyle(variable("form1", "to")).title, "To");
    EXPECT_TRUE(parts.read(base).contains("[[to]]"));
    EXPECT_FALSE(parts.read(base).contains(": [[to]]"));
    ASSERT_FALSE(section().formPreview()->rows().isEmpty());
    EXPECT_EQ(section().formPreview()->rows().first()->findChild<QLabel*>()->text(), "To:");

    // A label the user wrote stays what it was.
    editor = edit("to");
    // The label box is empty at this point, so the typed text becomes the whole label. It differs
    // from what the name "to" would give, which is what keeps it from following the rename to who.
    QTest::keyClicks(editor->labelField(), "Recipient");
    rename(editor, "who");
    EXPECT_EQ(editor->labelField()->text(), "Recipient");
}

// Saving the sheet as it opens uses the proposed name and format. Afterwards both the request and
// the sheet are gone, so the next choice starts afresh.
TEST_F(ExpansionSectionTest, TheVariableSheetInsertsANewVariableAtTheCaret)
{
    placeCaret(0);
    choose("Date/Time…");
    VariableSheet* sheet = section().variableSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->title(), "Insert Date/Time");
    EXPECT_EQ(sheet->removeButton(), nullptr);
    EXPECT_EQ(sheet->nameField()->text(), "date1");
    sheet->saveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->draft()->expansion.text(), "{{date1}}text of :a");
    EXPECT_EQ(model->draft()->variables,
              QList {SnippetVariable::withStringParams("date1", "date", {{"format", "%A, %B %e, %Y"}})});
    EXPECT_TRUE(parts.read(base).contains("{{date1}}"));
    EXPECT_EQ(section().variableRequest(), std::nullopt);
    EXPECT_EQ(section().variableSheet(), nullptr);

    // Cancel adds nothing and ends the request.
    const QByteArray before = parts.read(base);
    choose("Shell Command…");
    ASSERT_NE(section().variableSheet(), nullptr);
    section().variableSheet()->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(section().variableRequest(), std::nullopt);
    EXPECT_EQ(parts.read(base), before);
}

TEST_F(ExpansionSectionTest, AVariableChipOpensItsSheetWhichReplacesOrRemovesIt)
{
    select(dynamic, 0);
    section().chipClicked(variable("greeting"), QRectF(10, 4, 40, 18));
    VariableSheet* sheet = section().variableSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "Edit Text");
    ASSERT_NE(sheet->removeButton(), nullptr);

    // The item's and the set's other names are taken.
    for (const char* taken : {"g1", "form"}) {
        // setText() fills the box without the textEdited signal that typing would send. setName()
        // gives the sheet the name directly, so the problem read next belongs to this name.
        sheet->nameField()->setText(taken);
        sheet->setName(taken);
        EXPECT_EQ(sheet->nameProblem(), "Another variable has this name.") << taken;
    }
    // greeting had no parameters, so setting echo adds one. The saved variable replaces the old
    // one at the same index, and the reference in the text is renamed along with it.
    sheet->setName("salute");
    sheet->setParamText("echo", "Hey");
    sheet->saveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->draft()->expansion.text().contains("{{salute}} {{g1}}"));
    EXPECT_EQ(model->draft()->variables[1], SnippetVariable::withStringParams("salute", "echo", {{"echo", "Hey"}}));
    EXPECT_TRUE(parts.read(dynamic).contains("name: salute"));
    EXPECT_EQ(section().variableSheet(), nullptr);

    section().chipClicked(variable("salute"), QRectF(10, 4, 40, 18));
    ASSERT_NE(section().variableSheet(), nullptr);
    EXPECT_EQ(section().variableSheet()->saveButton()->text(), "Done");
    section().variableSheet()->removeButton()->click();
    QCoreApplication::processEvents();
    // form is the one variable left. The name salute is gone from the file altogether, which
    // covers both its definition and its reference in the text.
    EXPECT_EQ(model->draft()->variables.size(), 1);
    EXPECT_FALSE(parts.read(dynamic).contains("salute"));
    EXPECT_EQ(section().variableRequest(), std::nullopt);
}
