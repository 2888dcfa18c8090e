#include "ConfigStore/FileStatuses.h"

namespace tavrin {

FileStatuses::FileStatuses(qsizetype count)
    : m_size(count)
{
    m_blocks.reserve(size_t((count + blockLength - 1) / blockLength));
    for (qsizetype from = 0; from < count; from += blockLength)
        m_blocks.push_back(std::make_shared<Block>());
}

const std::optional<FileStatus>& FileStatuses::operator[](qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < m_size);
    return (*m_blocks[size_t(index / blockLength)])[size_t(index % blockLength)];
}

void FileStatuses::set(qsizetype index, std::optional<FileStatus> status)
{
    Q_ASSERT(index >= 0 && index < m_size);
    (*ownedBlock(index))[size_t(index % blockLength)] = status;
}

void FileStatuses::own(std::span<const qsizetype> indexes)
{
    for (const qsizetype index : indexes)
        ownedBlock(index);
}

std::shared_ptr<FileStatuses::Block>& FileStatuses::ownedBlock(qsizetype index)
{
    // A block only this list holds can't gain another holder meanwhile: no
    // one else can copy a list while it is being changed.
    std::shared_ptr<Block>& block = m_blocks[size_t(index / blockLength)];
    if (block.use_count() > 1)
        block = std::make_shared<Block>(*block);
    return block;
}

} // namespace tavrin
