#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tavrin::test {

// Editing every item of the corpus takes minutes under the sanitizers, so a
// test that does so runs as several tests side by side, each editing one
// part of the items: part `number` (from 0) of `count`. Together the parts
// of a count hold every item once.
struct CorpusPart {
    int number = 0;
    int count = 1;

    // "part1of4", for a test's name.
    std::string name() const { return "part" + std::to_string(number + 1) + "of" + std::to_string(count); }
    bool operator==(const CorpusPart&) const = default;
};

inline void PrintTo(const CorpusPart& part, std::ostream* out)
{
    *out << part.name();
}

// The `count` parts, as the values of a parameterized test.
inline auto corpusParts(int count)
{
    std::vector<CorpusPart> parts;
    for (int number = 0; number < count; ++number)
        parts.push_back({number, count});
    return ::testing::ValuesIn(parts);
}

// A test's name from its part, for INSTANTIATE_TEST_SUITE_P.
inline std::string corpusPartName(const ::testing::TestParamInfo<CorpusPart>& info)
{
    return info.param.name();
}

} // namespace tavrin::test
