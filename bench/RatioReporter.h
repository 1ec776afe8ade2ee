#pragma once

// Prints, after the usual table, each of our benchmarks beside its anchor
// (raw SQLite, another library) run in the same process, as a ratio: absolute
// times vary between machines, the ratios much less. With repetitions
// (--benchmark_repetitions) each side counts its fastest run, the one least
// disturbed by other load on the machine. The ratio is of wall times, or of
// the CPU times of the benchmark's thread where work that may run on several
// threads is made to run on one, so that the ratio does not measure how much
// of it ran at once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tf::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string label;
        std::string ours;
        std::string anchor;
    };

    enum class Time { wall, cpu };

    RatioReporter(std::string title, std::vector<Pair> pairs, Time time = Time::wall)
        : title_(std::move(title)), pairs_(std::move(pairs)), time_(time)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const double adjusted = time_ == Time::cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            const double seconds = adjusted / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto [it, first] = seconds_.emplace(nameOf(run.run_name), seconds);
            if (!first)
                it->second = std::min(it->second, seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        std::printf("\n%s%s:\n", title_.c_str(), time_ == Time::cpu ? ", CPU time" : "");
        for (const Pair& pair : pairs_) {
            const auto ours = seconds_.find(pair.ours);
            const auto anchor = seconds_.find(pair.anchor);
            if (ours == seconds_.end() || anchor == seconds_.end() || anchor->second <= 0)
                continue;
            std::printf("  %-19s %10.3f ms / %10.3f ms = %5.2fx\n", pair.label.c_str(), ours->second * 1e3,
                anchor->second * 1e3, ours->second / anchor->second);
        }
    }

private:
    // The name a pair gives: the function's, with its arguments for one
    // registered with them ("MakeAll/1000"); repetitions and the time
    // settings are left out.
    static std::string nameOf(const benchmark::BenchmarkName& name)
    {
        return name.args.empty() ? name.function_name : name.function_name + '/' + name.args;
    }

    std::string title_;
    std::vector<Pair> pairs_;
    Time time_;
    std::map<std::string, double> seconds_;
};

// Runs the registered benchmarks and prints the ratios.
inline int runWithRatios(int argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace tf::bench
