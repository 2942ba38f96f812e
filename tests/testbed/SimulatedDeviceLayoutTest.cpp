// The simulated device as ./scripts/run lays it out: found by the application's own locators
// as a user's SDK would be, its sample APK read by the application's manifest reader under any
// name, its AVD complete, and no call log outside the test bed.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/avd/AvdConfigLoader.h"
#include "devices/android/avd/EmulatorCliStrategy.h"
#include "devices/android/packages/ApkMetadataExtractor.h"
#include "simdevice/apk/ApkFile.h"
#include "simdevice/tool/Layout.h"
#include "testing/Eventually.h"
#include "testing/FakeToolBed.h"
#include "testing/ScopedEnv.h"
#include "testing/SimulatedDeviceLayout.h"

namespace kelvora::testing {
namespace {

using namespace std::chrono_literals;

// Members are built in the order they are declared: the scenario override comes first, then the
// layout, and last the two SDK variables, which need the layout's paths. They are destroyed in
// reverse, so the layout outlives the variables that point into it. Keep this order when adding
// members.
class SimulatedDeviceLayoutTest : public ::testing::Test {
protected:
    // Builds a locator that can see only the layout. It starts from a copy of the process
    // environment, removes the variables that could lead to another SDK or user folder, and sets
    // the home directory to the layout's root.
    AndroidSDKLocator locator() const {
        AndroidSDKLocator::Sources sources;
        auto environment = ShellProcessRunner::processEnvironment();
        environment.erase("ANDROID_HOME");
        environment.erase("ANDROID_USER_HOME");
        environment.erase("KELVORA_FAKE_SCENARIO");
        environment["ANDROID_SDK_ROOT"] = layout.sdkRoot().string();
        environment["ANDROID_AVD_HOME"] = layout.avdHome().string();
        sources.environment = std::move(environment);
        sources.homeDirectory = layout.root().string();
        // An explicitly empty list, so an SDK installed on the machine cannot be found instead.
        sources.systemSdkRoots = std::vector<std::string>{};
        return AndroidSDKLocator(std::move(sources));
    }

    // Runs a laid-out tool as the application would: by its path, with no scenario named.
    ToolRunResult run(const std::filesystem::path& tool, const std::vector<std::string>& args) const {
        return FakeToolBed::runProcess(tool, args, 30s);
    }

    ScopedEnv noScenario{"KELVORA_FAKE_SCENARIO", std::nullopt};
    // The process id keeps the names apart when several test processes run at once.
    SimulatedDeviceLayout layout{"Sample_" + std::to_string(::getpid())};
    // Handed over as ./scripts/run hands them to the application.
    ScopedEnv sdkRoot{"ANDROID_SDK_ROOT", layout.sdkRoot().string()};
    ScopedEnv avdHome{"ANDROID_AVD_HOME", layout.avdHome().string()};
};

TEST_F(SimulatedDeviceLayoutTest, TheSdkAndAvdAreFoundAsAUsersOwnWouldBe) {
    const auto sdk = locator();
    EXPECT_EQ(sdk.locateSdkRoot().path, layout.sdkRoot().string());
    EXPECT_EQ(sdk.locateAdb().path, (layout.sdkRoot() / "platform-tools" / "adb").string());
    EXPECT_EQ(sdk.locateEmulator().path, (layout.sdkRoot() / "emulator" / "emulator").string());
    EXPECT_EQ(sdk.locateBuildTool("aapt2"), (layout.sdkRoot() / "build-tools" / "34.0.0" / "aapt2").string());

    // The whole list is compared, so an AVD from the developer's own machine would fail this too.
    EXPECT_EQ(EmulatorCliStrategy(sdk).listAvds(), std::vector<std::string>{layout.avdName()});
    // at(0) throws if no info was made, which fails the test instead of reading past the end.
    const auto avd = AvdConfigLoader(sdk).makeAvdInfos({layout.avdName()}, {}).at(0);
    EXPECT_EQ(avd.displayName, "Kelvora Sample Phone");
    EXPECT_EQ(avd.apiLevel, "android-34");
    EXPECT_EQ(avd.androidVersion, "Android 14 (API 34)");
    EXPECT_EQ(avd.screenWidth, 720);
    EXPECT_EQ(avd.screenHeight, 1280);

    // The Xcode tools lie apart: nothing of the SDK's makes them present.
    EXPECT_FALSE(std::filesystem::exists(layout.sdkRoot() / "platform-tools" / "xcrun"));
    EXPECT_TRUE(std::filesystem::exists(layout.xcodeTools() / "xcrun"));
    const auto simulators = run(layout.xcodeTools() / "xcrun", {"simctl", "list", "devices", "-j"});
    ASSERT_EQ(simulators.exitCode, 0) << simulators.err;
    EXPECT_NE(simulators.out.find(fakes::layout::kSimulatorUdid), std::string::npos);
}

TEST_F(SimulatedDeviceLayoutTest, TheSampleApkIsReadByItsManifestUnderAnyName) {
    ApkMetadataExtractor extractor;
    const auto metadata = extractor.extract(layout.sampleApk());
    EXPECT_EQ(metadata.bundleIdentifier, fakes::layout::kSamplePackage);
    EXPECT_EQ(metadata.shortVersion, "1.0");
    EXPECT_EQ(metadata.buildNumber, "1");
    EXPECT_EQ(metadata.minimumOSVersion, "API 24");
    EXPECT_EQ(fakes::readApkManifest(layout.sampleApk())->label, "Kelvora Sample");

    // The application's store keeps its own copy under a name of its own.
    const auto copy = layout.root() / "store" / "0f4c2a9e-upload.apk";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(layout.sampleApk(), copy);
    const auto aapt2 = layout.sdkRoot() / "build-tools" / "34.0.0" / "aapt2";
    const auto name = run(aapt2, {"dump", "packagename", copy.string()});
    EXPECT_EQ(name.out, std::string(fakes::layout::kSamplePackage) + "\n") << name.err;
    const auto badging = run(aapt2, {"dump", "badging", copy.string()});
    EXPECT_NE(badging.out.find("versionCode='1' versionName='1.0'"), std::string::npos) << badging.out;
    EXPECT_NE(badging.out.find("application-label:'Kelvora Sample'"), std::string::npos) << badging.out;

    // A file that is no APK stays unknown, whatever its name.
    const auto standIn = layout.root() / "store" / "KelvoraSample.apk";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the tool opens the file.
    std::ofstream(standIn) << "PK";
    EXPECT_EQ(run(aapt2, {"dump", "packagename", standIn.string()}).exitCode, 1);
}

TEST_F(SimulatedDeviceLayoutTest, TheDeviceKeepsStateButNoCallLogAndOneCommandResetsIt) {
    const auto adb = layout.sdkRoot() / "platform-tools" / "adb";
    const auto emulator = layout.sdkRoot() / "emulator" / "emulator";
    // No device is listed before the emulator runs; the same output is expected again after the
    // reset.
    EXPECT_EQ(run(adb, {"devices"}).out, "List of devices attached\n\n");
    // The emulator lives until its device is killed: started apart, ended through adb.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // execl returns only if it fails. The argument list is variadic, so its end needs a null
        // of pointer type.
        execl(emulator.c_str(), emulator.c_str(), "-avd", layout.avdName().c_str(), static_cast<char*>(nullptr));
        // _exit leaves without running the exit handlers or flushing the stream buffers that the
        // child copied from the test process.
        _exit(127);
    }
    // The emulator starts in parallel, so its serial is polled for; the install below needs the
    // device to be listed.
    EXPECT_TRUE(eventually([&] { return run(adb, {"devices"}).out.find(fakes::layout::kSerial) != std::string::npos; }));
    const auto install = run(adb, {"-s", fakes::layout::kSerial, "install", layout.sampleApk().string()});
    EXPECT_NE(install.out.find("Success"), std::string::npos) << install.err;
    EXPECT_NE(run(adb, {"-s", fakes::layout::kSerial, "shell", "pm", "list", "packages"}).out.find(
                  std::string("package:") + fakes::layout::kSamplePackage + "\n"),
              std::string::npos);
    EXPECT_EQ(run(adb, {"-s", fakes::layout::kSerial, "emu", "kill"}).exitCode, 0);
    int status = 0;
    // Blocks until the emulator process has ended and reaps it, so the files are checked once it
    // can no longer write to them.
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(std::filesystem::exists(layout.root() / "calls.jsonl")) << "no call log outside the test bed";
    // The state outlasts the killed device; only the reset below removes it.
    EXPECT_TRUE(std::filesystem::exists(layout.root() / "state"));

    layout.reset();
    EXPECT_FALSE(std::filesystem::exists(layout.root() / "state"));
    EXPECT_EQ(run(adb, {"devices"}).out, "List of devices attached\n\n");
    // The tool lies beside the bin folder, not in it, and is given a path that was never laid out.
    const auto noLayout = FakeToolBed::runProcess(FakeToolBed::binDir().parent_path() / "kelvora-simdevice",
                                                  {"reset", (layout.root() / "none").string()}, 30s);
    EXPECT_NE(noLayout.exitCode, 0) << "a folder with no layout is an error";
}

} // namespace
} // namespace kelvora::testing
