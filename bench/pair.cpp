/*
 * Pairs benchmarks into rows and prints the ratio of their times. RegisterRow stores a row and
 * registers its two sides under names built from its id; ReportRuns files each measured time under
 * that name, and Finalize looks both up again. Rows must be registered before the benchmarks run.
 */
#include "pair.h"

#include <cstdio>
#include <string>

namespace {

std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

std::string Name(const Row& row, const char* side) { return std::string(row.id) + "/" + side; }

// A time in ns, with a unit that keeps it short.
std::string Time(double ns) {
    char text[32];
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else if (ns >= 1e3)
        std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f ns", ns);
    return text;
}

}  // namespace

void RegisterRow(const Row& row, BenchFunction ours, BenchFunction theirs) {
    Rows().push_back(row);
    benchmark::RegisterBenchmark(Name(row, "ours").c_str(), ours);
    benchmark::RegisterBenchmark(Name(row, "theirs").c_str(), theirs);
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // A failed run leaves no time, so its row is listed as not measured unless another run
        // supplied one.
        if (run.error_occurred) continue;
        const std::string name = run.run_name.function_name;
        const double ns = run.GetAdjustedCPUTime();  // the benchmarks keep the default unit, ns
        // With repetitions the median counts; a single run has no aggregates, so its own time is
        // kept instead. The function name lacks the aggregate's suffix, so both match Name.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") median_[name] = ns;
        if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) mean_[name] = ns;
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    const auto find = [this](const std::string& name, double& ns) {
        // Medians are tried first. The comma expression stores the time and then returns true; ns
        // stays unchanged if neither map has the name.
        for (const auto* times : {&median_, &mean_}) {
            const auto it = times->find(name);
            if (it != times->end()) return ns = it->second, true;
        }
        return false;
    };

    std::FILE* out = stdout;
    std::fprintf(out, "\nours / theirs, CPU time per iteration (median over the repetitions)\n");
    std::fprintf(out, "%-14s %12s %12s %7s %9s\n", "row", "ours", "theirs", "ratio", "goal");
    for (const Row& row : Rows()) {
        double ours = 0, theirs = 0;
        // A benchmark filter can leave out one side, and a ratio needs both.
        if (!find(Name(row, "ours"), ours) || !find(Name(row, "theirs"), theirs)) {
            std::fprintf(out, "%-14s not measured in this run\n", row.id);
            continue;
        }
        const double ratio = ours / theirs;
        // A goal of 0 sets no limit. With 120 ns against 100 ns the ratio is 1.200, which misses a
        // goal of 1.10.
        char goal[32] = "report";
        if (row.goal > 0)
            std::snprintf(goal, sizeof goal, "<= %.2f %s", row.goal,
                          ratio <= row.goal ? "met" : "MISSED");
        std::fprintf(out, "%-14s %12s %12s %7.3f   %s\n", row.id, Time(ours).c_str(),
                     Time(theirs).c_str(), ratio, goal);
    }
    std::fprintf(out, "\n");
    for (const Row& row : Rows())
        std::fprintf(out, "%-14s ours: %s; theirs: %s\n", row.id, row.work, row.against);
    std::fflush(out);
}
