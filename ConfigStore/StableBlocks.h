#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace tavrin {

// Values kept in blocks that never grow past their first capacity, so that
// a value stays where it was put while more are added and while the whole
// is moved. Blocks begin small, as most config files are, and grow to a cap;
// a run of values larger than the cap takes a block of its own size.
template<typename T>
class StableBlocks {
public:
    static constexpr size_t firstBlock = 32;
    static constexpr size_t largestBlock = 512;

    T& add(T&& value)
    {
        makeRoom(1);
        m_blocks.back().push_back(std::move(value));
        return m_blocks.back().back();
    }

    // The values, copied side by side.
    std::span<const T> add(std::span<const T> values)
    {
        if (values.empty())
            return {};
        makeRoom(values.size());
        std::vector<T>& block = m_blocks.back();
        const size_t at = block.size();
        block.insert(block.end(), values.begin(), values.end());
        return std::span<const T>(block.data() + at, values.size());
    }

private:
    void makeRoom(size_t count)
    {
        if (!m_blocks.empty() && m_blocks.back().capacity() - m_blocks.back().size() >= count)
            return;
        const size_t grown = std::min(largestBlock, firstBlock << std::min(m_blocks.size(), size_t(4)));
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(count, grown));
    }

    std::vector<std::vector<T>> m_blocks;
};

} // namespace tavrin
