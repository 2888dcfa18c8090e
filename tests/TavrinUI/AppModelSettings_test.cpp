#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

ConfigFile configFile(const QString& path, QMap<QString, QString> values, QMap<QString, QStringList> lists = {})
{
    ConfigFile file(path, QStringLiteral("/folder/") + path);
    file.values = std::move(values);
    file.lists = std::move(lists);
    file.keys = file.values.keys() + file.lists.keys();
    return file;
}

EngineOption option(const char* key)
{
    return *EngineOption::named(QString::fromUtf8(key));
}

TEST(AppModelSettingsTest, OptionValuesComeFromTheDefaultConfigOnly)
{
    test::ModelParts parts;
    const auto model = parts.makeModel();
    EXPECT_EQ(model->optionValue(option("max_regex_buffer_size")), std::nullopt);

    model->setConfigFiles({
        configFile(QStringLiteral("config/writer.yml"), {{QStringLiteral("max_regex_buffer_size"), QStringLiteral("70")}}),
        configFile(QStringLiteral("config/nested/default.yml"), {{QStringLiteral("backend"), QStringLiteral("inject")}}),
        configFile(QStringLiteral("config/default.yml"),
                   {{QStringLiteral("max_regex_buffer_size"), QStringLiteral("50")},
                    {QStringLiteral("search_shortcut"), QStringLiteral("off")}},
                   {{QStringLiteral("word_separators"), {QStringLiteral(" "), QStringLiteral(",")}}}),
    });
    EXPECT_EQ(model->optionValue(option("max_regex_buffer_size")), EngineOptionValue::integer(50));
    EXPECT_EQ(model->optionValue(option("word_separators")),
              EngineOptionValue::list({QStringLiteral(" "), QStringLiteral(",")}));
    EXPECT_EQ(model->optionValue(option("backend")), std::nullopt);
}

} // namespace
