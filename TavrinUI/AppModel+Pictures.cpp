/*
 * Turns a picture file the user picked into the image of the item being edited. The file is read
 * and checked on a worker thread, then, unless the original is to be referenced, copied into the
 * config folder's images folder under a cleaned name, and the draft is pointed at it and saved.
 * The state of the editor is tested before the check and again after it, since the user can move
 * on meanwhile. Paths of copies are kept with $CONFIG in front, which pictureURL resolves for
 * display.
 */
#include "TavrinUI/AppModel.h"

#include "ConfigStore/RegularFile.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/HomeFolder.h"
#include "TavrinUI/Pictures/PictureLimits.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>

namespace tavrin {

namespace {

// The file's bytes under the picture loader's rules: its type and size
// taken from the open file, never read beyond the limit.
std::expected<QByteArray, PictureProblem> readPictureFile(FileSystem& files, const QString& path)
{
    std::expected<QByteArray, RegularFile::Failure> bytes = RegularFile::read(files, path, PictureLimits::maxBytes);
    if (bytes)
        return *std::move(bytes);
    switch (bytes.error().kind) {
    case RegularFile::Failure::Kind::notRegularFile: return std::unexpected(PictureProblem::notRegularFile);
    case RegularFile::Failure::Kind::tooLarge: return std::unexpected(PictureProblem::tooLarge);
    case RegularFile::Failure::Kind::system: break;
    }
    // ENOTDIR means that a part of the path above the file is not a folder, so the file can't be
    // there either; other system errors count as unreadable.
    const int number = bytes.error().error.number;
    return std::unexpected(number == ENOENT || number == ENOTDIR ? PictureProblem::missing : PictureProblem::unreadable);
}

// The file read, then decoded when there is a decoder.
std::expected<QByteArray, PictureProblem> checkPicture(
    std::shared_ptr<FileSystem> files,
    std::function<std::optional<PictureProblem>(const QByteArray&, const QString&)> decode, QString path)
{
    // Runs on a worker thread, so it works on its own arguments and never on the model: the shared
    // pointer keeps the file system alive even if the model goes. Without a decoder the bytes pass
    // on the file rules alone.
    std::expected<QByteArray, PictureProblem> bytes = readPictureFile(*files, path);
    if (bytes && decode) {
        if (const std::optional<PictureProblem> problem = decode(*bytes, QFileInfo(path).suffix()))
            return std::unexpected(*problem);
    }
    return bytes;
}

// Letters and numbers of any script, "-", "_" and "." stay; every other
// character becomes "-"; "." and "-" go from both ends.
QString pictureBaseName(const QString& completeBaseName)
{
    // "My photo (1)" becomes "My-photo--1-" and, once trimmed, "My-photo--1". Each replaced
    // character gives its own dash; runs are not joined.
    QString name;
    for (const QString& grapheme : UnicodeText::graphemes(completeBaseName)) {
        // The first code point decides for the whole grapheme, so a letter followed by a combining
        // accent stays in one piece.
        const char32_t first = QStringView(grapheme).toUcs4().value(0);
        const bool keeps = QChar::isLetterOrNumber(first) || grapheme == u"-" || grapheme == u"_" || grapheme == u".";
        name += keeps ? grapheme : QStringLiteral("-");
    }
    qsizetype start = 0;
    qsizetype end = name.size();
    const auto isTrimmed = [](QChar character) { return character == u'.' || character == u'-'; };
    while (start < end && isTrimmed(name[start]))
        ++start;
    while (end > start && isTrimmed(name[end - 1]))
        --end;
    name = name.mid(start, end - start);
    // A name such as "..." is trimmed to nothing and would leave only the extension.
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

// Real paths compared, so that a link named images/ that leads elsewhere
// is seen for what it is.
std::expected<QString, QString> imagesFolder(FileSystem& files, const QString& configFolder)
{
    const QString images = configFolder + QStringLiteral("/images");
    // Made in the config folder, never with it: one that is gone stays gone.
    if (const FileResult<FileStatus> root = files.stat(configFolder); !root || !root->isFolder())
        return std::unexpected(FileError {ENOENT}.description());
    if (const FileResult<void> made = files.makeFolders(images, 0755); !made)
        return std::unexpected(made.error().description());
    // Both paths are resolved after the folder is made, because realpath fails on a path that
    // doesn't exist.
    const FileResult<QString> folder = files.realpath(configFolder);
    if (!folder)
        return std::unexpected(folder.error().description());
    const FileResult<QString> resolved = files.realpath(images);
    if (!resolved)
        return std::unexpected(resolved.error().description());
    // The slash matters: without it "/home/me/conf-old/images" would pass as lying inside
    // "/home/me/conf".
    if (!resolved->startsWith(*folder + u'/'))
        return std::unexpected(QStringLiteral("the images folder leads outside the config folder."));
    return *resolved;
}

} // namespace

// The placeholders are replaced before the tilde is expanded. Without a config folder they stay in
// the path as they are, and an empty path gives no URL.
std::optional<QUrl> AppModel::pictureURL(const QString& path) const
{
    if (path.isEmpty())
        return std::nullopt;
    QString resolved = path;
    if (m_configFolder) {
        resolved.replace(QStringLiteral("$CONFIG"), *m_configFolder);
        resolved.replace(QStringLiteral("%CONFIG%"), *m_configFolder);
    }
    return QUrl::fromLocalFile(HomeFolder::expandingTilde(resolved));
}

// The limits are spelled out in these sentences, not taken from PictureLimits, so a change of
// limit needs a change here too.
QString AppModel::pictureProblem(PictureProblem problem, const QString& path)
{
    const auto words = [problem] {
        switch (problem) {
        case PictureProblem::missing: return QStringLiteral("is not there");
        case PictureProblem::notRegularFile: return QStringLiteral("is not an ordinary file");
        case PictureProblem::tooLarge: return QStringLiteral("is larger than 32 MB");
        case PictureProblem::unreadable: return QStringLiteral("could not be read");
        case PictureProblem::notPicture: return QStringLiteral("is not a picture");
        case PictureProblem::tooManyPixels: return QStringLiteral("has more than 40 million pixels");
        }
        return QStringLiteral("could not be read");
    };
    return QFileInfo(path).fileName() + QStringLiteral(" can't be used as a picture: it ") + words() + u'.';
}

// Returns the file name inside the images folder, not a path. A file there that already holds the
// same bytes is reused, so using one picture twice under the same name doesn't pile up copies.
std::expected<QString, QString> AppModel::copyPicture(const QString& source, const QByteArray& data,
                                                      const QString& configFolder) const
{
    const std::expected<QString, QString> folder = imagesFolder(*m_files, configFolder);
    if (!folder)
        return std::unexpected(folder.error());
    const QFileInfo info(source);
    const QString base = pictureBaseName(info.completeBaseName());
    // Only the last suffix is split off and lowercased: "a.b.PNG" has the base "a.b" and the
    // extension ".png".
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix().toLower();
    const auto holdsThePicture = [&](const QString& path) {
        const std::expected<QByteArray, PictureProblem> existing = readPictureFile(*m_files, path);
        return existing && *existing == data;
    };

    // Enough names for any folder a person fills; a file system that
    // answers "exists" to every name ends here rather than never.
    constexpr int candidates = 10'000;
    for (int n = 1; n <= candidates; ++n) {
        // The first try has no number: cat.png, then cat-2.png, cat-3.png and so on.
        const QString name = n == 1 ? base + extension : base + u'-' + QString::number(n) + extension;
        const QString path = *folder + u'/' + name;
        // lstat looks at the link itself, so a link whose target is gone still counts as a taken
        // name.
        if (m_files->lstat(path)) {
            if (holdsThePicture(path))
                return name;
            continue;
        }
        // Never through a link, never over a file that appeared meanwhile.
        const FileResult<void> written = m_files->writeNewFile(path, data, 0644);
        if (written)
            return name;
        // EEXIST means the name was taken between lstat and the write: the file is compared like
        // any other, and the next number is tried if it differs. Any other error would not be
        // cured by a new name and ends the search.
        if (written.error().number != EEXIST)
            return std::unexpected(written.error().description());
        if (holdsThePicture(path))
            return name;
    }
    return std::unexpected(FileError {EEXIST}.description());
}

// Gives true only when the picture is in the draft and the draft was saved. A file that fails the
// check or the copy raises an alert; a selection or draft that changed meanwhile ends it silently.
QCoro::Task<bool> AppModel::usePicture(QUrl file, bool referencingOriginal)
{
    if (!m_draft || editBlockReason())
        co_return false;
    // Kept to tell, after the wait, whether the same item is still selected; otherwise the picture
    // would land in another item.
    const std::optional<Snippet::ID> noted = m_selectedSnippetID;
    const QString path = file.toLocalFile();
    QPointer<AppModel> self(this);

    QFuture<std::expected<QByteArray, PictureProblem>> checking
        = QtConcurrent::run(&checkPicture, m_files, m_decodePicture, path);
    const std::expected<QByteArray, PictureProblem> checked = co_await checking;
    if (!self)
        co_return false;
    if (!checked) {
        setAlertMessage(pictureProblem(checked.error(), path));
        co_return false;
    }
    if (m_selectedSnippetID != noted || !m_draft || editBlockReason())
        co_return false;

    QString picturePath = QFileInfo(path).absoluteFilePath();
    if (!referencingOriginal) {
        if (!m_configFolder)
            co_return false;
        const std::expected<QString, QString> copied = copyPicture(path, *checked, *m_configFolder);
        if (!copied) {
            setAlertMessage(QStringLiteral("The picture could not be copied: ") + copied.error());
            co_return false;
        }
        // Told only after a copy, since a referenced original puts nothing into the config folder.
        noteOwnWrite();
        picturePath = QStringLiteral("$CONFIG/images/") + *copied;
    }
    // The draft must be of the picture kind before the path is put into it; one that already is
    // keeps its kind untouched.
    if (m_draft->expansion.kind != Expansion::Kind::image)
        setExpansionKind(ExpansionKind::picture);
    editDraft(DraftChanges::showPicture(picturePath));
    co_return saveNow();
}

} // namespace tavrin
