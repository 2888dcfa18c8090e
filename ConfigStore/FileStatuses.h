#pragma once

#include "Platform/FileStatus.h"

#include <QtGlobal>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tavrin {

// The statuses of a listing's files as a read found them, by their places
// in the list; none for a file whose status or bytes could not be read.
// A reload of a folder of many files starts from the previous list and
// changes a few entries, so the list is held in blocks that copies share:
// a copy costs one count per block, and a change copies only its block.
class FileStatuses {
public:
    FileStatuses() = default;
    explicit FileStatuses(qsizetype count);

    qsizetype size() const { return m_size; }
    const std::optional<FileStatus>& operator[](qsizetype index) const;

    // Entries of different blocks, or of blocks this list owns, may be set
    // on several threads at once; `own` makes the blocks of the given
    // places this list's own beforehand.
    void set(qsizetype index, std::optional<FileStatus> status);
    void own(std::span<const qsizetype> indexes);

private:
    static constexpr qsizetype blockLength = 64;
    using Block = std::array<std::optional<FileStatus>, blockLength>;

    std::shared_ptr<Block>& ownedBlock(qsizetype index);

    std::vector<std::shared_ptr<Block>> m_blocks;
    qsizetype m_size = 0;
};

} // namespace tavrin
