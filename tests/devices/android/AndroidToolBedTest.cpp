// The Android layer end to end against the test bed's fake adb and emulator.
#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/adb/ADBClient.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/android/emulator/EmulatorController.h"
#include "devices/android/emulator/EmulatorProbe.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using S = EmulatorRuntimeState;
using E = EmulatorLifecycleEvent;

// One emulator is already running on emulator-5554 and a second is still stopped on emulator-5556,
// so a test can tell the one it starts from the one that was there before.
class AndroidToolBedTest : public ::testing::Test {
protected:
    AndroidToolBedTest()
        : bed_(R"({"android": {"devices": [
                 {"serial": "emulator-5554", "avd": "Other_AVD", "running": true},
                 {"serial": "emulator-5556", "avd": "New_AVD", "running": false, "bootPolls": 2}]}})"),
          adb_(kelvora::testing::FakeToolBed::toolPath("adb").string()) {}

    // Builds a locator whose surroundings lead to the fake tools: PATH holds just the bed's
    // folder, and the home and AVD home are the temporary directory.
    AndroidSDKLocator locator() const {
        AndroidSDKLocator::Sources sources;
        // The fakes find their scenario through the environment the emulator is started with.
        auto env = ShellProcessRunner::processEnvironment();
        // Both SDK variables could point to a real SDK on the machine running the tests, so they
        // are taken out of the copied environment.
        env.erase("ANDROID_SDK_ROOT");
        env.erase("ANDROID_HOME");
        env["PATH"] = kelvora::testing::FakeToolBed::binDir().string();
        env["ANDROID_AVD_HOME"] = dir_.path().string();
        sources.environment = env;
        sources.homeDirectory = dir_.path().string();
        sources.systemSdkRoots = std::vector<std::string>{};
        return AndroidSDKLocator(std::move(sources));
    }

    std::vector<std::vector<std::string>> adbCalls() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : bed_.callsTo("adb")) out.push_back(c.args);
        return out;
    }

    TempDir dir_;
    kelvora::testing::FakeToolBed bed_;
    std::string adb_;
    ManualClock clock_;
    testing::LogCapture log_;
};

TEST_F(AndroidToolBedTest, LaunchThenBootWaitAsksOnlyTheNewEmulator) {
    const EmulatorController controller(locator(), AndroidToolRunner::shell(), clock_);
    const auto pid = controller.launchEmulator("New_AVD");
    ASSERT_TRUE(pid);
    // launchEmulator gives back a pid and no serial, so the test polls until adb lists two
    // devices, the old one and the new one.
    ASSERT_TRUE(testing::eventually([&] {
        return ADBClient([this] { return adb_; }).devices().size() == 2;
    }));
    // No serial is passed, so the controller has to find from the pid and the AVD name that its
    // emulator is emulator-5556.
    EXPECT_TRUE(controller.waitForBoot(adb_, std::nullopt, *pid, 120, "New_AVD"));
    for (const auto& args : adbCalls()) {
        // A call such as "-s emulator-5556 shell getprop ..." has the serial at index 1 and
        // "shell" at index 2. Calls without a device, such as the listing, are passed over, and
        // the size check keeps the indexing in range.
        if (args.size() > 3 && args[2] == "shell") {
            EXPECT_EQ(args[1], "emulator-5556");
        }
    }
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "waitForBoot: avd=New_AVD is serial=emulator-5556"));

    controller.killEmulator(adb_, "emulator-5556");
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "  [Kill] exit=0, output=OK: killing emulator, bye bye\r\nOK\r\n"));
    EXPECT_TRUE(controller.waitUntilSerialGone(adb_, "emulator-5556", 30));
}

TEST_F(AndroidToolBedTest, SupervisorFollowsTheFakeEmulators) {
    auto client = std::make_shared<ADBClient>([this] { return adb_; });
    AvdRuntimeSupervisor supervisor(std::make_shared<EmulatorProbe>(client, 10s), 3s, clock_);
    std::vector<E> events;
    auto connection = supervisor.lifecycleEvents([&](const E& e) { events.push_back(e); });

    // Polling by hand lets the state and the event be checked straight after. New_AVD is not
    // running, so a single event is expected.
    supervisor.pollNow();
    EXPECT_EQ(supervisor.runtimeState(EmulatorIdentity{"Other_AVD"}), S::running("emulator-5554"));
    EXPECT_EQ(events, std::vector<E>{E::running(EmulatorIdentity{"Other_AVD"}, "emulator-5554")});

    // This controller is separate from the supervisor, which learns of the kill from its next
    // poll: a serial seen before and now gone becomes "lost" and keeps its last value.
    EmulatorController(locator(), AndroidToolRunner::shell(), clock_).killEmulator(adb_, "emulator-5554");
    supervisor.pollNow();
    EXPECT_EQ(supervisor.runtimeState(EmulatorIdentity{"Other_AVD"}), S::lost("emulator-5554"));
    EXPECT_EQ(supervisor.runtimeState(std::string("Other_AVD")), DeviceRuntimeState::lost("emulator-5554"));
}

} // namespace
} // namespace kelvora
