/*
 * Checks the connector's device list and root check against fake Android and simulator tools. The
 * list holds AVDs first, then simulators, then adb devices, and comes out empty when no source has
 * anything to offer. The root check asks a running device for its properties through adb, judges a
 * stopped AVD by its system image, and answers unknown when neither helps. The tests write AVD
 * files and set up the fake tools before the call, since the results are drawn from them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "connector/AppDeviceCatalog.h"
#include "connector/AppRootChecker.h"
#include "devices/android/AndroidTestSupport.h"
#include "testing/FakeToolBed.h"
#include "testing/ScopedEnv.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::writeTextFile;

// An AVD with the first image is reported as type play without root, one with the second as aosp
// with root.
const std::string kPlay = "system-images/android-34/google_apis_playstore/x86_64/";
const std::string kDefault = "system-images/android-30/default/x86_64/";

// An AVD in the home folder the fakes read: its pointer file and its folder with config.ini.
void addAvd(const fs::path& home, const std::string& name, const std::string& config, bool locked = false) {
    const auto folder = home / (name + ".avd");
    writeTextFile(home / (name + ".ini"), "path=" + folder.string() + "\ntarget=android-34\n");
    writeTextFile(folder / "config.ini", "target=android-34\n" + config);
    // The emulator keeps this lock file in the AVD's folder while it runs, so an empty one is
    // enough to make the AVD look started.
    if (locked) writeTextFile(folder / "hardware-qemu.ini.lock", "");
}

TEST(AppDeviceCatalogTest, ListsAvdsThenSimulatorsThenAdbDevicesOnTheTestBed) {
    // The rule at the end sets the output of "adb devices" and so adds R58M, which the device list
    // above it lacks. In a raw string the \n and \t reach the JSON parser as escapes and become
    // real line feeds and tabs there.
    testing::FakeToolBed bed(R"({
        "android": {"avds": ["Play", "Plain", "Bare"],
                    "devices": [{"serial": "emulator-5554", "avd": "Plain", "running": true}]},
        "ios": {"runtimes": [{"identifier": "com.apple.CoreSimulator.SimRuntime.iOS-17-2", "version": "17.2",
                              "name": "iOS 17.2", "isAvailable": true}],
                "simulators": [{"udid": "SIM-1", "name": "iPhone 15", "state": "Booted",
                                "runtime": "com.apple.CoreSimulator.SimRuntime.iOS-17-2", "isAvailable": true}]},
        "rules": [{"tool": "adb", "args": ["devices"],
                   "stdout": "List of devices attached\nemulator-5554\tdevice\nR58M\tunauthorized\n"}]
    })");
    const auto locator = bed.androidLocator();
    testing::ScopedEnv avdHome("ANDROID_AVD_HOME", bed.avdHome().string());
    addAvd(bed.avdHome(), "Play", "avd.ini.displayname=Play Phone\nimage.sysdir.1=" + kPlay);
    addAvd(bed.avdHome(), "Plain", "image.sysdir.1=" + kDefault, true);
    addAvd(bed.avdHome(), "Bare", "");

    const auto devices = AppDeviceCatalog(locator).devices();
    // Three AVDs, one simulator and two adb lines. Plain is counted twice, by its AVD name and by
    // its emulator's serial. The check is fatal because the indexes below rely on it.
    ASSERT_EQ(devices.size(), 6u);
    struct Avd {
        std::string id, name;
        std::optional<bool> root;
        std::string image;
    };
    // Play takes its name from the display name in config.ini, Plain falls back to the AVD name,
    // and Bare names no image, so its root capability stays unset instead of false.
    const std::vector<Avd> avds{{"Play", "Play Phone", false, "play"}, {"Plain", "Plain", true, "aosp"},
                                {"Bare", "Bare", std::nullopt, "unknown"}};
    for (std::size_t i = 0; i < avds.size(); ++i) {
        EXPECT_EQ(devices[i].id, avds[i].id);
        EXPECT_EQ(devices[i].kind, "avd");
        EXPECT_EQ(devices[i].name, avds[i].name);
        EXPECT_EQ(devices[i].platform, "android");
        // Even the locked Plain reports no state; its running emulator shows up as an adb entry
        // further down.
        EXPECT_EQ(devices[i].state, std::nullopt);
        EXPECT_TRUE(devices[i].ready);
        EXPECT_EQ(devices[i].rootCapable, avds[i].root) << avds[i].id;
        EXPECT_EQ(devices[i].imageType, avds[i].image);
    }
    EXPECT_EQ(devices[3], (ConnectorDevice{"SIM-1", "sim", "iPhone 15", "ios", "Booted", "17.2", true, {}, {}}));
    // The running emulator again, under its serial, and a device that refused the key.
    EXPECT_EQ(devices[4], (ConnectorDevice{"emulator-5554", "adb", "emulator-5554", "android", "device", {}, true, {}, {}}));
    EXPECT_EQ(devices[5], (ConnectorDevice{"R58M", "adb", "R58M", "android", "unauthorized", {}, false, {}, {}}));
}

TEST(AppDeviceCatalogTest, NoSdkAndNoSimulatorsGiveNothing) {
    TempDir home("kelvora-nosdk");
    testing::ScopedEnv avdHome("ANDROID_AVD_HOME", (home / "avd").string());
    AndroidSDKLocator::Sources sources;
    // PATH names a folder this test does not create, so no tool of the host machine can be found
    // through it.
    sources.environment = AndroidSDKLocator::Environment{{"PATH", (home / "bin").string()}};
    sources.homeDirectory = home.path().string();
    // An explicit empty list, as opposed to leaving the field unset, rules out system-wide SDK
    // folders.
    sources.systemSdkRoots = std::vector<std::string>{};
    // The simulator source throws here; devices() has to absorb that and still return a list.
    AppDeviceCatalog catalog(AndroidSDKLocator(sources), AndroidToolRunner::shell(),
                             [](std::stop_token) -> std::vector<SimulatorInfo> { throw std::runtime_error("no xcrun"); });
    EXPECT_TRUE(catalog.devices().empty());
}

TEST(AppRootCheckerTest, VerdictTable) {
    struct Case {
        std::optional<std::string> debuggable, buildType;
        std::optional<bool> verdict;
    };
    // A debuggable value of 1 or 0, once trimmed, decides alone: " 0\n" with eng is false. Other
    // values such as "2" or "true" are ignored and the build type decides, trimmed and without
    // regard to case: eng and userdebug give true, user gives false. With neither there is no
    // verdict.
    const std::vector<Case> cases{
        {"1", "user", true},          {" 0\n", "eng", false},     {std::nullopt, "userdebug", true},
        {std::nullopt, " User ", false}, {"", "", std::nullopt},   {std::nullopt, std::nullopt, std::nullopt},
        {"2", "eng", true},           {"true", "user", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rootVerdict(c.debuggable, c.buildType), c.verdict)
            << c.debuggable.value_or("<none>") << " / " << c.buildType.value_or("<none>");
}

class AppRootCheckerBedTest : public ::testing::Test {
protected:
    testing::FakeAndroidSdk sdk;
    // Built from the locator of sdk, which therefore has to be declared first.
    AppRootChecker checker{sdk.locator()};
};

TEST_F(AppRootCheckerBedTest, ProbesRunningDevicesThroughGetprop) {
    // s-mute is listed but gets no properties below, and "nobody" is not listed; both must end as
    // unknown.
    sdk.adb().setDevices("s-eng\tdevice\ns-debug\tdevice\ns-user\tdevice\ns-mute\tdevice\n");
    sdk.adb().setProperty("s-eng", "ro.debuggable", "0");
    sdk.adb().setProperty("s-eng", "ro.build.type", "eng");
    sdk.adb().setProperty("s-debug", "ro.build.type", "userdebug");
    // The padding is trimmed from the reported build type but its capital letter stays, though the
    // verdict ignores case.
    sdk.adb().setProperty("s-user", "ro.build.type", "  User ");
    using Source = ConnectorRootCheck::Source;
    const std::vector<ConnectorRootCheck> expected{
        {"s-eng", false, Source::probe, "eng"},
        {"s-debug", true, Source::probe, "userdebug"},
        {"s-user", false, Source::probe, "User"},
        {"s-mute", std::nullopt, Source::unknown, std::nullopt},
        {"nobody", std::nullopt, Source::unknown, std::nullopt},
    };
    for (const auto& e : expected) EXPECT_EQ(checker.checkRoot(e.deviceId), e) << e.deviceId;
}

TEST_F(AppRootCheckerBedTest, AnAvdNameIsProbedThroughItsEmulatorOrJudgedByItsImage) {
    const auto running = sdk.addAvd("Pixel", "image.sysdir.1=" + kPlay + "\n");
    writeTextFile(running / "hardware-qemu.ini.lock", "");
    sdk.addAvd("Stopped", "image.sysdir.1=" + kDefault + "\n");
    sdk.setListedAvds("Pixel\nStopped\n");
    sdk.adb().setDevices("emulator-5556\tdevice\n");
    // This ties the serial to the AVD, so that asking for "Pixel" leads to the properties of
    // emulator-5556.
    sdk.adb().setAvdName("emulator-5556", "Pixel");
    sdk.adb().setProperty("emulator-5556", "ro.build.type", "userdebug");

    using Source = ConnectorRootCheck::Source;
    // The probe outranks the image: Pixel has the Play image, which would mean no root, but its
    // emulator reports userdebug.
    EXPECT_EQ(checker.checkRoot("Pixel"), (ConnectorRootCheck{"Pixel", true, Source::probe, "userdebug"}));
    EXPECT_EQ(checker.checkRoot("Stopped"), (ConnectorRootCheck{"Stopped", true, Source::image, "aosp"}));
    // AVD names are compared with their case, so "stopped" does not find "Stopped".
    EXPECT_EQ(checker.checkRoot("stopped"), (ConnectorRootCheck{"stopped", std::nullopt, Source::unknown, std::nullopt}));
}

TEST_F(AppRootCheckerBedTest, AStoppedCheckAsksNothingMore) {
    sdk.adb().setDevices("s-eng\tdevice\n");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(checker.checkRoot("s-eng", stop.get_token()),
              (ConnectorRootCheck{"s-eng", std::nullopt, ConnectorRootCheck::Source::unknown, std::nullopt}));
    // Other adb calls are allowed after the stop; what must be missing is a getprop.
    for (const auto& args : sdk.adb().calls()) EXPECT_TRUE(std::find(args.begin(), args.end(), "getprop") == args.end());
}

} // namespace
} // namespace kelvora
