/*
 * Reads and changes the options and the statistics switch in Espanso's default config file. The
 * reading methods take what defaultConfig() returns and give an empty or false answer when there
 * is no file. The two setters first compare the request with what the file holds, so an unchanged
 * value causes no write. A real change goes through appConfigEditor(), and its result is handed to
 * finishConfigEdit() with the file's path.
 */
#include "TavrinUI/AppModel.h"

#include <variant>

namespace tavrin {

namespace {

// The typed value the editor writes for an option's value: a choice is a
// word, written bare where YAML allows; any other text is quoted.
ConfigValue configValue(const EngineOptionValue& value, const EngineOption& option)
{
    // Lists must not get here: setOption sends them to setList, and the code after the switch
    // dereferences stringValue().
    switch (value.kind()) {
    case EngineOptionValue::Kind::boolean: return ConfigValue::boolean(*value.boolValue());
    case EngineOptionValue::Kind::integer: return ConfigValue::integer(*value.intValue());
    case EngineOptionValue::Kind::string:
    case EngineOptionValue::Kind::list: break;
    }
    if (std::holds_alternative<EngineOption::Choice>(option.kind))
        return ConfigValue::word(*value.stringValue());
    return ConfigValue::string(*value.stringValue());
}

} // namespace

bool AppModel::canEditDefaultConfig() const
{
    const std::optional<ConfigFile> file = defaultConfig();
    return file && !file->problem;
}

std::optional<EngineOptionValue> AppModel::optionValue(const EngineOption& option) const
{
    const std::optional<ConfigFile> file = defaultConfig();
    if (!file)
        return std::nullopt;
    // Text and list are looked up separately and either may stay empty; the option itself turns
    // the pair into a typed value.
    std::optional<QString> text;
    if (const auto value = file->values.constFind(option.key); value != file->values.cend())
        text = *value;
    std::optional<QStringList> list;
    if (const auto values = file->lists.constFind(option.key); values != file->lists.cend())
        list = *values;
    return option.value(text, list);
}

bool AppModel::isOptionWritten(const EngineOption& option) const
{
    const std::optional<ConfigFile> file = defaultConfig();
    return file && file->keys.contains(option.key);
}

void AppModel::setOption(const EngineOption& option, const std::optional<EngineOptionValue>& value)
{
    const std::optional<ConfigFile> file = defaultConfig();
    if (!file)
        return;
    // Compared with what the file holds, not with Espanso's default: a
    // value the user picks is written even when it is the default.
    if (!value && !isOptionWritten(option))
        return;
    // An option with no readable value compares as nullopt, which differs from any given value, so
    // the write goes ahead.
    if (value && optionValue(option) == value)
        return;
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    if (!editor)
        return;
    // A removal carries no value whose kind could be asked, so the option's own kind decides:
    // Tokens options are cleared through setList, the others through set.
    const bool isList = value ? value->kind() == EngineOptionValue::Kind::list
                              : std::holds_alternative<EngineOption::Tokens>(option.kind);
    if (isList)
        finishConfigEdit(editor->setList(option.key, value ? value->listValue() : std::nullopt, file->path));
    else
        finishConfigEdit(editor->set(option.key, value ? std::optional(configValue(*value, option)) : std::nullopt,
                                     file->path));
}

QStringList AppModel::optionEntries(EngineOption::Tab tab) const
{
    const std::optional<ConfigFile> file = defaultConfig();
    if (!file)
        return {};
    QStringList entries;
    for (const EngineOption& option : EngineOption::options(tab)) {
        if (!file->keys.contains(option.key))
            continue;
        // The ellipsis stays when the key is in the file but neither map has a value for it.
        QString shown = QStringLiteral("…");
        // A list is shown by its size: one item gives "1 entry", none gives "0 entries".
        if (const auto list = file->lists.constFind(option.key); list != file->lists.cend())
            shown = QString::number(list->size()) + (list->size() == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries"));
        else if (const auto text = file->values.constFind(option.key); text != file->values.cend())
            shown = *text;
        entries.append(option.key + QStringLiteral(": ") + shown);
    }
    return entries;
}

std::optional<bool> AppModel::statisticsSwitch() const
{
    const std::optional<ConfigFile> file = defaultConfig();
    // Nullopt means either no file or no setting in it; callers can't tell the two apart.
    return file ? file->statsEnabled : std::nullopt;
}

bool AppModel::isStatisticsOn() const
{
    // An empty optional is not equal to true, so an unset switch counts as off.
    return statisticsSwitch() == true;
}

bool AppModel::supportsStatistics() const
{
    // An engine whose version isn't known is taken to support statistics.
    return !m_engineVersion || m_engineVersion->isAtLeast240();
}

bool AppModel::setStatisticsEnabled(std::optional<bool> enabled)
{
    const std::optional<ConfigFile> file = defaultConfig();
    if (!file)
        return false;
    // Already as requested counts as success, also when both are nullopt.
    if (file->statsEnabled == enabled)
        return true;
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    return editor && finishConfigEdit(editor->setStatisticsEnabled(enabled, file->path));
}

} // namespace tavrin
