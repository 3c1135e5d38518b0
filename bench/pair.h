#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// One row of the comparison: a piece of work done through Kestrova's public API ("ours") and
// the reference it is held against ("theirs"), both registered as benchmarks of the same run as
// "<id>/ours" and "<id>/theirs".
struct Row {
    const char* id;       // short name, also the benchmarks' name prefix
    const char* work;     // what ours does
    const char* against;  // what theirs does
    double goal;          // the largest ratio ours / theirs aimed for; 0 when only reported
};

using BenchFunction = void (*)(benchmark::State&);

// Registers the two benchmarks of a row. Rows are reported in the order they are registered.
void RegisterRow(const Row& row, BenchFunction ours, BenchFunction theirs);

// The console report, followed by one line per row: the median CPU time of each side over the
// repetitions (or the mean, without repetitions) and their ratio ours / theirs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> median_;  // benchmark name → median CPU ns per iteration
    std::map<std::string, double> mean_;
};
