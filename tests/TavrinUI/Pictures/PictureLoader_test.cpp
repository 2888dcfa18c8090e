/*
 * Exercises picture loading at three depths: reading a file's bytes under a size limit, turning
 * bytes into a thumbnail, and the cached load that does both and returns a future. File calls go
 * through a file system that records them and can fail one or run a hook just before it, so a test
 * can change a file between two steps of the loader. Counts of recorded opens and reads then show
 * how far the loader got. The cache is shared by the whole process, so each test begins by
 * emptying it.
 */
#include "TavrinUI/Pictures/PictureLoader.h"
#include "tests/TavrinUI/Pictures/PictureSamples.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;
using Call = FaultyFileSystem::Call;

namespace {

struct PictureLoaderTest : ::testing::Test {
    ScratchFolder folder;
    std::shared_ptr<FaultyFileSystem> files = std::make_shared<FaultyFileSystem>();

    // The cache is static and outlives a test. Without this, the exact counts of cached entries
    // below would depend on which tests ran before.
    void SetUp() override { PictureLoader::emptyCache(); }

    // A file of `size` bytes, all holes, made in an instant.
    QString sparseFile(const QString& name, qint64 size)
    {
        QFile file(folder.pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return file.fileName();
    }

    qsizetype callCount(Call call) const
    {
        // The begin and end iterators come from two separate calls of calls(), which works only
        // while it returns a reference to one list and not a fresh copy.
        return std::count_if(files->calls().begin(), files->calls().end(),
                             [call](const FaultyFileSystem::Record& record) { return record.call == call; });
    }

    // Blocks until the future is done, so loads made through this helper run one after another and
    // their file calls are in the record on return.
    PictureLoader::Thumbnail load(const QString& path) { return PictureLoader::load(path, files).result(); }
};

} // namespace

TEST_F(PictureLoaderTest, AFileAtTheLimitIsReadAndOneByteMoreIsRefusedBeforeAnyRead)
{
    // The limit is 32 * 1024 * 1024 = 33,554,432 bytes and is inclusive: a file of exactly that
    // size comes back whole.
    const auto atLimit = PictureLoader::readFile(sparseFile("limit.png", PictureLoader::maxBytes), *files);
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->bytes.size(), 33'554'432);

    // The first file was opened, so the count is noted here and compared afterwards. An unchanged
    // count means the size was judged from the path's status, before an open.
    const qsizetype opens = callCount(Call::open);
    const auto beyond = PictureLoader::readFile(sparseFile("beyond.png", PictureLoader::maxBytes + 1), *files);
    EXPECT_EQ(beyond.error(), PictureProblem::tooLarge);
    EXPECT_EQ(callCount(Call::open), opens);
}

TEST_F(PictureLoaderTest, AFileThatGrowsPastTheLimitAfterTheChecksIsTooLarge)
{
    const QString path = sparseFile("growing.png", PictureLoader::maxBytes);
    // The hook runs once the size checks have passed at exactly the limit. Four more bytes make
    // 33,554,436, so the loader has to measure what it reads and can't rely on the size it was
    // told. An ASSERT that fails in here leaves the lambda, not the test.
    files->before(Call::read, [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("more");
    });
    EXPECT_EQ(PictureLoader::readFile(path, *files).error(), PictureProblem::tooLarge);
}

TEST_F(PictureLoaderTest, WhatIsNoRegularFileIsNeverOpened)
{
    folder.makeFolder("folder.png");
    folder.write("file.png", "not a folder");
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a loader
    // that opened it could hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.pathOf("pipe.png")).constData(), 0644), 0);
    struct Case {
        const char* name;
        PictureProblem problem;
    };
    // A path that runs through a regular file fails with ENOTDIR and an absent one with ENOENT.
    // Both have to be reported as missing.
    for (const Case& c : {Case {"folder.png", PictureProblem::notRegularFile}, Case {"pipe.png", PictureProblem::notRegularFile},
                          Case {"file.png/inside.png", PictureProblem::missing}, Case {"absent.png", PictureProblem::missing}}) {
        EXPECT_EQ(PictureLoader::readFile(folder.pathOf(c.name), *files).error(), c.problem) << c.name;
    }
    EXPECT_EQ(callCount(Call::open), 0);
}

TEST_F(PictureLoaderTest, AFIFOPutInPlaceAfterTheCheckIsRefusedOnTheOpenFile)
{
    const QString path = folder.pathOf("swapped.png");
    folder.write("swapped.png", "bytes");
    // The path still names a regular file when it is checked and becomes a pipe just before the
    // open. The status of the open descriptor has to catch this. The open itself must not wait for
    // a writer, or the test would never end.
    files->before(Call::open, [&] {
        ::unlink(QFile::encodeName(path).constData());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    });
    EXPECT_EQ(PictureLoader::readFile(path, *files).error(), PictureProblem::notRegularFile);
    EXPECT_EQ(callCount(Call::read), 0);
}

TEST_F(PictureLoaderTest, FailuresOfTheFileCallsAreUnreadable)
{
    folder.write("picture.png", "bytes");
    const QString path = folder.pathOf("picture.png");
    // These are in the order the loader makes them, so each round gets one step further before it
    // fails.
    for (const Call call : {Call::stat, Call::open, Call::fstat, Call::read}) {
        files->fail(call, EIO);
        EXPECT_EQ(PictureLoader::readFile(path, *files).error(), PictureProblem::unreadable)
            << FaultyFileSystem::nameOf(call);
    }
}

TEST_F(PictureLoaderTest, AFileWithoutReadPermissionIsUnreadable)
{
    folder.write("picture.png", "bytes");
    const QString path = folder.pathOf("picture.png");
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission";
    // Taking away the file's permissions doesn't stop stat, which needs access to the folder
    // alone. The check of the path therefore passes, and it is the open that fails.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    EXPECT_EQ(PictureLoader::readFile(path, *files).error(), PictureProblem::unreadable);
}

TEST_F(PictureLoaderTest, ThumbnailsKeepTheLongestSideAt256WithoutEnlarging)
{
    struct Case {
        const char* what;
        QByteArray data;
        const char* extension;
        QSize size;
    };
    // The longer side becomes 256 and the other is rounded: 300 * 256 / 1000 = 76.8 gives 77, 612
    // * 256 / 792 = 197.8 gives 198, and 100 * 256 / 300 = 85.3 gives 85. A picture of 100 by 50
    // already fits and keeps its size. The long prologue puts 330 bytes before the svg tag, so a
    // look at the first few bytes isn't enough to find it.
    const Case cases[] = {
        {"SVG of 1000 by 300", svg(1000, 300), "svg", {256, 77}},
        {"SVG of 100 by 50", svg(100, 50), "svg", {100, 50}},
        {"SVG after a long prologue", svg(1000, 300, "<?xml version=\"1.0\"?>\n<!--" + QByteArray(300, 'x') + "-->\n"),
         "svg", {256, 77}},
        {"PDF page of 612 by 792", pdf(612, 792), "pdf", {198, 256}},
        {"PDF without its extension", pdf(300, 100), "", {256, 85}},
    };
    for (const Case& c : cases) {
        const PictureLoader::Thumbnail thumbnail = PictureLoader::thumbnail(c.data, QString::fromLatin1(c.extension));
        ASSERT_TRUE(thumbnail) << c.what << ": problem " << int(thumbnail.error());
        EXPECT_EQ(thumbnail->size(), c.size) << c.what;
    }
}

TEST_F(PictureLoaderTest, AJpegWithARotationInItsMetadataComesOutUpright)
{
    // The left 10 of 40 columns are blue. Turned upright, the picture is 20 by 40 with its top 10
    // rows blue, so row 2 is tested for blue and row 37 for red. The threshold of 200 leaves room
    // for what JPEG loses.
    QImage stored(40, 20, QImage::Format_RGB32);
    stored.fill(Qt::red);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 10; ++x)
            stored.setPixelColor(x, y, Qt::blue);
    }
    const PictureLoader::Thumbnail thumbnail = PictureLoader::thumbnail(jpegOnItsSide(stored), QStringLiteral("jpg"));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(20, 40));
    // Turned clockwise, the blue left edge becomes the top.
    EXPECT_GT(thumbnail->pixelColor(10, 2).blue(), 200);
    EXPECT_GT(thumbnail->pixelColor(10, 37).red(), 200);

    // Stored as 600 by 300, this is 300 by 600 when upright and shrinks to 128 by 256. The blue
    // quarter is then the top 64 rows, and row 10 lies well inside it.
    const QImage large = stored.scaled(600, 300);
    const PictureLoader::Thumbnail scaled = PictureLoader::thumbnail(jpegOnItsSide(large), QStringLiteral("jpg"));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), QSize(128, 256));
    EXPECT_GT(scaled->pixelColor(64, 10).blue(), 200);
}

TEST_F(PictureLoaderTest, ThePixelLimitIsJudgedOnTheSizeAlone)
{
    struct Case {
        double width, height;
        std::optional<PictureProblem> problem;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // 8000 * 5000 = 40,000,000 pixels is still accepted and 8001 * 5000 = 40,005,000 is not. Two
    // negative sides count by their magnitude. A side below one pixel, an infinite one or NaN is
    // no picture; NaN needs care because each ordered comparison with it is false.
    for (const Case& c : {Case {8000, 5000, std::nullopt}, Case {8001, 5000, PictureProblem::tooManyPixels},
                          Case {-8000, -5000, std::nullopt}, Case {0.5, 100, PictureProblem::notPicture},
                          Case {100, 0, PictureProblem::notPicture}, Case {infinity, 1, PictureProblem::notPicture},
                          Case {std::nan(""), 10, PictureProblem::notPicture}}) {
        // Success becomes an empty optional and failure its problem, so one comparison covers both
        // kinds of case.
        const auto checked = PictureLoader::checkPixels(c.width, c.height);
        EXPECT_EQ(checked ? std::nullopt : std::optional(checked.error()), c.problem) << c.width << " by " << c.height;
    }
    // Refused from the header, before a byte of its pixels is decoded.
    EXPECT_EQ(PictureLoader::thumbnail(pngHeader(8001, 5000), QStringLiteral("png")).error(), PictureProblem::tooManyPixels);
}

TEST_F(PictureLoaderTest, WhatNothingDecodesIsNoPicture)
{
    // Each input is tried under two extensions, since a wrong extension must not change the
    // answer. The PNG header of 20 by 10 passes the pixel limit and fails later, for want of
    // pixels.
    for (const QByteArray& data : {QByteArray(), QByteArray("just some words"), QByteArray("%PDF-1.4 and no more"),
                                   QByteArray("<svg broken"), pngHeader(20, 10)}) {
        EXPECT_EQ(PictureLoader::thumbnail(data, QStringLiteral("png")).error(), PictureProblem::notPicture)
            << data.left(20).toStdString();
        EXPECT_EQ(PictureLoader::thumbnail(data, QStringLiteral("svg")).error(), PictureProblem::notPicture)
            << data.left(20).toStdString();
    }
}

TEST_F(PictureLoaderTest, ANonPictureIsCachedUntilTheFileChangesButReadProblemsNeverAre)
{
    folder.write("text.png", "This is not a picture");
    const QString path = folder.pathOf("text.png");
    EXPECT_EQ(load(path).error(), PictureProblem::notPicture);
    EXPECT_EQ(load(path).error(), PictureProblem::notPicture);
    EXPECT_EQ(callCount(Call::open), 1);

    // Bytes and size stay as they were and just the time stamps move, so a second open proves that
    // the cache compares the modification time. Setting a fixed time also avoids relying on the
    // clock's resolution.
    const struct timeval later[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), later), 0);
    EXPECT_EQ(load(path).error(), PictureProblem::notPicture);
    EXPECT_EQ(callCount(Call::open), 2);

    folder.write("later.svg", svg(10, 10));
    files->fail(Call::read, EIO, QStringLiteral("later.svg"));
    EXPECT_EQ(load(folder.pathOf("later.svg")).error(), PictureProblem::unreadable);
    // The failure set above was used up by the first load. This one succeeds because the read
    // problem was not stored in the cache.
    const PictureLoader::Thumbnail retried = load(folder.pathOf("later.svg"));
    ASSERT_TRUE(retried);
    EXPECT_EQ(retried->size(), QSize(10, 10));
    const qsizetype cached = PictureLoader::cachedCount();
    EXPECT_EQ(load(folder.pathOf("absent.png")).error(), PictureProblem::missing);
    EXPECT_EQ(PictureLoader::cachedCount(), cached);
}

TEST_F(PictureLoaderTest, LoadsOfOneFileAtOnceAllGetItsThumbnail)
{
    folder.write("shared.svg", svg(512, 512));
    QList<QFuture<PictureLoader::Thumbnail>> loads;
    // The loads are started without waiting for one another, so several may miss the cache
    // together. However many of them decode the file, one entry must remain.
    for (int i = 0; i < 8; ++i)
        loads.append(PictureLoader::load(folder.pathOf("shared.svg")));
    for (QFuture<PictureLoader::Thumbnail>& load : loads) {
        const PictureLoader::Thumbnail thumbnail = load.result();
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), QSize(256, 256));
    }
    EXPECT_EQ(PictureLoader::cachedCount(), 1);
}

TEST_F(PictureLoaderTest, TheCacheIsEmptiedWholeWhenItHolds64Entries)
{
    // Files that are no pictures take up entries too, which makes them a cheap way to fill the
    // cache.
    for (int i = 0; i < 64; ++i) {
        folder.write(QStringLiteral("%1.png").arg(i), "no picture");
        load(folder.pathOf(QStringLiteral("%1.png").arg(i)));
    }
    EXPECT_EQ(PictureLoader::cachedCount(), 64);
    folder.write("last.svg", svg(10, 10));
    EXPECT_TRUE(load(folder.pathOf("last.svg")));
    // The 65th entry finds the cache full, clears it and is then stored alone, which leaves 1 and
    // not 64 or 65.
    EXPECT_EQ(PictureLoader::cachedCount(), 1);
}
