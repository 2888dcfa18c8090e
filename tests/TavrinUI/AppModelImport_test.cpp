/*
 * Follows a list file from its bytes to a new set in the config folder. Decoding and name
 * suggestion are tested as static functions; the remaining tests call prepareImport, which turns a
 * file into the pending import, and then performImport, which writes a set from a name and rows.
 * The caller parses the rows and passes them in, so they need not match the pending file. A
 * successful import clears the pending one, while the refusals tested here keep it so that the
 * sheet can stay open.
 */
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tavrin;

namespace {

// A missing text means that the bytes are refused. That differs from an empty text, which is a
// valid result for an empty file.
struct DecodingCase {
    const char* name;
    QByteArray bytes;
    std::optional<QString> text;
};

TEST(ImportDecoding, TakesUtf8ThenMarkedUtf16ThenSingleByteTextWithoutZeros)
{
    // Arrays holding a zero are given their length, because a plain literal would end at the first
    // one. In the UTF-16LE case the mark FF FE is followed by pairs with the low byte first, so
    // the closing AC 20 is U+20AC. The cut-off case has three bytes after its mark, one and a half
    // units, so it can't be UTF-16, and its zero then rules out single-byte text.
    const DecodingCase cases[] = {
        {"UTF-8 holding a NUL is still UTF-8", QByteArray("a\0b,c", 5), QString::fromUtf16(u"a\0b,c", 5)},
        {"the UTF-8 byte-order mark is dropped", "\xEF\xBB\xBF:a,\xC3\xA9", QString::fromUtf8(":a,\xC3\xA9")},
        {"invalid UTF-8 holding a NUL is no text", QByteArray("\xFF\0x", 3), std::nullopt},
        {"UTF-16LE after its mark", QByteArray("\xFF\xFE:\0a\0,\0\xAC\x20", 10), QString::fromUtf16(u":a,\u20AC")},
        {"UTF-16BE after its mark", QByteArray("\xFE\xFF\0:\0a", 6), QStringLiteral(":a")},
        {"UTF-16 of Latin text without a mark", QByteArray(":\0a\0,\0b\0", 8), std::nullopt},
        {"UTF-16 cut off after its mark falls through to the zero test", QByteArray("\xFF\xFE:\0a", 5), std::nullopt},
        {"Windows-1252 typographic quotes", "\x93quoted\x94", QString::fromUtf16(u"\u201Cquoted\u201D")},
        {"Windows-1252 euro sign and dashes", "\x80\x96\x97", QString::fromUtf16(u"\u20AC\u2013\u2014")},
        {"a byte Windows-1252 leaves undefined is read as ISO Latin 1", "\x81\xE9", QString::fromUtf16(u"\u0081\u00E9")},
        {"no bytes at all", QByteArray(), QString()},
    };
    for (const DecodingCase& test : cases)
        EXPECT_EQ(AppModel::decodeImportText(test.bytes), test.text) << test.name;
}

TEST(ImportDecoding, SuggestsTheNameASetFileOfThatNameShows)
{
    // For "_my-list.tsv" the leading underscore and the extension go, the hyphen becomes a space
    // and the first letter is raised, giving "My list". Only the last extension is removed, so
    // "archive.2024.csv" keeps its middle part.
    const std::pair<const char*, const char*> cases[] = {
        {"_my-list.tsv", "My list"},
        {"Clients.csv", "Clients"},
        {"work_snippets.csv", "Work snippets"},
        {"notes", "Notes"},
        {"archive.2024.csv", "Archive.2024"},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(AppModel::suggestedImportName(file), QString::fromUtf8(name)) << file;
}

// A loaded copy of a user's config folder and a folder of files to import.
struct ImportTest : test::EditingTest {
    void SetUp() override
    {
        test::copyCorpusFolder(parts);
        load();
    }

    // Writes the bytes into the scratch folder "import" and returns the full path for
    // prepareImport. A name used again overwrites the earlier file.
    QString importFile(const QString& name, const QByteArray& bytes)
    {
        parts.scratch.write("import/" + name, bytes);
        return parts.scratch.pathOf("import/" + name);
    }
};

TEST_F(ImportTest, AFileThatReadsBecomesThePendingImportAndReplacesAnEarlierOne)
{
    model->prepareImport(importFile("_my-list.tsv", "abbreviation\texpansion\n:hi\thello\n"));
    ASSERT_TRUE(model->pendingImport());
    // Copied, because the next prepareImport replaces the model's value and the two ids are
    // compared afterwards.
    const PendingImport first = *model->pendingImport();
    EXPECT_EQ(first.fileName, QStringLiteral("_my-list.tsv"));
    EXPECT_EQ(first.text, QStringLiteral("abbreviation\texpansion\n:hi\thello\n"));
    EXPECT_EQ(first.suggestedName, QStringLiteral("My list"));

    model->prepareImport(importFile("Clients.csv", ":a,b\n"));
    ASSERT_TRUE(model->pendingImport());
    EXPECT_NE(model->pendingImport()->id, first.id);
    EXPECT_EQ(model->pendingImport()->suggestedName, QStringLiteral("Clients"));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(ImportTest, AFileThatCanNotBeTakenAlertsWithItsNameAndLeavesNothingPending)
{
    // This path is never created, so reading it has to fail.
    const QString missing = parts.scratch.pathOf("import/gone.csv");
    parts.scratch.makeFolder("import");
    // A blocking open of a FIFO that nobody writes to would wait forever, so the case also shows
    // that prepareImport returns instead of hanging.
    const QString fifo = parts.scratch.pathOf("import/pipe.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Created empty and then stretched to one byte past the limit, the smallest size that has to
    // be refused.
    const QString huge = importFile("huge.csv", "");
    ASSERT_TRUE(QFile::resize(huge, AppModel::importSizeLimit + 1)); // sparse: nothing is really written
    // mid(1) drops the FF, leaving FE FD 00. That is not valid UTF-8, does not start with a UTF-16
    // mark and holds a zero, so no decoding accepts it.
    const QString binary = importFile("x.csv", QByteArray("\xFF\xFE\xFD\0", 4).mid(1));

    const std::pair<QString, const char*> cases[] = {
        {missing, "gone.csv could not be read."},
        {fifo, "pipe.csv could not be read."},
        {huge, "huge.csv is too large to import."},
        {binary, "x.csv does not look like a text file."},
    };
    for (const auto& [path, alert] : cases) {
        model->setAlertMessage(std::nullopt);
        model->prepareImport(path);
        EXPECT_EQ(model->alertMessage(), QString::fromUtf8(alert));
        EXPECT_EQ(model->pendingImport(), std::nullopt);
    }
}

TEST_F(ImportTest, ImportingTwiceUnderOneNameGivesTwoFilesShownUnderThatName)
{
    // The first line is recognised as a header although its column names differ from those of an
    // export. The quoted field runs over a line break, so four lines of text make two rows.
    const SnippetImport rows = SnippetImport::fromText(
        QStringLiteral("Trigger, Replace, Description\n:a,\"first line\nsecond line\",  Two lines \n:b,bee\n"));
    ASSERT_EQ(rows.rows.size(), 2);

    model->prepareImport(importFile("Clients.csv", ":a,b\n"));
    // The spaces and the tab around the name are trimmed, so both imports ask for "Clients" and
    // compete for clients.yml. The second one gets the suffix -2 instead of overwriting the first.
    ASSERT_TRUE(model->performImport(QStringLiteral("  Clients\t"), rows));
    EXPECT_EQ(model->pendingImport(), std::nullopt);
    model->prepareImport(importFile("Clients.csv", ":a,b\n"));
    ASSERT_TRUE(model->performImport(QStringLiteral("Clients"), rows));

    EXPECT_TRUE(parts.exists("match/clients.yml"));
    EXPECT_TRUE(parts.exists("match/clients-2.yml"));
    // The file name gives the first one's name; the second one's is noted.
    EXPECT_EQ(model->sidecar().info("clients.yml").name, std::nullopt);
    EXPECT_EQ(model->sidecar().info("clients-2.yml").name, QStringLiteral("Clients"));
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("clients-2.yml"));

    const SnippetSet* imported = model->setWithID("clients-2.yml");
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->name, QStringLiteral("Clients"));
    EXPECT_EQ(model->setWithID("clients.yml")->name, QStringLiteral("Clients"));
    ASSERT_EQ(imported->snippets.size(), 2);
    EXPECT_EQ(imported->snippets[0].triggers, QStringList {":a"});
    // The line break inside the quoted field is kept, while the spaces around the description are
    // gone from the label.
    EXPECT_EQ(imported->snippets[0].expansion.text(), QStringLiteral("first line\nsecond line"));
    EXPECT_EQ(imported->snippets[0].label, QStringLiteral("Two lines"));
    EXPECT_EQ(imported->snippets[1].expansion.text(), QStringLiteral("bee"));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(ImportTest, ANameTheFileDoesNotGiveIsNoted)
{
    // The file becomes my-clients.yml, and a name derived from that would read "My clients". The
    // capital C would be lost, so the name given is noted in the sidecar.
    model->prepareImport(importFile("a.csv", ":a,b\n"));
    ASSERT_TRUE(model->performImport(QStringLiteral("My Clients"), SnippetImport::fromText(":a,b\n")));
    EXPECT_EQ(model->sidecar().info("my-clients.yml").name, QStringLiteral("My Clients"));
}

TEST_F(ImportTest, NothingToImportOrNoFolderKeepsTheSheetAndWritesNothing)
{
    // An empty file decodes to an empty text, so it does become a pending import. It is refused
    // only later, when it turns out to have no rows.
    model->prepareImport(importFile("empty.csv", ""));
    const std::optional<PendingImport> pending = model->pendingImport();
    ASSERT_TRUE(pending);
    const QStringList before = parts.scratch.entries("cf/match");

    EXPECT_FALSE(model->performImport(QStringLiteral("Empty"), SnippetImport::fromText(pending->text)));
    EXPECT_EQ(model->alertMessage(), QStringLiteral("There is nothing to import."));
    EXPECT_EQ(model->pendingImport(), pending);

    model->setAlertMessage(std::nullopt);
    // Without a config folder the import fails silently: no alert, and the pending import is
    // unchanged.
    model->setConfigFolder(std::nullopt);
    EXPECT_FALSE(model->performImport(QStringLiteral("Rows"), SnippetImport::fromText(":a,b\n")));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    EXPECT_EQ(model->pendingImport(), pending);
    EXPECT_EQ(parts.scratch.entries("cf/match"), before);
}

TEST_F(ImportTest, ANulInAFieldNeverReachesTheFileRaw)
{
    // The length of nine counts the NUL and the two characters after it; without it the string
    // would stop at "a".
    const QString text = QString::fromUtf16(u":nul,a\0b\n", 9);
    model->prepareImport(importFile("nul.csv", text.toUtf8()));
    ASSERT_TRUE(model->pendingImport());
    ASSERT_EQ(model->pendingImport()->text, text);

    const bool created = model->performImport(QStringLiteral("Nul"), SnippetImport::fromText(text));
    // Either outcome is accepted. If the set was created, the NUL has to be escaped in the file
    // and come back intact when read; if it was refused, an alert has to say so and no file may
    // exist.
    if (created) {
        EXPECT_FALSE(parts.read("match/nul.yml").contains('\0'));
        const SnippetSet* imported = model->setWithID("nul.yml");
        ASSERT_TRUE(imported);
        ASSERT_EQ(imported->snippets.size(), 1);
        EXPECT_EQ(imported->snippets[0].expansion.text(), QString::fromUtf16(u"a\0b", 3));
    } else {
        EXPECT_TRUE(model->alertMessage().value_or("").startsWith("The text of ")) << model->alertMessage()->toStdString();
        EXPECT_FALSE(parts.exists("match/nul.yml"));
    }
}

} // namespace
