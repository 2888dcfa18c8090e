#include "TavrinUI/AppModel.h"

namespace tavrin {

std::optional<ScriptReference> AppModel::scriptReference(const QString& type, const QList<ParamEntry>& params)
{
    Q_UNUSED(type);
    Q_UNUSED(params);
    return std::nullopt;
}

std::optional<ScriptReference> AppModel::scriptReference(const SnippetVariable& variable)
{
    return scriptReference(variable.type, variable.params);
}

std::optional<QString> AppModel::scriptText(const QString& type, const QList<ParamEntry>& params) const
{
    Q_UNUSED(type);
    Q_UNUSED(params);
    return std::nullopt;
}

std::optional<QString> AppModel::scriptText(const SnippetVariable& variable) const
{
    return scriptText(variable.type, variable.params);
}

QString AppModel::scriptPathToWrite(ScriptLanguage language, const SnippetVariable& variable) const
{
    return QStringLiteral("scripts/") + variable.name + QLatin1Char('.') + scriptLanguageExtension(language);
}

std::optional<SnippetVariable> AppModel::saveScript(const QString& text, ScriptLanguage language,
                                                    const SnippetVariable& variable)
{
    Q_UNUSED(text);
    Q_UNUSED(language);
    Q_UNUSED(variable);
    return std::nullopt;
}

QCoro::Task<QString> AppModel::testScript(QString text, ScriptLanguage language)
{
    Q_UNUSED(text);
    Q_UNUSED(language);
    co_return QString();
}

QCoro::Task<QString> AppModel::testShellCommand(QString command)
{
    Q_UNUSED(command);
    co_return QString();
}

QCoro::Task<QString> AppModel::runTestCommand(QString program, QStringList arguments)
{
    Q_UNUSED(program);
    Q_UNUSED(arguments);
    co_return QString();
}

} // namespace tavrin
