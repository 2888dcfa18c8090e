#pragma once

#include "Platform/FileSystem.h"
#include "TavrinUI/Pictures/PictureLimits.h"
#include "TavrinUI/Pictures/PictureProblem.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <expected>
#include <memory>

namespace tavrin {

// Reads picture files under fixed limits and turns them into thumbnails
// of at most 256 pixels a side. A file is never read beyond its limit plus
// one byte, and a FIFO or device is never read at all. Thumbnails, and the
// answer that a file is no picture, are cached by the file's identity and
// modification time; problems of reading are never cached, so a file that
// appears or becomes readable is tried again.
class PictureLoader {
public:
    static constexpr qint64 maxBytes = PictureLimits::maxBytes;
    static constexpr double maxPixels = PictureLimits::maxPixels;
    static constexpr int thumbnailSize = 256;
    // Entries the cache holds before it is emptied whole.
    static constexpr qsizetype cacheLimit = 64;

    using Thumbnail = std::expected<QImage, PictureProblem>;

    // One version of one file.
    struct Stamp {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNanoseconds = 0;

        bool operator==(const Stamp&) const = default;
    };

    struct File {
        QByteArray bytes;
        Stamp stamp; // from the open file
    };

    PictureLoader() = delete;

    // The thumbnail of the file, read and decoded on the thread pool.
    static QFuture<Thumbnail> load(const QString& path, std::shared_ptr<FileSystem> files = FileSystem::posix());

    // The file's bytes, checked before opening and again on the open file.
    static std::expected<File, PictureProblem> readFile(const QString& path, FileSystem& files);
    // The bytes decoded at thumbnail size: a picture the image readers
    // know, page 1 of a PDF, or an SVG file named so.
    static Thumbnail thumbnail(const QByteArray& data, const QString& pathExtension);

    // Both sides at least 1 and the area at most maxPixels; negative sizes
    // count by their magnitude.
    static std::expected<void, PictureProblem> checkPixels(double width, double height);
    // The size to decode at: the longest side 256 at most, never enlarged.
    static QSize scaledSize(double width, double height);

    static qsizetype cachedCount();
    static void emptyCache();

private:
    static Thumbnail pdfThumbnail(const QByteArray& data);
    static Thumbnail svgThumbnail(const QByteArray& data);
};

} // namespace tavrin

template<>
struct std::hash<tavrin::PictureLoader::Stamp> {
    size_t operator()(const tavrin::PictureLoader::Stamp& stamp) const
    {
        return qHashMulti(0, stamp.path, stamp.device, stamp.inode, stamp.size, stamp.modifiedNanoseconds);
    }
};
