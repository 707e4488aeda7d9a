// The console report of a benchmark program. It keeps each run that held its self-check, for the
// ratios the program prints, and the runs whose self-check failed (SkipWithError): the program's
// exit code then says so, because a fast wrong result must fail CI rather than print a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zekbench {

class CheckingReporter : public benchmark::ConsoleReporter {
  public:
    CheckingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                failures_.push_back(run.benchmark_name() + ": " + run.error_message);
            else
                held_.insert_or_assign(run.benchmark_name(), run);
        }
    }

    // The run of a benchmark that held its self-check, null when it failed or did not run.
    const Run* held(const std::string& name) const {
        auto found = held_.find(name);
        return found == held_.end() ? nullptr : &found->second;
    }

    // Real time per iteration in nanoseconds, whatever unit the run reports in; 0 when the
    // benchmark failed or did not run.
    double nanoseconds(const std::string& name) const {
        const Run* run = held(name);
        return run == nullptr ? 0.0
                              : run->GetAdjustedRealTime() * 1e9 /
                                    benchmark::GetTimeUnitMultiplier(run->time_unit);
    }

    // 0 when every self-check held; otherwise names each failure on standard error and gives 1.
    int exitCode() const {
        for (const std::string& failure : failures_)
            std::fprintf(stderr, "self-check failed: %s\n", failure.c_str());
        return failures_.empty() ? 0 : 1;
    }

  private:
    std::map<std::string, Run> held_;
    std::vector<std::string> failures_;
};

// Runs the benchmarks named on the command line with `reporter`; false when the command line
// holds an argument the benchmark library does not know.
inline bool runBenchmarks(int& argc, char** argv, CheckingReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

}  // namespace zekbench
