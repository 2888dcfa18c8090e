/*
 * Builds ZIP archives byte by byte in memory, so tests can give members headers that disagree with
 * their data, and runs the installed zip and zipinfo programs. For each member, zipArchive appends
 * a header and the uncompressed data to the archive while collecting a matching directory entry;
 * the directory and a closing record follow at the end.
 */
#include "tests/support/ZipArchive.h"

#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

namespace tavrin::test {

namespace {

// Works bit by bit without a table. Negating the lowest bit gives a mask of all ones or zero, so
// the polynomial is applied only when that bit is set. Empty input gives 0.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Low byte first: 0x1234 becomes 34 12. Higher bits are dropped.
void put16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

bool isAscii(const QByteArray& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return quint8(c) < 0x80; });
}

constexpr quint32 version = 20;
constexpr quint32 dosTime = 0;
// A fixed date and time make equal members give equal bytes.
constexpr quint32 dosDate = (1 << 5) | 1; // 1980-01-01

// Leaves exitCode untouched when the program does not start or finish within a minute, so callers
// should preset it; a crash gives -1.
QString run(const QString& program, const QStringList& arguments, const QString& folder, int* exitCode)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // A program that prompts gets end of input instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(60'000)) {
        ADD_FAILURE() << program.toStdString() << " did not run: " << process.errorString().toStdString();
        return {};
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
}

} // namespace

QByteArray zipArchive(const QList<ZipMember>& members)
{
    QByteArray archive;
    QByteArray directory;
    for (const ZipMember& member : members) {
        // Encryption is only flagged; the data is stored as given. Names with bytes of 0x80 and
        // above get the second flag.
        const quint32 flags = (member.encrypted ? 0x0001 : 0) | (isAscii(member.name) ? 0 : 0x0800);
        const quint32 crc = crc32(member.data);
        const quint32 size = quint32(member.data.size());
        const quint32 listedSize = member.listedSize.value_or(size);
        // Taken before the header is appended, since the directory entry must point to where it
        // starts.
        const quint32 offset = quint32(archive.size());

        put32(archive, 0x04034b50);
        for (const quint32 value : {version, flags, 0u, dosTime, dosDate})
            put16(archive, value);
        // The real size comes first and the listed one second, so a false listedSize leaves the
        // stored length correct. The directory entry repeats the same three values.
        for (const quint32 value : {crc, size, listedSize})
            put32(archive, value);
        put16(archive, quint32(member.name.size()));
        put16(archive, 0);
        archive += member.name;
        archive += member.data;

        const quint32 host = member.host == ZipMember::Host::unix ? 3 : 0;
        put32(directory, 0x02014b50);
        // The host goes into the high byte: for unix, 3 * 256 + 30 = 798.
        for (const quint32 value : {(host << 8) | 30, version, flags, 0u, dosTime, dosDate})
            put16(directory, value);
        for (const quint32 value : {crc, size, listedSize})
            put32(directory, value);
        for (const quint32 value : {quint32(member.name.size()), 0u, 0u, 0u, 0u})
            put16(directory, value);
        // The mode fills the upper half: 0644 with no attributes gives 0x01A40000.
        put32(directory, (member.unixMode << 16) | member.dosAttributes);
        put32(directory, offset);
        directory += member.name;
    }
    // Must be read before the directory is appended. Without members it is 0, and the archive is
    // just the 22-byte closing record.
    const quint32 directoryOffset = quint32(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    for (const quint32 value : {0u, 0u, quint32(members.size()), quint32(members.size())})
        put16(archive, value);
    put32(archive, quint32(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

QString zipinfoListing(const QString& archivePath)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/usr/bin/zipinfo"), {QStringLiteral("-T"), QStringLiteral("-s"), archivePath});
    if (!process.waitForFinished(60'000)) {
        ADD_FAILURE() << "zipinfo did not run: " << process.errorString().toStdString();
        return {};
    }
    // Error output and the exit code are not looked at.
    return QString::fromUtf8(process.readAllStandardOutput());
}

void runZip(const QString& folder, const QStringList& arguments)
{
    // Stays -1 if zip never finishes, so the check below fails too.
    int exitCode = -1;
    const QString output = run(QStringLiteral("/usr/bin/zip"), arguments, folder, &exitCode);
    EXPECT_EQ(exitCode, 0) << "zip " << arguments.join(u' ').toStdString() << ": " << output.toStdString();
}

} // namespace tavrin::test
