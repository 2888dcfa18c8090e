#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavrin::test {

// One member of an archive written by zipArchive.
struct ZipMember {
    enum class Host { unix, fat };

    QByteArray name; // raw bytes, so a test can put any character in a name
    QByteArray data;
    Host host = Host::unix;
    // The Unix file type and permission bits; 0 leaves the type out, as
    // archivers that know nothing of Unix do.
    quint32 unixMode = 0100644;
    quint32 dosAttributes = 0; // 0x10 marks a folder
    bool encrypted = false;
    // The uncompressed size the archive claims, when it is to differ from
    // the data's.
    std::optional<quint32> listedSize;
};

// A stored (uncompressed) zip archive built byte by byte, so that tests can
// make the members that zip never writes: names with control characters or
// "..", members without Unix file types, devices, encrypted flags, sizes
// that lie.
QByteArray zipArchive(const QList<ZipMember>& members);

// The standard output of `/usr/bin/zipinfo -T -s archive`, decoded as UTF-8.
QString zipinfoListing(const QString& archivePath);

// Runs `/usr/bin/zip` with the arguments in the folder; fails the test when
// it does not succeed.
void runZip(const QString& folder, const QStringList& arguments);

} // namespace tavrin::test
