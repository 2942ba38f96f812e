/*
 * Checks the steps of an emulator preparation in isolation, as static calls on
 * AvdPreparationPipeline with no whole run around them. The first tests need no device: they look
 * at error values, step numbering and marking, cancellation, the brick context and the script
 * decision. The later ones install an app and take the launch screenshot against a fake adb whose
 * answers come from a JSON scenario. They share the AvdPipelineBedTest fixture, which lends its
 * clock and settings to the code under test and afterwards compares the adb calls, the app log and
 * the session log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "control/SessionControlBridge.h"
#include "domain/script/StepProgressTracker.h"
#include "engine/EngineTestSupport.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "preparation/android/AvdBrickContextBuilder.h"
#include "preparation/android/AvdPreparationPipeline.h"
#include "preparation/android/AvdRunBed.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/SessionLogFile.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeToolBed;
using P = AvdPreparationPipeline;
using Args = std::vector<std::string>;
using Kind = StepExecutionState::Kind;

// ---- values and shared operations ----

TEST(PipelineErrorTest, DebugFormAndEquality) {
    EXPECT_EQ(PipelineError::serialDiscoveryFailed("Pixel_7").debugDescription(),
              R"(serialDiscoveryFailed(avdName: "Pixel_7"))");
    // The expected text is a raw literal, so its \" and \n are two characters each: quotes and
    // line breaks in a detail come out escaped, which keeps the description on one line.
    EXPECT_EQ(PipelineError::toolingUnavailable("adb \"x\"\n").debugDescription(),
              R"(toolingUnavailable(detail: "adb \"x\"\n"))");
    // An absent serial prints as a bare nil without quotes, which sets it apart from a serial
    // whose text happens to be "nil".
    EXPECT_EQ(PipelineError::bootTimeout(std::nullopt).debugDescription(), "bootTimeout(serial: nil)");
    EXPECT_EQ(PipelineError::bootTimeout("emulator-5554").debugDescription(), R"(bootTimeout(serial: "emulator-5554"))");
    EXPECT_EQ(PipelineError::appInstallFailed("no APK").debugDescription(), R"(appInstallFailed(reason: "no APK"))");
    EXPECT_EQ(PipelineError::cancelled().debugDescription(), "cancelled");

    EXPECT_EQ(PipelineError::bootTimeout(std::nullopt), PipelineError::bootTimeout(std::nullopt));
    EXPECT_NE(PipelineError::bootTimeout(std::nullopt), PipelineError::bootTimeout("emulator-5554"));
    // Equality covers the kind as well as the text: the same "x" under two kinds is two different
    // errors.
    EXPECT_NE(PipelineError::toolingUnavailable("x"), PipelineError::appInstallFailed("x"));
    EXPECT_EQ(PipelineError::cancelled(), PipelineError::cancelled());
}

// One adb path goes through several states: a file without execute permission, an empty path, a
// directory, and at last an executable file. A std::nullopt answer means that the tooling is fine;
// otherwise the error names the path that was tried.
TEST(AvdPreparationPipelineTest, ToolingCheckWantsAnExecutableAdbAndAnExistingSystemImage) {
    TempDir dir;
    const auto adb = dir.path() / "adb";
    std::ofstream(adb) << "#!/bin/sh\n";
    const auto image = dir.path() / "system-images" / "android-34";
    std::filesystem::create_directories(image);
    const auto missing = (dir.path() / "system-images" / "android-99").string();

    ::chmod(adb.c_str(), 0644);
    // With mode 0644 the file exists but has no execute bit for anyone, so the refusal does not
    // depend on which user runs the test. The message is the same as for a path with nothing
    // behind it.
    EXPECT_EQ(P::checkTooling(adb.string(), std::nullopt),
              PipelineError::toolingUnavailable("adb not found at " + adb.string()));
    EXPECT_EQ(P::checkTooling("", std::nullopt), PipelineError::toolingUnavailable("adb not found at "));
    // A directory normally carries execute bits, so a check of the permission alone would accept
    // it. This case pins that adb has to be a file too.
    EXPECT_EQ(P::checkTooling(dir.path().string(), std::nullopt),
              PipelineError::toolingUnavailable("adb not found at " + dir.path().string()));

    ::chmod(adb.c_str(), 0755);
    // Without a system image path the image is not looked at, so an executable adb is enough. The
    // next two lines add a path, first an existing one and then a missing one.
    EXPECT_EQ(P::checkTooling(adb.string(), std::nullopt), std::nullopt);
    EXPECT_EQ(P::checkTooling(adb.string(), image.string()), std::nullopt);
    EXPECT_EQ(P::checkTooling(adb.string(), missing),
              PipelineError::toolingUnavailable("the AVD's system image is not in this SDK — expected it at " + missing));
}

// The map gives each brick type its place in the script, counted from 1. A clean launch stands for
// five device steps, and these take its place unless the script already put them somewhere.
TEST(AvdPreparationPipelineTest, StepMapPlacesCleanLaunchMembersWhereTheyAreNotYetMapped) {
    using B = BrickType;
    // The clean launch is the fourth brick, so each of its members maps to 4.
    auto alone = AvdScriptStepMap::fromBrickTypes({B::preflight, B::wait, B::takeScreenshot, B::cleanLaunch});
    for (const auto member : AvdScriptStepMap::cleanLaunchMemberTypes()) EXPECT_EQ(alone.scriptStepIndex.at(member), 4);
    EXPECT_EQ(alone.cleanLaunchMembers.size(), 5u);

    // launchApp already has place 2 when the clean launch at 4 is reached, so it keeps 2, and its
    // second appearance at 5 changes nothing. installApp is not in the list itself and therefore
    // gets 4.
    auto mixed = AvdScriptStepMap::fromBrickTypes({B::preflight, B::launchApp, B::wait, B::cleanLaunch, B::launchApp});
    EXPECT_EQ(mixed.scriptStepIndex.at(B::launchApp), 2);
    EXPECT_EQ(mixed.scriptStepIndex.at(B::installApp), 4);

    // With the same type at 2 and at 4 the first place wins. There is no clean launch here, so the
    // member set stays empty.
    auto plain = AvdScriptStepMap::fromBrickTypes({B::preflight, B::stopEmulator, B::wait, B::stopEmulator});
    EXPECT_EQ(plain.scriptStepIndex.at(B::stopEmulator), 2);
    EXPECT_TRUE(plain.cleanLaunchMembers.empty());

    // A type in the script never moves the counter; the next absent type takes the next number.
    EXPECT_EQ(P::stepNumber(plain, B::stopEmulator), 2);
    // wipeEmulator and preflight both answer 1, the former from the counter and the latter from
    // its place in the script, so a number need not be unique. The calls change the map they are
    // given: launchEmulator gets 2 because wipeEmulator took 1 before it, and asking in another
    // order would give other numbers.
    EXPECT_EQ(P::stepNumber(plain, B::wipeEmulator), 1);
    EXPECT_EQ(P::stepNumber(plain, B::preflight), 1);
    EXPECT_EQ(P::stepNumber(plain, B::launchEmulator), 2);
    EXPECT_EQ(plain.stepCounter, 2);
}

// Members of a clean launch share one visible step. Their running state and label go through, so
// the user sees progress, but their outcomes are held back: one finished member does not mean that
// the whole clean launch is done.
TEST(AvdPreparationPipelineTest, MarkingForwardsToTheTrackerExceptOutcomesOfCleanLaunchMembers) {
    using B = BrickType;
    StepProgressTracker tracker;
    // The map counts from 1 and the tracker's vector from 0, so the clean launch at place 4 is
    // stepStates()[3] below.
    tracker.setStepStates(std::vector<StepExecutionState>(5));
    const auto forward = P::trackerForwarding(tracker);
    const auto map = AvdScriptStepMap::fromBrickTypes({B::preflight, B::launchApp, B::wait, B::cleanLaunch});

    // This success is dropped and the step stays pending, while the running mark with its label
    // two lines on gets through.
    P::markScriptStep(map, B::launchEmulator, StepExecutionState::succeeded(), std::nullopt, forward);
    EXPECT_EQ(tracker.stepStates()[3], StepExecutionState::pending());
    P::markScriptStep(map, B::launchEmulator, StepExecutionState::running(), "Launching emulator…", forward);
    EXPECT_EQ(tracker.stepStates()[3], StepExecutionState::running());
    EXPECT_EQ(tracker.phaseLabel(), "Launching emulator…");
    // A failure of a member is held back as well, so the shared step still reads running. Its
    // final state has to be marked for cleanLaunch itself.
    P::markScriptStep(map, B::wipeEmulator, StepExecutionState::failed("boom"), std::nullopt, forward);
    EXPECT_EQ(tracker.stepStates()[3], StepExecutionState::running());

    // launchApp sits at its own position, before the clean launch: its outcomes count.
    P::markScriptStep(map, B::launchApp, StepExecutionState::running(), std::nullopt, forward);
    P::markScriptStep(map, B::launchApp, StepExecutionState::failed("no app"), std::nullopt, forward);
    EXPECT_EQ(tracker.stepStates()[1], StepExecutionState::failed("no app"));
    P::markScriptStep(map, B::preflight, StepExecutionState::running(), std::nullopt, forward);
    P::markScriptStep(map, B::preflight, StepExecutionState::succeeded(), std::nullopt, forward);
    EXPECT_EQ(tracker.stepStates()[0], StepExecutionState::succeeded());
    // A type not in the script marks nothing.
    std::vector<int> seen;
    // The callback here records calls instead of changing a tracker, so even a mark with a wrong
    // or out-of-range index would show up.
    P::markScriptStep(map, B::setDate, StepExecutionState::running(), std::nullopt,
                      [&](int index, const auto&, const auto&) { seen.push_back(index); });
    EXPECT_TRUE(seen.empty());
}

// A stop can be asked for through the bridge's flag or through a stop token, and either one alone
// turns the error into cancelled. The steps recorded so far are passed on so that the result still
// tells how far the run came.
TEST(AvdPreparationPipelineTest, FailureResultIsCancelledWhileAStopIsRequested) {
    SessionControlBridge bridge;
    const std::map<std::string, PipelineStepOutcome> steps{{"Preflight", PipelineStepOutcome::succeeded()}};
    const auto error = PipelineError::serialDiscoveryFailed("Pixel_7");

    // A default-made stop token never reports a stop and the bridge's flag is still down, so the
    // original error comes through unchanged.
    auto result = P::failureResult(error, {}, &bridge, steps);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, error);
    EXPECT_EQ(result.steps, steps);
    EXPECT_FALSE(result.discoveredSerial || result.installedApkPath || result.scriptResult);

    bridge.abortRequested.set(true);
    EXPECT_EQ(P::failureResult(error, {}, &bridge, steps).error, PipelineError::cancelled());
    std::stop_source stop;
    stop.request_stop();
    // The bridge may be null; the token then decides alone. The last expectation has neither
    // source and must answer false, not touch the null pointer.
    EXPECT_EQ(P::failureResult(error, stop.get_token(), nullptr, steps).error, PipelineError::cancelled());
    EXPECT_FALSE(P::isCancellationRequested({}, nullptr));
}

// The builder copies the identity of the run and its device into the brick context. Everything
// that steps write while they run must start at its neutral value, or one run would see what
// another left behind.
TEST(AvdPreparationPipelineTest, TheBrickContextCarriesTheRunsDeviceAndStartsEveryRunStateAfresh) {
    AvdPreparationContext context;
    context.sessionId = Uuid::generate();
    context.avdName = "Pixel_7";
    context.adbPath = "/sdk/platform-tools/adb";
    context.session = TestSession{};
    context.logSetup.folderURL = "/logs/session";
    context.logSetup.logFileURL = "/logs/session/session.log";
    auto analyses = std::make_shared<testing::FakeScreenshotRepository>();

    // Of the three repositories in the braces only the third is given, and the check on
    // screenshotAnalysisRepository shows that it lands in the right field.
    const auto brick = AvdBrickContextBuilder::build(context, "emulator-5554", "/apks/app.apk", std::nullopt,
                                                     {nullptr, nullptr, analyses});
    EXPECT_EQ(brick.sessionId, context.sessionId);
    EXPECT_EQ(brick.adbPath, "/sdk/platform-tools/adb");
    EXPECT_EQ(brick.avdName, "Pixel_7");
    EXPECT_EQ(brick.logFileURL, context.logSetup.logFileURL);
    EXPECT_EQ(brick.logFolderURL, context.logSetup.folderURL);
    EXPECT_EQ(brick.platform, Platform::android);
    EXPECT_EQ(brick.serial, "emulator-5554");
    // An APK path is handed in, yet installedPackageName stays empty: the builder does not work
    // out a package name from the path. The simulator fields stay empty on Android.
    EXPECT_FALSE(brick.simulatorUDID || brick.installedBundleId || brick.installedPackageName);
    EXPECT_EQ(brick.installedApkPath, "/apks/app.apk");
    EXPECT_EQ(brick.screenshotAnalysisRepository, analyses);
    EXPECT_TRUE(brick.session);
    EXPECT_FALSE(brick.foundElementX || brick.lastScreenshotWidth || brick.foundTextColor || brick.rootCompatible ||
                 brick.permissionAutoHandle || brick.deviceDriverOverride || brick.emulatorControlOverride);
    EXPECT_EQ(brick.stepIndex, 0);
    // This starts as true, since before the first step nothing has failed yet.
    EXPECT_TRUE(brick.lastStepSucceeded);
    EXPECT_EQ(brick.logcatWindowStart, 0u);
    EXPECT_FALSE(brick.logcatAnchorSeeded || brick.rootAcquired || brick.gestureAgentInstalled);
    EXPECT_TRUE(brick.runProcess);
}

TEST(AvdPreparationPipelineTest, OperatorPauseAndMemoryLines) {
    testing::LogCapture log;
    std::string label;
    // The pause is announced with an index counted from 0 and shown as a step counted from 1, so 2
    // becomes "step 3".
    P::announceOperatorPause(2, [&](const std::string& l) { label = l; });
    EXPECT_EQ(label, "Paused at step 3 — waiting for operator");
    // 157,286,400 bytes divided by 1,048,576 is 150.0, so the MB in this line are units of 1024
    // times 1024 bytes.
    P::logMemoryFootprint("pipeline start", [] { return std::optional<std::uint64_t>(157'286'400); });
    // A reading that is not available writes no line at all, which is why the list below has a
    // single [MEMORY] entry.
    P::logMemoryFootprint("after preflight", [] { return std::optional<std::uint64_t>(); });
    EXPECT_EQ(log.messages("INFO", "AvdPreparationPipeline"),
              (std::vector<std::string>{"[Script] Paused at step 3 — operator decision required",
                                        "[MEMORY] pipeline start — footprint: 150.0 MB"}));
    // Without a reader argument the live value of the process is used. It differs between runs, so
    // the check stops before the number.
    P::logMemoryFootprint("live");
    EXPECT_TRUE(log.mentions("AvdPreparationPipeline", "[MEMORY] live — footprint: "));
}

// ---- script decision ----

using testing::FakeTestCases;

// The first flag of the decision says whether there is a script to run, the second whether an APK
// path was given. The two are independent, and text that cannot be parsed still counts as a script
// here; reading it is left to a later stage.
TEST(AvdPreparationPipelineTest, ScriptDecisionLooksOnlyAtTheTrimmedScriptText) {
    testing::LogCapture log;
    FakeTestCases repo;
    TestCase blank;
    blank.id = Uuid::generate();
    // This holds nothing but spaces, tabs and line breaks. It is empty after trimming and so
    // counts as no script.
    blank.testScript = " \n\t\r\n";
    TestCase broken;
    broken.id = Uuid::generate();
    broken.testScript = "{not json";
    repo.cases = {blank, broken};
    TestSession session;

    EXPECT_EQ(P::decideScriptRun(std::nullopt, "/app.apk", repo), (P::ScriptDecision{false, true}));
    EXPECT_EQ(P::decideScriptRun(session, std::nullopt, repo), (P::ScriptDecision{false, false}));
    session.testCaseId = blank.id;
    EXPECT_EQ(P::decideScriptRun(session, std::nullopt, repo), (P::ScriptDecision{false, false}));
    session.testCaseId = broken.id;
    EXPECT_EQ(P::decideScriptRun(session, "/app.apk", repo), (P::ScriptDecision{true, true}));
    // When the repository fails, the decision does not fail with it: the run goes on as if the
    // script were empty, and the log says "script empty=true" for a case whose text is not empty.
    repo.failing = true;
    EXPECT_EQ(P::decideScriptRun(session, "/app.apk", repo), (P::ScriptDecision{false, true}));

    // One line per call, in call order. A missing session and a session without a test case give
    // the same line.
    EXPECT_EQ(log.messages("DEBUG", "SessionCompletionService"),
              (std::vector<std::string>{"[Decision] no testCaseId -- hasScript=false",
                                        "[Decision] no testCaseId -- hasScript=false",
                                        "[Decision] testCaseId=" + blank.id.toString() + ", script empty=true",
                                        "[Decision] testCaseId=" + broken.id.toString() + ", script empty=false",
                                        "[Decision] testCaseId=" + broken.id.toString() + ", script empty=true"}));
}

// ---- install and launch screenshot on the test bed ----

std::string avdPreparationPipelineScenario(const std::string& rules = "[]", bool device = true) {
    // The rules are pasted in as they are, so they must be a complete JSON array. The package
    // entry is keyed by the file name app-debug.apk, and the tests therefore write their APK under
    // that name. Without a device the list is empty but the JSON stays valid.
    return R"({"rules": )" + rules + R"(, "packages": {"app-debug.apk": "com.example.app"}, "android": {"devices": [)" +
           (device ? R"({"serial": "emulator-5554", "avd": "Pixel_7", "running": true})" : "") + "]}}";
}

// GoogleTest makes a new fixture object for each test, so logs, clock and stored records start
// empty every time. The tool bed is made inside each test because its scenario differs.
class AvdPipelineBedTest : public ::testing::Test {
protected:
    AvdPipelineTools tools(const FakeToolBed& bed) {
        // The tools hold plain pointers to members of the fixture, so they must not be used after
        // the test object is gone.
        AvdPipelineTools t;
        t.locator = bed.androidLocator();
        t.clock = &clock_;
        t.settings = &settings_;
        t.launched = &launched_;
        return t;
    }
    std::string adb() const { return FakeToolBed::toolPath("adb").string(); }
    std::vector<Args> adbCalls(const FakeToolBed& bed) const {
        std::vector<Args> out;
        for (const auto& c : bed.callsTo("adb")) out.push_back(c.args);
        return out;
    }
    std::size_t captures(const FakeToolBed& bed) const {
        std::size_t n = 0;
        // The word is looked for anywhere in the arguments, as "-s" and the serial can stand
        // before it. A call counts once at most.
        for (const auto& a : adbCalls(bed)) n += std::find(a.begin(), a.end(), "screencap") != a.end();
        return n;
    }

    UserDefaults defaults_;
    // settings_ is built from defaults_, so defaults_ has to stay declared above it: members are
    // made in the order of their declaration.
    AppSettings settings_{defaults_};
    ManualClock clock_;
    LaunchedEmulators launched_;
    testing::LogCapture appLog_;
    testing::SessionLogFile log_;
    testing::FakeScreenshotRepository screenshots_;
};

TEST_F(AvdPipelineBedTest, InstallHandsTheResolvedBuildFileToAdb) {
    FakeToolBed bed(avdPreparationPipelineScenario());
    const auto apk = bed.writeFile("files/app-debug.apk", "PK").string();
    TestSession session;
    session.fileId = Uuid::generate();
    std::optional<TestSession> seen;
    // The lookup keeps the session it was asked about, so the test can prove that the run's own
    // session reached it and not an empty one.
    const InstallFileLookup resolve = [&](const std::optional<TestSession>& s) -> std::optional<std::string> {
        seen = s;
        return s ? std::optional<std::string>(apk) : std::nullopt;
    };

    // The 5 is the step number, which comes back as [5] in both logs. The return value is the path
    // that was installed.
    EXPECT_EQ(P::installAppUnderTest(adb(), session, "emulator-5554", resolve, log_.path(), 5, {}, tools(bed)), apk);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->fileId, session.fileId);
    const auto calls = adbCalls(bed);
    // "-r" lets adb replace an app that is already installed. The call is searched for among all
    // adb calls, so other calls around it are allowed.
    EXPECT_NE(std::find(calls.begin(), calls.end(), Args{"-s", "emulator-5554", "install", "-r", apk}), calls.end());
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"{OK} [5] APP INSTALLED — apk=" + apk});
    EXPECT_EQ(appLog_.messages("INFO", "AvdPipelineStepRunner"),
              (std::vector<std::string>{" [5] Installing app (fileId=" + session.fileId.toString() + ")",
                                        " [5] app installed successfully"}));
}

TEST_F(AvdPipelineBedTest, InstallFailuresAreLoggedTwiceAndGiveNoPath) {
    // The rule makes an adb call with "install" among its arguments fail with exit code 1,
    // whatever the serial or file.
    FakeToolBed bed(avdPreparationPipelineScenario(R"([{"tool": "adb", "argsGlob": ["**", "install", "**"],
                                  "stderr": "adb: failed to install\n",
                                  "exitCode": 1}])"));
    const auto apk = bed.writeFile("app-debug.apk", "PK").string();
    const InstallFileLookup resolve = [&](const std::optional<TestSession>& s) -> std::optional<std::string> {
        return s ? std::optional<std::string>(apk) : std::nullopt;
    };

    // Without a session the installer gets no file and says so.
    EXPECT_EQ(P::installAppUnderTest(adb(), std::nullopt, "emulator-5554", resolve, log_.path(), 5, {}, tools(bed)),
              std::nullopt);
    // This time the lookup does return a file and it is adb that fails. Both causes must end in
    // the same way: no path, one error event and one app log line.
    EXPECT_EQ(P::installAppUnderTest(adb(), TestSession{}, "emulator-5554", resolve, log_.path(), 5, {}, tools(bed)),
              std::nullopt);
    EXPECT_TRUE(appLog_.contains("INFO", "AvdPipelineStepRunner", " [5] Installing app (fileId=nil)"));
    const auto events = log_.events();
    ASSERT_EQ(events.size(), 2u);
    const auto errors = appLog_.messages("ERROR", "AvdPipelineStepRunner");
    ASSERT_EQ(errors.size(), 2u);
    // The two logs are compared pair by pair, since both are written in the order of the attempts.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].level, SessionLogService::LogLevel::error);
        EXPECT_EQ(events[i].step, 5);
        // The event keeps the text with its placeholder and the reason as a separate argument.
        // That lets the next check rebuild the app log line from the very same reason.
        EXPECT_EQ(events[i].text.key(), "INSTALL FAILED — %@");
        ASSERT_EQ(events[i].text.args().size(), 1u);
        EXPECT_EQ(errors[i], " [5] app install failed: " + events[i].text.args()[0].stringValue());
    }
}

TEST_F(AvdPipelineBedTest, LaunchScreenshotIsCapturedAndRecordedOnce) {
    FakeToolBed bed(avdPreparationPipelineScenario());
    const auto id = Uuid::generate();
    P::takeLaunchScreenshot(id, adb(), "emulator-5554", log_.folder(), log_.path(), screenshots_, 8, {}, clock_);

    const auto file = log_.folder() / "0_app_launch_screenshot.png";
    EXPECT_TRUE(std::filesystem::exists(file));
    // The wait before the capture goes through the manual clock, so the test sees 3 seconds pass
    // without waiting for them.
    EXPECT_EQ(clock_.slept(), 3s);
    EXPECT_EQ(captures(bed), 1u);
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"{OK} [8] SCREENSHOT TAKEN — file=0_app_launch_screenshot.png"});
    ASSERT_EQ(screenshots_.stored.size(), 1u);
    const auto& record = screenshots_.stored[0];
    EXPECT_EQ(record.sessionId, id);
    EXPECT_EQ(record.imagePath, file.string());
    EXPECT_EQ(record.imageName, "0_app_launch_screenshot.png");
    // The manual clock stands still between sleeps, so the time of the record equals the time now.
    // A sleep added after the time is taken would break this.
    EXPECT_EQ(record.screenshotTakenAt, clock_.now());
    EXPECT_EQ(record.analysisResultMessage,
              ScreenshotAnalysis::placeholderMessage("0_app_launch_screenshot.png", clock_.now()));
    // No analysis has run yet: the record is marked successful with a placeholder message, while
    // prompt, JSON, finish time and error stay empty.
    EXPECT_TRUE(record.analysisSuccess);
    EXPECT_FALSE(record.analysisPrompt || record.analysisResultJSON || record.analysisDoneAt || record.analysisError);
    EXPECT_TRUE(appLog_.contains("INFO", "AvdPipelineStepRunner", " [8] Taking screenshot…"));
}

TEST_F(AvdPipelineBedTest, LaunchScreenshotIsRetriedOnceAfterATransportDrop) {
    // The rule applies to the first screencap only, so the second one gets the bed's normal
    // answer. The retry happens inside the capture, and the session log and the repository see a
    // single success.
    FakeToolBed bed(avdPreparationPipelineScenario(R"([{"tool": "adb", "argsGlob": ["**", "screencap", "**"], "call": 1,
                                  "stderr": "error: closed\n", "exitCode": 1}])"));
    P::takeLaunchScreenshot(Uuid::generate(), adb(), "emulator-5554", log_.folder(), log_.path(), screenshots_, 8, {},
                            clock_);
    EXPECT_EQ(captures(bed), 2u);
    EXPECT_TRUE(appLog_.contains("WARN", "DeviceScreenCapture",
                                 " capture() — first attempt failed, device reachable again, retrying once"));
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"{OK} [8] SCREENSHOT TAKEN — file=0_app_launch_screenshot.png"});
    EXPECT_EQ(screenshots_.stored.size(), 1u);
}

TEST_F(AvdPipelineBedTest, LaunchScreenshotFailsWithTheDeviceGoneOrNoAdb) {
    // No device is listed, and waiting for one fails too. Since the device does not come back
    // there is no second attempt, hence the single capture below.
    FakeToolBed bed(avdPreparationPipelineScenario(R"([{"tool": "adb", "argsGlob": ["**", "wait-for-device"],
                                  "stderr": "error: no devices/emulators found\n", "exitCode": 1}])",
                             false));
    P::takeLaunchScreenshot(Uuid::generate(), adb(), "emulator-5554", log_.folder(), log_.path(), screenshots_, 8, {},
                            clock_);
    EXPECT_EQ(captures(bed), 1u);
    EXPECT_TRUE(appLog_.contains("ERROR", "DeviceScreenCapture", " capture() — device did not come back, giving up"));

    // With an empty adb path no tool may be started, so the number of calls has to stay the same.
    // Step 9 instead of 8 tells the two failure lines apart.
    const auto before = bed.calls().size();
    P::takeLaunchScreenshot(Uuid::generate(), "", "emulator-5554", log_.folder(), log_.path(), screenshots_, 9, {},
                            clock_);
    EXPECT_EQ(bed.calls().size(), before);

    EXPECT_EQ(log_.lines(), (std::vector<std::string>{"{ERR} [8] SCREENSHOT FAILED", "{ERR} [9] SCREENSHOT FAILED"}));
    EXPECT_TRUE(screenshots_.stored.empty());
    EXPECT_FALSE(std::filesystem::exists(log_.folder() / "0_app_launch_screenshot.png"));
}

TEST_F(AvdPipelineBedTest, AFailedRecordSaveKeepsTheScreenshotAndItsLine) {
    FakeToolBed bed(avdPreparationPipelineScenario());
    // The file and its log line do not depend on the record: when saving fails, the error goes to
    // the app log and the call still returns normally.
    screenshots_.failing = true;
    P::takeLaunchScreenshot(Uuid::generate(), adb(), "emulator-5554", log_.folder(), log_.path(), screenshots_, 8, {},
                            clock_);
    EXPECT_TRUE(std::filesystem::exists(log_.folder() / "0_app_launch_screenshot.png"));
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"{OK} [8] SCREENSHOT TAKEN — file=0_app_launch_screenshot.png"});
    EXPECT_TRUE(appLog_.contains("ERROR", "AvdPipelineStepRunner",
                                 " Failed to persist ScreenshotAnalysis: The store could not be saved."));
}

} // namespace
} // namespace kelvora
