#pragma once

// A config folder of generated match files, 100 items each, as the reload
// benchmarks read it: made once per size for the whole run, its folders
// left as a user's stand, untouched for a while.

#include "bench/GeneratedMatchFile.h"
#include "tests/support/ScratchFolder.h"

#include <QList>

#include <chrono>
#include <map>
#include <memory>

namespace tavrin::bench {

constexpr int itemsPerFile = 100;

inline QString setPath(int file)
{
    return QStringLiteral("match/set-%1.yml").arg(file);
}

// The bytes of a file of the folder; another variant is the same file as
// another program rewrote it.
inline QByteArray setFile(int file, unsigned variant = 0)
{
    return generatedMatchFile(itemsPerFile, 1000 * unsigned(file) + variant, file * itemsPerFile);
}

struct GeneratedFolder {
    test::ScratchFolder scratch;
    QList<QByteArray> contents;

    explicit GeneratedFolder(int itemCount)
    {
        scratch.write("config/default.yml", "toggle_key: OFF\n");
        for (int file = 0; file < itemCount / itemsPerFile; ++file) {
            contents << setFile(file);
            scratch.write(setPath(file), contents.last());
        }
        for (const char* folder : {"", "config", "match"})
            scratch.setModifiedAgo(QString::fromLatin1(folder), std::chrono::hours(1));
    }

    qint64 bytes() const
    {
        qint64 total = 0;
        for (const QByteArray& file : contents)
            total += file.size();
        return total;
    }
};

// The folder of that many items, made on first use.
inline GeneratedFolder& generatedFolder(int itemCount)
{
    static std::map<int, std::unique_ptr<GeneratedFolder>> made;
    std::unique_ptr<GeneratedFolder>& folder = made[itemCount];
    if (!folder)
        folder = std::make_unique<GeneratedFolder>(itemCount);
    return *folder;
}

} // namespace tavrin::bench
