#include "ConfigStore/PackageArchive.h"

#include "SnippetModel/UnicodeText.h"

#include <QChar>
#include <QSet>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace tavrin {

namespace {

using Entry = PackageArchive::Entry;
using Refusal = PackageArchive::Refusal;

const QString unreadableListing = QStringLiteral("The archive's list of files could not be read.");
const QString tooManyFiles = QStringLiteral("The archive holds too many files.");
const QString tooLarge = QStringLiteral("The archive would unpack to more than 32 MB.");
const QString duplicateNames = QStringLiteral("The archive holds two files with the same name.");
const QString encryptedFiles = QStringLiteral("The archive holds encrypted files.");
const QString links = QStringLiteral("The archive holds links.");
const QString specialFiles = QStringLiteral("The archive holds something other than files and folders.");
const QString unsafeName = QStringLiteral("The archive holds a file with an unsafe name.");

// A decimal integer with an optional sign, or a number of digits too large
// for 64 bits, or no number at all.
struct Decimal {
    bool isNumber = false;
    bool fits = false;
    qint64 value = 0;
};

Decimal decimal(QStringView text)
{
    qsizetype position = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        position = 1;
    }
    if (position == text.size())
        return {};
    Decimal result {true, true, 0};
    for (; position < text.size(); ++position) {
        const char16_t unit = text[position].unicode();
        if (unit < u'0' || unit > u'9')
            return {};
        const int digit = unit - u'0';
        if (result.fits
            && (__builtin_mul_overflow(result.value, 10, &result.value)
                || __builtin_add_overflow(result.value, negative ? -digit : digit, &result.value)))
            result.fits = false;
    }
    return result;
}

std::optional<qint64> countOfEntries(QStringView line)
{
    static const QString marker = QStringLiteral("number of entries:");
    const qsizetype at = line.indexOf(marker);
    const QString count = UnicodeText::trimmedSpaces(line.mid(at + marker.size()));
    const Decimal number = decimal(count);
    if (!number.isNumber || !number.fits)
        return std::nullopt;
    return number.value;
}

// zipinfo's short form: permissions, version, system, size, type, method,
// date-time, then one space and the name, which may hold spaces itself.
struct MemberLine {
    std::array<QStringView, 7> fields;
    QStringView name;
};

std::optional<MemberLine> memberLine(QStringView line)
{
    MemberLine member;
    qsizetype position = 0;
    for (QStringView& field : member.fields) {
        while (position < line.size() && line[position] == u' ')
            ++position;
        if (position == line.size())
            return std::nullopt;
        const qsizetype start = position;
        while (position < line.size() && line[position] != u' ')
            ++position;
        field = line.mid(start, position - start);
    }
    if (position == line.size())
        return std::nullopt;
    member.name = line.mid(position + 1);
    if (!decimal(member.fields[3]).isNumber || UnicodeText::graphemeCount(member.fields[4]) != 2
        || !member.fields[6].contains(u'.'))
        return std::nullopt;
    return member;
}

char32_t firstScalar(QStringView text)
{
    const QList<uint> scalars = text.left(2).toUcs4();
    return scalars.isEmpty() ? U'\0' : char32_t(scalars[0]);
}

// The member as an entry, or the refusal its line calls for. A type of "?"
// is what zipinfo shows for a member stored without Unix file-type bits:
// unzip writes such a member as a plain file (or a folder, by its "/"),
// never as a link.
std::expected<Entry, Refusal> entryOf(const MemberLine& member)
{
    if (QChar::isUpper(firstScalar(member.fields[4])))
        return std::unexpected(Refusal {encryptedFiles});
    const QChar type = member.fields[0][0];
    if (type == u'l')
        return std::unexpected(Refusal {links});
    if (type != u'-' && type != u'd' && type != u'?')
        return std::unexpected(Refusal {specialFiles});
    const QString name = member.name.toString();
    if (!PackageArchive::isSafeName(name))
        return std::unexpected(Refusal {unsafeName});
    const Decimal size = decimal(member.fields[3]);
    Entry entry;
    entry.name = name;
    entry.size = size.fits ? size.value : std::numeric_limits<qint64>::max();
    entry.kind = type == u'd' || name.endsWith(u'/') ? Entry::Kind::folder : Entry::Kind::file;
    return entry;
}

bool isControl(char32_t scalar)
{
    // C0, DEL and the C1 controls: none belongs in a file name, and a
    // terminal or unzip's own messages may act on them.
    return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F);
}

bool isPatternOrEscape(char32_t scalar)
{
    return scalar == U'\\' || scalar == U'*' || scalar == U'?' || scalar == U'[' || scalar == U']';
}

// zipinfo prints a control character below U+0020 as a caret followed by
// the character 64 places later ("^M" for a carriage return, "^[" for an
// escape), so the listed name never holds the character itself. Such a pair
// is taken for the control character it stands for: the listing can't tell
// it from a name that holds the two characters, and the name unzip would be
// asked for would not be the member's real name anyway.
bool isEscapedControl(char32_t scalar, char32_t next)
{
    return scalar == U'^' && next >= 0x40 && next <= 0x5F;
}

QString duplicateKey(const QString& name)
{
    qsizetype first = 0;
    qsizetype end = name.size();
    while (first < end && name[first] == u'/')
        ++first;
    while (end > first && name[end - 1] == u'/')
        --end;
    return UnicodeText::canonical(UnicodeText::lowercased(name.mid(first, end - first)));
}

bool isSkippedFolder(QStringView folder)
{
    return folder.startsWith(u'.') || folder == u"__MACOSX";
}

bool isWorthReading(const Entry& entry)
{
    if (entry.kind == Entry::Kind::folder)
        return false;
    const QList<QStringView> components = QStringView(entry.name).split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return false;
    if (std::any_of(components.begin(), components.end() - 1, isSkippedFolder))
        return false;
    const QStringView fileName = components.last();
    return UnicodeText::lowercased(fileName.toString()) == u"readme.md" || PackageArchive::isMatchFileName(fileName);
}

} // namespace

bool PackageArchive::isSafeName(QStringView name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'-'))
        return false;
    const QList<uint> scalars = name.toUcs4();
    for (qsizetype i = 0; i < scalars.size(); ++i) {
        const char32_t scalar = scalars[i];
        const char32_t next = i + 1 < scalars.size() ? scalars[i + 1] : U'\0';
        if (isControl(scalar) || isPatternOrEscape(scalar) || isEscapedControl(scalar, next))
            return false;
    }
    const QList<QStringView> components = name.split(u'/', Qt::SkipEmptyParts);
    return std::none_of(components.begin(), components.end(), [](QStringView part) { return part == u".."; });
}

bool PackageArchive::isMatchFileName(QStringView fileName)
{
    if (fileName.startsWith(u'_') || fileName.startsWith(u'.'))
        return false;
    const QString lower = UnicodeText::lowercased(fileName.toString());
    return lower.endsWith(u".yml") || lower.endsWith(u".yaml");
}

std::expected<QList<Entry>, Refusal> PackageArchive::check(QStringView listing)
{
    const QList<QStringView> lines = listing.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::unexpected(Refusal {unreadableListing});

    QList<Entry> entries;
    std::optional<qint64> count;
    for (QStringView line : lines) {
        if (line.startsWith(u"Zip file size:") && line.contains(u"number of entries:")) {
            count = countOfEntries(line);
            continue;
        }
        const std::optional<MemberLine> member = memberLine(line);
        if (!member)
            continue;
        std::expected<Entry, Refusal> entry = entryOf(*member);
        if (!entry)
            return std::unexpected(entry.error());
        entries.append(std::move(*entry));
        if (entries.size() > maximumMembers)
            return std::unexpected(Refusal {tooManyFiles});
    }
    if (!count || *count != entries.size())
        return std::unexpected(Refusal {unreadableListing});

    qint64 total = 0;
    for (const Entry& entry : entries) {
        if (entry.size == std::numeric_limits<qint64>::max() || __builtin_add_overflow(total, entry.size, &total))
            return std::unexpected(Refusal {tooLarge});
    }
    if (total > maximumUnpackedBytes)
        return std::unexpected(Refusal {tooLarge});

    QSet<QString> keys;
    for (const Entry& entry : entries) {
        const QString key = duplicateKey(entry.name);
        if (keys.contains(key))
            return std::unexpected(Refusal {duplicateNames});
        keys.insert(key);
    }
    return entries;
}

PackageArchive::Selection PackageArchive::selectFiles(const QList<Entry>& entries)
{
    QList<Entry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return UnicodeText::compareCodePoints(a.name, b.name) < 0;
    });
    Selection selection;
    for (const Entry& entry : sorted) {
        if (!isWorthReading(entry))
            continue;
        if (entry.size <= maximumReadableBytes && selection.files.size() < maximumReadableMembers)
            selection.files.append(entry);
        else
            selection.leftSomeOut = true;
    }
    return selection;
}

} // namespace tavrin
