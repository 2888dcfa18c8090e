/*
 * Checks how the settings part of the model reads options from config/default.yml and writes them
 * back. The first test hands the model parsed config files made in memory. The DefaultConfigTest
 * ones work on a real file and compare what was added to its original text, down to the byte. An
 * option has three outcomes to keep apart: not written, written with a value it can use, and
 * written in a form it can't. Setting a value writes the key, while std::nullopt removes it. The
 * last test ties support for statistics to the answer of the espanso command.
 */
#include "tests/TavrinUI/DefaultConfigTest.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using test::await;

namespace {

// The path under /folder is made up: nothing is read from disk, and the keys, values and lists
// stand in for a parsed file.
ConfigFile configFile(const QString& path, QMap<QString, QString> values, QMap<QString, QStringList> lists = {})
{
    ConfigFile file(path, QStringLiteral("/folder/") + path);
    file.values = std::move(values);
    file.lists = std::move(lists);
    // Taken from the members, because the parameters have been moved from. The maps hand out their
    // keys sorted, values before lists, so this is not the order of a real file.
    file.keys = file.values.keys() + file.lists.keys();
    return file;
}

EngineOption option(const char* key)
{
    // Dereferenced without a check, so the key must be one the option catalog knows.
    return *EngineOption::named(QString::fromUtf8(key));
}

TEST(AppModelSettingsTest, OptionValuesComeFromTheDefaultConfigOnly)
{
    test::ModelParts parts;
    const auto model = parts.makeModel();
    EXPECT_EQ(model->optionValue(option("max_regex_buffer_size")), std::nullopt);

    // Three files compete. The app config says 70 and the default says 50, and 50 must win. The
    // nested file is also called default.yml, but only the one directly in config/ counts, so its
    // backend is not seen.
    model->setConfigFiles({
        configFile(QStringLiteral("config/writer.yml"), {{QStringLiteral("max_regex_buffer_size"), QStringLiteral("70")}}),
        configFile(QStringLiteral("config/nested/default.yml"), {{QStringLiteral("backend"), QStringLiteral("inject")}}),
        configFile(QStringLiteral("config/default.yml"),
                   {{QStringLiteral("max_regex_buffer_size"), QStringLiteral("50")},
                    {QStringLiteral("search_shortcut"), QStringLiteral("off")}},
                   {{QStringLiteral("word_separators"), {QStringLiteral(" "), QStringLiteral(",")}}}),
    });
    // The file holds the text "50"; the option's type turns it into a number.
    EXPECT_EQ(model->optionValue(option("max_regex_buffer_size")), EngineOptionValue::integer(50));
    EXPECT_EQ(model->optionValue(option("word_separators")),
              EngineOptionValue::list({QStringLiteral(" "), QStringLiteral(",")}));
    EXPECT_EQ(model->optionValue(option("backend")), std::nullopt);
}

} // namespace

namespace {

using test::DefaultConfigTest;

TEST_F(DefaultConfigTest, AnOptionIsWrittenOnlyWhenItsValueChangesAndRemovedOnlyByNone)
{
    EXPECT_TRUE(model->canEditDefaultConfig());
    const EngineOption backend = option("backend");
    EXPECT_FALSE(model->isOptionWritten(backend));
    EXPECT_EQ(model->optionValue(backend), std::nullopt);

    model->setOption(backend, EngineOptionValue::string("auto"));
    // The new entry starts with a line break to stand on its own line, and none follows it. "auto"
    // goes in without quotes, whereas the shortcut below gets them.
    EXPECT_EQ(added(), "\nbackend: auto");
    EXPECT_TRUE(model->isOptionWritten(backend));
    EXPECT_EQ(model->optionValue(backend), EngineOptionValue::string("auto"));

    // A number at Espanso's own default is written all the same.
    model->setOption(option("backspace_limit"), EngineOptionValue::integer(5));
    model->setOption(option("search_shortcut"), EngineOptionValue::string("ALT+SHIFT+SPACE"));
    model->setOption(option("show_icon"), EngineOptionValue::boolean(false));
    EXPECT_EQ(added(), "\nbackend: auto\nbackspace_limit: 5\nsearch_shortcut: \"ALT+SHIFT+SPACE\"\nshow_icon: false");

    model->setOption(option("backspace_limit"), std::nullopt);
    // The key was never written, so removing it changes nothing and raises no alert. New keys are
    // appended in the order of the calls, and the others stay in place when backspace_limit goes.
    model->setOption(option("toggle_key"), std::nullopt);
    EXPECT_EQ(added(), "\nbackend: auto\nsearch_shortcut: \"ALT+SHIFT+SPACE\"\nshow_icon: false");
    EXPECT_FALSE(model->isOptionWritten(option("backspace_limit")));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(DefaultConfigTest, TheValueTheFileHoldsWritesNothingAndDoesNotReload)
{
    parts.write("config/default.yml", original + "\nbackend: CLIPBOARD\n");
    model->reload();
    // Espanso reads the backend in any letter case.
    EXPECT_EQ(model->optionValue(option("backend")), EngineOptionValue::string("clipboard"));
    // This one returns the text as it stands in the file, while optionValue gives the lower-case
    // form the option uses.
    EXPECT_EQ(model->defaultOptionValue("backend"), QStringLiteral("CLIPBOARD"));

    // Changed behind the model's back: a reload would show toggle_key.
    const QByteArray outside = original + "\nbackend: CLIPBOARD\ntoggle_key: ALT\n";
    parts.write("config/default.yml", outside);
    // Compared with the value the model has loaded, "clipboard" is no change. The call must
    // therefore end before it writes or reloads; either would show in one of the two checks below.
    model->setOption(option("backend"), EngineOptionValue::string("clipboard"));
    EXPECT_EQ(file(), outside);
    EXPECT_FALSE(model->isOptionWritten(option("toggle_key")));
}

TEST_F(DefaultConfigTest, WordSeparatorsAreWrittenAndRemovedAsAWholeList)
{
    const EngineOption separators = option("word_separators");
    model->setOption(separators, EngineOptionValue::list({" ", ","}));
    EXPECT_EQ(added(), "\nword_separators:\n  - \" \"\n  - \",\"");
    EXPECT_EQ(model->optionEntries(EngineOption::Tab::expansion), QStringList {"word_separators: 2 entries"});

    // An empty list is a value of its own and is written as []. Only std::nullopt takes the key
    // out.
    model->setOption(separators, EngineOptionValue::list({}));
    EXPECT_EQ(added(), "\nword_separators: []");
    EXPECT_EQ(model->optionValue(separators), EngineOptionValue::list({}));
    EXPECT_EQ(model->optionEntries(EngineOption::Tab::expansion), QStringList {"word_separators: 0 entries"});

    // The key goes together with its list, and the file is back to its original bytes.
    model->setOption(separators, std::nullopt);
    EXPECT_EQ(file(), original);
    EXPECT_FALSE(model->isOptionWritten(separators));
}

TEST_F(DefaultConfigTest, TheEntriesOfATabAreItsWrittenKeysInCatalogOrder)
{
    // The keys stand in another order than the one expected below. Each shape has its own display:
    // a plain value as its text, a mapping as "…" and a list as its number of entries, with the
    // singular for one. The separator is a single space, hence the two spaces after its colon.
    parts.write("config/default.yml", "toggle_key: ALT\nword_separators: \" \"\nbackend: Clipboard\n"
                                      "search_trigger: \":search\"\nundo_backspace:\n  nested: true\n"
                                      "show_icon: false\ninject_delay:\n  - 1\n");
    model->reload();
    EXPECT_EQ(model->optionEntries(EngineOption::Tab::expansion),
              (QStringList {"backend: Clipboard", "undo_backspace: …", "word_separators:  ", "toggle_key: ALT"}));
    EXPECT_EQ(model->optionEntries(EngineOption::Tab::espansoUI),
              (QStringList {"search_trigger: :search", "show_icon: false"}));
    EXPECT_EQ(model->optionEntries(EngineOption::Tab::timing), QStringList {"inject_delay: 1 entry"});

    // Written, but not as a list: the tokens option has no value to show.
    EXPECT_TRUE(model->isOptionWritten(option("word_separators")));
    EXPECT_EQ(model->optionValue(option("word_separators")), std::nullopt);
    EXPECT_TRUE(model->isOptionWritten(option("undo_backspace")));
    // The key holds a mapping where a single value is expected, so it counts as written but yields
    // no value.
    EXPECT_EQ(model->optionValue(option("undo_backspace")), std::nullopt);
}

TEST_F(DefaultConfigTest, TheStatisticsSwitchIsWrittenUnderStats)
{
    // An absent switch and one set to false both read as off in isStatisticsOn(); only
    // statisticsSwitch() tells them apart.
    EXPECT_EQ(model->statisticsSwitch(), std::nullopt);
    EXPECT_FALSE(model->isStatisticsOn());
    // Removing what isn't there counts as success and leaves the file alone.
    EXPECT_TRUE(model->setStatisticsEnabled(std::nullopt));
    EXPECT_EQ(file(), original);

    EXPECT_TRUE(model->setStatisticsEnabled(true));
    EXPECT_EQ(added(), "\nstats:\n  enabled: true");
    EXPECT_EQ(model->statisticsSwitch(), true);
    EXPECT_TRUE(model->isStatisticsOn());

    // The value under the existing stats key is replaced; no second stats block is added.
    EXPECT_TRUE(model->setStatisticsEnabled(false));
    EXPECT_EQ(added(), "\nstats:\n  enabled: false");
    EXPECT_EQ(model->statisticsSwitch(), false);
    EXPECT_FALSE(model->isStatisticsOn());

    // Taking out the only key under stats takes the parent out too, or the original bytes would
    // not come back.
    EXPECT_TRUE(model->setStatisticsEnabled(std::nullopt));
    EXPECT_EQ(file(), original);
    EXPECT_EQ(model->statisticsSwitch(), std::nullopt);
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(DefaultConfigTest, ADefaultFileThatCantBeReadIsNotEditedAndTheRefusalIsTheAlert)
{
    // The bracket is never closed, so the file is not valid YAML and can't be edited without
    // risking the user's text.
    const QByteArray broken = "backend: [auto\n";
    parts.write("config/default.yml", broken);
    model->reload();
    EXPECT_FALSE(model->canEditDefaultConfig());
    model->setOption(option("backend"), EngineOptionValue::string("inject"));
    EXPECT_EQ(file(), broken);
    EXPECT_TRUE(model->alertMessage().has_value());

    model->setAlertMessage(std::nullopt);
    // A missing file is refused differently from a broken one: no file is created and no alert is
    // set. The alert was cleared above so that the last check can tell.
    parts.remove("config/default.yml");
    model->reload();
    EXPECT_FALSE(model->canEditDefaultConfig());
    EXPECT_FALSE(model->isOptionWritten(option("backend")));
    EXPECT_TRUE(model->optionEntries(EngineOption::Tab::expansion).isEmpty());
    model->setOption(option("backend"), EngineOptionValue::string("inject"));
    EXPECT_FALSE(model->setStatisticsEnabled(true));
    EXPECT_FALSE(parts.exists("config/default.yml"));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST(SupportsStatisticsTest, EspansoRecordsStatisticsFromVersion240)
{
    struct Case {
        const char* answer; // of "espanso --version"; none: it fails
        bool supported;
    };
    // When the command fails, the version is unknown and statistics count as supported. With an
    // answer, 2.3.9 is just below the limit and 2.4.0 is on it, which is enough.
    const Case cases[] = {{nullptr, true}, {"espanso 2.3.9\n", false}, {"espanso 2.4.0\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "no version");
        test::FolderModelParts parts;
        // The reply has to be in place before load(), after which the version is expected to be
        // known.
        parts.runner->setReply({"--version"}, c.answer ? CommandResult {0, c.answer, {}} : CommandResult {1, {}, "no"});
        const auto model = parts.makeModel();
        await(model->load());
        EXPECT_EQ(model->engineVersion().has_value(), c.answer != nullptr);
        EXPECT_EQ(model->supportsStatistics(), c.supported);
    }
}

} // namespace
