/*
 * Feeds YAML text typed for one item through MatchFileEditor::replaceItemLines and checks either
 * the resulting bytes of the file or the error that refuses it. Most cases use one shared file of
 * three items, and their expected bytes are made by editing that same file, so a byte changed
 * outside the item shows up as a mismatch. The last test turns to validateFile, which takes a
 * whole text and returns no bytes.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

const QString path = QStringLiteral("match/work.yml");

// The second item reads its reply through the alias *g, whose anchor is in global_vars. An edit of
// the first item can thus change the second without touching its lines, by defining &g again.
// Items are addressed from zero, so index 2 is the trigger "three".
const QByteArray three =
    "global_vars:\n"
    "  - name: g\n"
    "    type: echo\n"
    "    params: {echo: &g Hi}\n"
    "matches:\n"
    "  # first\n"
    "  - trigger: one\n"
    "    replace: \"1\"\n"
    "\n"
    "  - trigger: two\n"
    "    replace: *g\n"
    "\n"
    "  - trigger: three\n"
    "    replace: \"3\"\n";

std::expected<QByteArray, EditError> typed(int index, const QString& yaml, const QByteArray& bytes = three)
{
    return MatchFileEditor::replaceItemLines(index, yaml, bytes, path);
}

// QByteArray::replace changes each occurrence, so before must be long enough to occur once. The
// check that it occurs at all keeps a mistyped expectation from passing as an unchanged file.
QByteArray replaced(QByteArray bytes, const QByteArray& before, const QByteArray& after)
{
    EXPECT_TRUE(bytes.contains(before)) << before.toStdString();
    return bytes.replace(before, after);
}

TEST(MatchFileEditorTypedYAML, SplicesTheTypedLinesAsTheyStand)
{
    // The comments above stay; blank lines at the end of the text go.
    EXPECT_EQ(typed(0, "  - trigger: uno\n    # typed\n    replace: |\n      1\n\n      one\n \t\n\n"),
              replaced(three, "  - trigger: one\n    replace: \"1\"\n",
                       "  - trigger: uno\n    # typed\n    replace: |\n      1\n\n      one\n"));
    // Any kind of line break ends a typed line; CR LF counts as one.
    EXPECT_EQ(typed(2, QStringLiteral("  - trigger: drei\r\n    replace: \"3\"\u2028    label: L\r\n")),
              replaced(three, "  - trigger: three\n    replace: \"3\"\n", "  - trigger: drei\n    replace: \"3\"\n    label: L\n"));
    // An item written in a way the form can't change is fine as typed.
    EXPECT_EQ(typed(2, "  - {trigger: drei, replace: \"3\"}"),
              replaced(three, "  - trigger: three\n    replace: \"3\"\n", "  - {trigger: drei, replace: \"3\"}\n"));

    // A skipped element is made an item.
    EXPECT_EQ(typed(0, "  - trigger: a\n    replace: b", "matches:\n  - just words\n  - trigger: c\n    replace: d\n"),
              QByteArray("matches:\n  - trigger: a\n    replace: b\n  - trigger: c\n    replace: d\n"));

    // The typed text has bare line feeds while this file has CR LF. The expected bytes differ only
    // in the trigger, so the spliced lines must take on the file's line break.
    QByteArray crlf = three;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(typed(0, "  - trigger: uno\n    replace: \"1\"", crlf), replaced(crlf, "trigger: one", "trigger: uno"));
}

TEST(MatchFileEditorTypedYAML, RefusesTextThatIsNotOneItem)
{
    const EditError notOneItem = EditError::verificationFailed("The YAML must hold exactly one item. The file was left as it is.");
    const EditError alteredOthers = EditError::verificationFailed("The change would have altered other items. The file was left as it is.");
    struct Case {
        const char* name;
        int index;
        QString yaml;
        std::expected<QByteArray, EditError> result;
    };
    const QList<Case> cases {
        // A key at the margin ends the list: the items after it would
        // become its value.
        {"a key at the margin in the middle", 0, "  - trigger: uno\n    replace: \"1\"\nfoo:", refusal(notOneItem)},
        {"a key at the margin at the end", 2, "  - trigger: drei\n    replace: \"3\"\nfoo: bar", refusal(notOneItem)},
        {"two items", 1, "  - trigger: zwei\n    replace: \"2\"\n  - trigger: deux\n    replace: \"2\"", refusal(notOneItem)},
        {"no mapping", 1, "  - just words", refusal(notOneItem)},
        {"an item of another list", 1, "  - trigger: zwei\n    replace: \"2\"\nimports:\n  - x.yml", refusal(notOneItem)},
        // An anchor defined anew changes what a later alias reads.
        {"an anchor defined anew", 0, "  - trigger: uno\n    replace: &g Bye", refusal(alteredOthers)},
        {"only blank lines", 0, " \n\t\n", refusal(EditError::invalidYAML(std::nullopt, "The item is empty. Delete it instead."))},
        {"text that does not parse", 0, "  - trigger: [uno\n", refusal(EditError::invalidYAML(9, "did not find expected ',' or ']'"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed(c.index, c.yaml), c.result) << c.name;

    // A flow list puts its items on the line of the key, so there are no whole lines to replace.
    EXPECT_EQ(typed(0, "  - trigger: x\n    replace: y", "matches: [{trigger: a, replace: b}]\n"),
              refusal(EditError::notEditable("The lines of this item could not be determined. Edit the whole file instead.")));
}

TEST(MatchFileEditorTypedYAML, ChecksAWholeFileByParsingIt)
{
    using Checked = std::expected<void, EditError>;
    EXPECT_EQ(MatchFileEditor::validateFile(QString::fromUtf8(three), path), Checked());
    EXPECT_EQ(MatchFileEditor::validateFile("matches:\n  - trigger: a\n  replace: b\n", path).error().line(), 3);
    EXPECT_EQ(MatchFileEditor::validateFile("hello\n", path),
              Checked(std::unexpected(EditError::invalidYAML(1, "The file must start with keys such as \"matches:\"."))));
}

} // namespace
