#pragma once

// The clocks the benchmarks read, and the round times of our code and of
// the outside baseline it is measured against in the same run, reported as
// medians: on a shared machine a few rounds slowed by a neighbour would
// pull a mean about, a median stays.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace tavrin::bench {

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double cpuSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The CPU time of the whole process, and of the calling thread alone.
inline double processCpuSeconds()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

inline double threadCpuSeconds()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Our round times beside the baseline's.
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

// Several round times by name, for a benchmark that times more than one
// part of a round or more than one clock.
class Medians {
public:
    void add(const std::string& name, double seconds) { m_rounds[name].push_back(seconds); }

    double of(const std::string& name) const
    {
        const auto found = m_rounds.find(name);
        return found == m_rounds.end() ? 0 : median(found->second);
    }

    // The first's median over the second's.
    double ratio(const std::string& ours, const std::string& baseline) const
    {
        const double below = of(baseline);
        return below > 0 ? of(ours) / below : 0;
    }

    // Each median as "<name>_ms".
    void report(benchmark::State& state) const
    {
        for (const auto& [name, rounds] : m_rounds)
            state.counters[name + "_ms"] = median(rounds) * 1000;
    }

private:
    std::map<std::string, std::vector<double>> m_rounds;
};

} // namespace tavrin::bench
