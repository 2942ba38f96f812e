/*
 * Checks how a simulator run's preparation data becomes the execution context its script steps
 * work with, and which device driver that context leads to. The builder copies the session,
 * simulator and log paths and leaves the run state at its starting values. deviceDriver() then
 * picks the driver from the context, looking at the override first.
 */
#include <gtest/gtest.h>

#include "engine/DeviceDriver.h"
#include "engine/drivers/IOSSimulatorDriver.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "preparation/ios/SimBrickContextBuilder.h"

namespace kelvora {
namespace {

// Reports failure or no value from each call; the test only needs it as an object that can be told
// apart from the simulator's own driver.
class NoDriver final : public DeviceDriver {
public:
    bool captureScreenshot(const std::filesystem::path&) override { return false; }
    std::optional<PixelSize> screenPixelSize(const std::filesystem::path&) override { return std::nullopt; }
    bool tap(int, int, std::optional<int>, std::optional<int>) override { return false; }
    bool longPress(int, int, std::optional<int>, std::optional<int>, int) override { return false; }
    bool swipe(int, int, int, int, std::optional<int>, std::optional<int>, int) override { return false; }
};

class NoScreenshots final : public ScreenshotAnalysisRepositoryProtocol {
public:
    std::vector<ScreenshotAnalysis> fetchForSession(const Uuid&) const override { return {}; }
    void insert(const ScreenshotAnalysis&) override {}
};

// Returns equal values on each call, so a test can call it again to get the expected side of a
// comparison.
SimPreparationContext preparation() {
    SimPreparationContext c;
    c.sessionId = Uuid::fromString("3C5F1A2B-7D8E-4F90-A1B2-C3D4E5F60718");
    c.simulatorUDID = "5B7C1F0E-2D44-4E0A-9C1B-8A2F3D4E5F60";
    c.simulatorName = "iPhone 15";
    c.bundleId = "com.example.demo";
    c.logSetup = {"/logs/S", "/logs/S/Test_Session.log", "/logs/S/avd_logcat.log"};
    return c;
}

TEST(SimBrickContextBuilderTest, ASimulatorRunStartsWithTheRunsDeviceAndFreshState) {
    const auto screenshots = std::make_shared<NoScreenshots>();
    const auto context = SimBrickContextBuilder::build(preparation(), screenshots);
    EXPECT_EQ(context.screenshotAnalysisRepository, screenshots);
    EXPECT_EQ(context.sessionId, preparation().sessionId);
    EXPECT_EQ(context.platform, Platform::iOS);
    EXPECT_EQ(context.adbPath, "");
    EXPECT_EQ(context.serial, std::nullopt);
    EXPECT_EQ(context.simulatorUDID, "5B7C1F0E-2D44-4E0A-9C1B-8A2F3D4E5F60");
    EXPECT_EQ(context.logFileURL, "/logs/S/Test_Session.log");
    EXPECT_EQ(context.logFolderURL, "/logs/S");
    EXPECT_EQ(context.stepIndex, 0);
    EXPECT_TRUE(context.lastStepSucceeded);
    EXPECT_EQ(context.lastScreenshotWidth, std::nullopt);
    EXPECT_EQ(context.lastScreenshotHeight, std::nullopt);
    EXPECT_EQ(context.rootCompatible, std::nullopt);
    EXPECT_FALSE(context.gestureAgentInstalled);
    EXPECT_FALSE(context.permissionAutoHandle);
    EXPECT_FALSE(context.deviceDriverOverride);
    EXPECT_FALSE(context.simulatorControlOverride);
    EXPECT_TRUE(context.runProcess);
}

TEST(SimBrickContextBuilderTest, TheDriverIsTheSimulatorsUnlessOverridden) {
    auto context = SimBrickContextBuilder::build(preparation(), nullptr);
    // The cast gives null for a driver of another type, so the assertion below both proves the
    // type and guards the dereference.
    const auto simulator = std::dynamic_pointer_cast<IOSSimulatorDriver>(deviceDriver(context));
    ASSERT_TRUE(simulator);
    EXPECT_EQ(simulator->udid(), "5B7C1F0E-2D44-4E0A-9C1B-8A2F3D4E5F60");

    const auto override = std::make_shared<NoDriver>();
    context.deviceDriverOverride = override;
    EXPECT_EQ(deviceDriver(context), override);
    // The override wins over the platform too: with Android set but no adb path or serial in the
    // context, the same object must still come back.
    context.platform = Platform::android;
    EXPECT_EQ(deviceDriver(context), override);
}

} // namespace
} // namespace kelvora
