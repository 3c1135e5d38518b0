// The real demo binary for a long run on SDL's headless drivers, its pause made instant by the
// interposer: what a frame costs in memory must be given back by the next one.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "process.h"
#include "sanitizer.h"

namespace {

constexpr int kWarmUpFrames = 1000;
constexpr int kFrames = 100000;
constexpr long kAllowedGrowthKb = 1024;

// Resident size in kB by frame number, from the interposer's SHIM_RSS_LOG lines.
std::map<int, long> ResidentSizes(const std::string& path) {
    std::map<int, long> sizes;
    for (const std::string& line : ReadLines(path)) {
        int frame = 0;
        long kb = 0;
        if (std::sscanf(line.c_str(), "present=%d rss_kb=%ld", &frame, &kb) == 2) sizes[frame] = kb;
    }
    return sizes;
}

TEST(LongRun, ResidentSizeStaysFlatOverAHundredThousandFrames) {
    const std::string rssLog = MakeTempDir() + "/rss.log";
    Environment env = {
        {"LD_PRELOAD", SHIM_PATH},
        {"SHIM_INSTANT_DELAY", "1"},
        {"SHIM_QUIT_AFTER", std::to_string(kFrames)},
        {"SHIM_RSS_AT", std::to_string(kWarmUpFrames) + "," + std::to_string(kFrames)},
        {"SHIM_RSS_LOG", rssLog}};
    // Under AddressSanitizer freed blocks wait in a quarantine of up to 256 MB before reuse,
    // which would count as growth here: this run turns it off.
    if (kAddressSanitizer)
        env.push_back({"ASAN_OPTIONS", "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"});
    const ProcessResult result = RunProcess(
        DEMO_PATH, env,
        LONG_RUN_TIMEOUT_SECONDS - 10);  // before CTest's limit, so that the checks below report
    ASSERT_TRUE(result.exited) << "signal " << result.signal << " (9: still running at the end)";
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");

    const std::map<int, long> sizes = ResidentSizes(rssLog);
    ASSERT_EQ(sizes.size(), 2u) << "both frames must have been presented";
    const long warm = sizes.at(kWarmUpFrames), last = sizes.at(kFrames);
    ASSERT_GT(warm, 0);
    // Shrinking is fine; only growth would mean a frame keeps something.
    EXPECT_LE(last - warm, kAllowedGrowthKb)
        << "resident " << warm << " kB after frame " << kWarmUpFrames << ", " << last
        << " kB after frame " << kFrames;
}

}  // namespace
