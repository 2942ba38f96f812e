// The device preparation, clean launch and app bricks over fake device layers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "engine/bricks/BrickTestSupport.h"
#include "engine/bricks/DeviceBrickFakes.h"
#include "support/UserDefaults.h"
#include "testing/RecordingLogcat.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the preparation bricks through BrickExecutor::execute with fakes in place of the emulator,
// simulator, installer, file repository and logcat capture. The fakes record their calls as text,
// so a test can check which device commands were sent, with what arguments and in what order.
// Bricks hand results to one another through the shared context: a launch stores the serial, an
// install stores the APK path and package name, and later bricks read them. The session's bridge
// carries a flag that a stop or a wipe raises and a launch lowers; the fixture records its
// changes.
class PreparationBricksTest : public testing::BrickFixture {
protected:
    // Builds a session with an AVD, points the context at the fakes and replaces the executor with
    // one that uses the fixture's services. The bridge has to be registered under the same id as
    // context.sessionId, since that is how the bricks can find it in the registry.
    PreparationBricksTest() {
        session.id = Uuid::generate();
        session.fileId = Uuid::generate();
        session.avdPath = "/avd/Pixel_7.avd";
        context.session = session;
        context.sessionId = session.id;
        context.avdName = "Pixel_7";
        context.emulatorControlOverride = emulator;
        context.simulatorControlOverride = simulator;
        context.appInstallerOverride = installer;
        context.testFileInfoRepository = files;
        context.fileStorageService = std::make_shared<testing::FakeFileStorage>("/data/Files");
        registry.registerBridge(session.id, bridge);
        // The stop brick sleeps for this many seconds, which the stop test reads back from the
        // clock.
        settings.emulatorStopWait.set(3);
        BrickExecutor::Services services;
        services.clock = &clock;
        services.textFinder = finder;
        services.settings = &settings;
        services.controlRegistry = &registry;
        services.logcat = logcat;
        services.screenSizes = &screenSizes;
        executor = std::make_shared<BrickExecutor>(services);
        // Connected last, so flagChanges holds only what happens after the setup.
        flagWatch = bridge->selfManagedEmulatorCycle.changed.connect([this](bool value) { flagChanges.push_back(value); });
    }

    // The step index is 2, and the log counts from 1, which is why the expected lines begin with
    // "[3]". Without a timeout the brick falls back on its own default, such as 30 s for the stop
    // confirmation or 180 s for the emulator's boot.
    BrickExecutionResult run(BrickType type, std::optional<double> timeout = std::nullopt) {
        ScriptStep step(type, 2);
        step.timeout = timeout;
        return executor->execute(step, context);
    }
    // Passing nullopt gives an iOS context with no simulator chosen, which the bricks must refuse
    // rather than fall back on adb.
    void useSimulator(std::optional<std::string> udid = "SIM-1") {
        context.platform = Platform::iOS;
        context.simulatorUDID = std::move(udid);
    }
    // Stores the record under the session's file id, which is how the install brick looks it up.
    // Calling it again makes the newer path count, so a test can go through several paths in one
    // loop.
    void attach(std::optional<std::string> localPath) {
        TestFileInfo record;
        record.id = session.fileId;
        record.localFilePath = std::move(localPath);
        files->insert(record);
    }

    TestSession session;
    std::shared_ptr<testing::FakeEmulatorControl> emulator = std::make_shared<testing::FakeEmulatorControl>();
    std::shared_ptr<testing::FakeSimulatorControl> simulator = std::make_shared<testing::FakeSimulatorControl>();
    std::shared_ptr<testing::FakeAppInstaller> installer = std::make_shared<testing::FakeAppInstaller>();
    std::shared_ptr<testing::FakeTestFileRepository> files = std::make_shared<testing::FakeTestFileRepository>();
    std::shared_ptr<testing::RecordingLogcat> logcat = std::make_shared<testing::RecordingLogcat>();
    UserDefaults defaults;
    // Built from defaults, so it must be declared after it: members are initialized in the order
    // of declaration.
    AppSettings settings{defaults};
    SessionControlRegistry registry;
    std::shared_ptr<SessionControlBridge> bridge = std::make_shared<SessionControlBridge>(clock);
    std::vector<bool> flagChanges;
    // Declared after flagChanges and bridge, so it is destroyed before both; its callback writes
    // to flagChanges.
    Connection flagWatch;
};

// MARK: - Preflight

TEST_F(PreparationBricksTest, PreflightChecksAdbOrTheSimulatorAndItsTools) {
    // An empty file is enough to pass as adb, because the check looks for the file at adbPath and
    // sends no device command.
    TempDir tools("kelvora-adb");
    testing::writeTextFile(tools / "adb", "");
    context.adbPath = (tools / "adb").string();
    auto result = run(BrickType::preflight);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Preflight passed (Android)");

    context.adbPath = (tools / "missing").string();
    result = run(BrickType::preflight);
    EXPECT_EQ(result.message.en(), "ADB not found: " + context.adbPath);
    EXPECT_THAT(brickLines(), Contains("[3] PREFLIGHT FAILED — adb not found at " + context.adbPath));

    // The first three rows each break a single condition and leave the others intact, so the
    // message shows which check failed. The last row breaks none.
    const struct {
        std::optional<std::string> udid;
        bool listed, toolchain;
        std::string message;
    } cases[] = {
        {std::nullopt, true, true, "Simulator UDID not configured"},
        {"SIM-1", false, true, "Simulator SIM-1 not found in simctl"},
        {"SIM-1", true, false, "iOS tools (xcrun/simctl) unavailable"},
        {"SIM-1", true, true, "Preflight passed (iOS)"},
    };
    for (const auto& c : cases) {
        useSimulator(c.udid);
        simulator->listed = c.listed;
        simulator->toolchain = c.toolchain;
        EXPECT_EQ(run(BrickType::preflight).message.en(), c.message);
    }
    // Covers the Android runs above as well: preflight does not touch the emulator layer on either
    // platform.
    EXPECT_THAT(emulator->calls(), IsEmpty());
}

// MARK: - Stop

TEST_F(PreparationBricksTest, StopKillsTheSerialWaitsAndConfirms) {
    // The order is kill, then wait until the serial is gone, with 30 s as the default limit. The 3
    // s slept come from the emulatorStopWait setting and are separate from that limit.
    auto result = run(BrickType::stopEmulator);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Emulator emulator-5554 fully stopped");
    EXPECT_THAT(emulator->calls(), ElementsAre("kill emulator-5554", "waitGone emulator-5554 30"));
    EXPECT_EQ(clock.slept(), std::chrono::seconds(3));
    EXPECT_THAT(brickLines(), ElementsAre("[3] EMULATOR STOPPED — serial=emulator-5554",
                                          "[3] EMULATOR STOP CONFIRMED — serial=emulator-5554 no longer visible"));
    // The flag stays up after the stop, since the emulator is now down on purpose; the launch
    // brick takes it down again.
    EXPECT_TRUE(bridge->selfManagedEmulatorCycle.get());

    // Still listed at the deadline: the whole seconds of the step's timeout.
    emulator->gone = false;
    result = run(BrickType::stopEmulator, 12.9);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Emulator emulator-5554 did not stop within 12 sec");
    EXPECT_EQ(brickLines().back(), "[3] EMULATOR STOP TIMEOUT — serial=emulator-5554 still visible after 12s");
}

// Without a serial the brick looks up its own AVD by name. Taking the first emulator listed would
// kill emulator-5554, which belongs to another session, instead of emulator-5556.
TEST_F(PreparationBricksTest, StopWithoutASerialStopsOnlyTheSessionsAvd) {
    context.serial.reset();
    emulator->firstSerial = "emulator-5554";  // another session's emulator, listed first
    emulator->serialsByAvd = {{"Pixel_7", "emulator-5556"}};
    auto result = run(BrickType::stopEmulator);
    ASSERT_TRUE(result.success);
    EXPECT_THAT(emulator->calls(), ElementsAre("find Pixel_7", "kill emulator-5556", "waitGone emulator-5556 30"));
    // The serial that was found is used for this stop and not written back to the context.
    EXPECT_FALSE(context.serial);

    // The AVD runs nowhere: nothing is stopped, and that is no failure.
    emulator->serialsByAvd.clear();
    result = run(BrickType::stopEmulator);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "No running emulator found — skipped");
    EXPECT_EQ(brickLines().back(), "[3] EMULATOR STOP SKIPPED — no running emulator found");
    EXPECT_THAT(emulator->calls(), ::testing::Not(Contains("discoverFirst")));
}

// MARK: - Wipe

TEST_F(PreparationBricksTest, WipeDeletesOnlyTheDataOfAStoppedAvd) {
    // The running check has to come before the wipe, because the data of a live emulator must not
    // be deleted. It asks by AVD name and folder, not by the serial in the context.
    auto result = run(BrickType::wipeEmulator);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Data wiped for Pixel_7");
    EXPECT_THAT(emulator->calls(), ElementsAre("running? Pixel_7 /avd/Pixel_7.avd", "wipe /avd/Pixel_7.avd Pixel_7"));
    EXPECT_EQ(brickLines().back(), "[3] DATA WIPED — avd=Pixel_7");
    EXPECT_TRUE(bridge->selfManagedEmulatorCycle.get());

    // The two refusals come from different places. A running emulator ends the brick before the
    // wipe call, while in the second row the wipe is called and itself turns down the folder.
    const struct {
        bool running, accepted;
        std::string message, log;
    } refusals[] = {
        {true, true, "Cannot wipe Pixel_7 while its emulator is running — stop it first",
         "[3] DATA WIPE REFUSED — avd=Pixel_7 is still running"},
        {false, false, "Data wipe refused for Pixel_7",
         "[3] DATA WIPE REFUSED — /avd/Pixel_7.avd is not the folder of avd=Pixel_7"},
    };
    for (const auto& c : refusals) {
        emulator->running = c.running;
        emulator->wipeAccepted = c.accepted;
        result = run(BrickType::wipeEmulator);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), c.message);
        EXPECT_EQ(brickLines().back(), c.log);
    }
    // The running emulator's data was never touched.
    const auto calls = emulator->calls();
    // One call from the successful run and one from the row with accepted=false make 2. A third
    // would mean that the running emulator had been wiped.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "wipe /avd/Pixel_7.avd Pixel_7"), 2);

    // The AVD path comes from the session, so without a session there is nothing to wipe. The
    // brick reports this as a failure although its log line says SKIPPED.
    context.session.reset();
    result = run(BrickType::wipeEmulator);
    EXPECT_EQ(result.message.en(), "No AVD path for wipe");
    EXPECT_EQ(brickLines().back(), "[3] DATA WIPE SKIPPED — no AVD path");
}

// MARK: - Launch

TEST_F(PreparationBricksTest, LaunchStoresTheNewSerialAndRestartsTheCapture) {
    // Raises the flag as a preceding stop would, then forgets that change, so that the list below
    // shows only what the launch does.
    bridge->selfManagedEmulatorCycle.set(true);
    flagChanges.clear();
    auto result = run(BrickType::launchEmulator, 600);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Emulator launched and booted (serial=emulator-5556)");
    // The context started with emulator-5554. The new serial must replace it, or the following
    // bricks would address a device that is gone.
    EXPECT_EQ(context.serial, "emulator-5556");
    // The launch returns the process id 4242, discovery has 90 s to find the serial for the AVD,
    // and the boot wait gets serial, process id and AVD name together. The step's 600 s apply to
    // the boot wait, not to the discovery.
    EXPECT_THAT(emulator->calls(), ElementsAre("launch Pixel_7", "discover Pixel_7 90",
                                               "waitBoot emulator-5556 4242 600 Pixel_7"));
    EXPECT_THAT(brickLines(), ElementsAre("[3] EMULATOR LAUNCHED — avd=Pixel_7, pid=4242",
                                          "[3] SERIAL DISCOVERED — emulator-5556",
                                          "[3] DEVICE READY — boot completed (serial=emulator-5556)"));
    // The capture is tied to a serial, so it is restarted on the new one. The dash stands where
    // the app launch gives a package name: no app is known at this point.
    EXPECT_THAT(logcat->handOvers(), ElementsAre("restart emulator-5556 - the emulator restarted"));
    EXPECT_THAT(flagChanges, ElementsAre(false));

    // A short timeout still waits 180 s for the boot.
    run(BrickType::launchEmulator, 60);
    // 180 s is the lower bound of the boot wait: 60 is raised to 180, while the 600 above is kept.
    EXPECT_EQ(emulator->calls().back(), "waitBoot emulator-5556 4242 180 Pixel_7");
}

// When discovery finds nothing, the boot wait gets no serial, shown as "-", and relies on the
// process id and the AVD name. Passing on the old emulator-5554 from the context could report the
// wrong device as booted. The missing serial alone does not fail the brick.
TEST_F(PreparationBricksTest, ALaunchWithoutDiscoveryWaitsForItsOwnAvdNotTheOldSerial) {
    emulator->discoveredSerial.reset();
    auto result = run(BrickType::launchEmulator);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Emulator launched and booted (serial=unknown)");
    EXPECT_EQ(emulator->calls().back(), "waitBoot - 4242 180 Pixel_7");
    EXPECT_THAT(brickLines(), Contains("[3] SERIAL DISCOVERY FAILED — avd=Pixel_7"));
    EXPECT_THAT(brickLines(), Contains("[3] DEVICE READY — boot completed (serial=any)"));

    // The flag is raised again before each failing launch to show that failure lowers it too.
    // Otherwise the session would go on counting as in the middle of its own restart.
    bridge->selfManagedEmulatorCycle.set(true);
    emulator->booted = false;
    result = run(BrickType::launchEmulator);
    EXPECT_EQ(result.message.en(), "Emulator did not boot within 180s (Pixel_7)");
    EXPECT_EQ(brickLines().back(), "[3] EMULATOR BOOT FAILED — avd=Pixel_7 did not boot within 180s");
    EXPECT_FALSE(bridge->selfManagedEmulatorCycle.get());

    bridge->selfManagedEmulatorCycle.set(true);
    // No process id means that the launch itself failed, which gives a different message from a
    // boot that timed out.
    emulator->launchedPid.reset();
    result = run(BrickType::launchEmulator);
    EXPECT_EQ(result.message.en(), "Emulator failed to launch (Pixel_7)");
    EXPECT_FALSE(bridge->selfManagedEmulatorCycle.get());
}

// MARK: - iOS

TEST_F(PreparationBricksTest, TheSimulatorBranchesStopEraseAndBoot) {
    // The same brick types take the simulator path once the platform is iOS. Here the stop sleeps
    // 2 s, regardless of the 3 s set for emulators, and a launch timeout of 60 s is passed on
    // unchanged, with 30 s as the default.
    useSimulator();
    EXPECT_EQ(run(BrickType::stopEmulator).message.en(), "Simulator stopped (udid=SIM-1)");
    EXPECT_EQ(clock.slept(), std::chrono::seconds(2));
    EXPECT_EQ(run(BrickType::wipeEmulator).message.en(), "Simulator erased");
    simulator->erased = false;
    EXPECT_EQ(run(BrickType::wipeEmulator).message.en(), "Simulator erase failed");
    EXPECT_EQ(run(BrickType::launchEmulator, 60).message.en(), "Simulator launched and ready");
    simulator->ready = false;
    EXPECT_EQ(run(BrickType::launchEmulator).message.en(), "Simulator readiness timeout");
    EXPECT_THAT(simulator->calls(), ElementsAre("shutdown SIM-1", "erase SIM-1", "erase SIM-1", "boot SIM-1", "open",
                                                "ready SIM-1 60", "boot SIM-1", "open", "ready SIM-1 30"));
    EXPECT_THAT(emulator->calls(), IsEmpty());
    // Five bricks ran, yet the flag changed twice: up with the stop and down with the first
    // launch. Setting the value it already has adds no entry.
    EXPECT_THAT(flagChanges, ElementsAre(true, false));
}

// A package name and a build file are provided on purpose, so the missing UDID is what stops the
// app bricks. Falling through to the Android branch would show up as calls on the emulator or
// installer fake.
TEST_F(PreparationBricksTest, AnIosContextWithoutASimulatorNeverReachesForAdb) {
    useSimulator(std::nullopt);
    installer->packageName = "com.example.app";
    context.installedPackageName = "com.example.app";
    attach("/builds/app.apk");
    for (const auto type : {BrickType::stopEmulator, BrickType::wipeEmulator, BrickType::launchEmulator,
                            BrickType::installApp, BrickType::launchApp}) {
        const auto result = run(type);
        EXPECT_FALSE(result.success) << toRaw(type);
        EXPECT_EQ(result.message.en(), "Simulator UDID not configured");
    }
    EXPECT_THAT(emulator->calls(), IsEmpty());
    EXPECT_THAT(installer->calls(), IsEmpty());
    EXPECT_THAT(simulator->calls(), IsEmpty());
    // A refused brick must leave the flag alone, as no restart has begun.
    EXPECT_FALSE(bridge->selfManagedEmulatorCycle.get());
}

// MARK: - Clean launch

TEST_F(PreparationBricksTest, ACleanLaunchRunsItsFiveSubStepsInOrder) {
    // Starts on emulator-5554 and ends on emulator-5556. The install and the app launch must use
    // the serial that the third sub-step stored, which the installer's calls confirm.
    attach("5C0FFEE0-0000-4000-8000-000000000001.apk");
    const auto result = run(BrickType::cleanLaunch);
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Clean launch completed — device ready");
    EXPECT_EQ(context.serial, "emulator-5556");
    EXPECT_EQ(context.installedApkPath, "/data/Files/5C0FFEE0-0000-4000-8000-000000000001.apk");
    EXPECT_EQ(context.installedPackageName, "com.example.app");
    // The package name is read from the APK once, right after the install. The launch takes it
    // from the context, so no second "package" call appears.
    EXPECT_THAT(installer->calls(), ElementsAre("install /data/Files/5C0FFEE0-0000-4000-8000-000000000001.apk emulator-5556",
                                                "package /data/Files/5C0FFEE0-0000-4000-8000-000000000001.apk", "launch com.example.app emulator-5556"));
    const auto lines = brickLines();
    EXPECT_EQ(lines.front(), "[3] CLEAN LAUNCH — starting 5-step sequence");
    for (const char* sub : {"[3] CLEAN LAUNCH [1/5] — stopEmulator", "[3] CLEAN LAUNCH [2/5] — wipeEmulator",
                            "[3] CLEAN LAUNCH [3/5] — launchEmulator", "[3] CLEAN LAUNCH [4/5] — installApp",
                            "[3] CLEAN LAUNCH [5/5] — launchApp"})
        EXPECT_THAT(lines, Contains(sub));
    EXPECT_EQ(lines.back(), "[3] CLEAN LAUNCH — all 5 sub-steps completed successfully");
    // The sub-steps carry their own default timeouts: the stop confirmation waits 30 s.
    EXPECT_THAT(emulator->calls(), Contains("waitGone emulator-5554 30"));
    // Stop and wipe both belong to the raised phase, so a whole clean launch shows as one rise and
    // one fall.
    EXPECT_THAT(flagChanges, ElementsAre(true, false));
}

// Without an AVD path the stop still succeeds and the wipe fails as sub-step 2 of 5. The
// sub-step's own message is nested as the second argument, so it stays a separate text inside the
// outer one.
TEST_F(PreparationBricksTest, ACleanLaunchStopsAtTheFirstFailingSubStep) {
    session.avdPath.reset();
    context.session = session;
    auto result = run(BrickType::cleanLaunch);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.key(), "Clean launch: error at %@: %@");
    ASSERT_EQ(result.message.args().size(), 2u);
    EXPECT_EQ(result.message.args()[0].stringValue(), displayName(BrickType::wipeEmulator));
    EXPECT_EQ(result.message.args()[1].textValue().en(), "No AVD path for wipe");
    EXPECT_EQ(brickLines().back(), "[3] CLEAN LAUNCH FAILED at [2/5] wipeEmulator — No AVD path for wipe");
    EXPECT_THAT(emulator->calls(), ::testing::Not(Contains("launch Pixel_7")));
    // The stop raised the flag and the launch that would lower it was not reached, so it is still
    // up after the failure.
    EXPECT_TRUE(bridge->selfManagedEmulatorCycle.get());

    std::stop_source source;
    source.request_stop();
    context.stop = source.get_token();
    // The fake keeps the calls of the first run, so the count is compared before and after. An
    // equal count shows that cancellation is checked before the first sub-step sends anything.
    const auto before = emulator->calls().size();
    result = run(BrickType::cleanLaunch);
    EXPECT_EQ(result.message.en(), "Cancelled at step " + displayName(BrickType::stopEmulator));
    EXPECT_EQ(brickLines().back(), "[3] CLEAN LAUNCH CANCELLED at sub-step 1/5 (stopEmulator)");
    EXPECT_EQ(emulator->calls().size(), before);
}

// MARK: - Install and launch

TEST_F(PreparationBricksTest, TheBuildFileIsFoundInTheFilesFolderOrAtItsAbsolutePath) {
    // A bare file name is looked up in the Files folder and an absolute path is taken as it is. A
    // relative path with a folder in it counts as no file, so "../Stores/local/default.store"
    // cannot lead out of Files. The dash marks an install without a file.
    const struct {
        std::optional<std::string> localPath;
        std::string installed;
    } cases[] = {
        {"5C0FFEE0-0000-4000-8000-000000000001.apk", "install /data/Files/5C0FFEE0-0000-4000-8000-000000000001.apk emulator-5554"},
        {"/elsewhere/app.apk", "install /elsewhere/app.apk emulator-5554"},
        {std::nullopt, "install - emulator-5554"},
        {"", "install - emulator-5554"},
        // Synced paths are honoured only as stored names inside Files.
        {"builds/app.apk", "install - emulator-5554"},
        {"../Stores/local/default.store", "install - emulator-5554"},
    };
    for (const auto& c : cases) {
        attach(c.localPath);
        run(BrickType::installApp);
        // A successful install is followed by a "package" call, so its entry is second to last; a
        // failed one is last. After the first row the list has 2 entries and index 0 is read.
        // After the third it has 5 and index 4 is read.
        EXPECT_EQ(installer->calls().at(installer->calls().size() - (c.installed == "install - emulator-5554" ? 1 : 2)),
                  c.installed)
            << c.localPath.value_or("none");
    }
    // No session, or a repository that fails: no file either.
    files->failing = true;
    auto result = run(BrickType::installApp);
    EXPECT_EQ(result.message.en(),
              "Installation error: No local file attached to this test file. Open it in Team Test Files and run "
              "«Attach Local File» first.");
    EXPECT_EQ(brickLines().back(),
              "[3] APP INSTALL FAILED — No local file attached to this test file. Open it in Team Test Files and run "
              "«Attach Local File» first.");

    // On iOS the brick itself notices the missing file and returns before any simulator call, so
    // the message has no "Installation error:" prefix.
    useSimulator();
    context.session.reset();
    result = run(BrickType::installApp);
    EXPECT_EQ(result.message.en(), "Test file not attached on this device. Open it in Team Test Files and run «Attach "
                                   "Local File» first.");
    EXPECT_THAT(simulator->calls(), IsEmpty());
}

// The install pauses the capture and the app launch restarts it with the package name. An APK
// whose name cannot be read still installs; the name just stays unset in the context.
TEST_F(PreparationBricksTest, AnInstallPausesTheCaptureAndALaunchRestartsIt) {
    attach("/builds/app.apk");
    installer->packageName.reset();
    auto result = run(BrickType::installApp);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(context.installedApkPath, "/builds/app.apk");
    EXPECT_FALSE(context.installedPackageName);
    EXPECT_EQ(brickLines().back(), "[3] APP INSTALLED — apk=/builds/app.apk");

    // The launch reads the name from the APK and does not name it.
    installer->packageName = "com.example.app";
    result = run(BrickType::launchApp);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "App launched");
    // The name found during the launch is used for that launch and not stored, so a later launch
    // reads the APK again.
    EXPECT_FALSE(context.installedPackageName);
    EXPECT_THAT(logcat->handOvers(), ElementsAre("pause installing the app",
                                                 "restart emulator-5554 com.example.app launching the app"));

    // Going on from here, one more piece of information is taken away at a time. A stored name
    // appears in the launch error, a name read from the APK does not, an unreadable name ends the
    // brick before the launch, and without an APK path the installer is not asked at all.
    context.installedPackageName = "com.example.app";
    installer->launches = false;
    EXPECT_EQ(run(BrickType::launchApp).message.en(), "Launch error com.example.app");
    context.installedPackageName.reset();
    EXPECT_EQ(run(BrickType::launchApp).message.en(), "App launch failed");
    installer->packageName.reset();
    EXPECT_EQ(run(BrickType::launchApp).message.en(), "Could not extract package name from APK");
    context.installedApkPath.reset();
    const auto calls = installer->calls().size();
    EXPECT_EQ(run(BrickType::launchApp).message.en(), "No installed app for launch");
    EXPECT_EQ(installer->calls().size(), calls);

    // The installer's text is passed on whole behind the prefix, and no APK path is recorded, so a
    // later launch cannot take the failed build for an installed one.
    installer->failure = "adb install failed (exit 1): INSTALL_FAILED_INVALID_APK";
    result = run(BrickType::installApp);
    EXPECT_EQ(result.message.en(), "Installation error: adb install failed (exit 1): INSTALL_FAILED_INVALID_APK");
    EXPECT_FALSE(context.installedApkPath);
}

// On a simulator the install needs the UDID and the path, while the launch needs a bundle ID from
// the context. The installs here leave none, so the test sets it by hand before the launches that
// should reach the simulator.
TEST_F(PreparationBricksTest, TheSimulatorInstallsByPathAndLaunchesByBundle) {
    useSimulator();
    attach("/builds/App.app");
    EXPECT_EQ(run(BrickType::installApp).message.en(), "App installed");
    simulator->installed = false;
    EXPECT_EQ(run(BrickType::installApp).message.en(), "App installation failed");
    EXPECT_EQ(run(BrickType::launchApp).message.en(), "No bundle ID for launch");
    context.installedBundleId = "com.example.App";
    EXPECT_EQ(run(BrickType::launchApp).message.en(), "App launched (bundle=com.example.App)");
    EXPECT_THAT(brickLines(), Contains("[3] APP LAUNCHED — bundle=com.example.App, pid=77"));
    // No process id from the simulator means that the launch failed, even though the call was
    // made.
    simulator->pid.reset();
    EXPECT_EQ(run(BrickType::launchApp).message.en(), "Launch error com.example.App");
    // The logcat capture belongs to Android, so simulator installs and launches neither pause nor
    // restart it.
    EXPECT_THAT(logcat->handOvers(), IsEmpty());
    // Two launch entries for three launch runs: the one without a bundle ID ended before calling
    // the simulator.
    EXPECT_THAT(simulator->calls(), ElementsAre("install SIM-1 /builds/App.app", "install SIM-1 /builds/App.app",
                                                "launch SIM-1 com.example.App", "launch SIM-1 com.example.App"));
}

} // namespace
} // namespace kelvora
