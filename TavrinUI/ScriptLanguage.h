#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

// A language a "script" variable's file is written in, and how Espanso
// runs it on Linux: the variable's args are the language's argument prefix
// followed by the file.
enum class ScriptLanguage { python, shell };

// "Python", "Shell".
QString scriptLanguageName(ScriptLanguage language);
// The file extension without its dot: "py", "sh".
QString scriptLanguageExtension(ScriptLanguage language);
// The args before the file: {"python3"}, {"sh"}.
QStringList scriptArgumentPrefix(ScriptLanguage language);
// Every language, in the order they are offered and recognised.
const QList<ScriptLanguage>& allScriptLanguages();

} // namespace tavrin
