/*
 * Feeds PackageFiles in-memory file lists and small files on disk, and checks which README and
 * match files count, what a manifest yields and what a marker says of a package's source. The
 * contents tests need no disk: a package is a list of paths with optional text, where nullopt
 * stands for a file without usable text. The manifest and source tests write real bytes, since
 * encoding, size and file type matter there. Bad input ends as a flag, as default info or as an
 * unknown source, not as an error.
 */
#include "ConfigStore/PackageFiles.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;

namespace {

// arg() fills both %1 with the same text, so oneItem.arg("b") holds one item with the trigger
// ":b", enough to tell which file an item came from.
const QString oneItem = QStringLiteral("matches:\n  - trigger: \":%1\"\n    replace: \"%1\"\n");

// Joins file and trigger, as in "base.YML :a", so one comparison covers files, items and order.
// Nothing is sorted here: the order is that of contents.snippets.
QStringList triggersOf(const PackageContents& contents)
{
    QStringList triggers;
    for (const Snippet& snippet : contents.snippets)
        triggers << snippet.id.file + u' ' + snippet.displayTrigger();
    return triggers;
}

TEST(PackageContents, TheFirstReadmeWithTextAndEveryMatchFileInNameOrder)
{
    // package.yml is given before base.YML but must come after it in the result. Names that begin
    // with an underscore or a dot are left out, as is notes.txt, although their text would parse.
    const PackageContents contents = PackageFiles::contents(
        {
            {"package.yml", oneItem.arg("b")},
            {"docs/readme.MD", "second"},
            {"README.md", std::nullopt},
            {"base.YML", oneItem.arg("a")},
            {"_manifest.yml", oneItem.arg("manifest")},
            {".hidden.yml", oneItem.arg("hidden")},
            {"notes.txt", oneItem.arg("txt")},
            {"sub/extra.yaml", QChar(0xFEFF) + oneItem.arg("c")},
            {"readme.md", "third"},
        },
        false);
    // README.md has no text and is passed over; docs/readme.MD precedes readme.md both in the list
    // and by name.
    EXPECT_EQ(contents.readme, QString("second"));
    EXPECT_EQ(triggersOf(contents), QStringList({"base.YML :a", "package.yml :b", "sub/extra.yaml :c"}));
    // The README without text doesn't raise the flag, which is about match files.
    EXPECT_FALSE(contents.hasUnreadableFiles);

    // A README that begins with a byte-order mark loses it.
    EXPECT_EQ(PackageFiles::contents({{"README.md", QChar(0xFEFF) + QString("# Hi")}}, false).readme, QString("# Hi"));
}

TEST(PackageContents, UnreadableMatchFilesAreFlaggedWhileTheOthersStillCount)
{
    struct Case {
        const char* what;
        PackageMember bad;
    };
    const Case cases[] = {
        {"no text", {"a.yml", std::nullopt}},
        {"not YAML", {"a.yml", "matches: [\n"}},
        {"two documents", {"a.yml", "matches: []\n---\nmatches: []\n"}},
    };
    for (const Case& c : cases) {
        // The bad file comes first, so an early stop would lose the item of b.yml.
        const PackageContents contents = PackageFiles::contents({c.bad, {"b.yml", oneItem.arg("b")}}, false);
        EXPECT_TRUE(contents.hasUnreadableFiles) << c.what;
        EXPECT_EQ(triggersOf(contents), QStringList {"b.yml :b"}) << c.what;
    }
    // Skipped elements are not unreadable; the archive's own flag is kept.
    EXPECT_FALSE(PackageFiles::contents({{"a.yml", "matches:\n  - 3\n"}}, false).hasUnreadableFiles);
    EXPECT_TRUE(PackageFiles::contents({{"a.yml", oneItem.arg("a")}}, true).hasUnreadableFiles);
}

// Info with nothing but a name, the result when a manifest contributes nothing.
PackageInfo expectedInfo(QString name)
{
    PackageInfo info;
    info.name = std::move(name);
    return info;
}

class PackageManifestTest : public ::testing::Test {
protected:
    // Replaces the manifest on each call. "greek" is the fallback name, so finding it in a result
    // means that the manifest gave no usable one.
    PackageInfo infoOf(const QByteArray& manifest)
    {
        folder.write("_manifest.yml", manifest);
        return PackageFiles::packageInfo(folder.pathOf("_manifest.yml"), "greek");
    }

    ScratchFolder folder;
};

TEST_F(PackageManifestTest, TakesTheManifestsKeysAsText)
{
    PackageInfo expected;
    expected.name = "greek-letters";
    expected.title = "Greek Letters";
    expected.description = "Type ':alpha' for α";
    expected.version = "1.0";
    expected.author = "Jane";
    expected.homepage = "https://example.org";
    expected.tags = QStringList {"greek", "3"};
    // The version stays "1.0" as written, not a number cut to 1. Among the tags the nested list
    // and the map are dropped, while the scalar 3 becomes the text "3".
    EXPECT_EQ(infoOf("\xEF\xBB\xBFname: greek-letters\ntitle: Greek Letters\ndescription: \"Type ':alpha' for \xCE\xB1\"\n"
                     "version: 1.0\nauthor: Jane\nhomepage: https://example.org\n"
                     "tags: [greek, [nested], {a: b}, 3]\nextra: ignored\n"),
              expected);
}

TEST_F(PackageManifestTest, MissingOrOddValuesFallBackOnTheFolderNameAndEmptyFields)
{
    PackageInfo onlyTitle = expectedInfo("greek");
    onlyTitle.title = "Greek";
    // A scalar is not taken as a list of one tag, nor a list as a version; both fields stay empty.
    EXPECT_EQ(infoOf("name: \"\"\ntitle: Greek\ntags: greek\nversion: [1]\n"), onlyTitle);
    EXPECT_EQ(infoOf("title: Greek\n"), onlyTitle);
    EXPECT_EQ(infoOf("name: [a]\ntitle: Greek\n"), onlyTitle);

    // Each of these spoils the whole manifest: the last one offers two names, yet neither is
    // taken.
    for (const QByteArray& unusable : {QByteArray("- name: x\n"), QByteArray("name: [\n"), QByteArray(""),
                                       QByteArray("# only a comment\n"), QByteArray("name: caf\xE9\n"),
                                       QByteArray("name: a\nname: b\n")})
        EXPECT_EQ(infoOf(unusable), expectedInfo("greek")) << unusable.toStdString();
}

TEST_F(PackageManifestTest, AManifestThatCantBeReadGivesTheDefaults)
{
    QByteArray large = "name: big\n";
    // The added text is a YAML comment, so the manifest is valid and exceeds the limit by the 10
    // bytes of its first line; size is the sole reason to refuse it.
    large += QByteArray(int(PackageFiles::smallFileLimit), '#');
    EXPECT_EQ(infoOf(large), expectedInfo("greek"));

    EXPECT_EQ(PackageFiles::packageInfo(folder.pathOf("missing.yml"), "greek"), expectedInfo("greek"));
    // Opening a FIFO for reading normally waits for a writer, so this would hang if the file type
    // were not dealt with.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.pathOf("_manifest.fifo")).constData(), 0600), 0);
    EXPECT_EQ(PackageFiles::packageInfo(folder.pathOf("_manifest.fifo"), "greek"), expectedInfo("greek"));

    folder.write("_manifest.yml", "name: locked\n");
    FaultyFileSystem files;
    files.fail(FaultyFileSystem::Call::open, EACCES, "_manifest.yml");
    EXPECT_EQ(PackageFiles::packageInfo(folder.pathOf("_manifest.yml"), "greek", files), expectedInfo("greek"));
}

TEST(PackageSource, TheMarkerGivesTheSourceAndAnUnreadableOneIsUnknown)
{
    ScratchFolder folder;
    folder.write("hub", "---\nhub\n");
    folder.write("git", "---\ngit:\n  repo_url: \"https://example.org/x.git\"\n  repo_branch: ~\n");
    folder.write("latin1", "caf\xE9\n");
    // Still reads as "hub" apart from its size, which is 4 bytes over the limit.
    folder.write("large", "hub\n" + QByteArray(int(PackageFiles::smallFileLimit), '\n'));

    EXPECT_EQ(PackageFiles::source(folder.pathOf("hub")), PackageInfo::Source::hub());
    EXPECT_EQ(PackageFiles::source(folder.pathOf("git")).kind, PackageInfo::Source::Kind::git);
    for (const char* unreadable : {"latin1", "large", "missing"})
        EXPECT_EQ(PackageFiles::source(folder.pathOf(unreadable)), PackageInfo::Source::unknown()) << unreadable;
}

} // namespace
