#include <gtest/gtest.h>

#include "preflight/FeatureAvailability.h"
#include "preflight/PreflightService.h"
#include "platform/process/ToolTestSupport.h"
#include "preflight/PreflightTestReports.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

using Text = PreflightCheck<std::string>;
using Count = PreflightCheck<std::int64_t>;

// A service whose report comes from the cache: `stored`, or none.
struct Fixture {
    explicit Fixture(const std::optional<PreflightReport>& stored) {
        if (stored) cache.setString(PreflightService::cacheKey, stored->encode());
        service = std::make_unique<PreflightService>(
            [&](const std::string&, const std::vector<std::string>&, const std::optional<ShellProcessRunner::Environment>&,
                Duration) { return next; },
            cache);
        features = std::make_unique<FeatureAvailability>(*service);
    }
    UserDefaults cache;
    ShellProcessRunner::ProcessResult next{"", "", -1};
    std::unique_ptr<PreflightService> service;
    std::unique_ptr<FeatureAvailability> features;
};

TEST(FeatureAvailabilityTest, EachPlatformFollowsItsThreeChecks) {
    EXPECT_TRUE(Fixture(std::nullopt).features->iosToolingAvailable());
    EXPECT_TRUE(Fixture(std::nullopt).features->androidToolingAvailable());

    auto r = testing::passingReport();
    r.androidHome = Text::failed("x");
    r.buildTools = Text::failed("x");
    r.xcrun = Text::failed("x");
    r.simulatorRuntimes = Count::ok(0);
    EXPECT_TRUE(Fixture(r).features->androidToolingAvailable());
    EXPECT_TRUE(Fixture(r).features->iosToolingAvailable());

    r.simulators = Count::failed("No iOS simulators found.");
    EXPECT_FALSE(Fixture(r).features->iosToolingAvailable());
    EXPECT_TRUE(Fixture(r).features->androidToolingAvailable());
    r.avds = Count::failed("No AVDs found.");
    EXPECT_FALSE(Fixture(r).features->androidToolingAvailable());
}

TEST(FeatureAvailabilityTest, ObserversLearnWhenAFailingReportIsReplaced) {
    TempDir dir("features");
    testing::writeScript(dir / "sdk/platform-tools/adb", "echo 'Android Debug Bridge version 1.0.41'");
    testing::writeScript(dir / "sdk/emulator/emulator", "if [ \"$1\" = -list-avds ]; then echo Pixel_7; else echo 'emulator 34'; fi");
    testing::ScopedEnv root("ANDROID_SDK_ROOT", (dir / "sdk").string());

    auto failing = testing::passingReport();
    failing.adb = Text::failed("adb not found.");
    UserDefaults cache;
    cache.setString(PreflightService::cacheKey, failing.encode());
    PreflightService service(PreflightService::shellRunner(), cache);
    FeatureAvailability features(service);
    EXPECT_FALSE(features.androidToolingAvailable());

    std::vector<bool> seen;
    auto connection = features.observe([&] { seen.push_back(features.androidToolingAvailable()); });
    service.runAll();
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

} // namespace
} // namespace kelvora
