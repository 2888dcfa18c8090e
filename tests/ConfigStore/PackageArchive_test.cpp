/*
 * Checks how an archive's zipinfo listing is judged before unpacking. PackageArchive::check reads
 * the listing text and returns either the entries or a single refusal, and selectFiles then picks
 * the readmes and match files worth reading. Some tests write real archives and list them with
 * zipinfo, others build the listing by hand to reach counts, sizes and line shapes that are
 * awkward to produce. Refusals are compared by their full sentence, so a test also shows which
 * rule fired when several could.
 */
#include "ConfigStore/PackageArchive.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tavrin {

// GoogleTest finds this function through the namespace of its argument, so it has to stand in
// tavrin and not in the unnamed namespace below. Without it a failed comparison would not show
// names and sizes.
inline void PrintTo(const PackageArchive::Entry& entry, std::ostream* out)
{
    *out << '{' << entry.name.toStdString() << ", " << entry.size << ", "
         << (entry.kind == PackageArchive::Entry::Kind::file ? "file" : "folder") << '}';
}

} // namespace tavrin

using namespace tavrin;
using namespace tavrin::test;
using Entry = PackageArchive::Entry;

namespace {

// The sentences are spelled out again here, so a changed wording in PackageArchive makes these
// tests fail.
const QString unreadable = QStringLiteral("The archive's list of files could not be read.");
const QString tooMany = QStringLiteral("The archive holds too many files.");
const QString tooLarge = QStringLiteral("The archive would unpack to more than 32 MB.");
const QString sameName = QStringLiteral("The archive holds two files with the same name.");
const QString encrypted = QStringLiteral("The archive holds encrypted files.");
const QString links = QStringLiteral("The archive holds links.");
const QString special = QStringLiteral("The archive holds something other than files and folders.");
const QString unsafe = QStringLiteral("The archive holds a file with an unsafe name.");

// Turning both outcomes into a string lets one EXPECT_EQ cover acceptance and refusal, and a
// failure prints the sentence that came instead.
std::string refusalOf(const std::expected<QList<Entry>, PackageArchive::Refusal>& result)
{
    return result ? std::string("accepted") : result.error().message.toStdString();
}

// A listing as zipinfo -T -s prints it around the given member lines.
QString listing(const QStringList& memberLines, qsizetype count)
{
    // The count is a parameter of its own and isn't taken from memberLines, so a test can make the
    // two disagree, as listing(two, 3) does.
    return QStringLiteral("Archive:  package.zip\n")
        + QStringLiteral("Zip file size: 1884 bytes, number of entries: %1\n").arg(count) + memberLines.join(u'\n')
        + QStringLiteral("\n%1 files, 2155 bytes uncompressed, 982 bytes compressed:  54.4%\n").arg(count);
}

QString fileLine(const QString& name, qint64 size = 12)
{
    // The size is padded to eight columns as in the real output. The name is appended after arg
    // has run, so a percent sign in it can't be taken for a placeholder.
    return QStringLiteral("-rw-r--r--  3.0 unx %1 tx defN 20261227.151753 ").arg(size, 8) + name;
}

// The listing of an archive written with these members, as zipinfo gives it.
QString listingOf(const QList<ZipMember>& members)
{
    // The scratch folder needs to live just until zipinfo has run; the listing is returned as
    // text.
    const ScratchFolder folder;
    folder.write(QStringLiteral("test.zip"), zipArchive(members));
    return zipinfoListing(folder.pathOf(QStringLiteral("test.zip")));
}

// The data is five bytes long, which is where the sizes of 5 in later expectations come from. The
// default mode 0100644 is a regular file with rw-r--r--; the digits above the permissions choose
// the file type.
ZipMember file(const QByteArray& name, quint32 unixMode = 0100644)
{
    ZipMember member;
    member.name = name;
    member.data = "x: 1\n";
    member.unixMode = unixMode;
    return member;
}

TEST(PackageArchive, ReadsDebiansZipinfoListingOfAnArchiveMadeByZip)
{
    // Copied from `zipinfo -T -s` (UnZip 6.0, Debian) on an archive that zip -r -y made.
    const QString text = QStringLiteral(
        "Archive:  a.zip\n"
        "Zip file size: 1884 bytes, number of entries: 5\n"
        "-rw-r--r--  3.0 unx     1261 tx defN 20261227.151753 package.yml\n"
        "-rw-r--r--  3.0 unx      773 tx defN 20261227.151753 README.md\n"
        "drwxr-xr-x  3.0 unx        0 bx stor 20261227.151753 sub/\n"
        "-rw-r--r--  3.0 unx        3 tx stor 20261227.151753 sub/a  b.yml\n"
        "-rw-r--r--  3.0 unx      107 tx defN 20261227.151753 _manifest.yml\n"
        "5 files, 2144 bytes uncompressed, 982 bytes compressed:  54.4%\n");
    const auto entries = PackageArchive::check(text);
    ASSERT_TRUE(entries) << refusalOf(entries);
    // Entries keep the order of the listing, folders keep their trailing slash, and the two spaces
    // inside `a  b.yml` survive, so the name can't be found by splitting the whole line at spaces.
    const QList<Entry> expected {
        {"package.yml", 1261, Entry::Kind::file},
        {"README.md", 773, Entry::Kind::file},
        {"sub/", 0, Entry::Kind::folder},
        {"sub/a  b.yml", 3, Entry::Kind::file},
        {"_manifest.yml", 107, Entry::Kind::file},
    };
    EXPECT_EQ(*entries, expected);
}

TEST(PackageArchive, CorpusPackagesZippedByZipPass)
{
    const QDir packages(fixturePath(QStringLiteral("corpus/hub/packages")));
    int checked = 0;
    for (const QString& name : packages.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir package(packages.filePath(name));
        for (const QString& version : package.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            SCOPED_TRACE((name + u'/' + version).toStdString());
            const ScratchFolder folder;
            const QString source = package.filePath(version);
            // The files are copied one by one into a scratch folder, so the archive is written
            // outside the fixtures.
            for (const QString& fileName : QDir(source).entryList(QDir::Files))
                folder.copyFixture(QStringLiteral("corpus/hub/packages/%1/%2/%3").arg(name, version, fileName),
                                   QStringLiteral("package/") + fileName);
            // zip runs inside the package folder and is given ".", so the names have no leading
            // folder. The archive goes one level up, where it can't become a member of itself.
            runZip(folder.pathOf(QStringLiteral("package")), {"-q", "-r", "-X", "../package.zip", "."});

            const auto entries = PackageArchive::check(zipinfoListing(folder.pathOf(QStringLiteral("package.zip"))));
            ASSERT_TRUE(entries) << refusalOf(entries);
            QStringList names;
            for (const Entry& entry : *entries) {
                names.append(entry.name);
                EXPECT_EQ(entry.kind, Entry::Kind::file);
                EXPECT_EQ(entry.size, QFileInfo(source + u'/' + entry.name).size());
            }
            // zip -r stores files in the order the directory gives them, so the names are sorted
            // before they are compared.
            names.sort();
            EXPECT_EQ(names, QStringList({"README.md", "_manifest.yml", "package.yml"}));

            const PackageArchive::Selection selection = PackageArchive::selectFiles(*entries);
            QStringList selected;
            for (const Entry& entry : selection.files)
                selected.append(entry.name);
            // `_manifest.yml` passes the check and is still not selected. That doesn't set
            // leftSomeOut, because it isn't a file the selection would read.
            EXPECT_EQ(selected, QStringList({"README.md", "package.yml"}));
            EXPECT_FALSE(selection.leftSomeOut);
            ++checked;
        }
    }
    // Were the corpus folder empty or misplaced, the loops would do nothing and the test would
    // pass without having checked a package.
    EXPECT_GT(checked, 0);
}

TEST(PackageArchive, ZipsOwnLinksAndEncryptionAreRefused)
{
    const ScratchFolder folder;
    folder.copyFixture(QStringLiteral("corpus/hub/packages/k8s/0.1.0/package.yml"), QStringLiteral("p/package.yml"));
    folder.makeLink(QStringLiteral("p/link.yml"), QStringLiteral("package.yml"));
    // -y makes zip store the link itself rather than its target, and -P below encrypts the member.
    // The archives are written to the parent folder, so the later -r run over p doesn't pick up
    // the first two.
    runZip(folder.pathOf(QStringLiteral("p")), {"-q", "-y", "../linked.zip", "package.yml", "link.yml"});
    runZip(folder.pathOf(QStringLiteral("p")), {"-q", "-P", "secret", "../locked.zip", "package.yml"});
    runZip(folder.pathOf(QStringLiteral("p")), {"-q", "-r", "../folders.zip", "."});

    EXPECT_EQ(refusalOf(PackageArchive::check(zipinfoListing(folder.pathOf("linked.zip")))), links.toStdString());
    EXPECT_EQ(refusalOf(PackageArchive::check(zipinfoListing(folder.pathOf("locked.zip")))), encrypted.toStdString());
    // Without -y, zip stores the file a link points to: nothing to refuse.
    EXPECT_EQ(refusalOf(PackageArchive::check(zipinfoListing(folder.pathOf("folders.zip")))), "accepted");
}

// Archives that zip would never write, listed by the real zipinfo: the
// check must read what zipinfo makes of each of them.
TEST(PackageArchive, UnsafeArchivesAreRefusedWithTheirSentence)
{
    ZipMember bigFile = file("big.yml");
    // The member's data stays five bytes and just the listed size is raised, so the limit can be
    // passed without writing 32 MB.
    bigFile.listedSize = PackageArchive::maximumUnpackedBytes + 1;
    ZipMember locked = file("locked.yml");
    locked.encrypted = true;
    QList<ZipMember> crowd;
    // The `<=` makes one member more than the maximum.
    for (int i = 0; i <= PackageArchive::maximumMembers; ++i)
        crowd.append(file(QByteArray("m") + QByteArray::number(i) + ".yml"));

    // Each row is built to break one rule and names the sentence expected for it. Octal modes set
    // the file type: 0120777 is a link, 0010644 a fifo, 0140644 a socket. The literal "a\x1b"
    // "b.yml" is split because a hex escape takes in each hex digit that follows, and b is one.
    // Names that differ only in case clash, and so do the folder x/ and the file x.
    const struct {
        const char* what;
        QList<ZipMember> members;
        QString refusal;
    } cases[] = {
        {"parent folder", {file("../x.yml")}, unsafe},
        {"parent folder inside", {file("a/../../x.yml")}, unsafe},
        {"absolute name", {file("/etc/x")}, unsafe},
        {"option-like name", {file("-rf")}, unsafe},
        {"star", {file("a/*.yml")}, unsafe},
        {"question mark", {file("a?.yml")}, unsafe},
        {"brackets", {file("[ab].yml")}, unsafe},
        {"backslash", {file("a\\b.yml")}, unsafe},
        {"tab", {file("tab\tname.yml")}, unsafe},
        {"carriage return", {file("a\rb.yml")}, unsafe},
        {"line feed", {file("a\nb.yml")}, unsafe},
        {"escape", {file("a\x1b" "b.yml")}, unsafe},
        {"control A", {file("a\x01.yml")}, unsafe},
        {"delete", {file("a\x7f.yml")}, unsafe},
        {"next line (C1)", {file("a\xc2\x85.yml")}, unsafe},
        // zipinfo shows a carriage return as "^M": a name that reads so can't be trusted.
        {"caret pair", {file("x^My.yml")}, unsafe},
        {"link", {file("link.yml", 0120777)}, links},
        {"fifo", {file("fifo", 0010644)}, special},
        {"character device", {file("tty", 0020644)}, special},
        {"block device", {file("disk", 0060644)}, special},
        {"socket", {file("socket", 0140644)}, special},
        {"encrypted", {file("a.yml"), locked}, encrypted},
        {"names equal but for case", {file("Base.yml"), file("base.YML")}, sameName},
        {"folder and file of one name", {file("x/", 040755), file("x")}, sameName},
        {"over 32 MiB", {file("a.yml"), bigFile}, tooLarge},
        {"2,001 members", crowd, tooMany},
    };
    for (const auto& c : cases) {
        // The listing is kept in a variable so a failure can print what zipinfo made of the odd
        // name.
        const QString text = listingOf(c.members);
        EXPECT_EQ(refusalOf(PackageArchive::check(text)), c.refusal.toStdString()) << c.what << "\n"
                                                                                   << text.toStdString();
    }
}

TEST(PackageArchive, MembersWithoutUnixFileTypesAreFilesOrFolders)
{
    // Archivers that know nothing of Unix (and Python's zipfile) leave the
    // file type out: zipinfo lists "?rw-------", or DOS attributes.
    ZipMember fatFolder = file("fat/");
    fatFolder.host = ZipMember::Host::fat;
    // With no Unix mode the kind has to come from elsewhere. 0x10 is the DOS directory attribute
    // and 0x20, further down, the archive attribute of an ordinary file.
    fatFolder.unixMode = 0;
    fatFolder.dosAttributes = 0x10;
    ZipMember fatFile = file("fat/base.yml");
    fatFile.host = ZipMember::Host::fat;
    fatFile.unixMode = 0;
    fatFile.dosAttributes = 0x20;
    const QString text = listingOf({file("plain.yml", 0600), file("typeless/", 0), fatFolder, fatFile,
                                    file(" leading space.yml"), file("caf\xc3\xa9 v^2.yml")});
    // Guards the premise of the test: if zipinfo didn't list a mode with "?", the untyped case
    // would not be covered.
    ASSERT_TRUE(text.contains(QStringLiteral("?rw------- "))) << text.toStdString();

    const auto entries = PackageArchive::check(text);
    ASSERT_TRUE(entries) << refusalOf(entries) << "\n" << text.toStdString();
    // `typeless/` has mode 0 and counts as a folder, as its trailing slash suggests. The leading
    // space belongs to the name and must not be trimmed. `v^2` is accepted since a caret before a
    // digit is not how a control character is shown.
    const QList<Entry> expected {
        {"plain.yml", 5, Entry::Kind::file},
        {"typeless/", 5, Entry::Kind::folder},
        {"fat/", 5, Entry::Kind::folder},
        {"fat/base.yml", 5, Entry::Kind::file},
        {" leading space.yml", 5, Entry::Kind::file},
        {QStringLiteral("caf\u00e9 v^2.yml"), 5, Entry::Kind::file},
    };
    EXPECT_EQ(*entries, expected);
}

TEST(PackageArchive, AnEmptyArchiveHasNoEntries)
{
    const auto entries = PackageArchive::check(listingOf({}));
    // No entries is a success with an empty list and has to stay distinct from a refusal.
    ASSERT_TRUE(entries) << refusalOf(entries);
    EXPECT_TRUE(entries->isEmpty());
}

TEST(PackageArchive, CountLineMustMatchTheMembers)
{
    const QStringList two {fileLine("a.yml"), fileLine("b.yml")};
    const QString header = QStringLiteral("Archive:  package.zip\n");
    // A missing count, one that isn't a number or one that differs from the member lines found
    // makes the listing unreadable. Space and a plus sign around the number are tolerated. With
    // two count lines the last one decides: 5 is followed by 2, and two members match. Lines after
    // the members, such as the totals or a warning, are neither counted nor refused.
    const struct {
        const char* what;
        QString text;
        QString refusal; // empty: accepted
    } cases[] = {
        {"empty", "", unreadable},
        {"blank lines only", "\n\n\n", unreadable},
        {"count says 3", listing(two, 3), unreadable},
        {"no count line", header + two.join(u'\n'), unreadable},
        {"count not a number", header + "Zip file size: 9 bytes, number of entries: two\n" + two.join(u'\n'), unreadable},
        {"count with a sign", header + "Zip file size: 9 bytes, number of entries: \t+2 \n" + two.join(u'\n'), {}},
        {"last count line counts",
         header + "Zip file size: 9 bytes, number of entries: 5\n" + two.join(u'\n')
             + "\nZip file size: 9 bytes, number of entries: 2\n",
         {}},
        {"count 0 and no member", listing({}, 0), {}},
        {"summary and messages are not members",
         listing(two, 2) + "warning [package.zip]:  10 extra bytes at beginning or within zipfile\n", {}},
    };
    for (const auto& c : cases) {
        const auto result = PackageArchive::check(c.text);
        EXPECT_EQ(refusalOf(result), c.refusal.isEmpty() ? "accepted" : c.refusal.toStdString()) << c.what;
    }
}

TEST(PackageArchive, AtMost2000Members)
{
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines.append(fileLine(QStringLiteral("m%1.yml").arg(i)));
    EXPECT_EQ(refusalOf(PackageArchive::check(listing(lines, 2000))), "accepted");
    lines.append(fileLine(QStringLiteral("last.yml")));
    EXPECT_EQ(refusalOf(PackageArchive::check(listing(lines, 2001))), tooMany.toStdString());
    // Here 2001 member lines stand against a count of 3. The answer is tooMany and not unreadable,
    // so the limit applies before the count is compared.
    EXPECT_EQ(refusalOf(PackageArchive::check(listing(lines, 3))), tooMany.toStdString());
}

TEST(PackageArchive, SizesThatOverflowCountAsTooLarge)
{
    // zipinfo prints a Zip64 size as an unsigned 64-bit number.
    const QString beyondSigned = QStringLiteral(
        "Archive:  z64.zip\n"
        "Zip file size: 153 bytes, number of entries: 1\n"
        "-rw-r--r--  3.0 unx 18446744073709551600 bx stor 19800000.000000 big.yml\n"
        "1 file, 18446744073709551600 bytes uncompressed, 1 bytes compressed:  0.0%\n");
    EXPECT_EQ(refusalOf(PackageArchive::check(beyondSigned)), tooLarge.toStdString());

    // Each size fits a qint64 by itself, but the sum of 18,000,000,000,000,000,000 doesn't. The
    // total has to be guarded before adding, since signed overflow is undefined.
    const QString sumOverflows = listing({fileLine("a.yml", 9'000'000'000'000'000'000),
                                          fileLine("b.yml", 9'000'000'000'000'000'000)}, 2);
    EXPECT_EQ(refusalOf(PackageArchive::check(sumOverflows)), tooLarge.toStdString());

    // 33,554,000 + 432 = 33,554,432 bytes, exactly 32 MiB, so the limit itself is allowed. The 432
    // bytes belong to `b/`, which shows that the size of an entry with a trailing slash counts
    // too.
    const QString exactlyTheLimit = listing({fileLine("a.yml", 33'554'000), fileLine("b/", 432)}, 2);
    EXPECT_EQ(refusalOf(PackageArchive::check(exactlyTheLimit)), "accepted");
}

TEST(PackageArchive, LinesOfOtherShapesAreNotMembers)
{
    // Each would be a member line but for one field; the count of 1 then
    // disagrees with the none found.
    const QString lines[] = {
        "-rw-r--r--  3.0 unx     12x tx defN 20261227.151753 a.yml",   // size not a number
        "-rw-r--r--  3.0 unx      12 txt defN 20261227.151753 a.yml",  // type of three letters
        "-rw-r--r--  3.0 unx      12 tx defN 20261227-151753 a.yml",   // date-time without a dot
        "-rw-r--r--  3.0 unx      12 tx defN 20261227.151753",         // no name
        "-rw-r--r--\t3.0 unx      12 tx defN 20261227.151753 a.yml",   // a tab does not separate fields
    };
    for (const QString& line : lines)
        EXPECT_EQ(refusalOf(PackageArchive::check(listing({line}, 1))), unreadable.toStdString()) << line.toStdString();
}

TEST(PackageArchive, LineTestsComeInTheirOrder)
{
    // An encrypted link with an unsafe name is refused as encrypted.
    const QString line = QStringLiteral("lrwxrwxrwx  3.0 unx       11 BX stor 20261227.151753 ../x");
    EXPECT_EQ(refusalOf(PackageArchive::check(listing({line}, 1))), encrypted.toStdString());
    // A refused member ends the check before the count is compared.
    EXPECT_EQ(refusalOf(PackageArchive::check(listing({fileLine("-x")}, 7))), unsafe.toStdString());
}

TEST(PackageArchive, SafeNames)
{
    // Two dots are refused as a whole path segment and allowed inside a name such as a..b.yml; "."
    // and empty segments pass. A caret is refused before @, _ or [, the way control characters are
    // displayed, but not before a dot. The names with U+0000 and U+009B are joined from QChars,
    // since a C string would end at the zero.
    const std::pair<QString, bool> cases[] = {
        {"package.yml", true},
        {"sub/dir/base.yml", true},
        {"a..b.yml", true},
        {"./a.yml", true},
        {"a//b.yml", true},
        {"x^.yml", true},
        {"", false},
        {"..", false},
        {"a/..", false},
        {"a/../b", false},
        {QString(u'a') + QChar(0x0000) + u'b', false},
        {QString(u'a') + QChar(0x009B) + u'b', false},
        {"^@", false},
        {"a^_b", false},
        {"a^[b", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(PackageArchive::isSafeName(name), safe) << name.toStdString();
}

// The default of 1024 bytes keeps an entry well below the size limit, so tests about names aren't
// disturbed by it.
Entry fileEntry(const QString& name, qint64 size = 1024)
{
    return {name, size, Entry::Kind::file};
}

QStringList namesOf(const QList<Entry>& entries)
{
    QStringList names;
    for (const Entry& entry : entries)
        names.append(entry.name);
    return names;
}

TEST(PackageArchive, SelectsReadmesAndMatchFiles)
{
    // The list is deliberately unsorted and mixes the reasons for skipping: a __MACOSX folder, a
    // hidden folder at the top or deeper down, a name starting with a dot or an underscore,
    // another extension, a folder that is named like a match file, and a bare slash. A readme
    // counts in a subfolder and in other letter case.
    const QList<Entry> entries {
        fileEntry("package.yml"),
        fileEntry("docs/README.md"),
        fileEntry("__MACOSX/README.md"),
        fileEntry(".git/readme.md"),
        fileEntry("__MACOSX/package.yml"),
        fileEntry("a/.hidden/base.yml"),
        fileEntry("_private.yml"),
        fileEntry(".hidden.yml"),
        fileEntry("notes.txt"),
        fileEntry("Base.YAML"),
        fileEntry("_manifest.yml"),
        {"folder.yml/", 0, Entry::Kind::folder},
        fileEntry("/"),
        fileEntry("nested/__macosx/x.yml"),
        fileEntry("ReadMe.MD"),
    };
    const PackageArchive::Selection selection = PackageArchive::selectFiles(entries);
    // The result is sorted by full path with case, so capitals come before small letters:
    // Base.YAML, ReadMe.MD, then docs/README.md.
    EXPECT_EQ(namesOf(selection.files),
              QStringList({"Base.YAML", "ReadMe.MD", "docs/README.md", "nested/__macosx/x.yml", "package.yml"}));
    EXPECT_FALSE(selection.leftSomeOut);
}

TEST(PackageArchive, SelectionLimitsLeaveFilesOut)
{
    QList<Entry> many;
    // The entries go in from 119 down to 0, and m000 to m099 are kept, so sorting happens before
    // the cut at 100. The padding to three digits makes the order of the strings that of the
    // numbers.
    for (int i = 119; i >= 0; --i)
        many.append(fileEntry(QStringLiteral("m%1.yml").arg(i, 3, 10, QLatin1Char('0'))));
    const PackageArchive::Selection crowded = PackageArchive::selectFiles(many);
    ASSERT_EQ(crowded.files.size(), 100);
    EXPECT_EQ(crowded.files.first().name, "m000.yml");
    EXPECT_EQ(crowded.files.last().name, "m099.yml");
    EXPECT_TRUE(crowded.leftSomeOut);

    // A file of exactly maximumReadableBytes is kept, and one of 5 MiB is left out. Leaving it out
    // sets leftSomeOut but doesn't stop the other file from being selected.
    const PackageArchive::Selection large = PackageArchive::selectFiles(
        {fileEntry("big.yml", 5 * 1024 * 1024), fileEntry("limit.yml", PackageArchive::maximumReadableBytes)});
    EXPECT_EQ(namesOf(large.files), QStringList({"limit.yml"}));
    EXPECT_TRUE(large.leftSomeOut);

    // Files nobody reads don't count against the limits.
    const PackageArchive::Selection unread = PackageArchive::selectFiles({fileEntry("huge.bin", 1LL << 30)});
    EXPECT_TRUE(unread.files.isEmpty());
    EXPECT_FALSE(unread.leftSomeOut);
}

TEST(PackageArchive, MatchFileNames)
{
    // The extension is matched without regard to case and has to be at the end, after a dot: `yml`
    // alone and `base.yml.bak` both fail. A leading underscore or dot rules a name out even with
    // the right extension.
    const std::pair<QString, bool> cases[] = {
        {"base.yml", true}, {"Base.YAML", true}, {"x.Yml", true},  {"_base.yml", false},
        {".base.yml", false}, {"notes.txt", false}, {"yml", false}, {"base.yml.bak", false},
    };
    for (const auto& [name, isMatch] : cases)
        EXPECT_EQ(PackageArchive::isMatchFileName(name), isMatch) << name.toStdString();
}

} // namespace
