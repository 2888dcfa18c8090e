/*
 * Reads a whole file under a size limit and decodes its bytes as strict UTF-8. The checks run on
 * the opened file rather than on its path, so what was checked is what gets read.
 */
#include "ConfigStore/RegularFile.h"

#include <QStringDecoder>
#include <cerrno>

namespace tavrin {

std::expected<QByteArray, RegularFile::Failure> RegularFile::read(FileSystem& files, const QString& path, qint64 limit)
{
    // The file is opened before its type is known; without the non-blocking flag, a named pipe
    // with no writer would hang here.
    FileResult<OpenFile> file = files.open(path, FileSystem::forReading | FileSystem::closeOnExec | FileSystem::nonBlocking);
    if (!file)
        return std::unexpected(Failure {Failure::Kind::system, file.error()});
    const FileResult<FileStatus> status = file->status();
    if (!status)
        return std::unexpected(Failure {Failure::Kind::system, status.error()});
    if (!status->isRegularFile())
        return std::unexpected(Failure {Failure::Kind::notRegularFile, {}});
    if (status->size > limit)
        return std::unexpected(Failure {Failure::Kind::tooLarge, {}});
    // The limit is passed again because the file can grow after the size check.
    FileResult<QByteArray> bytes = file->read(limit);
    if (!bytes && bytes.error().number == EFBIG)
        return std::unexpected(Failure {Failure::Kind::tooLarge, {}});
    if (!bytes)
        return std::unexpected(Failure {Failure::Kind::system, bytes.error()});
    return *std::move(bytes);
}

std::optional<QString> RegularFile::decodedText(const QByteArray& bytes)
{
    // Stateless: a sequence cut off at the end is an error, not pending input.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // Decoding happens in this conversion to QString, so hasError means something only afterwards.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace tavrin
