#include "TavrinUI/AppModel.h"

#include "ConfigStore/AppFilter.h"

namespace tavrin {

bool AppModel::finishConfigEdit(const std::expected<void, EditError>& outcome)
{
    // Noted even after a failure, which may have written before it
    // stopped: a read of the folder that began earlier is then replaced.
    noteOwnWrite();
    reload();
    if (!outcome) {
        setAlertMessage(outcome.error().message());
        return false;
    }
    return true;
}

bool AppModel::finishConfigEdit(const std::expected<QString, EditError>& madeFile)
{
    return finishConfigEdit(madeFile ? std::expected<void, EditError>() : std::unexpected(madeFile.error()));
}

std::optional<QString> AppModel::appConfigPath(const QString& appClass, const std::optional<QString>& executablePath)
{
    // A file that only may match (a title filter, say) is not the
    // application's own: its settings could apply to other windows too.
    for (const ConfigFile& file : appConfigs()) {
        if (AppFilter::match(file, appClass, executablePath) == FilterMatch::yes)
            return file.path;
    }
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    if (!editor)
        return std::nullopt;
    const std::expected<QString, EditError> made = editor->createConfig(appClass, false);
    if (!finishConfigEdit(made))
        return std::nullopt;
    return *made;
}

bool AppModel::deleteAppConfig(const QString& path)
{
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    return editor && finishConfigEdit(editor->deleteConfig(path));
}

bool AppModel::setSet(bool on, const SnippetSet& set, const QString& appConfigPath)
{
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    return editor && finishConfigEdit(editor->setEnabled(on, appSwitch(set), appConfigPath, defaultConfig()));
}

bool AppModel::setAppConfigDisabled(bool off, const QString& appConfigPath)
{
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    return editor && finishConfigEdit(editor->setDisabled(off, appConfigPath));
}

bool AppModel::setAppOption(const QString& key, const std::optional<ConfigValue>& value, const QString& appConfigPath)
{
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    return editor && finishConfigEdit(editor->set(key, value, appConfigPath));
}

} // namespace tavrin
