// Kestrova against the references it should match or beat, side by side in one run.
// Any Google Benchmark flag may be given; they override the defaults below.
#include <benchmark/benchmark.h>

#include <vector>

#include "pair.h"
#include "rows.h"
#include "targets.h"

int main(int argc, char** argv) {
    // Repetitions taken in random order, so that a noisy moment spreads over both sides of a
    // row rather than landing on one.
    std::vector<char*> args = {argv[0]};
    static char repetitions[] = "--benchmark_repetitions=15";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.1";
    args.insert(args.end(), {repetitions, interleave, aggregates, minTime});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    OpenTargets();
    RegisterFillRows();
    RegisterLineRows();
    RegisterCircleRows();
    RegisterRectRows();
    RegisterFrameRows();
    RegisterEventRows();
    RegisterTextRows();
    RegisterImageRows();
    RegisterTransformRows();
    RegisterTriangleRows();
    RegisterSmoothRows();
    RegisterRecordRows();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    CloseTargets();
    benchmark::Shutdown();
    return 0;
}
