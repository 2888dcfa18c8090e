/*
 * Tests the pane's editor for a match file that cannot be parsed. The choice of the message is
 * tested alone on sets built by hand. The other tests write a readable and a broken file, open the
 * pane, select the broken set and then work through the editor's text, Save, Revert and its error
 * note. A save is judged by what the editor shows and by the bytes left in the file.
 */
#include "TavrinUI/Views/ItemEditor/BrokenFileEditor.h"

#include "TavrinUI/Views/ItemEditor/YAMLEditor.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "tests/TavrinUI/Views/ItemEditor/PaneTesting.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QPushButton>

using namespace tavrin;
using test::plainItems;

namespace {

TEST(BrokenFileEditorProblem, TheFirstUnreadableProblemIsShownWithItsLine)
{
    const auto problem = [](SetProblem::Severity severity, std::optional<int> line, const char* message) {
        return SetProblem {severity, QStringLiteral("match/x.yml"), line, QString::fromUtf8(message)};
    };
    using Severity = SetProblem::Severity;
    struct Case {
        QList<SetProblem> problems;
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{problem(Severity::skipped, 2, "skipped")}, std::nullopt},
        {{problem(Severity::skipped, 2, "skipped"), problem(Severity::unreadable, 3, "msg"),
          problem(Severity::unreadable, 9, "later")},
         QStringLiteral("Line 3: msg")},
        {{problem(Severity::unreadable, std::nullopt, "No line here.")}, QStringLiteral("No line here.")},
    };
    for (const Case& c : cases) {
        SnippetSet set = test::set(QStringLiteral("x.yml"), {});
        set.problems = c.problems;
        EXPECT_EQ(BrokenFileEditor::problemText(set), c.shown);
    }
}

// The bracket after `replace:` opens a list that is not closed, so the YAML parser fails on the
// file as a whole.
const QByteArray broken = "matches:\n  - trigger: \":a\"\n    replace: [\n";

// Starts each test with the broken set selected and its editor in the pane, next to a set that
// reads well.
struct BrokenFileEditorTest : test::PaneTest {
    void SetUp() override
    {
        parts.write("match/base.yml", plainItems({":x"}));
        parts.write("match/broken.yml", broken);
        open();
        model->setSelectedSetID(QStringLiteral("broken.yml"));
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use
        // editor() without testing the pointer.
        ASSERT_TRUE(pane->brokenFileEditor());
    }

    // Asks the pane anew at each call. Valid only while the pane shows the broken set, as the
    // pointer is null once the file has been fixed.
    BrokenFileEditor& editor() const { return *pane->brokenFileEditor(); }

    // The insertion replaces the selection, so the new text arrives as an edit of the old one.
    void retype(const QString& text) const
    {
        editor().editor()->selectAll();
        editor().editor()->insertPlainText(text);
    }
};

// Save and Revert depend on a comparison with the file's text, not on whether anything was typed:
// retyping the same text disables both again.
TEST_F(BrokenFileEditorTest, SaysWhyAndWhereAndHoldsTheFilesText)
{
    // isVisibleTo() leaves out whether the editor itself is on screen, so the check needs no shown
    // window.
    EXPECT_TRUE(editor().problemLabel()->isVisibleTo(&editor()));
    EXPECT_TRUE(editor().problemLabel()->text().startsWith(QStringLiteral("Line ")));
    EXPECT_EQ(editor().problemLabel()->text(), *BrokenFileEditor::problemText(*model->selectedSet()));
    EXPECT_EQ(editor().editor()->text(), QString::fromUtf8(broken));
    EXPECT_FALSE(editor().saveButton()->isEnabled());
    EXPECT_FALSE(editor().revertButton()->isEnabled());

    retype(QStringLiteral("matches: []\n"));
    EXPECT_TRUE(editor().saveButton()->isEnabled());
    retype(QString::fromUtf8(broken));
    EXPECT_FALSE(editor().saveButton()->isEnabled());
    EXPECT_FALSE(editor().revertButton()->isEnabled());
}

// The brace after `trigger:` is not closed either, so the new text fails in its own way. The
// refused save must leave the old bytes on disk, and Revert must take the note away along with the
// text.
TEST_F(BrokenFileEditorTest, TextThatStillDoesNotParseIsRefusedAndRevertGoesBack)
{
    retype(QStringLiteral("matches:\n  - trigger: {\n"));
    editor().saveButton()->click();
    EXPECT_TRUE(editor().errorNote()->isVisibleTo(&editor()));
    EXPECT_TRUE(editor().errorNote()->text().startsWith(QStringLiteral("Line "))) << editor().errorNote()->text().toStdString();
    EXPECT_EQ(parts.read("match/broken.yml"), broken);
    editor().revertButton()->click();
    EXPECT_EQ(editor().editor()->text(), QString::fromUtf8(broken));
    EXPECT_FALSE(editor().errorNote()->isVisibleTo(&editor()));
}

// The text to be saved parses, so the refusal can come only from the file no longer being the one
// that was loaded. Both versions survive: the typed one in the editor, the other program's on
// disk.
TEST_F(BrokenFileEditorTest, ASaveAfterAnOutsideChangeIsRefusedAndTheTextStays)
{
    const QByteArray outside = "matches:\n  - trigger: \":b\"\n    replace: [\n";
    parts.write("match/broken.yml", outside);
    const QString fixed = QStringLiteral("matches:\n  - trigger: \":a\"\n    replace: \"a\"\n");
    retype(fixed);
    editor().saveButton()->click();
    EXPECT_EQ(editor().errorNote()->text(), QStringLiteral("The file was changed by another program."));
    EXPECT_EQ(editor().editor()->text(), fixed);
    EXPECT_EQ(parts.read("match/broken.yml"), outside);
}

TEST_F(BrokenFileEditorTest, AFixedFileShowsItsItems)
{
    // A change of the undo stack is taken as the sign of a write: none for Ctrl+S on unchanged
    // text, exactly one for the fixed text.
    QSignalSpy writes(model.get(), &AppModel::undoStackChanged);
    QTest::keyClick(editor().editor(), Qt::Key_S, Qt::ControlModifier);
    test::PaneTest::letTheButtonClick();
    EXPECT_EQ(writes.count(), 0);
    retype(QStringLiteral("matches:\n  - trigger: \":a\"\n    replace: \"a\"\n"));
    editor().editor()->setFocus();
    QTest::keyClick(editor().editor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return writes.count() == 1; }));
    test::settle();
    EXPECT_EQ(parts.read("match/broken.yml"), "matches:\n  - trigger: \":a\"\n    replace: \"a\"\n");
    // From here on editor() must not be called, since the pane has let go of the broken file's
    // editor.
    EXPECT_EQ(pane->brokenFileEditor(), nullptr);
    model->setSelectedSnippetID(Snippet::ID {QStringLiteral("match/broken.yml"), 0});
    EXPECT_TRUE(pane->showsItem());
}

} // namespace
