/*
 * Builds, removes and changes config files, working on the whole content in memory and handing it
 * to the writer only once the parser has read the result back. Edits of a single key pass a
 * function to editFile, which does the reading, checking and writing. setEnabled runs the same
 * steps itself, because it may change two lists and must judge their joint effect first. Every
 * failure comes back as an EditError, and a check that fails returns before anything is written.
 */
#include "ConfigStore/AppConfigEditor.h"

#include "ConfigStore/AppFilter.h"
#include "ConfigStore/ConfigEvaluator.h"
#include "ConfigStore/ConfigFileEditor.h"
#include "ConfigStore/ConfigFileParser.h"
#include "SnippetModel/UnicodeText.h"

#include <QStringDecoder>

namespace tavrin {

namespace {

const QString notWrittenSafely = QStringLiteral("The change could not be written safely. The file was left as it is.");
// How the first line of a file the Apps window made ends.
const QString writtenByTavrin = QStringLiteral(", written by Tavrin");

// The answer when neither taking the switch's own entry out nor adding it brings the wanted state
// about.
EditError decidedElsewhere(const QString& path)
{
    return EditError::notEditable(QStringLiteral("Another line in ") + path
                                  + QStringLiteral(" or in config/default.yml decides this. Edit the file by hand."));
}

// Patterns are compared in normalized form, so "./../match/a.yml" is dropped for the entry
// "match/a.yml" too, as is each duplicate. The patterns kept retain their spelling and order,
// which matters because they may be written back.
QStringList withoutEntry(const QStringList& list, const QString& normalizedEntry)
{
    QStringList kept;
    for (const QString& pattern : list) {
        if (AppFilter::normalize(pattern) != normalizedEntry)
            kept.append(pattern);
    }
    return kept;
}

} // namespace

const QString AppConfigEditor::ownAppClass = QStringLiteral("tavrin");

// Different classes can share a stem: "a b" and "a/b" both give "a-b". The stem is therefore no
// key to an application; createConfig numbers the names, and the filter inside the file tells them
// apart.
QString AppConfigEditor::fileStem(const QString& appClass)
{
    QString stem;
    for (qsizetype i = 0; i < appClass.size(); ++i) {
        char32_t codePoint = appClass[i].unicode();
        qsizetype length = 1;
        // A surrogate pair is judged as one character, so an emoji becomes one "-" and not two. A
        // surrogate without its partner keeps its own value and is replaced by the test below.
        if (appClass[i].isHighSurrogate() && i + 1 < appClass.size() && appClass[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(appClass[i], appClass[i + 1]);
            length = 2;
        }
        const bool kept = !QChar::isSurrogate(codePoint)
            && (UnicodeText::isLetter(codePoint) || UnicodeText::isNumber(codePoint) || codePoint == U'.'
                || codePoint == U'-' || codePoint == U'_');
        stem += kept ? appClass.sliced(i, length) : QStringLiteral("-");
        i += length - 1;
    }
    // The folder loader skips hidden files: a file named ".yml" or
    // ".app.yml" would never be found again, and another would be made on
    // every load.
    if (stem.isEmpty() || stem.startsWith(u'.'))
        stem.prepend(QStringLiteral("app"));
    return stem;
}

bool AppConfigEditor::isWrittenByTavrin(QStringView text)
{
    // Without a line break indexOf gives -1, and left then returns the whole text. The trimming
    // below also drops the "\r" of a Windows line ending.
    const QStringView firstLine = text.left(text.indexOf(u'\n'));
    return firstLine.startsWith(u'#') && firstLine.trimmed().endsWith(writtenByTavrin);
}

std::expected<QString, EditError> AppConfigEditor::createConfig(const QString& appClass, bool disabled) const
{
    const QString stem = fileStem(appClass);
    FileSystem& files = *writer.files();
    // lstat looks at a link itself, so a link whose target is gone still counts as taken.
    QString path = QStringLiteral("config/") + stem + QStringLiteral(".yml");
    // Only what is certainly there counts as taken; a name that can't be
    // looked at is left to the writer, which refuses to replace anything.
    for (int n = 2; files.lstat(writer.url(path)).has_value(); ++n)
        path = QStringLiteral("config/") + stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".yml");

    // The class org.gnome.Nautilus becomes ^org\.gnome\.Nautilus$, which literal can turn back
    // into the class.
    const QString pattern = AppFilter::classPattern(appClass);
    QString text = QStringLiteral("# ") + path + writtenByTavrin + u'\n' + QStringLiteral("filter_class: ")
        + ConfigFileEditor::doubleQuoted(pattern) + QLatin1Char('\n');
    if (disabled)
        text += QStringLiteral("enable: false\n");
    const QByteArray bytes = text.toUtf8();

    // The file must lead back to its application, or Tavrin would not find
    // it and would make another.
    const ConfigFile written = parseConfig(bytes, path);
    // An empty class is refused here: its pattern "^$" is shorter than the three characters
    // literal asks for, so no class comes back.
    if (written.problem || written.filterClass != pattern || AppFilter::literal(pattern) != appClass
        || written.enable != (disabled ? std::optional(false) : std::nullopt))
        return std::unexpected(EditError::verificationFailed(notWrittenSafely));

    // The folder is made only after the text has passed its check, so a refused class leaves no
    // empty folder behind.
    if (const FileResult<void> made = writer.makeFolders(QStringLiteral("config"), 0755); !made) {
        return std::unexpected(EditError::fileSystem(QStringLiteral("The config folder could not be created: ")
                                                     + made.error().description()));
    }
    if (std::expected<void, EditError> saved = writer.write(bytes, path, std::nullopt); !saved)
        return std::unexpected(saved.error());
    return path;
}

std::expected<void, EditError> AppConfigEditor::deleteConfig(const QString& path) const
{
    // Reading first refuses, with the writer's own sentences, a path that
    // leads out of the config folder or to something that is not a file.
    if (std::expected<QByteArray, EditError> bytes = writer.read(path); !bytes)
        return std::unexpected(bytes.error());
    // Espanso reads its configs from config/ itself, never from a folder in
    // it: nothing else is an app config to remove.
    const QString folder = QStringLiteral("config/");
    // The search for a second slash starts behind "config/": config/a.yml passes, while
    // config/sub/a.yml is refused for the slash after "sub".
    if (!path.startsWith(folder) || path.indexOf(u'/', folder.size()) >= 0)
        return std::unexpected(EditError::notEditable(path + QStringLiteral(" is not a file of config/, so it was "
                                                                            "not moved to the Trash.")));
    if (std::expected<void, FileError> discarded = discard(writer.url(path)); !discarded) {
        return std::unexpected(EditError::fileSystem(path + QStringLiteral(" could not be moved to the Trash: ")
                                                     + discarded.error().description()));
    }
    return {};
}

// Works out both lists before touching any bytes: it takes the lists in force, the file's own or
// the inherited ones, removes the entry from both, and adds it to one only if removal was not
// enough. The evaluator judges each stage, so wildcards and the default file are taken into
// account.
std::expected<void, EditError> AppConfigEditor::setEnabled(bool enabled, const AppSwitch& appSwitch, const QString& path,
                                                           const std::optional<ConfigFile>& defaultConfig) const
{
    const std::expected<QByteArray, EditError> bytes = writer.read(path);
    if (!bytes)
        return std::unexpected(bytes.error());
    const ConfigFile file = parseConfig(*bytes, path);
    if (file.problem) {
        // The key editor words why it can't change the file.
        if (auto readable = ConfigFileEditor::lines(QStringLiteral("extra_includes"), *bytes); !readable)
            return std::unexpected(readable.error());
        // Reached when the parser reports a problem but the key editor can still split the file
        // into lines, and so has no message of its own.
        return std::unexpected(EditError::verificationFailed(notWrittenSafely));
    }
    const ConfigEvaluator evaluator(defaultConfig);

    const QString entry = appSwitch.entry();
    const QString tested = appSwitch.testedPath();
    // Already so: the file is left alone rather than its lists rewritten
    // (which would drop the comments between their items) to remove an
    // entry that changes nothing.
    if (evaluator.isIncluded(tested, &file) == enabled)
        return {};
    const QStringList includesInForce = evaluator.extraIncludes(&file);
    const QStringList excludesInForce = evaluator.extraExcludes(&file);
    // The entry leaves both lists, whichever way the switch goes; otherwise an old opposite entry
    // could stay beside the new one.
    QStringList includes = withoutEntry(includesInForce, AppFilter::normalize(entry));
    QStringList excludes = withoutEntry(excludesInForce, AppFilter::normalize(entry));
    if (evaluator.isIncluded(tested, &file, includes, excludes) != enabled)
        (enabled ? includes : excludes).append(entry);
    if (evaluator.isIncluded(tested, &file, includes, excludes) != enabled)
        return std::unexpected(decidedElsewhere(path));

    // Both list edits build on this copy, the second on the result of the first, while bytes keeps
    // what was read for the final write.
    QByteArray result = *bytes;
    const auto writeList = [&](const QString& key, const QStringList& list, const QStringList& inForce,
                               const QStringList& inherited) -> std::expected<void, EditError> {
        // A list that did not change leaves its key alone, so an inherited list is not copied into
        // the file without need.
        if (list == inForce)
            return {};
        // With [a] inherited and [a, b] in the file, removing b gives [a] again; the key is then
        // left out and the file follows later changes of the default.
        std::expected<QByteArray, EditError> changed
            = ConfigFileEditor::setList(key, list == inherited ? std::nullopt : std::optional(list), result);
        if (!changed)
            return std::unexpected(changed.error());
        result = *changed;
        return {};
    };
    // Without a default file the inherited lists are empty, so a list that ends up empty is left
    // out as well.
    const QStringList inheritedIncludes = defaultConfig ? defaultConfig->extraIncludes : QStringList();
    const QStringList inheritedExcludes = defaultConfig ? defaultConfig->extraExcludes : QStringList();
    if (auto written = writeList(QStringLiteral("extra_includes"), includes, includesInForce, inheritedIncludes); !written)
        return written;
    if (auto written = writeList(QStringLiteral("extra_excludes"), excludes, excludesInForce, inheritedExcludes); !written)
        return written;

    // Comparing the lists as well as the switch catches an edit that gives the right state for
    // this entry but loses or alters another one.
    const ConfigFile reread = parseConfig(result, path);
    if (reread.problem || evaluator.isIncluded(tested, &reread) != enabled || evaluator.extraIncludes(&reread) != includes
        || evaluator.extraExcludes(&reread) != excludes)
        return std::unexpected(EditError::verificationFailed(notWrittenSafely));
    return writer.write(result, path, *bytes);
}

std::expected<void, EditError> AppConfigEditor::setDisabled(bool disabled, const QString& path) const
{
    return set(QStringLiteral("enable"), disabled ? std::optional(ConfigValue::boolean(false)) : std::nullopt, path);
}

std::expected<void, EditError> AppConfigEditor::set(const QString& key, const std::optional<ConfigValue>& value,
                                                    const QString& path) const
{
    // Passing false sends even an unchanged result through the parser and on to the writer.
    return editFile(path, false, [&](const QByteArray& bytes) { return ConfigFileEditor::set(key, value, bytes); });
}

std::expected<void, EditError> AppConfigEditor::setList(const QString& key, const std::optional<QStringList>& items,
                                                        const QString& path) const
{
    return editFile(path, true, [&](const QByteArray& bytes) { return ConfigFileEditor::setList(key, items, bytes); });
}

std::expected<void, EditError> AppConfigEditor::setStatisticsEnabled(std::optional<bool> enabled, const QString& path) const
{
    return editFile(path, true, [&](const QByteArray& bytes) { return ConfigFileEditor::setStatsEnabled(enabled, bytes); });
}

// The change function receives the whole file and returns the whole new content, or an error that
// is passed on as it is.
std::expected<void, EditError> AppConfigEditor::editFile(
    const QString& path, bool skipUnchanged,
    const std::function<std::expected<QByteArray, EditError>(const QByteArray&)>& change) const
{
    const std::expected<QByteArray, EditError> bytes = writer.read(path);
    if (!bytes)
        return std::unexpected(bytes.error());
    const std::expected<QByteArray, EditError> changed = change(*bytes);
    if (!changed)
        return std::unexpected(changed.error());
    // This comes before the parse, so an edit that changes nothing succeeds even on a file the
    // parser has a problem with.
    if (skipUnchanged && *changed == *bytes)
        return {};
    if (parseConfig(*changed, path).problem)
        return std::unexpected(EditError::verificationFailed(notWrittenSafely));
    return writer.write(*changed, path, *bytes);
}

ConfigFile AppConfigEditor::parseConfig(const QByteArray& bytes, const QString& path) const
{
    // Stateless decoding treats the bytes as complete: a character cut off at the end is an error
    // to replace, not a beginning to hold back for another call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return ConfigFileParser::parse(text, path, writer.url(path));
}

} // namespace tavrin
