#include "SnippetModel/SnippetVariable.h"

#include "SnippetModel/Hashing.h"

#include <algorithm>

namespace tavrin {

SnippetVariable SnippetVariable::withStringParams(QString name, QString type, const QMap<QString, QString>& params)
{
    QStringList keys = params.keys();
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        return UnicodeText::compareCodePoints(a, b) < 0;
    });
    SnippetVariable variable {std::move(name), std::move(type), {}, {}};
    for (const QString& key : keys)
        variable.params.append({key, ParamValue::string(params.value(key))});
    return variable;
}

QMap<QString, QString> SnippetVariable::scalarParams() const
{
    QMap<QString, QString> result;
    for (const ParamEntry& entry : params) {
        if (const std::optional<QString> text = entry.value.text())
            result.insert(entry.key, *text);
    }
    return result;
}

bool SnippetVariable::isValidName(QStringView name)
{
    if (name.isEmpty())
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t unit = c.unicode();
        return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')
            || unit == u'_';
    });
}

bool SnippetVariable::operator==(const SnippetVariable& other) const
{
    return equalTexts(name, other.name) && equalTexts(type, other.type) && params == other.params
        && extras == other.extras;
}

} // namespace tavrin

size_t std::hash<tavrin::SnippetVariable>::operator()(const tavrin::SnippetVariable& variable) const
{
    size_t seed = 0;
    tavrin::hashText(seed, variable.name);
    tavrin::hashText(seed, variable.type);
    tavrin::hashList(seed, variable.params);
    tavrin::hashList(seed, variable.extras);
    return seed;
}
