/*
 * Checks how a config file and the default file, called the base, together decide which match sets
 * load and whether the app is switched off. An option is looked up in the file first, then in the
 * base, then in the built-in default. Passing a null file asks about the base alone.
 */
#include "ConfigStore/ConfigEvaluator.h"
#include "ConfigStore/ConfigFileParser.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

ConfigFile config(const char* path, const char* text)
{
    return ConfigFileParser::parse(QString::fromUtf8(text), QString::fromUtf8(path), QString());
}

} // namespace

TEST(ConfigEvaluator, TheFirstDefaultFileIsTheBase)
{
    const ConfigFile app = config("config/app.yml", "filter_class: x\n");
    // The name counts as a default file in spite of its capital letter and .yaml ending. It wins
    // over config/default.yml because it comes first in the list.
    const ConfigFile first = config("config/Default.yaml", "enable: false\n");
    const ConfigFile second = config("config/default.yml", "");
    EXPECT_EQ(ConfigEvaluator::forConfigFiles({app, first, second}).base, first);
    EXPECT_EQ(ConfigEvaluator::forConfigFiles({app}).base, std::nullopt);
}

TEST(ConfigEvaluator, DecidesWhetherAFileLoadsASet)
{
    const ConfigFile plainDefault = config("config/default.yml", "backend: Auto\n");
    const ConfigFile defaultWithLists = config("config/default.yml",
                                               "excludes: ['../match/secret.yml']\n"
                                               "extra_includes: ['../match/_shared.yml']\n"
                                               "extra_excludes: ['../match/work/*.yml']\n");
    // A list that is missing from the file is taken from the base, while a list that is present
    // replaces the base's, even when empty: excludes: [] lets match/secret.yml load again. A set
    // loads when the includes or the extra includes match it and neither kind of exclude does. So
    // match/_a.yml, which the default includes skip, is brought in by extra_includes and then
    // dropped by the extra exclude ../match/_*.
    const struct {
        const char* name;
        std::optional<ConfigFile> base;
        std::optional<ConfigFile> file;
        const char* set;
        bool included;
    } cases[] = {
        {"the default includes load a set", plainDefault, std::nullopt, "match/base.yml", true},
        {"the default includes skip a set whose name begins with _", plainDefault, std::nullopt, "match/_draft.yml", false},
        {"the default includes load a package", std::nullopt, std::nullopt, "match/packages/emoji/package.yml", true},
        {"an empty includes list loads nothing", plainDefault, config("config/app.yml", "filter_class: x\nincludes: []\n"),
         "match/base.yml", false},
        {"but the extra includes still load", plainDefault,
         config("config/app.yml", "filter_class: x\nincludes: []\nextra_includes: ['../match/base.yml']\n"), "match/base.yml",
         true},
        {"includes holding a scalar count as an empty list", plainDefault,
         config("config/app.yml", "filter_class: x\nincludes: ../match/base.yml\n"), "match/base.yml", false},
        {"the base's excludes apply where the file sets none", defaultWithLists, config("config/app.yml", "filter_class: x\n"),
         "match/secret.yml", false},
        {"the file's own excludes replace the base's", defaultWithLists,
         config("config/app.yml", "filter_class: x\nexcludes: []\n"), "match/secret.yml", true},
        {"the base's extra includes are inherited", defaultWithLists, config("config/app.yml", "filter_class: x\n"),
         "match/_shared.yml", true},
        {"the base's extra excludes are inherited", defaultWithLists, config("config/app.yml", "filter_class: x\n"),
         "match/work/mail.yml", false},
        {"an empty extra_excludes clears them", defaultWithLists,
         config("config/app.yml", "filter_class: x\nextra_excludes: []\n"), "match/work/mail.yml", true},
        {"an extra exclude wins over an extra include", plainDefault,
         config("config/app.yml", "filter_class: x\nextra_includes: ['../match/_a.yml']\nextra_excludes: ['../match/_*']\n"),
         "match/_a.yml", false},
        {"asked without a file, the base alone decides", defaultWithLists, std::nullopt, "match/work/mail.yml", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigEvaluator evaluator(c.base);
        // A null pointer, not an empty ConfigFile, is how the evaluator is asked about the base
        // alone.
        EXPECT_EQ(evaluator.isIncluded(QString::fromUtf8(c.set), c.file ? &*c.file : nullptr), c.included);
    }
}

TEST(ConfigEvaluator, ExtraListsAndTheEnableSwitchFallBackOnTheBase)
{
    const ConfigEvaluator evaluator(config("config/default.yml", "enable: false\nextra_includes: ['../match/_a.yml']\n"));
    const ConfigFile inherits = config("config/app.yml", "filter_class: x\n");
    // extra_includes is written without a value here. The key is still present, so it reads as an
    // empty list and hides the base's ../match/_a.yml.
    const ConfigFile own = config("config/app.yml", "filter_class: x\nenable: true\nextra_includes:\nextra_excludes: ['b']\n");
    EXPECT_EQ(evaluator.extraIncludes(&inherits), QStringList {"../match/_a.yml"});
    EXPECT_EQ(evaluator.extraIncludes(&own), QStringList());
    EXPECT_EQ(evaluator.extraExcludes(&inherits), QStringList());
    EXPECT_EQ(evaluator.extraExcludes(&own), QStringList {"b"});
    // Neither the file nor the base sets includes, which leaves the built-in list.
    EXPECT_EQ(evaluator.includes(&inherits), ConfigEvaluator::defaultIncludes());

    EXPECT_TRUE(evaluator.isDisabled(&inherits));
    // With no file to ask, enable: false in the base decides.
    EXPECT_TRUE(evaluator.isDisabled(nullptr));
    EXPECT_FALSE(evaluator.isDisabled(&own));
    // With no base either, nothing sets enable, and the app counts as switched on.
    EXPECT_FALSE(ConfigEvaluator().isDisabled(&inherits));
    // "enable" holding no boolean leaves the base's in force.
    const ConfigFile quoted = config("config/app.yml", "filter_class: x\nenable: 'true'\n");
    EXPECT_TRUE(evaluator.isDisabled(&quoted));
}
