/*
 * Links a variable to a script file in the config folder's scripts folder, and tries out scripts
 * and shell commands. Reading goes from the variable's type and args to a language and path, then
 * to the file's text. Saving runs the other way: the file is written first, then a variable whose
 * args name it is returned. Saving leaves the variable passed in untouched, so the caller has to
 * keep the returned copy. Test runs share one runner call, whose result or failure becomes a
 * message to show; scripts reach it through a temporary file.
 */
#include "TavrinUI/AppModel.h"

#include "EspansoCLI/InheritedEnvironment.h"
#include "EspansoCLI/ProgramSearch.h"
#include "SnippetModel/UnicodeText.h"

#include <QDir>
#include <QUuid>
#include <cerrno>

namespace tavrin {

namespace {

const QString scriptsFolder = QStringLiteral("scripts");
// How a variable's args name a file of the config folder's scripts folder.
const QString scriptArgumentStart = QStringLiteral("%CONFIG%/scripts/");
const QString notSaved = QStringLiteral("The script could not be saved: ");

// A text payload as a rendering of a value shows it: in double quotes,
// with quotes and backslashes inside escaped.
QString quoted(const QString& text)
{
    QString escaped = text;
    // Backslashes go first. Were quotes escaped first, the backslash added before each would be
    // doubled in the second step.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

// The failure as its case name, with its payload in parentheses.
QString rendering(const CommandError& error)
{
    switch (error.kind) {
    case CommandError::Kind::launchFailed: return QStringLiteral("launchFailed(") + quoted(error.text) + u')';
    case CommandError::Kind::timedOut:
        return QStringLiteral("timedOut(") + QString::number(error.seconds) + u')';
    case CommandError::Kind::failed:
        return QStringLiteral("failed(") + QString::number(error.exitCode) + QStringLiteral(", ")
            + quoted(error.text) + u')';
    case CommandError::Kind::unexpectedOutput:
        return QStringLiteral("unexpectedOutput(") + quoted(error.text) + u')';
    case CommandError::Kind::outputTooLarge: return QStringLiteral("outputTooLarge");
    case CommandError::Kind::cancelled: return QStringLiteral("cancelled");
    case CommandError::Kind::processError: return QStringLiteral("processError(") + quoted(error.text) + u')';
    }
    // Reached only by a kind that is none of the cases above.
    return {};
}

QString testRunText(const CommandOutcome<CommandResult>& outcome, Seconds timeout)
{
    if (!outcome) {
        if (outcome.error().kind == CommandError::Kind::timedOut)
            return QStringLiteral("Stopped after %1 seconds without finishing.").arg(timeout.count());
        return QStringLiteral("Could not be run: ") + rendering(outcome.error());
    }
    // Only exit code 0 shows standard output. White space alone counts as no output, so the user
    // still sees that the run ended.
    if (outcome->exitCode == 0) {
        const QString output = UnicodeText::trimmedWhiteSpace(outcome->standardOutput);
        return output.isEmpty() ? QStringLiteral("(no output)") : output;
    }
    QString text = QStringLiteral("Failed with exit code ") + QString::number(outcome->exitCode);
    if (const QString errors = UnicodeText::trimmedWhiteSpace(outcome->standardError); !errors.isEmpty())
        text += QStringLiteral(": ") + errors;
    return text;
}

// The temporary file of one test run, removed when the run ends, however
// it ends; a removal that fails is left as it is.
struct TemporaryScript {
    // Shared, so the file system is still there when the destructor runs, even if the model that
    // started the test has gone. A copy of this struct would remove the same path when it is
    // destroyed, so each run holds just one.
    std::shared_ptr<FileSystem> files;
    QString path;

    ~TemporaryScript() { (void)files->unlink(path); }
};

// Creates the script in the user's temporary folder, under a fresh name,
// only if nothing stands at the path, not even a link, readable by the user
// alone.
FileResult<QString> writeTemporaryScript(FileSystem& files, const QString& text, ScriptLanguage language)
{
    // Qt gives no folder at all when TMPDIR names one that isn't there.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return std::unexpected(FileError {ENOENT});
    const QString path = folder + QStringLiteral("/tavrin-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + u'.' + scriptLanguageExtension(language);
    if (FileResult<void> written = files.writeNewFile(path, text.toUtf8(), 0600); !written)
        return std::unexpected(written.error());
    return path;
}

// A program of a language's argument prefix, found on Tavrin's PATH.
std::optional<QString> programOnPath(const QString& name)
{
    return ProgramSearch {qEnvironmentVariable("PATH"), &EspansoLocator::isExecutableFile}.locate(name);
}

} // namespace

// Recognises only args of the form that saveScript writes: a language's exact argument prefix,
// then one file directly in the scripts folder. Anything else gives no reference, so a
// hand-written script variable with extra arguments is not taken for one of these.
std::optional<ScriptReference> AppModel::scriptReference(const QString& type, const QList<ParamEntry>& params)
{
    if (type != QStringLiteral("script"))
        return std::nullopt;
    const std::optional<ParamValue> args = ParamEntry::valueFor(QStringLiteral("args"), params);
    const std::optional<QList<ParamValue>> elements = args ? args->listValue() : std::nullopt;
    if (!elements || elements->isEmpty())
        return std::nullopt;
    QStringList texts;
    for (const ParamValue& element : *elements) {
        const std::optional<QString> text = element.text();
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    // The last argument is the file, and what remains in the list must be the language's prefix.
    // The list is known not to be empty here.
    const QString file = texts.takeLast();
    if (!file.startsWith(scriptArgumentStart) || file.contains(QStringLiteral("..")))
        return std::nullopt;
    // The placeholder is swapped for the plain folder name: %CONFIG%/scripts/greet.py becomes
    // scripts/greet.py, a path relative to the config folder.
    const QString path = scriptsFolder + u'/' + file.mid(scriptArgumentStart.size());
    // Exactly one slash means no subfolders: scripts/a/greet.py has two and is refused.
    if (path.count(u'/') != 1 || !ConfigWriter::isSafeRelativePath(path))
        return std::nullopt;
    for (ScriptLanguage language : allScriptLanguages()) {
        if (texts == scriptArgumentPrefix(language))
            return ScriptReference {language, path};
    }
    return std::nullopt;
}

std::optional<ScriptReference> AppModel::scriptReference(const SnippetVariable& variable)
{
    return scriptReference(variable.type, variable.params);
}

// Gives nothing both when the variable names no script of the known form and when its file can't
// be read. The caller can't tell the two apart.
std::optional<QString> AppModel::scriptText(const QString& type, const QList<ParamEntry>& params) const
{
    const std::optional<ScriptReference> reference = scriptReference(type, params);
    const std::optional<ConfigWriter> configWriter = writer();
    if (!reference || !configWriter)
        return std::nullopt;
    const std::expected<QByteArray, EditError> bytes = configWriter->read(reference->path);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

std::optional<QString> AppModel::scriptText(const SnippetVariable& variable) const
{
    return scriptText(variable.type, variable.params);
}

// A variable that already names a script in the same language keeps its path. Otherwise, as after
// a change of language, a new path is made from the variable's name, and the old file stays where
// it is.
QString AppModel::scriptPathToWrite(ScriptLanguage language, const SnippetVariable& variable) const
{
    if (const std::optional<ScriptReference> reference = scriptReference(variable);
        reference && reference->language == language)
        return reference->path;
    const QString start = scriptsFolder + u'/' + variable.name;
    const QString extension = u'.' + scriptLanguageExtension(language);
    const std::optional<ConfigWriter> configWriter = writer();
    for (int number = 1;; ++number) {
        // The first try has no number. For a variable named greet the tries are greet, greet-2,
        // greet-3 and so on, each with the language's extension. Without a writer nothing can be
        // looked up, and the first is returned.
        const QString candidate = number == 1 ? start + extension : start + u'-' + QString::number(number) + extension;
        // Anything standing at the path takes the name, a dangling link too.
        if (!configWriter || !m_files->lstat(configWriter->url(candidate)))
            return candidate;
    }
}

// Returns a copy of the variable that runs the saved script, or nothing when saving failed.
// Failures set an alert message, except when there is no writer. The loaded text is what the
// caller read before editing, or nothing if there was no file to read.
std::optional<SnippetVariable> AppModel::saveScript(const QString& text, ScriptLanguage language,
                                                    const SnippetVariable& variable,
                                                    const std::optional<QString>& loaded)
{
    const std::optional<ConfigWriter> configWriter = writer();
    if (!configWriter)
        return std::nullopt;
    // The name can become part of a file name, so it is checked before any path is built or folder
    // made.
    if (!SnippetVariable::isValidName(variable.name)) {
        setAlertMessage(QStringLiteral("“") + variable.name
                        + QStringLiteral("” can't be used as a script name. Use only letters, numbers and underscores."));
        return std::nullopt;
    }
    const std::optional<ScriptReference> reference = scriptReference(variable);
    const QString path = scriptPathToWrite(language, variable);
    // Stays empty for a new path. For a file that is being replaced it holds the bytes just read,
    // which the write is given as the expected old content.
    std::optional<QByteArray> expected;
    if (reference && reference->path == path) {
        std::expected<QByteArray, EditError> current = configWriter->read(path);
        // The typed script replaces the version the sheet showed, never one
        // another program wrote since.
        const std::optional<QString> now = current ? std::optional(QString::fromUtf8(*current)) : std::nullopt;
        // Two missing texts count as equal: a script that couldn't be read when the sheet opened,
        // and still can't, passes and is written without expected bytes.
        if (now != loaded) {
            setAlertMessage(notSaved + EditError::changedOnDisk().message());
            return std::nullopt;
        }
        if (current)
            expected = *std::move(current);
    }
    if (const FileResult<void> made = configWriter->makeFolders(scriptsFolder, 0755); !made) {
        // The system's description has no full stop of its own.
        setAlertMessage(notSaved + made.error().description() + u'.');
        return std::nullopt;
    }
    const QByteArray bytes = text.toUtf8();
    // Bytes equal to those in the file are not written again, but the variable is still rebuilt
    // below, since its type or args may differ.
    if (!expected || *expected != bytes) {
        if (const std::expected<void, EditError> written = configWriter->write(bytes, path, expected); !written) {
            setAlertMessage(notSaved + written.error().message());
            return std::nullopt;
        }
    }
    // The inverse of scriptReference: the prefix words, then %CONFIG%/ joined to a path such as
    // scripts/greet.py, so the saved variable is recognised when it is read again.
    QList<ParamValue> args;
    for (const QString& word : scriptArgumentPrefix(language))
        args.append(ParamValue::string(word));
    args.append(ParamValue::string(QStringLiteral("%CONFIG%/") + path));
    SnippetVariable saved = variable;
    saved.type = QStringLiteral("script");
    ParamEntry::set(ParamValue::list(args), QStringLiteral("args"), saved.params);
    return saved;
}

// Tries the text as typed, without saving it to the scripts folder. The parameters are taken by
// value because a coroutine's references could dangle once it is suspended.
QCoro::Task<QString> AppModel::testScript(QString text, ScriptLanguage language)
{
    const QStringList prefix = scriptArgumentPrefix(language);
    const std::optional<QString> program = programOnPath(prefix.first());
    if (!program)
        co_return prefix.first() + QStringLiteral(" isn't on this computer, so this script can't be tried here.");
    const FileResult<QString> path = writeTemporaryScript(*m_files, text, language);
    if (!path)
        co_return QStringLiteral("The script could not be written: ") + path.error().description() + u'.';
    // Lives in the coroutine's frame until the awaited run has ended. Returning the task without
    // awaiting it here would remove the file too early.
    const TemporaryScript script {m_files, *path};
    // The prefix's first word is the program, already resolved to a path, so only the words after
    // it are passed on, followed by the file.
    QStringList arguments = prefix.mid(1);
    arguments.append(*path);
    co_return co_await runTestCommand(*program, std::move(arguments));
}

QCoro::Task<QString> AppModel::testShellCommand(QString command)
{
    // The runner starts only programs given by an absolute path.
    const QString shell = qEnvironmentVariable("SHELL");
    // An unset SHELL reads as an empty string, which is not absolute, so it falls back to /bin/sh,
    // as a bare name such as fish does.
    const QString program = QDir::isAbsolutePath(shell) ? shell : QStringLiteral("/bin/sh");
    QStringList arguments {QStringLiteral("-c"), std::move(command)};
    co_return co_await runTestCommand(program, std::move(arguments));
}

QCoro::Task<QString> AppModel::runTestCommand(QString program, QStringList arguments)
{
    // Left empty without a config folder, so the runner is given no environment of its own to use.
    // With one, the inherited variables are passed on with CONFIG added.
    std::optional<EnvironmentVariables> environment;
    if (m_configFolder) {
        environment = inheritedEnvironment();
        environment->insert(QStringLiteral("CONFIG"), *m_configFolder);
    }
    const Seconds timeout = testRunTimeout;
    // The runner outlives the model, should the model go while the program runs.
    const std::shared_ptr<CommandRunner> runner = m_runner;
    const CommandOutcome<CommandResult> outcome
        = co_await runner->run(std::move(program), std::move(arguments), std::move(environment), timeout);
    co_return testRunText(outcome, timeout);
}

} // namespace tavrin
