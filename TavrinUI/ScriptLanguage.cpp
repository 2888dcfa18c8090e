/*
 * Keeps the name, extension and argument prefix of each script language in one place, from which
 * the public functions copy the field they need.
 */
#include "TavrinUI/ScriptLanguage.h"

namespace tavrin {

namespace {

struct LanguageWords {
    QString name;
    QString extension;
    QStringList argumentPrefix;
};

const LanguageWords& wordsOf(ScriptLanguage language)
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. A new language needs an entry here, a case below and a place in allScriptLanguages.
    static const LanguageWords python {QStringLiteral("Python"), QStringLiteral("py"), {QStringLiteral("python3")}};
    static const LanguageWords shell {QStringLiteral("Shell"), QStringLiteral("sh"), {QStringLiteral("sh")}};
    switch (language) {
    case ScriptLanguage::python: return python;
    case ScriptLanguage::shell: return shell;
    }
    return python;
}

} // namespace

QString scriptLanguageName(ScriptLanguage language)
{
    return wordsOf(language).name;
}

QString scriptLanguageExtension(ScriptLanguage language)
{
    return wordsOf(language).extension;
}

QStringList scriptArgumentPrefix(ScriptLanguage language)
{
    return wordsOf(language).argumentPrefix;
}

const QList<ScriptLanguage>& allScriptLanguages()
{
    static const QList<ScriptLanguage> languages {ScriptLanguage::python, ScriptLanguage::shell};
    return languages;
}

} // namespace tavrin
