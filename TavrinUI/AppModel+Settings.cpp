#include "TavrinUI/AppModel.h"

namespace tavrin {

std::optional<EngineOptionValue> AppModel::optionValue(const EngineOption& option) const
{
    for (const ConfigFile& file : m_configFiles) {
        if (file.path.count(QLatin1Char('/')) != 1 || !file.isDefault())
            continue;
        std::optional<QString> text;
        if (const auto value = file.values.constFind(option.key); value != file.values.cend())
            text = *value;
        std::optional<QStringList> list;
        if (const auto values = file.lists.constFind(option.key); values != file.lists.cend())
            list = *values;
        return option.value(text, list);
    }
    return std::nullopt;
}

} // namespace tavrin
