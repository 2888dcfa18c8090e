/*
 * Keeps numbered copies of a file in one folder, named after the file's relative path. The folder
 * is listed anew for each call, so the next number and the copies to remove follow from the names
 * found there.
 */
#include "ConfigStore/BackupSeries.h"

#include <algorithm>

namespace tavrin {

namespace {

const QString separatorStandIn = QStringLiteral("__");
const QString suffix = QStringLiteral(".bak");

// Numbers of more digits are not Tavrin's: leaving them out keeps the next
// number from overflowing.
constexpr qsizetype maximumDigits = 18;

std::optional<qint64> numberOf(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > maximumDigits)
        return std::nullopt;
    for (QChar digit : digits) {
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
    }
    return digits.toLongLong();
}

} // namespace

BackupSeries::BackupSeries(FileSystem& files, QString folder, const QString& relativePath)
    : m_files(files)
    , m_folder(std::move(folder))
    , m_name(seriesName(relativePath))
{
}

// The short form is used only if it can be turned back: match/base.yml becomes match__base.yml,
// but match/a__b.yml would read back as match/a/b.yml and becomes ~match%2Fa__b.yml.
QString BackupSeries::seriesName(const QString& relativePath)
{
    QString flattened = relativePath;
    flattened.replace(u'/', separatorStandIn);
    QString readBack = flattened;
    readBack.replace(separatorStandIn, QStringLiteral("/"));
    if (readBack == relativePath)
        return flattened;

    QString escaped = relativePath;
    // The percent sign goes first, or the one in "%2F" would be escaped again.
    escaped.replace(u'%', QStringLiteral("%25"));
    escaped.replace(u'/', QStringLiteral("%2F"));
    return u'~' + escaped;
}

QList<BackupSeries::Backup> BackupSeries::existing() const
{
    QList<Backup> backups;
    const FileResult<QStringList> names = m_files.listFolder(m_folder);
    if (!names)
        return backups;
    const QString prefix = m_name + u'.';
    for (const QString& name : *names) {
        // The length test matters because prefix and suffix can share a dot: "a.bak" begins with
        // "a." and ends with ".bak", yet has no room for a number.
        if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() < prefix.size() + suffix.size())
            continue;
        const QStringView middle = QStringView(name).sliced(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (const std::optional<qint64> number = numberOf(middle))
            backups.append(Backup {*number, name});
    }
    // Sorted as numbers, since as text 10 would come before 9; add relies on the oldest being
    // first and the highest last.
    std::sort(backups.begin(), backups.end(),
              [](const Backup& a, const Backup& b) { return a.number < b.number; });
    return backups;
}

FileResult<void> BackupSeries::add(QByteArrayView bytes, quint32 permissions, int limit) const
{
    if (FileResult<void> made = m_files.makeFolders(m_folder, 0700); !made)
        return made;
    const QList<Backup> backups = existing();
    const qint64 number = backups.isEmpty() ? 1 : backups.last().number + 1;
    const QString fileName = m_name + u'.' + QString::number(number) + suffix;
    if (FileResult<void> written = m_files.writeNewFile(m_folder + u'/' + fileName, bytes, permissions); !written)
        return written;

    // With limit 3 and copies 1 to 5, number 6 is already written, two old ones are kept and 1 to
    // 3 go. A limit of zero or less still leaves the new copy.
    const qsizetype kept = std::max(0, limit - 1);
    for (qsizetype i = 0; i + kept < backups.size(); ++i)
        (void)m_files.unlink(m_folder + u'/' + backups[i].fileName);
    return {};
}

} // namespace tavrin
