/*
 * Checks how a config file's filters are judged against an application and how globs are judged
 * against paths. Most filter cases start as YAML text that ConfigFileParser turns into a
 * ConfigFile, and AppFilter::match() then answers yes, no or maybe, where maybe means that a title
 * or program isn't given or a pattern doesn't compile. The tests share no state, so a new case is
 * one more row in a table.
 */
#include "ConfigStore/AppFilter.h"
#include "ConfigStore/ConfigFileParser.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

ConfigFile config(const char* text)
{
    return ConfigFileParser::parse(QString::fromUtf8(text), QStringLiteral("config/app.yml"), QString());
}

} // namespace

TEST(AppFilter, TheClassPatternNamesExactlyOneApplicationAndIsRecognisedAgain)
{
    EXPECT_EQ(AppFilter::classPattern("com.example.Editor"), "^com\\.example\\.Editor$");
    EXPECT_EQ(AppFilter::classPattern("\\.+*?()|[]{}^$"), "^\\\\\\.\\+\\*\\?\\(\\)\\|\\[\\]\\{\\}\\^\\$$");
    for (const QString& appClass : {QStringLiteral("com.example.Editor"), QStringLiteral("\\.+*?()|[]{}^$"),
                                    QStringLiteral("My App/2"), QString::fromUtf8("редактор"), QStringLiteral("a")}) {
        SCOPED_TRACE(appClass.toStdString());
        const QString pattern = AppFilter::classPattern(appClass);
        EXPECT_EQ(AppFilter::literal(pattern), appClass);
        // The pattern matches the class and nothing longer.
        ConfigFile file;
        file.filterClass = pattern;
        // No program is given, yet the answer is yes and not maybe, since the file has no
        // filter_exec that would need one.
        EXPECT_EQ(AppFilter::match(file, appClass, std::nullopt), FilterMatch::yes);
        // The closing $ turns this longer name away and the opening ^ the next one; without the
        // anchors both would match, as the regex may match anywhere in the text.
        EXPECT_EQ(AppFilter::match(file, appClass + "Helper", std::nullopt), FilterMatch::no);
        EXPECT_EQ(AppFilter::match(file, "x" + appClass, std::nullopt), FilterMatch::no);
    }
}

TEST(AppFilter, LiteralGivesNoneForPatternsWrittenByHand)
{
    // In ^a\$ the backslash takes the dollar, so the closing anchor is missing. In ^a\\$ the first
    // backslash escapes the second, the dollar stays an anchor and the class ends in one
    // backslash. ^\d$ is refused because an escaped letter is a regex construct, not the letter.
    const struct {
        const char* pattern;
        std::optional<QString> appClass;
    } cases[] = {
        {"^$", std::nullopt},          {"^a$", "a"},
        {"^a\\$", std::nullopt},       {"^\\^$", "^"},
        {"^com.example$", std::nullopt}, {"^.*$", std::nullopt},
        {"^\\d$", std::nullopt},       {"com", std::nullopt},
        {"^com", std::nullopt},        {"com$", std::nullopt},
        {"^a\\\\$", "a\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppFilter::literal(QString::fromUtf8(c.pattern)), c.appClass) << c.pattern;
}

TEST(AppFilter, MatchesEachFilterKindAgainstAnApplication)
{
    // With filter_class Editor and filter_exec editor, the class com.example.Editor alone leaves
    // the program open, so maybe; /usr/bin/editor settles it as yes and /usr/bin/viewer as no. A
    // class that doesn't match gives no even while the program or title is unknown. A file without
    // filters gives no as well. (a+)+$ can split a run of a's in so many ways that the trailing !
    // makes the regex engine give up.
    const struct {
        const char* file;
        const char* appClass;
        std::optional<QString> executable;
        FilterMatch expected;
    } cases[] = {
        {"backend: Auto\n", "com.example.Editor", std::nullopt, FilterMatch::no},
        {"filter_title: Notes\n", "anything", "/usr/bin/x", FilterMatch::maybe},
        {"filter_class: \"(unclosed\"\n", "anything", std::nullopt, FilterMatch::maybe},
        {"filter_class: Editor\n", "com.example.Editor", std::nullopt, FilterMatch::yes},
        {"filter_class: Editor\n", "com.example.EditorHelper", std::nullopt, FilterMatch::yes},
        {"filter_class: Editor\n", "com.example.editor", std::nullopt, FilterMatch::no}, // case-sensitive
        {"filter_class: Editor\nfilter_exec: editor\n", "com.example.Editor", std::nullopt, FilterMatch::maybe},
        {"filter_class: Editor\nfilter_exec: editor\n", "com.example.Viewer", std::nullopt, FilterMatch::no},
        {"filter_class: Editor\nfilter_exec: editor\n", "com.example.Editor", "/usr/bin/editor", FilterMatch::yes},
        {"filter_class: Editor\nfilter_exec: editor\n", "com.example.Editor", "/usr/bin/viewer", FilterMatch::no},
        {"filter_exec: \"[\"\n", "x", "/usr/bin/editor", FilterMatch::maybe},
        {"filter_class: Editor\nfilter_title: Notes\n", "Editor", std::nullopt, FilterMatch::maybe},
        {"filter_class: Editor\nfilter_title: Notes\n", "Viewer", std::nullopt, FilterMatch::no},
        {"filter_class: \"^a$\"\n", "a\nb", std::nullopt, FilterMatch::no}, // ^ and $ anchor the whole text
        {"filter_class: \"a.b\"\n", "a\nb", std::nullopt, FilterMatch::no},  // . does not match a line break
        // A pattern that runs out of time matches nothing.
        {"filter_class: \"(a+)+$\"\n", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!", std::nullopt, FilterMatch::no},
        {"filter_class: a\nfilter_exec: \"(a+)+$\"\n", "a", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!", FilterMatch::no},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(AppFilter::match(config(c.file), QString::fromUtf8(c.appClass), c.executable), c.expected) << c.appClass;
    }
}

// Passing a title settles filter_title, which gives maybe without one. A title pattern that
// doesn't compile stays maybe even so, and a file without filter_title is not affected by the
// title.
TEST(AppFilter, JudgesTheTitleFilterAgainstTheTitleOfOneWindow)
{
    const struct {
        const char* file;
        const char* title;
        FilterMatch expected;
    } cases[] = {
        {"filter_title: Notes\n", "Meeting Notes - Editor", FilterMatch::yes},
        {"filter_title: Notes\n", "Mail", FilterMatch::no},
        {"filter_title: \"^Notes$\"\n", "Old Notes", FilterMatch::no},
        {"filter_class: Editor\nfilter_title: Notes\n", "Notes", FilterMatch::yes},
        {"filter_class: Viewer\nfilter_title: Notes\n", "Notes", FilterMatch::no},
        {"filter_title: \"(unclosed\"\n", "Notes", FilterMatch::maybe},
        {"filter_class: Editor\n", "anything", FilterMatch::yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(AppFilter::match(config(c.file), QStringLiteral("Editor"), std::nullopt, QString::fromUtf8(c.title)),
                  c.expected)
            << c.title;
    }
}

TEST(AppFilter, NormalisesPathsWrittenRelativeToTheConfigFolder)
{
    // Segments are walked from the config folder: ../match/base.yml goes up from config and down
    // into match. In ../../match/x.yml the second .. has nothing left to drop and is ignored. A
    // leading slash is just an empty segment, so an absolute path ends up below config.
    const struct {
        const char* path;
        const char* normalised;
    } cases[] = {
        {"../match/base.yml", "match/base.yml"},
        {"./x/../y.yml", "config/y.yml"},
        {"../../match/x.yml", "match/x.yml"},
        {"..//match/./work/mail.yml", "match/work/mail.yml"},
        {"/home/me/match/base.yml", "config/home/me/match/base.yml"},
        {"", "config"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppFilter::normalize(QString::fromUtf8(c.path)), QString::fromUtf8(c.normalised)) << c.path;
}

TEST(AppFilter, GlobsMatchWholeNormalisedPaths)
{
    const struct {
        const char* glob;
        const char* path;
        bool matches;
    } cases[] = {
        {"../match/**/[!_]*.yml", "match/base.yml", true},
        {"../match/**/[!_]*.yml", "match/work/mail.yml", true},
        {"../match/**/[!_]*.yml", "match/packages/emoji/package.yml", true},
        {"../match/**/[!_]*.yml", "match/_draft.yml", false},
        {"../match/**/[!_]*.yml", "match/base.yaml", false},
        {"../match/**/[!_]*.yml", "match/baseXyml", false},
        {"../match/*.yml", "match/work/mail.yml", false},
        {"../match/**", "match/work/mail.yml", true},
        {"../match/?.yml", "match/a.yml", true},
        {"../match/?.yml", "match/ab.yml", false},
        {"../match/[a-c].yml", "match/b.yml", true},
        {"../match/[a-c].yml", "match/d.yml", false},
        {"../match/[!_]x.yml", "match/_x.yml", false},
        {"../match/[!_]x.yml", "match/ax.yml", true},
        {"../match/[.yml", "match/[.yml", true}, // an unclosed bracket is itself
        {"../match/[z-a].yml", "match/z.yml", false},
        {"../match/base.yml", "match/base.yml", true},
        {"/abs/match/base.yml", "match/base.yml", false},
        {"../match/a b+(c).yml", "match/a b+(c).yml", true},
        {"../match/a b+(c).yml", "match/a bb(c).yml", false},
        {"../match/./work/../base.yml", "match/base.yml", true},
        {"../match/Base.yml", "match/base.yml", false},
        // A set's own name, escaped, matches that set and no other.
        {"../match/[[]x[]][*][?].yml", "match/[x]*?.yml", true},
        {"../match/[[]x[]][*][?].yml", "match/[x]ab.yml", false},
        {"../match/[]]", "match/]", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppFilter::globMatches(QString::fromUtf8(c.glob), QString::fromUtf8(c.path)), c.matches)
            << c.glob << " on " << c.path;
    }
}

TEST(AppFilter, EscapedSetNamesMatchOnlyThemselves)
{
    const QStringList names {"notes[1].yml", "a*.yml", "what?.yml", "x]y.yml", "plain.yml"};
    for (const QString& name : names) {
        const QString glob = "../match/" + AppFilter::globEscaped(name);
        // The four extra names are ones an unescaped glob would accept: [1] would match
        // notes1.yml, a*.yml would match abc.yml and a.yml, and what?.yml would match whatX.yml.
        for (const QString& other : names + QStringList {"notes1.yml", "abc.yml", "whatX.yml", "a.yml"})
            EXPECT_EQ(AppFilter::globMatches(glob, "match/" + other), other == name) << glob.toStdString() << " on " << other.toStdString();
    }
    EXPECT_EQ(AppFilter::globEscaped("a[*]?b"), "a[[][*][]][?]b");
}
