#include <gtest/gtest.h>

#include "logs/FileLogManager.h"
#include "platform/memory/MemoryMonitor.h"
#include "support/FileUtil.h"
#include "testing/AppLog.h"

namespace kelvora {
namespace {

std::size_t occurrences(const std::string& needle) {
    const auto text = testing::appLogText();
    std::size_t count = 0;
    for (auto pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++count;
    return count;
}

TEST(MemoryMonitorTest, SamplesAtOnceThenEveryMinuteWithOneTimer) {
    ManualClock clock;
    Scheduler scheduler(clock);
    // 157,286,400 / 1,048,576 = 150, which is logged as "150.0 MB".
    MemoryMonitor monitor(scheduler, [] { return std::optional<std::uint64_t>(157286400); });
    monitor.start();
    // A second start must not add a second timer, or each line would be counted twice.
    monitor.start();
    // Runs the sample due at once without moving the clock.
    scheduler.runDue();
    const std::string line = "[INFO] [Memory] phys_footprint: 150.0 MB\n";
    EXPECT_EQ(occurrences(line), 1u);
    clock.advance(std::chrono::seconds(59));
    EXPECT_EQ(occurrences(line), 1u);
    // The clock now stands at 59 + 61 = 120 seconds, so the samples at 60 and 120 join the first
    // one.
    clock.advance(std::chrono::seconds(61));
    EXPECT_EQ(occurrences(line), 3u);
    monitor.stop();
    clock.advance(std::chrono::minutes(5));
    EXPECT_EQ(occurrences(line), 3u);
}

TEST(MemoryMonitorTest, AFailedReadingLogsAWarningAndSamplingGoesOn) {
    ManualClock clock;
    Scheduler scheduler(clock);
    int calls = 0;
    MemoryMonitor monitor(scheduler, [&] {
        ++calls;
        return std::optional<std::uint64_t>();
    });
    // The log may already hold such lines, so the check is on the increase.
    const auto before = occurrences("[WARN] [Memory] Failed to read memory usage\n");
    monitor.start();
    clock.advance(std::chrono::seconds(60));
    // One reading at the start and one at 60 seconds: the empty first result did not stop the
    // timer.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(occurrences("[WARN] [Memory] Failed to read memory usage\n"), before + 2);
    EXPECT_GT(MemoryMonitor::currentFootprintMB().value_or(0), 0.0);
}

} // namespace
} // namespace kelvora
