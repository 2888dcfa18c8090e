/*
 * Feeds short YAML texts and the corpus config files to ConfigFileParser::parse and checks the
 * ConfigFile that comes back. A result holds the same settings in several forms: typed members
 * such as enable and includes, the key names in file order, and the raw scalars and lists by key.
 * Text that cannot be read as settings still gives a ConfigFile, with its problem member set, so
 * tests look at that member before relying on the rest. Most texts go through one helper with a
 * fixed path and url, which lets whole files and whole problems be compared with ==. The tests
 * share only those constants and can run in any order.
 */
#include "ConfigStore/ConfigFileParser.h"
#include "tests/ConfigStore/CorpusFiles.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The parser never opens these locations here. The path is expected back in ConfigFile::path and
// in SetProblem::file, the url in ConfigFile::url.
const QString path = QStringLiteral("config/editor.yml");
const QString url = QStringLiteral("/home/me/.config/espanso/config/editor.yml");

ConfigFile parsed(const QString& text)
{
    return ConfigFileParser::parse(text, path, url);
}

// Always names the shared path as its file, so it matches only problems from texts that went
// through parsed().
SetProblem unreadable(std::optional<int> line, const QString& message)
{
    return SetProblem {SetProblem::Severity::unreadable, path, line, message};
}

// Compared in full as part of a SetProblem, so a change to the parser's wording, even in
// punctuation, must be repeated here.
const QString notSettings = QStringLiteral("The file must contain settings as \"key: value\" lines.");

} // namespace

TEST(ConfigFileParser, ReadsFiltersListsSwitchesAndEveryKeyInFileOrder)
{
    const ConfigFile file = parsed(QStringLiteral(
        "# Settings for the editor\n"
        "filter_class: \"^com\\\\.example\\\\.Editor$\"\n"
        "filter_exec: /usr/bin/editor\n"
        "filter_title: Notes\n"
        "enable: false\n"
        "includes:\n"
        "  - ../match/base.yml\n"
        "  - {not: a path}\n"
        "excludes: [\"../match/_old.yml\"]\n"
        "extra_includes:\n"
        "  - ../match/_code.yml\n"
        "extra_excludes: []\n"
        "backend: Clipboard\n"
        "toggle_key: OFF\n"
        "stats:\n"
        "  enabled: yes\n"
        "  other: 1\n"
        "apps:\n"
        "  - name: a\n"
        "[not, text]: skipped\n"
        "auto_restart:\n"));

    EXPECT_EQ(file.path, path);
    EXPECT_EQ(file.url, url);
    EXPECT_EQ(file.problem, std::nullopt);
    // Two layers of escaping come off: four backslashes in the C++ literal are two in the YAML
    // text, and the double-quoted YAML scalar turns those into one.
    EXPECT_EQ(file.filterClass, QStringLiteral("^com\\.example\\.Editor$"));
    EXPECT_EQ(file.filterExec, QStringLiteral("/usr/bin/editor"));
    EXPECT_EQ(file.filterTitle, QStringLiteral("Notes"));
    // The member is an optional, so an absent value would not equal false; this tells a switch
    // that is off from one that was not read.
    EXPECT_EQ(file.enable, false);
    EXPECT_EQ(file.includes, QStringList {"../match/base.yml"}); // the mapping element is left out
    EXPECT_EQ(file.excludes, QStringList {"../match/_old.yml"});
    EXPECT_EQ(file.extraIncludes, QStringList {"../match/_code.yml"});
    EXPECT_EQ(file.extraExcludes, QStringList());
    EXPECT_EQ(file.statsEnabled, true);
    // File order, not alphabetical; the key that is a sequence is skipped entirely.
    EXPECT_EQ(file.keys, (QStringList {"filter_class", "filter_exec", "filter_title", "enable", "includes", "excludes",
                                       "extra_includes", "extra_excludes", "backend", "toggle_key", "stats", "apps",
                                       "auto_restart"}));
    // Scalars as written, no type resolved; typed keys are recorded too.
    EXPECT_EQ(file.values.value("enable"), "false");
    // The raw text keeps its spelling and capitals, although the same word would be read as a
    // boolean in a typed switch.
    EXPECT_EQ(file.values.value("toggle_key"), "OFF");
    EXPECT_EQ(file.values.value("filter_class"), "^com\\.example\\.Editor$");
    // Needed beside the next check, because value() gives an empty string for a missing key as
    // well.
    EXPECT_TRUE(file.values.contains("auto_restart"));
    EXPECT_EQ(file.values.value("auto_restart"), "");
    // The scalars are the three filters, enable, backend, toggle_key and auto_restart. The nested
    // stats entries do not count, nor do the keys that hold sequences.
    EXPECT_EQ(file.values.size(), 7);
    // Only sequences of scalars are lists.
    EXPECT_EQ(file.lists.keys(), (QStringList {"excludes", "extra_excludes", "extra_includes"}));
    EXPECT_EQ(file.lists.value("extra_excludes"), QStringList());
}

TEST(ConfigFileParser, TypedKeysOfTheWrongKindGiveNoValueOrAnEmptyList)
{
    // An expected nullopt means the typed member stays unset, which for includes differs from an
    // empty list: the key is present but yields no paths.
    struct Case {
        const char* text;
        std::optional<bool> enable;
        std::optional<QStringList> includes;
        std::optional<bool> statsEnabled;
    };
    // Only plain scalars are read as switches: no gives false, while a quoted "no" or one tagged
    // !!str is a string and gives nothing. In the enabled2 case the similar key must not stand in
    // for the unusable enabled.
    const Case cases[] = {
        {"enable: no\n", false, std::nullopt, std::nullopt},
        {"enable: \"no\"\n", std::nullopt, std::nullopt, std::nullopt},
        {"enable: !!str yes\n", std::nullopt, std::nullopt, std::nullopt},
        {"enable: ON\n", true, std::nullopt, std::nullopt},
        {"enable: maybe\n", std::nullopt, std::nullopt, std::nullopt},
        {"enable: [true]\n", std::nullopt, std::nullopt, std::nullopt},
        {"includes: ../match/base.yml\n", std::nullopt, QStringList(), std::nullopt},
        {"includes: []\n", std::nullopt, QStringList(), std::nullopt},
        {"includes:\n", std::nullopt, QStringList(), std::nullopt},
        {"stats:\n  enabled: yes\n", std::nullopt, std::nullopt, true},
        {"stats:\n  enabled: 'yes'\n", std::nullopt, std::nullopt, std::nullopt},
        {"stats:\n  enabled: [yes]\n  enabled2: no\n", std::nullopt, std::nullopt, std::nullopt},
        {"stats: true\n", std::nullopt, std::nullopt, std::nullopt},
        {"stats: {other: 1}\n", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ConfigFile file = parsed(QString::fromUtf8(c.text));
        // A value of the wrong kind is not a problem of the file; the rest stays readable.
        EXPECT_EQ(file.problem, std::nullopt);
        EXPECT_EQ(file.enable, c.enable);
        EXPECT_EQ(file.includes, c.includes);
        EXPECT_EQ(file.statsEnabled, c.statsEnabled);
    }

    const ConfigFile quoted = parsed("enable: \"no\"\n");
    EXPECT_EQ(quoted.values.value("enable"), "no");
    const ConfigFile single = parsed("includes: ../match/base.yml\n");
    EXPECT_EQ(single.values.value("includes"), "../match/base.yml");
    EXPECT_FALSE(single.lists.contains("includes"));
    const ConfigFile emptyFlow = parsed("includes: []\n");
    // The fallback {"absent"} would come back if the key were missing, so an empty result proves
    // that an empty list was stored.
    EXPECT_EQ(emptyFlow.lists.value("includes", {"absent"}), QStringList());
    const ConfigFile twoQuoted = parsed("search_terms: [\"a b\", 'c']\n");
    EXPECT_EQ(twoQuoted.lists.value("search_terms"), (QStringList {"a b", "c"}));
    EXPECT_FALSE(twoQuoted.values.contains("search_terms"));
    // One mapping among the elements keeps the whole sequence out of lists, yet the key itself is
    // still recorded.
    const ConfigFile mappings = parsed("apps:\n  - name: a\n  - b\n");
    EXPECT_EQ(mappings.keys, QStringList {"apps"});
    EXPECT_TRUE(mappings.values.isEmpty());
    EXPECT_TRUE(mappings.lists.isEmpty());
}

TEST(ConfigFileParser, AFileWithoutSettingsIsEmptyAndOnlyNonMappingsHaveAProblem)
{
    struct Case {
        const char* text;
        std::optional<SetProblem> problem;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"# only a comment\n\n# and another", std::nullopt},
        {"---\n", std::nullopt},
        {"--- \"\"\n", std::nullopt},
        {"~\n", unreadable(1, notSettings)},
        {"null", unreadable(1, notSettings)},
        {"# a comment\n\njust text\n", unreadable(3, notSettings)},
        {"- a\n- b\n", unreadable(1, notSettings)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing with an otherwise untouched ConfigFile also proves that no keys, values or
        // lists were filled in.
        ConfigFile expected(path, url);
        expected.problem = c.problem;
        EXPECT_EQ(parsed(QString::fromUtf8(c.text)), expected);
    }
}

TEST(ConfigFileParser, YamlTheLibraryRefusesBecomesTheProblemWithItsLineAndText)
{
    const ConfigFile duplicate = parsed("backend: Auto\nshow_icon: true\nbackend: Clipboard\n");
    ASSERT_TRUE(duplicate.problem);
    EXPECT_EQ(duplicate.problem->line, std::nullopt);
    EXPECT_TRUE(duplicate.problem->message.startsWith(
        "Parser: expected all keys to be unique but found the following duplicated key(s): \"backend\" (lines 1, 3)"))
        << duplicate.problem->message.toStdString();
    // Nothing is kept from a refused file, not even show_icon, which is not duplicated.
    EXPECT_TRUE(duplicate.keys.isEmpty());
    EXPECT_TRUE(duplicate.values.isEmpty());

    const ConfigFile twoDocuments = parsed("backend: Auto\n---\nbackend: Inject\n");
    EXPECT_EQ(twoDocuments.problem, unreadable(2, "but found another document"));

    const ConfigFile syntax = parsed("backend: Auto\nfilter_class: \"unclosed\n");
    ASSERT_TRUE(syntax.problem);
    EXPECT_EQ(syntax.problem->severity, SetProblem::Severity::unreadable);
    EXPECT_EQ(syntax.problem->file, path);
    // Only the presence of a line and a message is checked, which leaves the library free in how
    // it reports the unclosed quote.
    EXPECT_TRUE(syntax.problem->line.has_value());
    EXPECT_FALSE(syntax.problem->message.isEmpty());
    EXPECT_EQ(syntax.filterClass, std::nullopt);
}

TEST(ConfigFileParser, TheDefaultFileIsNamedDefaultWithAnyExtensionAndLetterCase)
{
    // Only the last path segment counts, and it needs a dot after the name: "DEFAULT." passes with
    // an empty extension, "default" without a dot does not.
    const struct {
        const char* path;
        bool isDefault;
    } cases[] = {
        {"config/default.yml", true},
        {"config/Default.YAML", true},
        {"config/DEFAULT.", true},
        {"config/defaults.yml", false},
        {"config/default", false},
        {"config/default.yml/editor.yml", false},
        {"config/my-default.yml", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigFile(QString::fromUtf8(c.path), {}).isDefault(), c.isDefault) << c.path;
}

TEST(ConfigFileParser, ReadsEveryConfigFileOfTheCorpus)
{
    const QStringList files = test::corpusConfigFiles();
    // Without a lower bound, an empty list would let the loop below pass without parsing anything.
    ASSERT_GE(files.size(), 7);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QFile input(file);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        // The path is the shared constant for all corpus files, so the trace above is what names
        // the failing one.
        const ConfigFile config = ConfigFileParser::parse(QString::fromUtf8(input.readAll()), path, file);
        EXPECT_EQ(config.problem, std::nullopt);
    }

    const QByteArray obsidian = test::fixtureBytes(
        "corpus/dotfiles/JackMatanky__dotfiles/home/.chezmoitemplates/espanso/espanso_config_obsidian.yml");
    const ConfigFile app = ConfigFileParser::parse(QString::fromUtf8(obsidian), path, url);
    EXPECT_EQ(app.filterClass, QStringLiteral("md.obsidian"));
    EXPECT_EQ(app.extraIncludes, (QStringList {"../match/00_base.yml", "../match/markdown.yml",
                                               "../match/obsidian_callout.yml", "../match/autocorrect.yml"}));
    // The exact list also shows that comments or nested content in the real file add no further
    // keys.
    EXPECT_EQ(app.keys, (QStringList {"filter_class", "extra_includes"}));
}
