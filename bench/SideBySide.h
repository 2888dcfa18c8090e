#pragma once

// Round times of our code and of the outside baseline it is measured
// against in the same run, reported as medians: on a shared machine a few
// rounds slowed by a neighbour would pull a mean about, a median stays.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tavrin::bench {

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

class SideBySide {
public:
    void add(double ours, double baseline)
    {
        m_ours.push_back(ours);
        m_baseline.push_back(baseline);
    }

    // median_ms: ours; baseline_ms: the baseline's; ratio: the first over
    // the second; worst_ms: our slowest round.
    void report(benchmark::State& state) const
    {
        const double ours = median(m_ours);
        const double baseline = median(m_baseline);
        state.counters["median_ms"] = ours * 1000;
        state.counters["baseline_ms"] = baseline * 1000;
        state.counters["ratio"] = baseline > 0 ? ours / baseline : 0;
        state.counters["worst_ms"] = m_ours.empty() ? 0 : *std::max_element(m_ours.begin(), m_ours.end()) * 1000;
    }

private:
    std::vector<double> m_ours;
    std::vector<double> m_baseline;
};

} // namespace tavrin::bench
