/*
 * Checks that a window holds exactly the lines it should and reads as its file does. Short files
 * written out here are decoded, cut by WindowedFile::cutting and narrowed by CorpusWindow::of, and
 * the bytes are compared with those spelled out in windowCases. The last test takes the items of
 * the large corpus files instead and has no expected bytes, so there the parse of the whole file
 * is the measure.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/RegularFile.h"
#include "tests/ConfigStore/CorpusEditFile.h"
#include "tests/ConfigStore/CorpusWindow.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tavrin;

namespace {

// Keys before and after the list, comments between the items, CR LF and no
// final line break.
const QByteArray keyed = "# Shared texts\r\n"
                         "global_vars:\r\n"
                         "  - name: who\r\n"
                         "    type: echo\r\n"
                         "    params:\r\n"
                         "      echo: me\r\n"
                         "matches:\r\n"
                         "  # first\r\n"
                         "  - trigger: a\r\n"
                         "    replace: one\r\n"
                         "\r\n"
                         "  # second\r\n"
                         "  - trigger: b\r\n"
                         "    replace: two\r\n"
                         "  # third\r\n"
                         "  - trigger: c\r\n"
                         "    replace: |\r\n"
                         "      three {{who}}\r\n"
                         "  - trigger: d\r\n"
                         "    replace: four\r\n"
                         "  - trigger: e\r\n"
                         "    replace: five\r\n"
                         "imports:\r\n"
                         "  - other.yml";

const QByteArray keyedHead = "# Shared texts\r\n"
                             "global_vars:\r\n"
                             "  - name: who\r\n"
                             "    type: echo\r\n"
                             "    params:\r\n"
                             "      echo: me\r\n"
                             "matches:\r\n";

// Has no final line break, just as `keyed` has none, so the comparison of bytes also shows that a
// window doesn't add one.
const QByteArray keyedTail = "imports:\r\n"
                             "  - other.yml";

struct WindowCase {
    const char* name;
    QByteArray file;
    // Entries count from 0 and both ends belong to the run: 1 and 2 stand for the entries b and c
    // of `keyed`.
    int first;
    int last;
    // The window's bytes; none where the run is edited in the whole file.
    std::optional<QByteArray> window;
    // Compared only where a window is expected; the cases without one leave it at 0.
    int indexShift = 0;
};

void PrintTo(const WindowCase& example, std::ostream* out)
{
    *out << example.name;
}

const QList<WindowCase>& windowCases()
{
    // The first case asks for entry 2, which is c. Its neighbours b and d come along, "# third"
    // between b and c stays, and "# second" above b goes. b is entry 1 in the file and 0 in the
    // window, so the shift is 1. Entry 4 has no entry after it, so its window starts at entry 3
    // and the shift is 3. Runs from entry 0 or 1 start the window at entry 0 and shift nothing.
    static const QList<WindowCase> list {
        {"AnItemBetweenOthersKeepsTheKeysAroundTheList", keyed, 2, 2,
         keyedHead + "  - trigger: b\r\n    replace: two\r\n  # third\r\n  - trigger: c\r\n    replace: |\r\n      three {{who}}\r\n"
                     "  - trigger: d\r\n    replace: four\r\n" + keyedTail,
         1},
        {"TheFirstItemKeepsWhatStandsAboveItAndTheCommentsBelowItsNeighbour", keyed, 0, 0,
         keyedHead + "  # first\r\n  - trigger: a\r\n    replace: one\r\n\r\n  # second\r\n  - trigger: b\r\n    replace: two\r\n"
                     "  # third\r\n" + keyedTail,
         0},
        {"TheLastItemKeepsTheFilesEnd", keyed, 4, 4,
         keyedHead + "  - trigger: d\r\n    replace: four\r\n  - trigger: e\r\n    replace: five\r\n" + keyedTail, 3},
        {"ARunKeepsTheItemsBetween", keyed, 1, 2,
         keyedHead + "  - trigger: a\r\n    replace: one\r\n\r\n  # second\r\n  - trigger: b\r\n    replace: two\r\n  # third\r\n"
                     "  - trigger: c\r\n    replace: |\r\n      three {{who}}\r\n  - trigger: d\r\n    replace: four\r\n" + keyedTail,
         0},
        {"AnAliasOfAnAnchorOutsideTheWindowTakesTheWholeFile", "matches:\n- trigger: a\n  replace: &shared one\n- trigger: b\n  replace: two\n"
                                                     "- trigger: c\n  replace: two\n- trigger: d\n  replace: *shared\n",
         3, 3, std::nullopt},
        {"AnAnchorThatItemsOutsideUseTakesTheWholeFile", "matches:\n- trigger: a\n  replace: one\n- trigger: b\n  replace: two\n"
                                                        "- trigger: c\n  replace: &shared three\n- trigger: d\n  replace: four\n"
                                                        "- trigger: e\n  replace: five\n- trigger: f\n  replace: *shared\n",
         2, 2, std::nullopt},
        {"AFlowListTakesTheWholeFile", "matches: [{trigger: a, replace: one}, {trigger: b, replace: two}, {trigger: c, replace: three}]\n", 1, 1,
         std::nullopt},
    };
    return list;
}

class CorpusWindowCases : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CorpusWindowCases, HoldsTheLinesThatMakeTheRunReadAsInItsFile)
{
    const WindowCase& example = GetParam();
    // Gives both the text, which is all that the cut works from, and the parse of the whole file,
    // which the window is measured against.
    const std::expected<MatchFileEditor::EditableFile, EditError> file =
        MatchFileEditor::decodeForEdit(example.file, test::corpusEditPath);
    ASSERT_TRUE(file.has_value());
    const std::optional<test::WindowedFile> cut = test::WindowedFile::cutting(file->text);
    // Either step may refuse, and both refusals count as no window: the run is then one to be
    // edited in the whole file.
    const std::optional<test::CorpusWindow> window = cut ? test::CorpusWindow::of(*cut, example.first, example.last) : std::nullopt;
    // Has to stop the test on a mismatch, because the lines after the early return read both
    // optionals without a further check.
    ASSERT_EQ(window.has_value(), example.window.has_value());
    if (!window)
        return;
    EXPECT_EQ(window->bytes, *example.window);
    EXPECT_EQ(window->indexShift, example.indexShift);
    // The second call proves that readsAsFile can also say no. Asked about entries 2 and 3, it
    // expects 1 + 2 + 1 = 4 items, but the window of entry 2 holds 3.
    EXPECT_TRUE(window->readsAsFile(file->parsed, example.first, example.last));
    // Another item there would not be.
    EXPECT_FALSE(window->readsAsFile(file->parsed, example.first, example.last + 1));
}

// The case's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Files, CorpusWindowCases, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// What lets the corpus tests edit a large file's items in windows: each
// item's window reads as the file.
TEST(CorpusWindow, EveryItemOfALargeCorpusFileReadsInItsWindowAsInTheFile)
{
    int windowed = 0;
    for (const test::CorpusFile& file : test::corpusEditFiles()) {
        // A file with exactly windowedItemCount items is still passed over; windows begin at one
        // more.
        if (file.parsed.itemCount <= test::windowedItemCount)
            continue;
        SCOPED_TRACE(file.name.toStdString());
        const std::optional<test::WindowedFile> cut = test::WindowedFile::cutting(file.text);
        ASSERT_TRUE(cut.has_value());
        // The entries are told by lines and the items by the parser. The loop uses one index for
        // both, so with unequal counts it would compare a window with the wrong items.
        ASSERT_EQ(cut->entryCount(), file.parsed.itemCount);
        for (int index = 0; index < file.parsed.itemCount; ++index) {
            // A run of one entry, so each window holds at most three items however large the file
            // is.
            const std::optional<test::CorpusWindow> window = test::CorpusWindow::of(*cut, index, index);
            ASSERT_TRUE(window.has_value()) << "item " << index;
            EXPECT_TRUE(window->readsAsFile(file.parsed, index, index)) << "item " << index;
            // A load reads the window's bytes as the text its lines hold.
            EXPECT_EQ(RegularFile::decodedText(window->bytes).value_or(QString()), window->text.text()) << "item " << index;
            ++windowed;
        }
    }
    // Without this the test would pass having checked nothing if the corpus held no file large
    // enough.
    EXPECT_GT(windowed, 3000);
}

} // namespace
