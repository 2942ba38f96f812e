#include <gtest/gtest.h>

#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceRuntimeState.h"

namespace kelvora {
namespace {

TEST(DeviceLifecycleEventTest, EqualWhenCaseAndPayloadAreEqual) {
    EXPECT_EQ(DeviceRuntimeState::stopped(), DeviceRuntimeState::stopped());
    EXPECT_NE(DeviceRuntimeState::running("emulator-5554"), DeviceRuntimeState::running("emulator-5556"));
    EXPECT_NE(DeviceRuntimeState::running("emulator-5554"), DeviceRuntimeState::booting("emulator-5554"));
    EXPECT_NE(DeviceRuntimeState::lost(std::nullopt), DeviceRuntimeState::lost(""));
    EXPECT_EQ(DeviceRuntimeState::lost(std::nullopt).deviceId(), std::nullopt);
    EXPECT_EQ(DeviceRuntimeState::failed("boom").reason(), "boom");

    const auto stopped = DeviceLifecycleEvent::stopped("Pixel_7", Platform::android);
    EXPECT_EQ(stopped.deviceId(), std::nullopt);
    EXPECT_EQ(stopped.deviceName(), "Pixel_7");
    EXPECT_EQ(stopped, DeviceLifecycleEvent::stopped("Pixel_7", Platform::android));
    EXPECT_NE(stopped, DeviceLifecycleEvent::stopped("Pixel_7", Platform::iOS));
    EXPECT_NE(DeviceLifecycleEvent::running("A", "1", Platform::iOS), DeviceLifecycleEvent::stopping("A", "1", Platform::iOS));
    EXPECT_EQ(DeviceLifecycleEvent::lost("A", std::nullopt, Platform::android).deviceId(), std::nullopt);
}

TEST(DeviceLifecycleEventTest, DescriptionsForLogLines) {
    EXPECT_EQ(DeviceLifecycleEvent::running("Pixel_7", "emulator-5554", Platform::android).description(),
              "running(deviceName: Pixel_7, deviceId: emulator-5554, platform: android)");
    EXPECT_EQ(DeviceLifecycleEvent::lost("iPhone 15", std::nullopt, Platform::iOS).description(),
              "lost(deviceName: iPhone 15, lastKnownDeviceId: nil, platform: iOS)");
    EXPECT_EQ(DeviceLifecycleEvent::failed("Pixel_7", "no space", Platform::android).description(),
              "failed(deviceName: Pixel_7, reason: no space, platform: android)");
    EXPECT_EQ(DeviceRuntimeState::booting("emulator-5554").description(), "booting(deviceId: emulator-5554)");
    EXPECT_EQ(DeviceRuntimeState::unknown().description(), "unknown");
}

} // namespace
} // namespace kelvora
