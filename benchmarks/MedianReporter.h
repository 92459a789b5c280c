#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace corvane::benchmarks
{

// Shows every run as usual and keeps each benchmark's CPU time per iteration, in nanoseconds, for
// a table of ratios printed after the runs: the median when the runs are repeated
// (--benchmark_repetitions), which steadies a busy machine, else the single run's.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            const auto name = run.run_name.str();
            const auto ns = run.GetAdjustedCPUTime() * timeUnitInNanoseconds (run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = ns;
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                singles[name] = ns;
        }
    }

    bool repeated() const noexcept { return ! medians.empty(); }

    // Nanoseconds per iteration, by benchmark name.
    std::map<std::string, double> nanoseconds() const
    {
        auto all = singles;
        for (const auto& [name, ns] : medians)
            all[name] = ns;
        return all;
    }

private:
    static double timeUnitInNanoseconds (benchmark::TimeUnit unit)
    {
        switch (unit)
        {
            case benchmark::kMicrosecond: return 1.0e3;
            case benchmark::kMillisecond: return 1.0e6;
            case benchmark::kSecond:      return 1.0e9;
            default:                      return 1.0;
        }
    }

    std::map<std::string, double> singles, medians;
};

} // namespace corvane::benchmarks
