/*
 * Tests the export of a match file as an installable package folder: slug making, manifest checks,
 * the generated manifest and README texts, and the steps that put the folder on disk. The text
 * tests call static functions and touch no files. The disk tests share a fixture that pairs a
 * scratch folder with a file system whose calls can be made to fail or be preceded by a hook.
 * Together they pin one contract: files are built under a hidden sibling name and then renamed
 * into place, so an export either appears whole under its name or leaves nothing, and never
 * replaces what is already there.
 */
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/PackageExporter.h"
#include "ConfigStore/YamlDocument.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/ConfigStore/EditPrinters.h"
#include "SnippetModel/UnicodeText.h"
#include "tests/support/ScratchFolder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;
using Call = FaultyFileSystem::Call;

namespace {

// Raw bytes handed to the exporter as the match file. package.yml must equal them exactly, so they
// are compared without being parsed first.
const QByteArray setFile = "matches:\n  - trigger: \":hi\"\n    replace: \"Hello\"\n";

// The smallest manifest that validates. The order is name, title, description, version, author;
// the empty description and author make the README leave out both the description paragraph and
// the "by" part.
PackageManifest plainManifest()
{
    return {"my-pkg", "Greetings", "", "0.1.0", ""};
}

// Builds a snippet without going through the parser. An absent label and an empty one are
// different inputs here, so the label is optional and not just an empty string.
Snippet item(QStringList triggers, Expansion expansion, std::optional<QString> label = std::nullopt)
{
    Snippet snippet;
    snippet.triggers = std::move(triggers);
    snippet.expansion = std::move(expansion);
    snippet.label = std::move(label);
    return snippet;
}

// Lets a test compare success and failure as one string. Calling error() on a result that holds a
// value is undefined, so success maps to the word "exported", which no expected error message
// equals.
std::string messageOf(const std::expected<QString, EditError>& result)
{
    return result ? std::string("exported") : result.error().message().toStdString();
}

TEST(PackageExporter, Slugs)
{
    // An accented letter loses its accent whether it is precomposed or written as a letter plus
    // U+0301. The letter U+00F8 has no Unicode decomposition, so it counts as a separator and
    // gives "s-ster", while U+00DF becomes "ss". A run of other characters makes one hyphen: the
    // six between a and b in "a  ..  b" give "a-b". Hyphens at the ends are dropped, and if
    // nothing is left the result is "untitled".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Caf\u00e9 Men\u00fc!"), "cafe-menu"},
        {"Hello, World!", "hello-world"},
        {"  --Leading and trailing--  ", "leading-and-trailing"},
        {"a  ..  b", "a-b"},
        {QStringLiteral("\u00c9T\u00c9 2024"), "ete-2024"},
        {QStringLiteral("Stra\u00dfe"), "strasse"},
        {QStringLiteral("s\u00f8ster"), "s-ster"},
        {QStringLiteral("line\nbreak\ttab"), "line-break-tab"},
        {QStringLiteral("e\u0301clair"), "eclair"},
        {"snake_case.yml", "snake-case-yml"},
        {"!!! ??? ***", "untitled"},
        {QStringLiteral("\u65e5\u672c"), "untitled"},
        {"", "untitled"},
    };
    for (const auto& [name, slug] : cases)
        EXPECT_EQ(PackageExporter::slug(name), slug) << name.toStdString();
}

TEST(PackageExporter, ManifestProblems)
{
    const QString badName = QStringLiteral("The name may hold only lowercase letters, digits and hyphens.");
    const QString badVersion = QStringLiteral("Write the version as three numbers, such as 0.1.0.");
    // Only one problem is reported, and the name is checked first: the manifest with every field
    // empty yields the name message. A name is not trimmed, so a single space is a bad name and
    // not a missing one, whereas a title of blanks counts as missing. Version parts may have
    // leading zeros, as in 1.02.3, but must be ASCII digits: the Arabic-Indic two, U+0662, is
    // refused.
    const struct {
        PackageManifest manifest;
        std::optional<QString> problem;
    } cases[] = {
        {plainManifest(), std::nullopt},
        {{"a-1-b", "T", "", "1.02.3", ""}, std::nullopt},
        {{"", "T", "", "0.1.0", ""}, "Give the package a name."},
        {{"", "", "", "", ""}, "Give the package a name."},
        {{" ", "T", "", "0.1.0", ""}, badName},
        {{"my_pkg", "T", "", "0.1.0", ""}, badName},
        {{"-pkg", "T", "", "0.1.0", ""}, badName},
        {{"pkg-", "T", "", "0.1.0", ""}, badName},
        {{"Pkg", "T", "", "0.1.0", ""}, badName},
        {{QStringLiteral("caf\u00e9"), "T", "", "0.1.0", ""}, badName},
        {{"pkg", " \t ", "", "0.1.0", ""}, "Give the package a title."},
        {{"pkg", "T", "", "1.2", ""}, badVersion},
        {{"pkg", "T", "", "1.2.3.4", ""}, badVersion},
        {{"pkg", "T", "", "1..3", ""}, badVersion},
        {{"pkg", "T", "", "v1.2.3", ""}, badVersion},
        {{"pkg", "T", "", " 1.2.3", ""}, badVersion},
        {{"pkg", "T", "", QStringLiteral("1.\u0662.3"), ""}, badVersion},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.manifest.validate(), c.problem) << c.manifest.name.toStdString() << " " << c.manifest.version.toStdString();
}

// googletest builds a new fixture object for each test, so neither files on disk nor armed faults
// carry over from one test to the next. Within a test they do, which the retry tests depend on.
class PackageExportTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Shared with the exporter, so a test can arm faults and hooks on the same object the export
    // then runs through. With nothing armed the calls reach the scratch folder.
    std::shared_ptr<FaultyFileSystem> files = std::make_shared<FaultyFileSystem>();

    // The exporter does not create its destination, so the folder has to exist before a test
    // exports into it.
    void SetUp() override { folder.makeFolder("out"); }

    // The destination is relative to the scratch folder. The package lands one level below it, in
    // a folder named after the manifest, and that path is the value returned on success.
    std::expected<QString, EditError> exportInto(const QString& destination, const QList<Snippet>& items = {},
                                                 const PackageManifest& manifest = plainManifest())
    {
        return PackageExporter::exportPackage(setFile, items, manifest, folder.pathOf(destination), files);
    }
};

TEST_F(PackageExportTest, WritesTheThreeFilesWithTheirExactBytes)
{
    const auto exported = exportInto("out");
    ASSERT_TRUE(exported) << messageOf(exported);
    EXPECT_EQ(*exported, folder.pathOf("out/my-pkg"));
    EXPECT_EQ(folder.entries("out"), QStringList {"my-pkg"});
    EXPECT_EQ(folder.entries("out/my-pkg"), QStringList({"README.md", "_manifest.yml", "package.yml"}));

    EXPECT_EQ(folder.read("out/my-pkg/package.yml"), setFile);
    EXPECT_EQ(folder.read("out/my-pkg/_manifest.yml"), QByteArray("name: \"my-pkg\"\n"
                                                                   "title: \"Greetings\"\n"
                                                                   "description: \"\"\n"
                                                                   "version: \"0.1.0\"\n"
                                                                   "author: \"\"\n"));
    EXPECT_EQ(folder.read("out/my-pkg/README.md"), QByteArray("# Greetings\n"
                                                              "\n"
                                                              "Version 0.1.0.\n"
                                                              "\n"
                                                              "## Install\n"
                                                              "\n"
                                                              "Put this folder in a git repository of its own, then run:\n"
                                                              "\n"
                                                              "    espanso install my-pkg --git <repository URL> --external\n"
                                                              "\n"
                                                              "## Contents\n"
                                                              "\n"
                                                              "This package has no items yet.\n"));
    // The files are first written in a hidden working folder, so this checks that the published
    // ones end up readable by everyone and writable by the owner alone.
    for (const char* file : {"package.yml", "_manifest.yml", "README.md"})
        EXPECT_EQ(folder.mode(QStringLiteral("out/my-pkg/") + file), 0644) << file;
}

TEST_F(PackageExportTest, ACorpusPackageExportsWithItsItemsListed)
{
    const QString source = QStringLiteral("corpus/hub/packages/greetings-english/0.2.0/package.yml");
    // The undecoded bytes are kept beside the parsed snippets because the exporter uses them for
    // different things: the bytes become package.yml unchanged, and the snippets only feed the
    // README list. A package.yml rebuilt from the snippets would fail the comparison below.
    const QByteArray bytes = test::fixtureBytes(source);
    const auto parsed = MatchFileParser::parse(QString::fromUtf8(bytes), "match/greetings.yml");
    ASSERT_TRUE(parsed);
    const PackageManifest manifest {"greetings-english", "Greetings in English", "A few greeting snippets", "0.2.0",
                                    "Katrin Leinweber"};

    const auto exported = PackageExporter::exportPackage(bytes, parsed->snippets, manifest, folder.pathOf("out"), files);
    ASSERT_TRUE(exported) << messageOf(exported);
    EXPECT_EQ(folder.read("out/greetings-english/package.yml"), bytes);
    // With a description and an author set, the README gains a paragraph under the title and ",
    // by" after the version. Triggers stand unescaped inside code spans, while Markdown characters
    // in the text are escaped, so a cursor mark $|$ appears with a backslash before the bar.
    // Variables such as {{clipboard}} stay as written.
    EXPECT_EQ(folder.read("out/greetings-english/README.md"),
              QByteArray("# Greetings in English\n"
                         "\n"
                         "A few greeting snippets\n"
                         "\n"
                         "Version 0.2.0, by Katrin Leinweber.\n"
                         "\n"
                         "## Install\n"
                         "\n"
                         "Put this folder in a git repository of its own, then run:\n"
                         "\n"
                         "    espanso install greetings-english --git <repository URL> --external\n"
                         "\n"
                         "## Contents\n"
                         "\n"
                         "- `,dt`: Dear {{clipboard}} team,\n"
                         "- `,dms`: Dear Madam or Sir,\n"
                         "- `,kr`: Kind regards,\n"
                         "- `!gw`: and have a good week!\n"
                         "- `!sw`: and have a good start into the new week!\n"
                         "- `!we`: and have a nice weekend!\n"
                         "- `!rw`: and have a nice rest of the week!\n"
                         "- `,tk`: Thank you & kind regards,\n"
                         "- `!ty`: Thank you$\\|$!\n"
                         "- `:yw`: You're welcome $\\|$:-)\n"
                         "- `&tf`: & thanks for the feedback\n"
                         "- `&tm`: & thanks for merging\n"));
}

TEST(PackageExporter, ContentLinesOfEveryKindOfItem)
{
    // Ten characters longer than the README shows, so the first item has to be cut.
    const QString eighty = QString(80, u'x');
    // Has no triggers, so its pattern must take their place in the code span.
    Snippet pattern = item({}, Expansion::of(Expansion::Kind::text, "kilograms"));
    pattern.setRegex(QStringLiteral("(?P<n>\\d+)_kg"));
    // Each item takes a different path to its line: several triggers, a pattern, backticks in the
    // trigger, a label in place of an image path, an empty label that falls back to the form text,
    // a missing expansion, and neither trigger nor expansion. The first and the fourth also start
    // with line breaks that must be skipped, U+2028 among them.
    const QList<Snippet> items {
        item({":a", ":alias"}, Expansion::of(Expansion::Kind::text, "\n\n" + eighty + "\nsecond")),
        pattern,
        item({"`tick"}, Expansion::of(Expansion::Kind::markdown, "  **bold** <b>#1</b>  ")),
        item({"a``b"}, Expansion::of(Expansion::Kind::html, QStringLiteral("\u2028<p>|x|</p>"))),
        item({":pic"}, Expansion::of(Expansion::Kind::image, "$CONFIG/images/cat.png"), "Cat [big] *now*"),
        item({":form"}, Expansion::of(Expansion::Kind::form, "Hi [[name]]"), ""),
        item({":none"}, Expansion::missing()),
        item({}, Expansion::missing()),
        item({":esc"}, Expansion::of(Expansion::Kind::text, "a\\b_c")),
    };
    const QString readme = PackageExporter::readmeText(plainManifest(), items);
    // The heading and its blank line are 13 characters, 11 for "## Contents" and two newlines, so
    // the comparison starts at the first item.
    const QString contents = readme.mid(readme.indexOf(QStringLiteral("## Contents\n\n")) + 13);
    // Only the first line with text is shown: 80 x's become 70 plus an ellipsis, and "second" is
    // dropped. A code span needs a fence longer than any backtick run inside it, so "a``b" gets
    // three; "`tick" starts with a backtick and also needs a padding space so that it does not
    // merge with the fence. Without an expansion the colon goes too, which leaves a bare "- " for
    // the item that has nothing at all.
    EXPECT_EQ(contents, QStringLiteral("- `:a`, `:alias`: ") + QString(70, u'x') + u'\u2026' + u'\n'
                            + QStringLiteral("- `(?P<n>\\d+)_kg`: kilograms\n"
                                             "- `` `tick ``: \\*\\*bold\\*\\* \\<b\\>\\#1\\</b\\>\n"
                                             "- ```a``b```: \\<p\\>\\|x\\|\\</p\\>\n"
                                             "- `:pic`: Cat \\[big\\] \\*now\\*\n"
                                             "- `:form`: Hi \\[\\[name\\]\\]\n"
                                             "- `:none`\n"
                                             "- \n"
                                             "- `:esc`: a\\\\b\\_c\n"));
}

// Both texts trim the values at their ends, but only the manifest escapes quotes, backslashes and
// line breaks, because there they sit in double-quoted YAML. The README takes the title and
// description as the Markdown they are.
TEST(PackageExporter, TitleAndDescriptionAreEscapedInTheManifestOnly)
{
    const PackageManifest manifest {"pkg", "  Say \"hi\" \\ now  ", "\n First line\nsecond \"line\"\t\n", "1.0.0",
                                    " Jo "};
    EXPECT_EQ(PackageExporter::manifestText(manifest), QStringLiteral("name: \"pkg\"\n"
                                                                      "title: \"Say \\\"hi\\\" \\\\ now\"\n"
                                                                      "description: \"First line\\nsecond \\\"line\\\"\"\n"
                                                                      "version: \"1.0.0\"\n"
                                                                      "author: \"Jo\"\n"));
    const PackageManifest controls {"pkg", "T", "", "1.0.0", QStringLiteral("a\tb\rc\u00a0d\u001be\u007ff\u0085g\u2028h")};
    // The author is the last field, so checking the end of the text is enough.
    EXPECT_TRUE(PackageExporter::manifestText(controls).endsWith(
        QStringLiteral("author: \"a\\tb\\rc\\xa0d\\x1Be\\x7Ff\\x85g\\u2028h\"\n")))
        << PackageExporter::manifestText(controls).toStdString();

    const QString readme = PackageExporter::readmeText(manifest, {});
    EXPECT_TRUE(readme.startsWith(QStringLiteral("# Say \"hi\" \\ now\n\n"
                                                 "First line\nsecond \"line\"\n\n"
                                                 "Version 1.0.0, by Jo.\n\n")))
        << readme.toStdString();
}

TEST(PackageExporter, ManifestValuesReadBackAsWritten)
{
    // Every value must come back from a YAML reader exactly, trimmed: line
    // separators and C1 controls would otherwise be folded or refused.
    const QString values[] = {
        QStringLiteral("tab\there, quote \" and backslash \\"),
        QStringLiteral("cr\rlf\ncrlf\r\nend"),
        QStringLiteral("no\u00a0break"),
        QStringLiteral("next\u0085line"),
        QStringLiteral("line\u2028and\u2029paragraph"),
        QStringLiteral("controls \u0001\u001b\u007f\u009b"),
        QStringLiteral("non\ufffecharacter\uffff"),
        QStringLiteral("emoji \U0001F600 and caf\u00e9"),
        QStringLiteral("'single' # not a comment: {flow} [list] &anchor *alias !tag %"),
    };
    for (const QString& value : values) {
        const PackageManifest manifest {"pkg", value, value, "1.0.0", value};
        const QString text = PackageExporter::manifestText(manifest);
        const auto document = YamlDocument::compose(text);
        // The document is dereferenced below, so a text that does not parse has to end the test
        // here.
        ASSERT_TRUE(document) << text.toStdString();
        ASSERT_NE(document->root(), nullptr);
        for (const char* key : {"title", "description", "author"}) {
            const YamlNode* node = document->root()->value(QString::fromLatin1(key));
            ASSERT_NE(node, nullptr) << key;
            EXPECT_EQ(node->text(), UnicodeText::trimmedWhiteSpace(value)) << key << ": " << text.toStdString();
        }
        // One newline for each of the five fields. A line break written raw inside a value,
        // instead of as an escape, would raise the count.
        EXPECT_EQ(text.count(u'\n'), 5) << text.toStdString();
    }
}

TEST_F(PackageExportTest, AnInvalidManifestWritesNothing)
{
    PackageManifest manifest = plainManifest();
    manifest.version = "1.2";
    const auto exported = exportInto("out", {}, manifest);
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error(), EditError::invalidDraft("Write the version as three numbers, such as 0.1.0."));
    // The manifest is checked before the disk is touched, so not even a working folder may remain.
    EXPECT_TRUE(folder.entries("out").isEmpty());
}

TEST_F(PackageExportTest, NothingThatStandsAtTheNameIsReplaced)
{
    const std::string taken = "There is already an item named my-pkg in that folder.";
    ASSERT_TRUE(exportInto("out"));
    const QByteArray readme = folder.read("out/my-pkg/README.md");
    // The second export carries a different title, so its README would differ from the first.
    // Equal bytes afterwards prove that the old file was not rewritten.
    PackageManifest changed = plainManifest();
    changed.title = "Other";
    EXPECT_EQ(messageOf(exportInto("out", {}, changed)), taken);
    EXPECT_EQ(folder.read("out/my-pkg/README.md"), readme);
    EXPECT_EQ(folder.entries("out"), QStringList {"my-pkg"});

    folder.makeFolder("file");
    folder.write("file/my-pkg", "mine");
    EXPECT_EQ(messageOf(exportInto("file")), taken);
    EXPECT_EQ(folder.read("file/my-pkg"), "mine");

    folder.makeFolder("link");
    // The link points at nothing. A check that follows links would report the name as free, so the
    // link itself must count as an item that stands there.
    folder.makeLink("link/my-pkg", "nowhere");
    EXPECT_EQ(messageOf(exportInto("link")), taken);
    EXPECT_EQ(folder.entries("link"), QStringList {"my-pkg"});
}

TEST_F(PackageExportTest, AMissingDestinationIsNotCreated)
{
    EXPECT_EQ(messageOf(exportInto("missing/out")), "The package could not be written: No such file or directory");
    EXPECT_FALSE(folder.exists("missing"));
    // A plain file used as the destination fails with a different reason than a missing one,
    // because nothing can be created beneath it.
    folder.write("plain", "x");
    EXPECT_EQ(messageOf(exportInto("plain")), "The package could not be written: Not a directory");
}

TEST_F(PackageExportTest, AFailedWriteLeavesNothingAndARetryWorks)
{
    // One failure for each stage, in the order an export meets them: making the hidden working
    // folder, writing, opening and syncing one of the files, and the final rename. EXDEV must be
    // reported as an error, unlike EINVAL, which in a later test makes the exporter take another
    // way.
    const struct {
        Call call;
        int error;
        const char* pathPart;
        const char* reason;
    } failures[] = {
        {Call::mkdir, EACCES, "out/.my-pkg", "Permission denied"},
        {Call::write, ENOSPC, "package.yml", "No space left on device"},
        {Call::open, EDQUOT, "_manifest.yml", "Disk quota exceeded"},
        {Call::fsync, EIO, "README.md", "Input/output error"},
        {Call::renameNoReplace, EXDEV, "", "Invalid cross-device link"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(FaultyFileSystem::nameOf(failure.call));
        files->fail(failure.call, failure.error, failure.pathPart);
        EXPECT_EQ(messageOf(exportInto("out")), std::string("The package could not be written: ") + failure.reason);
        EXPECT_TRUE(folder.entries("out").isEmpty()) << folder.entries("out").join(u' ').toStdString();

        // The same file system object is used again, so this also needs the fault to have been
        // spent by the first attempt. A leftover from that attempt would show up here or in the
        // listing above.
        const auto retried = exportInto("out");
        ASSERT_TRUE(retried) << messageOf(retried);
        EXPECT_EQ(folder.entries("out/my-pkg"), QStringList({"README.md", "_manifest.yml", "package.yml"}));
        // Frees the name for the next round, which would otherwise stop at the "already an item"
        // message and not reach its fault.
        QDir(folder.pathOf("out/my-pkg")).removeRecursively();
    }
}

TEST_F(PackageExportTest, AFolderMadeMeanwhileIsNeitherReplacedNorFilled)
{
    // The folder appears just before the rename, when the three files are already prepared, so no
    // earlier look at the name could have seen it. The rename itself has to refuse, and the
    // working folder must then be removed without touching the other folder's contents.
    files->before(Call::renameNoReplace, [&] {
        folder.makeFolder("out/my-pkg");
        folder.write("out/my-pkg/theirs.txt", "theirs");
    });
    EXPECT_EQ(messageOf(exportInto("out")), "There is already an item named my-pkg in that folder.");
    EXPECT_EQ(folder.entries("out"), QStringList {"my-pkg"});
    EXPECT_EQ(folder.entries("out/my-pkg"), QStringList {"theirs.txt"});
}

TEST_F(PackageExportTest, WithoutARenameThatRefusesToReplaceTheNameIsClaimedFirst)
{
    // On Linux, EINVAL is what a file system without support for the no-replace flag answers. The
    // exporter then claims the name with mkdir, which fails if anything is there, and moves its
    // files over that claim. The fault has to hold for the second export below as well; if the
    // rename worked again, the mkdir hook would not be reached.
    files->fail(Call::renameNoReplace, EINVAL, "", 0);
    const auto exported = exportInto("out");
    ASSERT_TRUE(exported) << messageOf(exported);
    EXPECT_EQ(folder.entries("out"), QStringList {"my-pkg"});
    EXPECT_EQ(folder.read("out/my-pkg/package.yml"), setFile);
    QDir(folder.pathOf("out/my-pkg")).removeRecursively();

    // Someone else's empty folder made just before the name is claimed is
    // left alone: only a folder of the export's own is ever replaced.
    files->before(Call::mkdir, [&] { folder.makeFolder("out/my-pkg"); }, "out/my-pkg");
    EXPECT_EQ(messageOf(exportInto("out")), "There is already an item named my-pkg in that folder.");
    EXPECT_EQ(folder.entries("out"), QStringList {"my-pkg"});
    EXPECT_TRUE(folder.entries("out/my-pkg").isEmpty());
}

} // namespace
