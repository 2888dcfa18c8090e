/*
 * Answers questions about the per-application config files from the files and sets the model has
 * loaded, and builds the editor that changes them. Nothing is cached here: each answer is worked
 * out from m_configFiles and m_sets at the time of the call, so it follows a reload by itself.
 * Whether a set is on is decided in isSet, on which state and isSetOnByDefault rest. yamlText
 * differs in that it reads the file's bytes through the writer.
 */
#include "TavrinUI/AppModel.h"

#include "ConfigStore/AppFilter.h"
#include "ConfigStore/ConfigEvaluator.h"
#include "SnippetModel/UnicodeText.h"

#include <QDir>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>

namespace tavrin {

namespace {

// File-name order, the order in which Espanso tries per-application files.
bool comesBefore(const QString& path, const QString& other)
{
    return UnicodeText::compareCodePoints(UnicodeText::canonical(path), UnicodeText::canonical(other)) < 0;
}

// The pointer leads into the list passed in, so it holds only while that list lives and is not
// changed. Paths must be equal character for character.
const ConfigFile* fileAt(const QList<ConfigFile>& files, const QString& path)
{
    const auto found = std::find_if(files.begin(), files.end(), [&](const ConfigFile& file) { return file.path == path; });
    return found == files.end() ? nullptr : &*found;
}

// The optional must outlive the pointer; null stands for no file.
const ConfigFile* pointerTo(const std::optional<ConfigFile>& file)
{
    return file ? &*file : nullptr;
}

} // namespace

const QStringList& AppModel::appOptionKeys()
{
    static const QStringList keys {QStringLiteral("backend"), QStringLiteral("inject_delay"), QStringLiteral("key_delay"),
                                   QStringLiteral("paste_shortcut"), QStringLiteral("clipboard_threshold")};
    return keys;
}

std::optional<ConfigFile> AppModel::defaultConfig() const
{
    // Espanso reads config/default.yml itself, never one in a folder below.
    for (const ConfigFile& file : m_configFiles) {
        // One slash means directly inside the config folder: "config/default.yml" has one,
        // "config/work/default.yml" has two and is passed over.
        if (file.path.count(QLatin1Char('/')) == 1 && file.isDefault())
            return file;
    }
    return std::nullopt;
}

QList<ConfigFile> AppModel::appConfigs() const
{
    QList<ConfigFile> files;
    for (const ConfigFile& file : m_configFiles) {
        // A file needs at least one filter to be listed; one that is neither the default nor
        // filtered belongs to no application.
        if (!file.isDefault() && (file.filterTitle || file.filterClass || file.filterExec))
            files.append(file);
    }
    // The order matters to callers that stop at the first match, such as ownAppConfig. Files whose
    // names compare equal keep their loaded order.
    std::stable_sort(files.begin(), files.end(),
                     [](const ConfigFile& a, const ConfigFile& b) { return comesBefore(a.path, b.path); });
    return files;
}

// Gives a copy, which stays valid after a reload but does not follow it. No path and an unknown
// path both give none.
std::optional<ConfigFile> AppModel::appConfig(const std::optional<QString>& path) const
{
    const ConfigFile* file = path ? fileAt(m_configFiles, *path) : nullptr;
    return file ? std::optional(*file) : std::nullopt;
}

std::optional<QString> AppModel::appClass(const ConfigFile& file)
{
    // Only the class filter can give a name; a file that filters by title or program alone has
    // none.
    return file.filterClass ? AppFilter::literal(*file.filterClass) : std::nullopt;
}

AppSwitch AppModel::appSwitch(const SnippetSet& set)
{
    static const QString packagesFolder = QStringLiteral("packages/");
    // A package is named without its folder: "packages/greek" becomes "greek". A package whose id
    // lacks that start is passed on whole.
    if (set.isPackage())
        return AppSwitch::package(set.id.startsWith(packagesFolder) ? set.id.sliced(packagesFolder.size()) : set.id);
    return AppSwitch::set(set.id);
}

// Without an application file the evaluator gets null, which is how isSetOnByDefault asks for the
// state outside the per-application files.
bool AppModel::isSet(const SnippetSet& set, const std::optional<ConfigFile>& appConfig) const
{
    // The path the editor checks after switching the set, so that a switch
    // and the state it shows never disagree.
    return ConfigEvaluator(defaultConfig()).isIncluded(appSwitch(set).testedPath(), pointerTo(appConfig));
}

AppSetState AppModel::state(const SnippetSet& set, const QString& appConfigPath) const
{
    // A path that matches no loaded file is looked up as no file at all, so both answers agree and
    // the state is "same".
    const bool here = isSet(set, appConfig(appConfigPath));
    const bool elsewhere = isSetOnByDefault(set);
    // On here and off by default gives onHere; off in both places gives same(false).
    if (here == elsewhere)
        return AppSetState::same(here);
    return here ? AppSetState::onHere() : AppSetState::offHere();
}

bool AppModel::isSetOnByDefault(const SnippetSet& set) const
{
    return isSet(set, std::nullopt);
}

int AppModel::overrideCount(const QString& appConfigPath) const
{
    const ConfigFile* file = fileAt(m_configFiles, appConfigPath);
    // A path that is not loaded counts as having no overrides.
    return file ? overrideCounter().count(*file) : 0;
}

OverrideCounter AppModel::overrideCounter() const
{
    return OverrideCounter(m_sets, defaultConfig());
}

bool AppModel::isAppConfigDisabled(const QString& appConfigPath) const
{
    const ConfigFile* file = fileAt(m_configFiles, appConfigPath);
    return file && file->enable == false;
}

std::optional<QString> AppModel::defaultOptionValue(const QString& key) const
{
    // The local copy owns the map that the iterator below points into, so it has to live until the
    // value is copied out. A missing key gives none, which differs from a key with an empty value.
    const std::optional<ConfigFile> file = defaultConfig();
    if (!file)
        return std::nullopt;
    const auto value = file->values.constFind(key);
    return value == file->values.cend() ? std::nullopt : std::optional(*value);
}

// Empty text can mean an empty file, no writer or a failed read; callers cannot tell which.
QString AppModel::yamlText(const QString& appConfigPath) const
{
    const std::optional<ConfigWriter> configWriter = writer();
    if (!configWriter)
        return {};
    const std::expected<QByteArray, EditError> bytes = configWriter->read(appConfigPath);
    if (!bytes)
        return {};
    // Decoding drops a leading byte order mark and puts replacement characters for invalid UTF-8,
    // so the text is for showing and need not match the file byte for byte.
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder(*bytes);
}

std::optional<QList<AppOverlap>> AppModel::overlaps(const QString& appConfigPath,
                                                    const std::optional<QString>& executablePath) const
{
    const ConfigFile* file = fileAt(m_configFiles, appConfigPath);
    const std::optional<QString> named = file ? appClass(*file) : std::nullopt;
    // None means the question cannot be asked, because the file is not loaded or names no class.
    // An empty list means it was asked and no other file matched.
    if (!named)
        return std::nullopt;
    QList<AppOverlap> found;
    for (const ConfigFile& other : appConfigs()) {
        if (other.path == appConfigPath)
            continue;
        // The flag beside each path is true for a certain match and false for one that only may
        // apply.
        switch (AppFilter::match(other, *named, executablePath)) {
        case FilterMatch::no: break;
        case FilterMatch::yes: found.append({other.path, true}); break;
        case FilterMatch::maybe: found.append({other.path, false}); break;
        }
    }
    return found;
}

std::optional<ConfigFile> AppModel::ownAppConfig() const
{
    if (!m_ownBundleID)
        return std::nullopt;
    // Only a certain match counts: a file that may match (a title filter,
    // say) could leave Espanso on in Tavrin's windows.
    for (const ConfigFile& file : appConfigs()) {
        // No program path is given, so the match has only the class to go on.
        if (AppFilter::match(file, *m_ownBundleID, std::nullopt) == FilterMatch::yes)
            return file;
    }
    return std::nullopt;
}

std::optional<AppConfigEditor> AppModel::appConfigEditor() const
{
    const std::optional<ConfigWriter> configWriter = writer();
    if (!configWriter)
        return std::nullopt;
    // Starts without a way to discard files, which is filled in just below; each call makes a new
    // editor.
    AppConfigEditor editor {*configWriter, {}};
    // Holds its own copies of m_trash and the root instead of the model, so the editor does not
    // reach back into the model when it deletes a file.
    editor.discard = [trash = m_trash, root = configWriter->root()](const QString& path)
        -> std::expected<void, FileError> {
        // The root marks the folder the file must lie in. Where the file ended up is dropped, as
        // the editor only needs success or an error.
        const TrashResult<QString> moved = trash->moveToTrash(path, root);
        if (moved)
            return {};
        // The editor only hands over paths inside the config folder; the
        // Trash's refusal of any other reads as a refused operation.
        return std::unexpected(moved.error().kind == TrashError::Kind::fileSystem ? moved.error().file
                                                                                 : FileError {EPERM});
    };
    return editor;
}

// Unlike the editor's discard, passes on the Trash's own result, with the new path or the full
// error.
TrashResult<QString> AppModel::discard(const QString& path) const
{
    if (!m_configFolder)
        return std::unexpected(TrashError::outsideConfigFolder());
    // Brings the folder to one plain form, without a trailing slash or ".." steps, before it
    // serves as the boundary.
    return m_trash->moveToTrash(path, QDir::cleanPath(*m_configFolder));
}

} // namespace tavrin
