/*
 * Turns a picture file into a small thumbnail on a pool thread and remembers the outcome in one
 * cache for the whole process. A load looks up the file's stamp first. On a miss it reads the
 * bytes under a size limit, picks a decoder, checks the pixel count before decoding and stores the
 * result under the stamp of the open file. The cache's lock is held for the lookup and for the
 * insertion but not while reading or decoding, so slow files don't hold up other loads.
 */
#include "TavrinUI/Pictures/PictureLoader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace tavrin {

namespace {

// Maps one version of a file to its thumbnail or its decoding problem. The entries are touched
// only with the mutex held, because loads run on several threads.
struct Cache {
    std::mutex mutex;
    std::unordered_map<PictureLoader::Stamp, PictureLoader::Thumbnail> entries;
};

Cache& cache()
{
    static Cache shared;
    return shared;
}

// The path is part of the key, so one file reached by two paths gets two entries. An edit that
// changes the size or modification time no longer matches the old entry.
PictureLoader::Stamp stampOf(const QString& path, const FileStatus& status)
{
    return {path, status.device, status.inode, status.size, status.modifiedNanoseconds};
}

std::expected<void, PictureProblem> checkFile(const FileStatus& status)
{
    if (!status.isRegularFile())
        return std::unexpected(PictureProblem::notRegularFile);
    if (status.size > PictureLoader::maxBytes)
        return std::unexpected(PictureProblem::tooLarge);
    return {};
}

PictureLoader::Thumbnail loadNow(const QString& path, FileSystem& files)
{
    // A failed stat is not answered here: readFile examines the path again and names the problem.
    const FileResult<FileStatus> status = files.stat(path);
    if (status) {
        Cache& shared = cache();
        const std::lock_guard lock(shared.mutex);
        const auto found = shared.entries.find(stampOf(path, *status));
        if (found != shared.entries.end())
            return found->second;
    }

    const auto file = PictureLoader::readFile(path, files);
    if (!file)
        return std::unexpected(file.error());
    const PictureLoader::Thumbnail result = PictureLoader::thumbnail(file->bytes, QFileInfo(path).suffix());

    Cache& shared = cache();
    const std::lock_guard lock(shared.mutex);
    // The cache is emptied rather than trimmed: when it holds 64 entries, the next insertion
    // leaves just one.
    if (qsizetype(shared.entries.size()) >= PictureLoader::cacheLimit)
        shared.entries.clear();
    // Two loads of the same file may both miss and decode it; the later one replaces the entry.
    shared.entries.insert_or_assign(file->stamp, result);
    return result;
}

bool isSvgExtension(const QString& extension)
{
    return extension.compare(u"svg", Qt::CaseInsensitive) == 0 || extension.compare(u"svgz", Qt::CaseInsensitive) == 0;
}

} // namespace

QFuture<PictureLoader::Thumbnail> PictureLoader::load(const QString& path, std::shared_ptr<FileSystem> files)
{
    // The task holds its own copy of the path and a share of the file system, so both last until
    // it ends, whatever the caller does.
    return QtConcurrent::run([path, files = std::move(files)] { return loadNow(path, *files); });
}

std::expected<PictureLoader::File, PictureProblem> PictureLoader::readFile(const QString& path, FileSystem& files)
{
    const FileResult<FileStatus> status = files.stat(path);
    if (!status) {
        const int number = status.error().number;
        return std::unexpected(number == ENOENT || number == ENOTDIR ? PictureProblem::missing
                                                                     : PictureProblem::unreadable);
    }
    if (const auto checked = checkFile(*status); !checked)
        return std::unexpected(checked.error());

    // Without blocking: what stands at the path may have become a FIFO or a
    // device since the check; the open file is checked again before reading.
    FileResult<OpenFile> file = files.open(path, FileSystem::forReading | FileSystem::nonBlocking | FileSystem::closeOnExec);
    if (!file)
        return std::unexpected(file.error().number == ENOENT ? PictureProblem::missing : PictureProblem::unreadable);
    const FileResult<FileStatus> opened = file->status();
    if (!opened)
        return std::unexpected(PictureProblem::unreadable);
    if (const auto checked = checkFile(*opened); !checked)
        return std::unexpected(checked.error());

    // The file can grow after the check, so the read has its own limit, and EFBIG is reported as
    // too large.
    FileResult<QByteArray> bytes = file->read(maxBytes);
    if (!bytes)
        return std::unexpected(bytes.error().number == EFBIG ? PictureProblem::tooLarge : PictureProblem::unreadable);
    // Stamped from the open file, so a file swapped in at the path since the first stat can't have
    // its bytes stored under the old version.
    return File {*std::move(bytes), stampOf(path, *opened)};
}

PictureLoader::Thumbnail PictureLoader::thumbnail(const QByteArray& data, const QString& pathExtension)
{
    // The content decides here, not the extension; a PDF under another name is still rendered as
    // one.
    if (data.startsWith("%PDF-"))
        return pdfThumbnail(data);

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the picture. Turning it swaps the sides at most, so the
    // longest one keeps its limit.
    reader.setAutoTransform(true);
    // A picture within the pixel limit may need its full size once while
    // the reader scales it; none beyond that is decoded.
    reader.setAllocationLimit(int(std::ceil(maxPixels * 4 / 1'048'576)));
    if (!reader.canRead())
        return isSvgExtension(pathExtension) ? svgThumbnail(data) : std::unexpected(PictureProblem::notPicture);

    // The size comes from the header, before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid())
        return std::unexpected(PictureProblem::notPicture);
    if (const auto checked = checkPixels(size.width(), size.height()); !checked)
        return std::unexpected(checked.error());
    const QSize target = scaledSize(size.width(), size.height());
    if (target != size)
        reader.setScaledSize(target);
    const QImage image = reader.read();
    if (image.isNull())
        return std::unexpected(PictureProblem::notPicture);
    return image;
}

PictureLoader::Thumbnail PictureLoader::pdfThumbnail(const QByteArray& data)
{
    // Declared before the document so that it is destroyed after it; the document reads from this
    // device.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document(nullptr);
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return std::unexpected(PictureProblem::notPicture);
    // Points count as pixels here: an A4 page of 595 by 842 passes the check and is rendered at
    // 181 by 256.
    const QSizeF page = document.pagePointSize(0);
    if (const auto checked = checkPixels(page.width(), page.height()); !checked)
        return std::unexpected(checked.error());
    const QImage image = document.render(0, scaledSize(page.width(), page.height()));
    if (image.isNull())
        return std::unexpected(PictureProblem::notPicture);
    return image;
}

PictureLoader::Thumbnail PictureLoader::svgThumbnail(const QByteArray& data)
{
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        return std::unexpected(PictureProblem::notPicture);
    const QSizeF size = renderer.defaultSize();
    if (const auto checked = checkPixels(size.width(), size.height()); !checked)
        return std::unexpected(checked.error());
    QImage image(scaledSize(size.width(), size.height()), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return std::unexpected(PictureProblem::notPicture);
    // A new QImage has uninitialised pixels, and the drawing may leave some of them uncovered.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), image.size()));
    return image;
}

std::expected<void, PictureProblem> PictureLoader::checkPixels(double width, double height)
{
    width = std::abs(width);
    height = std::abs(height);
    // NaN compares false with any number, so it would pass the tests against 1 if finiteness
    // weren't tested as well.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return std::unexpected(PictureProblem::notPicture);
    // The product is taken in doubles, so large sides can't overflow an int. 8000 by 5000 is
    // exactly the limit and passes.
    if (width * height > maxPixels)
        return std::unexpected(PictureProblem::tooManyPixels);
    return {};
}

// The longest side must not be zero, which the callers here ensure by running checkPixels first.
// 4000 by 3000 gives a scale of 0.064 and so 256 by 192; 100 by 50 stays as it is; 10000 by 10
// would round to a height of 0 and is raised to 1.
QSize PictureLoader::scaledSize(double width, double height)
{
    width = std::abs(width);
    height = std::abs(height);
    const double scale = std::min(1.0, thumbnailSize / std::max(width, height));
    return {std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale)))};
}

qsizetype PictureLoader::cachedCount()
{
    Cache& shared = cache();
    const std::lock_guard lock(shared.mutex);
    return qsizetype(shared.entries.size());
}

// A load still running can add its entry after this returns.
void PictureLoader::emptyCache()
{
    Cache& shared = cache();
    const std::lock_guard lock(shared.mutex);
    shared.entries.clear();
}

} // namespace tavrin
