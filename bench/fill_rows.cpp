/*
 * Times gScreen.Clear against std::fill_n storing the same number of black words in a plain array.
 */
#include <algorithm>

#include <kestrova/raster/screen.h>

#include "pair.h"
#include "rows.h"
#include "targets.h"

namespace {

void ClearOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.Clear(kBlack);
        benchmark::ClobberMemory();
    }
}

void ClearTheirs(benchmark::State& state) {
    const Words words;
    for (auto _ : state) {
        std::fill_n(words.data(), Words::size(), kBlack.Word());
        benchmark::ClobberMemory();
    }
    // Hands the array's address to the optimiser as used, so that the fills count as visible work.
    benchmark::DoNotOptimize(words.data());
}

}  // namespace

void RegisterFillRows() {
    RegisterRow(
        {"Clear", "gScreen.Clear of 640 x 480", "std::fill_n of as many 32-bit words", 1.10},
        ClearOurs, ClearTheirs);
}
