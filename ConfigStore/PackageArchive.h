#pragma once

#include "SnippetModel/Hashing.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <expected>
#include <functional>

namespace tavrin {

// The checks made on a downloaded package archive before any of its files
// is unpacked: its table of contents, as `zipinfo -T -s` lists it, is
// refused when unpacking it could harm the disk or when it can't be trusted
// to hold what it says; then the few members worth reading are picked.
// Pure functions: nothing here touches the disk or runs a program.
class PackageArchive {
public:
    static constexpr qsizetype maximumMembers = 2000;
    static constexpr qint64 maximumUnpackedBytes = 33'554'432; // 32 MiB
    static constexpr qint64 maximumReadableBytes = 4'194'304;  // 4 MiB per member read
    static constexpr qsizetype maximumReadableMembers = 100;

    // One member of the archive.
    struct Entry {
        enum class Kind { file, folder };

        QString name; // the path inside the archive exactly as listed; folders usually end in "/"
        qint64 size = 0; // uncompressed, as listed
        Kind kind = Kind::file;

        bool operator==(const Entry& other) const
        {
            return equalTexts(name, other.name) && size == other.size && kind == other.kind;
        }
    };

    // Why an archive was refused; the message is the sentence the user sees.
    struct Refusal {
        QString message;

        bool operator==(const Refusal& other) const { return equalTexts(message, other.message); }
    };

    struct Selection {
        QList<Entry> files; // files only, in ascending order of name
        // A member worth reading was left out for its size or for the
        // number of members already picked.
        bool leftSomeOut = false;

        bool operator==(const Selection& other) const = default;
    };

    // The members in listing order, or the first problem found.
    static std::expected<QList<Entry>, Refusal> check(QStringView listing);
    // The README files and match files, within the reading limits.
    static Selection selectFiles(const QList<Entry>& entries);
    // Not hidden, not switched off by a leading "_", and ending in ".yml" or
    // ".yaml" in any letter case.
    static bool isMatchFileName(QStringView fileName);
    // A name that can't leave the unpacking folder, can't be taken for an
    // option or a pattern by unzip, and holds no control character.
    static bool isSafeName(QStringView name);
};

} // namespace tavrin

template<>
struct std::hash<tavrin::PackageArchive::Entry> {
    size_t operator()(const tavrin::PackageArchive::Entry& entry) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, entry.name);
        tavrin::hashValue(seed, entry.size);
        tavrin::hashValue(seed, static_cast<int>(entry.kind));
        return seed;
    }
};

template<>
struct std::hash<tavrin::PackageArchive::Selection> {
    size_t operator()(const tavrin::PackageArchive::Selection& selection) const
    {
        size_t seed = 0;
        tavrin::hashList(seed, selection.files);
        tavrin::hashValue(seed, selection.leftSomeOut);
        return seed;
    }
};

template<>
struct std::hash<tavrin::PackageArchive::Refusal> {
    size_t operator()(const tavrin::PackageArchive::Refusal& refusal) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, refusal.message);
        return seed;
    }
};
