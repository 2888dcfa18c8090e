/*
 * Checks how a change of trigger prefix and suffix is previewed and then applied to the items of
 * one match file. The helper items() turns short string lists into snippets, and each table row
 * feeds such a list to AffixChange::preview() and compares the whole AffixPreview. A row's change
 * reads old prefix, old suffix, new prefix, new suffix. The last test covers rewrittenTriggers(),
 * which returns the new triggers by item index.
 */
#include "TavrinUI/AffixChange.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace tavrin {

// Sits in namespace tavrin because GoogleTest finds PrintTo by argument-dependent lookup; from the
// unnamed namespace below it would not be found for AffixPreview.
void PrintTo(const AffixPreview& preview, std::ostream* out)
{
    *out << "{examples " << preview.examples.join(QStringLiteral(", ")).toStdString() << ", count " << preview.count
         << ", blocked " << preview.blockedItems.join(QStringLiteral(", ")).toStdString() << ", canAdopt "
         << preview.canAdopt << '}';
}

} // namespace tavrin

namespace {

const QString file = QStringLiteral("match/base.yml");

// Items of one file: each entry is the item's triggers; an entry beginning
// with "re:" is a pattern instead, one with "yaml:" needs advanced YAML.
QList<Snippet> items(const QList<QStringList>& entries)
{
    QList<Snippet> result;
    // Taken by value, since the "yaml:" marker is cut off the copy below. The item index is the
    // position in the entries, so patterns and empty entries use up an index too.
    for (QStringList triggers : entries) {
        Snippet snippet;
        if (!triggers.isEmpty() && triggers.first().startsWith("re:")) {
            snippet = test::item(file, int(result.size()), {});
            snippet.triggers.clear();
            snippet.setRegex(triggers.first().mid(3));
        } else {
            const bool advanced = !triggers.isEmpty() && triggers.first().startsWith("yaml:");
            if (advanced)
                triggers.first().remove(0, 5);
            snippet = test::item(file, int(result.size()), triggers);
            snippet.needsAdvancedYAML = advanced;
        }
        result.append(snippet);
    }
    return result;
}

struct PreviewCase {
    const char* name;
    AffixChange change;
    QList<QStringList> items;
    AffixPreview expected;
};

class AffixPreviews : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(AffixPreviews, ShowWhatTheNewAffixesWouldDo)
{
    EXPECT_EQ(GetParam().change.preview(items(GetParam().items)), GetParam().expected);
}

// The expected values read examples, count, blocked items, canAdopt. An item gives at most one
// example, its first trigger: {";ab", ";cd"} shows ";;ab" but adds 2 to the count.
INSTANTIATE_TEST_SUITE_P(
    Sets, AffixPreviews,
    ::testing::Values(
        PreviewCase {"UnchangedAffixesGiveTheEmptyPreview", {":", "", ":", ""}, {{":a"}, {"b"}}, {}},
        PreviewCase {"PatternsAreNeverRewritten", {"", "", ";", ""}, {{"re:a+"}, {"re:b"}}, {}},
        PreviewCase {"APrefixEveryTriggerAlreadyCarriesCanBeAdopted",
                     {"", "", ";", ""}, {{";ab", ";cd"}, {"re:x"}, {";e"}}, {{";;ab", ";;e"}, 3, {}, true}},
        PreviewCase {"ATriggerThatIsOnlyTheAffixCanNotBeAdopted",
                     {"", "", ";", ""}, {{";ab"}, {";"}}, {{";;ab", ";;"}, 2, {}, false}},
        PreviewCase {"ASuffixBeingAddedIsAdoptedLikeAPrefix", {"", "", "", "#"}, {{"a#"}, {"bc#"}}, {{"a##", "bc##"}, 2, {}, true}},
        PreviewCase {"ReplacingAPrefixThatWasSetIsNeverAdopted",
                     {":", "", "::", ""}, {{":ab"}, {"::cd"}}, {{"::ab", ":::cd"}, 2, {}, false}},
        PreviewCase {"TriggersWithoutTheOldPrefixAreTakenWhole", {":", "", "/", ""}, {{":a"}, {"b"}}, {{"/a", "/b"}, 2, {}, false}},
        // Too short to strip, and nothing is added: the trigger stays.
        PreviewCase {"ItemsWhoseTriggersComeOutTheSameAreLeftOut", {":", "", "", ""}, {{":"}, {":x"}}, {{"x"}, 1, {}, false}},
        PreviewCase {"AtMostThreeExamplesWhileTheCountTakesEveryTrigger",
                     {"", "", ";", ""}, {{"a", "b"}, {"c"}, {"d"}, {"e", "f"}, {}}, {{";a", ";c", ";d"}, 6, {}, false}},
        PreviewCase {"ItemsOnlyTheirYAMLCanChangeAreNamed",
                     {"", "", ";", ""}, {{"a"}, {"yaml:b"}, {"yaml:;c"}}, {{";a", ";b", ";;c"}, 3, {"b", ";c"}, false}}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

TEST(AffixRewrite, AsksForEveryItemWithTriggersUnchangedOnesIncluded)
{
    const AffixChange change {":", "", "/", ""};
    QList<Snippet> set = items({{":a", "b"}, {"re:x"}, {}, {""}});
    // Index 1 is the pattern and has no key at all, while index 2, without triggers, keeps an
    // empty list. The empty trigger of item 3 stays empty instead of becoming "/".
    const QMap<int, QStringList> expected {{0, {"/a", "/b"}}, {2, {}}, {3, {""}}};
    EXPECT_EQ(change.rewrittenTriggers(set), expected);
}

} // namespace
