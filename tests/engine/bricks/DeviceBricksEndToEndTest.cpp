// The device bricks with the production device layers against the simulated emulators and
// simulators of the test bed: real adb, emulator, aapt and xcrun processes, an AVD home of files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/AppSettings.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/avd/AvdConfigLoader.h"
#include "devices/android/emulator/RealEmulatorControl.h"
#include "devices/android/packages/RealAppInstaller.h"
#include "devices/ios/RealSimulatorControl.h"
#include "devices/ios/SimPipelineStepRunner.h"
#include "engine/RunLogCapture.h"
#include "engine/ScriptExecutionEngine.h"
#include "engine/bricks/DeviceBrickFakes.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "support/UserDefaults.h"
#include "testing/Eventually.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/SettlingLauncher.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeToolBed;

using testing::SettlingLauncher;

// Adds the first 8 characters of a new UUID, as in "Clean_1a2b3c4d", so that scenarios do not
// share an AVD name.
std::string uniqueAvd(const std::string& base) { return base + "_" + Uuid::generate().toString().substr(0, 8); }

// Wires the production emulator and installer layers to a simulated tool bed and puts them into a
// brick context. The constructor prepares the common parts; a test then calls startAndroid, or
// builds its own bed, before it runs a brick. Outcomes are read from the bed's state, its recorded
// adb calls, the files on disk and the log. Members are destroyed in reverse order, so the context
// with its control objects goes before the launcher, the bed and the clock.
class DeviceBricksEndToEndTest : public ::testing::Test {
protected:
    // Emulators of the scenario by AVD name: `devices` holds their JSON objects without "avd".
    void startAndroid(const std::vector<std::pair<std::string, std::string>>& devices) {
        // The file name under "packages" has to match the file written below and the path in the
        // record. This entry supplies the package name, as the file itself holds just the text
        // "APK".
        json scenario = json::parse(R"({
          "android": {"devices": []},
          "packages": {"5C0FFEE0-0000-4000-8000-000000000001.apk": "com.example.app"},
          "apps": {"com.example.app": {"label": "Example", "start": "home", "screens": {"home": {"elements": [
            {"type": "label", "text": "Welcome", "x": 60, "y": 200, "fontSize": 44}]}}}}
        })");
        for (const auto& [avd, device] : devices) {
            auto entry = json::parse(device);
            // The name is added here, so a test can use a generated AVD name without working it
            // into its raw JSON.
            entry["avd"] = avd;
            scenario["android"]["devices"].push_back(entry);
        }
        bed = std::make_unique<FakeToolBed>(scenario.dump());
        const auto locator = bed->androidLocator();
        avdHome = AvdConfigLoader(locator).avdHome();
        // Built from the new bed, so it has to be replaced whenever the bed is.
        launcher = std::make_unique<SettlingLauncher>(*bed);
        context.adbPath = FakeToolBed::toolPath("adb").string();
        // All three parts start their processes through the one launcher. `launched` belongs to
        // the fixture and is declared before the context, so it outlives this object.
        context.emulatorControlOverride = std::make_shared<RealEmulatorControl>(
            context.adbPath, EmulatorController(locator, *launcher, clock, launched),
            EmulatorSerialDiscovery(*launcher, clock), EmulatorResolver(*launcher));
        context.appInstallerOverride = std::make_shared<RealAppInstaller>(context.adbPath, locator);
        bed->writeFile("5C0FFEE0-0000-4000-8000-000000000001.apk", "APK");
        TestFileInfo record;
        // The record gets the session's file id, which links the session to its APK.
        record.id = session.fileId;
        record.localFilePath = "5C0FFEE0-0000-4000-8000-000000000001.apk";
        files->insert(record);
        // The path in the record is relative; with this storage it resolves to the bed's folder,
        // where the file was just written.
        context.fileStorageService = std::make_shared<testing::FakeFileStorage>(bed->dir());
    }
    // An AVD folder in the test bed's AVD home, with user data and a snapshot.
    fs::path addAvdFolder(const std::string& avd) {
        // Call startAndroid first: avdHome is empty until then.
        const auto folder = avdHome / (avd + ".avd");
        testing::writeTextFile(folder / "config.ini", "target=android-34\n");
        // An AVD is a folder plus an .ini file beside it, whose path line points to that folder.
        testing::writeTextFile(avdHome / (avd + ".ini"), "path=" + folder.string() + "\n");
        // This image and the snapshot below are what a wipe has to remove, while config.ini has to
        // survive it.
        testing::writeTextFile(folder / "userdata-qemu.img.qcow2", "data");
        testing::writeTextFile(folder / "snapshots" / "default_boot" / "ram.bin", "ram");
        return folder;
    }
    json device(const std::string& serial) const {
        // The state is read anew on each call, so ask again after a brick has run; a value kept
        // from before does not show its effect.
        const auto state = json::parse(bed->stateJson());
        for (const auto& d : state["android"]["devices"])
            if (d["serial"] == serial) return d;
        // An unknown serial gives a JSON null. Reading a bool from it throws, so a wrong serial
        // fails the test instead of passing as "not running".
        return {};
    }
    // The adb calls that went to a serial, as their words after "-s <serial>".
    std::vector<std::string> adbCallsTo(const std::string& serial) const {
        std::vector<std::string> out;
        for (const auto& call : bed->callsTo("adb")) {
            // The size is tested first, so that both indexes exist. Calls that name no serial,
            // such as "adb devices", are left out.
            if (call.args.size() < 3 || call.args[0] != "-s" || call.args[1] != serial) continue;
            std::string line;
            // Joins the words with single spaces: -s emulator-5554 emu kill becomes "emu kill".
            for (std::size_t i = 2; i < call.args.size(); ++i) line += (i > 2 ? " " : "") + call.args[i];
            out.push_back(line);
        }
        return out;
    }
    // Works on the fixture's context, so what one brick stores there is still present for the
    // next.
    BrickExecutionResult run(const ScriptStep& step) { return executor.execute(step, context); }

    DeviceBricksEndToEndTest() {
        session.id = Uuid::generate();
        session.fileId = Uuid::generate();
        // The context holds its own session value. A test that changes `session` later, for
        // example its avdPath, has to assign it again.
        context.session = session;
        context.sessionId = session.id;
        context.logFileURL = runLog.logFile;
        context.logFolderURL = runLog.dir.path();
        context.testFileInfoRepository = files;
        // Registered under the id that context.sessionId carries, so the bridge can be found for
        // this session through the registry.
        registry.registerBridge(session.id, bridge);
        // Keeps each change in order, so a test can tell a flag that was raised and lowered from
        // one that was never touched.
        flagWatch =
            bridge->selfManagedEmulatorCycle.changed.connect([this](bool value) { flagChanges.push_back(value); });
    }

    ManualClock clock;
    testing::RunLogCapture runLog;
    testing::LogCapture appLog;
    std::unique_ptr<FakeToolBed> bed;
    std::unique_ptr<SettlingLauncher> launcher;
    fs::path avdHome;  // where the emulator layer looks for AVDs
    LaunchedEmulators launched;
    TestSession session;
    std::shared_ptr<testing::FakeTestFileRepository> files = std::make_shared<testing::FakeTestFileRepository>();
    BrickExecutionContext context;
    UserDefaults defaults;
    AppSettings settings{defaults};
    SessionControlRegistry registry;
    std::shared_ptr<SessionControlBridge> bridge = std::make_shared<SessionControlBridge>(clock);
    std::vector<bool> flagChanges;
    Connection flagWatch;
    // The lambda runs at once, while the members are being initialised, and takes the addresses of
    // clock, settings and registry. These have to stay declared above the executor.
    BrickExecutor executor{[this] {
        BrickExecutor::Services s;
        s.clock = &clock;
        s.settings = &settings;
        s.controlRegistry = &registry;
        s.textFinder = std::make_shared<ScreenTextFinder>(ScreenTextFinder::Accuracy::accurate,
                                                          ScreenTextFinder::recognitionLanguages({"en"}));
        return s;
    }()};
};

// One brick runs the whole cycle: stop, wipe, start, wait for the boot, install and launch. The
// assertions follow its traces on disk, in the context and on the device.
TEST_F(DeviceBricksEndToEndTest, ACleanLaunchCyclesTheEmulatorAndStartsTheApp) {
    const auto avd = uniqueAvd("Clean");
    startAndroid({{avd, R"({"serial": "emulator-5554", "bootPolls": 2, "screen": [720, 1280]})"}});
    const auto folder = addAvdFolder(avd);
    session.avdPath = folder.string();
    context.session = session;
    context.avdName = avd;
    context.serial = "emulator-5554";

    ScriptExecutionEngine engine(context, executor, clock);
    const auto result = engine.run({ScriptStep(BrickType::cleanLaunch, 0, clock)});

    ASSERT_TRUE(result.success) << appLog.dump();
    EXPECT_FALSE(fs::exists(folder / "userdata-qemu.img.qcow2"));
    EXPECT_FALSE(fs::exists(folder / "snapshots"));
    EXPECT_TRUE(fs::exists(folder / "config.ini"));
    // The engine's context is the one to read here, since the script ran through the engine and
    // not through run().
    EXPECT_EQ(engine.context.serial, "emulator-5554");
    // The relative path of the record has become an absolute one inside the storage folder.
    EXPECT_EQ(engine.context.installedApkPath, (bed->dir() / "5C0FFEE0-0000-4000-8000-000000000001.apk").string());
    EXPECT_EQ(engine.context.installedPackageName, "com.example.app");
    const auto emulator = device("emulator-5554");
    EXPECT_TRUE(emulator["running"].get<bool>());
    EXPECT_EQ(emulator["foreground"], "com.example.app");
    // Stopped until gone, started, and asked for its boot until the polls were used up.
    const auto calls = adbCallsTo("emulator-5554");
    EXPECT_THAT(calls, Contains("emu kill"));
    // With bootPolls at 2, the first two queries find the device still booting and the third
    // succeeds, so fewer than 3 would mean that the brick did not wait.
    EXPECT_GE(std::count(calls.begin(), calls.end(), "shell getprop sys.boot_completed"), 3);
    // Raised once and lowered once over the cycle. A flag left standing would show as a lone true.
    EXPECT_THAT(flagChanges, ElementsAre(true, false));
}

// Tries the same brick in three situations: emulator online, lock file left behind, and neither.
// The files are checked after each try, because a refusal has to come before the first deletion.
TEST_F(DeviceBricksEndToEndTest, AWipeWhileTheEmulatorRunsIsRefusedAndDeletesNothing) {
    const auto avd = uniqueAvd("Busy");
    startAndroid({{avd, R"({"serial": "emulator-5554"})"}});
    const auto folder = addAvdFolder(avd);
    session.avdPath = folder.string();
    context.session = session;
    context.avdName = avd;

    // Online under its serial, though the context names none.
    auto result = run(ScriptStep(BrickType::wipeEmulator, 0));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Cannot wipe " + avd + " while its emulator is running — stop it first");
    EXPECT_TRUE(fs::exists(folder / "userdata-qemu.img.qcow2"));
    EXPECT_TRUE(fs::exists(folder / "snapshots" / "default_boot" / "ram.bin"));

    // Stopped, but its lock file is still in place.
    EXPECT_TRUE(run(ScriptStep(BrickType::stopEmulator, 0)).success);
    // The emulator keeps this lock file in the AVD folder while it runs, so its presence alone has
    // to block the wipe, even with no serial online.
    testing::writeTextFile(folder / "hardware-qemu.ini.lock", "");
    EXPECT_FALSE(run(ScriptStep(BrickType::wipeEmulator, 0)).success);
    EXPECT_TRUE(fs::exists(folder / "userdata-qemu.img.qcow2"));

    fs::remove(folder / "hardware-qemu.ini.lock");
    // With the lock gone nothing else was changed, which shows that the lock alone caused the
    // refusal above.
    result = run(ScriptStep(BrickType::wipeEmulator, 0));
    EXPECT_TRUE(result.success) << result.message.en();
    EXPECT_FALSE(fs::exists(folder / "userdata-qemu.img.qcow2"));
}

TEST_F(DeviceBricksEndToEndTest, AStopWithoutSerialStopsOnlyTheSessionsEmulator) {
    const auto mine = uniqueAvd("Mine");
    const auto other = uniqueAvd("Other");
    // The other emulator comes first in the list, so a brick that took the first device it found
    // would stop the wrong one.
    startAndroid({{other, R"({"serial": "emulator-5554"})"}, {mine, R"({"serial": "emulator-5556"})"}});
    context.avdName = mine;
    const auto result = run(ScriptStep(BrickType::stopEmulator, 0));
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Emulator emulator-5556 fully stopped");
    EXPECT_FALSE(device("emulator-5556")["running"].get<bool>());
    EXPECT_TRUE(device("emulator-5554")["running"].get<bool>());
    EXPECT_THAT(adbCallsTo("emulator-5554"), ::testing::Not(Contains("emu kill")));
    // The serial found by AVD name is not left in the context, where a later brick would address
    // an emulator that is gone.
    EXPECT_FALSE(context.serial);
}

// Hides the serial of a started emulator, as when adb cannot tell its AVD name in time.
class BlindDiscovery final : public EmulatorControlling {
public:
    // Shares ownership of the wrapped control, which stays alive after the context has let go of
    // it.
    explicit BlindDiscovery(std::shared_ptr<EmulatorControlling> real) : real_(std::move(real)) {}
    std::optional<std::string> discoverFirstSerial(std::stop_token stop) override { return real_->discoverFirstSerial(stop); }
    void killEmulator(const std::string& serial, std::stop_token stop) override { real_->killEmulator(serial, stop); }
    bool wipeData(const std::string& path, const std::string& name) override { return real_->wipeData(path, name); }
    bool waitUntilSerialGone(const std::string& serial, double timeout, std::stop_token stop) override {
        return real_->waitUntilSerialGone(serial, timeout, stop);
    }
    std::optional<std::int32_t> launchEmulator(const std::string& name) override { return real_->launchEmulator(name); }
    // The one call that is not passed on. waitForBoot still receives the AVD name, by which the
    // real layer can pick out the right emulator.
    std::optional<std::string> discoverSerial(const std::string&, double, std::stop_token) override {
        return std::nullopt;
    }
    bool waitForBoot(const std::optional<std::string>& serial, std::optional<std::int32_t> pid, double timeout,
                     const std::optional<std::string>& name, std::stop_token stop) override {
        return real_->waitForBoot(serial, pid, timeout, name, stop);
    }
    void killEmulatorProcess(const std::string& name) override { real_->killEmulatorProcess(name); }
    std::optional<std::string> findSerialForAvd(const std::string& name, std::stop_token stop) override {
        return real_->findSerialForAvd(name, stop);
    }
    bool isAvdRunning(const std::string& name, const std::string& path, std::stop_token stop) override {
        return real_->isAvdRunning(name, path, stop);
    }

private:
    std::shared_ptr<EmulatorControlling> real_;
};

// The context starts with the serial of an emulator that has already booted. Falling back to it
// after the failed discovery would report a boot at once, so the wait has to go by the AVD name.
TEST_F(DeviceBricksEndToEndTest, ALaunchWhoseDiscoveryFailsNeverCountsAnotherEmulatorsBoot) {
    const auto mine = uniqueAvd("Mine");
    const auto other = uniqueAvd("Other");
    startAndroid({{other, R"({"serial": "emulator-5554"})"},
                  {mine, R"({"serial": "emulator-5556", "running": false, "bootPolls": 2})"}});
    // The argument is evaluated before the assignment, so the wrapper first takes hold of the real
    // control and then takes its place.
    context.emulatorControlOverride = std::make_shared<BlindDiscovery>(context.emulatorControlOverride);
    context.avdName = mine;
    context.serial = "emulator-5554";  // the other, booted emulator

    const auto result = run(ScriptStep(BrickType::launchEmulator, 0));
    ASSERT_TRUE(result.success) << appLog.dump();
    // The launch counts as a success, but the message admits that the serial is unknown and does
    // not repeat the one from the context.
    EXPECT_EQ(result.message.en(), "Emulator launched and booted (serial=unknown)");
    EXPECT_THAT(adbCallsTo("emulator-5554"), ::testing::Not(Contains("shell getprop sys.boot_completed")));
    const auto mineCalls = adbCallsTo("emulator-5556");
    // Two queries answered with "not yet" and the one that succeeded; all of them went to the
    // emulator under test.
    EXPECT_EQ(std::count(mineCalls.begin(), mineCalls.end(), "shell getprop sys.boot_completed"), 3);
    EXPECT_THAT(appLog.messages("INFO", "BrickExecutor"), Contains("[1] DEVICE READY — boot completed (serial=any)"));
}

// MARK: - Clock and display on the simulated device

class DeviceEnvironmentEndToEndTest : public DeviceBricksEndToEndTest {
protected:
    // Sets the serial but no avdName, so the bricks have to address the device by its serial.
    void start(const std::string& device = R"({"serial": "emulator-5554"})") {
        startAndroid({{uniqueAvd("Env"), device}});
        context.serial = "emulator-5554";
    }
    // Asks the simulated device directly through adb, so a brick's result is checked without
    // relying on the brick's own report.
    std::string deviceShell(const std::vector<std::string>& words) const {
        std::vector<std::string> args{"-s", "emulator-5554", "shell"};
        // adb shell joins its words into one command line, so a word such as "+%Y-%m-%d %H:%M"
        // would fall apart at the space if it were not quoted.
        for (const auto& word : words) args.push_back(BrickExecutor::quoteForDeviceShell(word));
        return bed->run("adb", args).out;
    }
};

// The steps build on one another: setTime has to keep the date set before it, and timeTravel
// starts from both.
TEST_F(DeviceEnvironmentEndToEndTest, EachClockBrickSetsWhatDateReadsBack) {
    start();
    ScriptStep zone(BrickType::setTimezone, 0);
    zone.timeZoneId = "Europe/Kyiv";
    ASSERT_TRUE(run(zone).success);
    EXPECT_EQ(deviceShell({"getprop", "persist.sys.timezone"}), "Europe/Kyiv\n");

    ScriptStep date(BrickType::setDate, 1);
    date.dateString = "2024-12-31";
    ASSERT_TRUE(run(date).success);
    EXPECT_EQ(deviceShell({"date", "+%Y-%m-%d"}), "2024-12-31\n");

    ScriptStep time(BrickType::setTime, 2);
    time.timeString = "23:50";
    ASSERT_TRUE(run(time).success);
    EXPECT_EQ(deviceShell({"date", "+%Y-%m-%d %H:%M"}), "2024-12-31 23:50\n");

    ScriptStep travel(BrickType::timeTravel, 3);
    travel.minutesOffset = 30;
    ASSERT_TRUE(run(travel).success);
    // 23:50 plus 30 minutes passes midnight on the last day of the year, so day, month and year
    // all roll over.
    EXPECT_EQ(deviceShell({"date", "+%Y-%m-%d %H:%M"}), "2025-01-01 00:20\n");
    // Automatic time has to be off, or the device could replace the clock that was set.
    EXPECT_EQ(device("emulator-5554")["settings"]["global/auto_time"], "0");
}

TEST_F(DeviceEnvironmentEndToEndTest, RootTroubleAndBadValuesChangeNothing) {
    // Root can be denied or fail with an error. The message is the same for both, and the cause is
    // found in errorDetail.
    const struct {
        std::string device;
        std::string detailStart;
    } roots[] = {
        {R"({"serial": "emulator-5554", "root": "denied"})", "adb root denied"},
        {R"({"serial": "emulator-5554", "root": "error"})", "adb root failed (exit 1): adb: unable to connect for root"},
    };
    for (const auto& c : roots) {
        // Ends the old bed before start() builds the next; a plain assignment would create the new
        // one first. Run no brick between the two calls, as the launcher still refers to the old
        // bed.
        bed.reset();
        start(c.device);
        ScriptStep date(BrickType::setDate, 0);
        date.dateString = "2024-12-31";
        const auto result = run(date);
        EXPECT_EQ(result.message.en(), "Could not set date — adb root unavailable on this emulator image");
        EXPECT_THAT(result.errorDetail.value_or(""), ::testing::StartsWith(c.detailStart));
        // The date command needs root, so it must not be sent once root has failed.
        EXPECT_THAT(adbCallsTo("emulator-5554"), ::testing::Not(Contains(::testing::StartsWith("shell date"))));
        // Forgets the root outcome kept in the shared context, so that the next device is judged
        // by its own answer.
        context.rootCompatible.reset();
    }

    bed.reset();
    start();
    ScriptStep date(BrickType::setDate, 0);
    date.dateString = "2024-13-01";
    EXPECT_FALSE(run(date).success);
    ScriptStep zone(BrickType::setTimezone, 0);
    zone.timeZoneId = "Europe/Kyiv; reboot";
    EXPECT_EQ(run(zone).message.en(), "Invalid timezone identifier: 'Europe/Kyiv; reboot'");
    // Both values are turned down before any adb call. The bed is new, so calls from the loop
    // above cannot blur this check.
    EXPECT_TRUE(bed->callsTo("adb").empty());
}

TEST_F(DeviceEnvironmentEndToEndTest, DisplayBricksAreVerifiedAgainstTheWindowManager) {
    // densityAfterReset makes the device report an override of 480 after a reset, so the command
    // goes through but reading the value back contradicts it.
    start(R"({"serial": "emulator-5554", "density": 420, "densityAfterReset": 480, "localeService": false,
              "installed": ["com.example.app"]})");
    ScriptStep density(BrickType::setDensity, 0);
    density.densityDpi = "320";
    auto result = run(density);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Density set to 320 dpi");
    // The physical density stays at 420; the brick changes just the override.
    EXPECT_EQ(deviceShell({"wm", "density"}), "Physical density: 420\nOverride density: 320\n");

    density.densityDpi = "reset";
    result = run(density);
    // Success depends on what the device reports afterwards and not on the reset command having
    // run.
    EXPECT_EQ(result.message.en(), "Display density verification failed");
    EXPECT_EQ(result.errorDetail, "expected no override after reset, device reports override 480 dpi");

    bed.reset();
    // Without densityAfterReset the override really disappears, so this time the check after the
    // reset succeeds.
    start(R"({"serial": "emulator-5554", "localeService": false, "installed": ["com.example.app"]})");
    // The locale belongs to an app, so a package has to be named. With it set, the missing service
    // is what causes the skip in the log below.
    context.installedPackageName = "com.example.app";
    result = run(ScriptStep(BrickType::resetDeviceOverrides, 0));
    // A locale part that the device does not support is logged as skipped and does not fail the
    // brick.
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_THAT(appLog.messages("INFO", "BrickExecutor"),
                Contains("[1] DEVICE OVERRIDES RESET — density ✓, size ✓; app locale skipped — Android 13+ required for "
                         "per-app locales (service missing)"));
}

// MARK: - Simulator

TEST_F(DeviceBricksEndToEndTest, TheSameBricksDriveTheSimulatedSimulator) {
    // Builds its bed directly and not through startAndroid, so the launcher and the emulator
    // control stay unset in this test.
    bed = std::make_unique<FakeToolBed>(R"({
      "ios": {"simulators": [{"udid": "SIM-E2E-1", "name": "iPhone 15", "state": "Booted", "installed": []}]},
      "packages": {"Demo.app": "com.example.demo"},
      "apps": {"com.example.demo": {"label": "Demo", "start": "home", "screens": {"home": {"elements": [
        {"type": "label", "text": "Hello", "x": 60, "y": 200, "fontSize": 44}]}}}}
    })");
    // An iOS app is a folder, so writing one file into it is enough to make Demo.app exist.
    testing::writeTextFile(bed->dir() / "Demo.app" / "Info.plist", "");
    TestFileInfo record;
    record.id = session.fileId;
    // An absolute path, unlike in the Android setup, where the file storage supplies the folder.
    // context.fileStorageService is not set here.
    record.localFilePath = (bed->dir() / "Demo.app").string();
    files->insert(record);
    // The brick types are the same as on Android; the platform and the simulator's UDID direct
    // them to the simulator control.
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-E2E-1";
    context.installedBundleId = "com.example.demo";
    context.simulatorControlOverride =
        std::make_shared<RealSimulatorControl>(std::make_shared<SimPipelineStepRunner>(clock));

    // Runs first, so that a bed or a toolchain that does not answer shows up here and not in the
    // middle of the clean launch.
    EXPECT_TRUE(run(ScriptStep(BrickType::preflight, 0)).success) << appLog.dump();
    const auto result = run(ScriptStep(BrickType::cleanLaunch, 1));
    ASSERT_TRUE(result.success) << result.message.en() << "\n" << appLog.dump();
    // at() throws on a missing key or index, so a state without the simulator fails here with a
    // clear error.
    const auto state = json::parse(bed->stateJson()).at("ios").at("simulators").at(0);
    EXPECT_EQ(state["state"], "Booted");
    EXPECT_EQ(state["foreground"], "com.example.demo");
    // The flag goes up and down once here too, though its name speaks of an emulator.
    EXPECT_THAT(flagChanges, ElementsAre(true, false));
}

} // namespace
} // namespace kelvora
