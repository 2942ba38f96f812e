// A test case run as a session on the simulated emulator, from the run handler's start through
// the preparation, the engine, the bricks and recognition to the finished session folder.
#include <algorithm>
#include <atomic>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "SessionRunTest.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "persistence/TestSessionRepository.h"
#include "preparation/android/AvdPreparationService.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "testing/Eventually.h"

namespace kelvora {
namespace {

using testing::SessionRunBed;
using testing::StepSpec;
using testing::dump;
using testing::inOrder;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// The lines that start with one of `prefixes`, in the order of the log.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        for (const auto& p : prefixes)
            if (l.starts_with(p)) {
                out.push_back(l);
                break;
            }
    return out;
}

std::string fileText(const fs::path& path) { return readFile(path).value_or(""); }

class SessionRunE2ETest : public testing::SessionRunTest {
protected:
    // Creates the login case's session and starts it as the sessions screen does.
    TestSession start(SessionRunBed& bed, const std::vector<StepSpec>& script) {
        const auto testCase = bed.addTestCase("Login", script);
        const auto session = bed.newSession(testCase);
        EXPECT_EQ(session.status(), TestSessionStatus::created);
        bed.coordinator->startSession(session);
        return session;
    }
};

TEST_F(SessionRunE2ETest, APassingSessionEndsCompletedWithItsWholeFolder) {
    auto& bed = make();
    const auto session = start(bed, SessionRunBed::loginScript());
    ASSERT_TRUE(bed.waitUntilEnded(session.id));

    const auto stored = *bed.stored(session.id);
    const auto lines = SessionRunBed::lines(stored);
    EXPECT_EQ(stored.status(), TestSessionStatus::completed) << dump(lines);
    EXPECT_EQ(stored.scriptSucceeded, true);
    ASSERT_TRUE(stored.logFolderPath && stored.logFilePath);
    const fs::path folder = *stored.logFolderPath;
    EXPECT_EQ(fs::path(*stored.logFilePath).parent_path(), folder);
    EXPECT_EQ(stored.reportPath, (folder / "report.html").string());

    // The header, then the numbered lines of the pipeline and of the script's steps.
    const auto text = SessionRunBed::logText(stored);
    EXPECT_THAT(text, ::testing::StartsWith("====="));
    for (const auto& field : std::vector<std::string>{"TEST SESSION STARTED", "  Session ID    : " + session.id.toString(),
                              "  Test Case     : Login", "  AVD Name      : " + bed.avdName,
                              "  Display Name  : Shop Phone", "  File          : " + fs::path(*stored.logFilePath).filename().string()})
        EXPECT_THAT(text, HasSubstr(field + "\n"));
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(text.find(session.id.toString()), text.find(lines.front()));
    // Each line of the run, in order: the pipeline's own numbering, then the script's steps.
    const std::vector<std::string> expected{
        "[1] PREFLIGHT OK",
        "[1] STOP SKIPPED — not running",
        "[1] STOP WAIT SKIPPED — not running",
        "[2] WIPE SKIPPED — wipe=false",
        "[3] EMULATOR LAUNCHED — avd=" + bed.avdName,
        "[3] SERIAL DISCOVERED — emulator-5554",
        "[3] DEVICE READY — boot completed (serial=emulator-5554)",
        "[3] LOGCAT DEFERRED — will start after app launch",
        // The install serves the launch step: it carries that step's number.
        "[2] APP INSTALLED — apk=" + *bed.apkFile.localFilePath,
        "[2] APP LAUNCHED — package=com.example.shop",
        "[3] LOGCAT CAPTURE IS SCOPED TO THE APP — pid=",
        "LOGCAT STARTED — file=avd_logcat.log, pid=",
        "[3] OK — Found label 'Sign in'",
        "[4] OK — Filled field 'Email' with value 'ada@example.com'",
        "[5] OK — Button tapped 'Continue'",
        "[6] OK — Found label 'Welcome, ada'",
        "[7] OK — Logcat matched «",
        "FINAL SCREENSHOT — file=6_final.png",
        "SESSION COMPLETED — script completed (emulator kept running)"};
    ASSERT_EQ(lines.size(), expected.size()) << dump(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with(expected[i])) << dump(lines);
    EXPECT_THAT(lines[16], HasSubstr("I Shop    : login ok user=ada»"));
    // launchApp is the pipeline's: its lines are the pipeline's, none of the engine's.
    EXPECT_THAT(linesStartingWith(lines, {"[2] OK", "[2] ERROR"}), ::testing::IsEmpty()) << dump(lines);
    EXPECT_THAT(lines, Not(Contains(HasSubstr("already executed by the preparation pipeline")))) << dump(lines);
    // The sidecar holds exactly the lines of the log, in its order.
    std::size_t from = 0;
    for (const auto& l : lines) {
        const auto at = text.find(l, from);
        ASSERT_NE(at, std::string::npos) << l;
        from = at + l.size();
    }

    // The step screenshots, the app's logcat, the metadata and the report.
    std::vector<std::string> pictures;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".png") pictures.push_back(e.path().filename().string());
    EXPECT_THAT(pictures, ::testing::IsSupersetOf({"2_find.png", "3_find.png", "3_fill_verify.png", "4_find.png",
                                                   "5_find.png", "6_final.png"}));
    const auto logcat = fileText(folder / "avd_logcat.log");
    EXPECT_THAT(logcat, HasSubstr("login ok user=ada"));
    std::istringstream logcatLines(logcat);
    for (std::string line; std::getline(logcatLines, line);) {
        if (line.empty() || line.starts_with("---")) continue;
        EXPECT_THAT(line, HasSubstr(" Shop    : ")) << logcat;
    }

    const auto metadata = nlohmann::json::parse(fileText(folder / "execution_metadata.json"), nullptr, false);
    ASSERT_FALSE(metadata.is_discarded());
    EXPECT_EQ(metadata.value("sessionId", ""), session.id.toString());
    ASSERT_TRUE(metadata.contains("brickTrace"));
    EXPECT_FALSE(metadata["brickTrace"].empty());
    for (const auto& entry : metadata["brickTrace"]) EXPECT_TRUE(entry.value("success", false)) << entry.dump();
    const auto report = fileText(folder / "report.html");
    EXPECT_THAT(report, HasSubstr("✅ PASSED"));
    EXPECT_THAT(report, Not(HasSubstr("class=\"card failure-card")));

    EXPECT_EQ(bed.trackedEvents(), (std::vector<std::string>{"feature_used:session_run"}));
    EXPECT_THAT(bed.openedWindows(), Contains(session.id));
}

TEST_F(SessionRunE2ETest, ALabelThatNeverAppearsFailsTheScriptWithItsCard) {
    auto& bed = make();
    auto script = SessionRunBed::loginScript();
    script.resize(3);
    script.push_back({BrickType::findLabel, "Checkout", {}, 1.0, 0});
    const auto session = start(bed, script);
    ASSERT_TRUE(bed.waitUntilEnded(session.id));

    const auto stored = *bed.stored(session.id);
    const auto lines = SessionRunBed::lines(stored);
    EXPECT_EQ(stored.status(), TestSessionStatus::completed) << dump(lines);
    EXPECT_EQ(stored.scriptSucceeded, false);
    EXPECT_TRUE(inOrder(lines, {"[3] OK — ", "[4] ERROR — "})) << dump(lines);
    EXPECT_THAT(lines.back(), HasSubstr("SESSION COMPLETED — script finished with errors")) << dump(lines);
    const fs::path folder = *stored.logFolderPath;
    const auto report = fileText(folder / "report.html");
    EXPECT_THAT(report, HasSubstr("❌ FAILED"));
    EXPECT_THAT(report, HasSubstr("<pre class=\"logcat\">"));
    EXPECT_THAT(report, HasSubstr("Shop started"));
    EXPECT_TRUE(fs::exists(folder / "3_post_mortem.png"));
    const auto card = report.find("class=\"card failure-card");
    ASSERT_NE(card, std::string::npos);
    EXPECT_NE(report.find("3_post_mortem.png", card), std::string::npos);
}

TEST_F(SessionRunE2ETest, ADeviceLostAtAStepEndsTheSessionInterrupted) {
    // The tap on "Continue" takes the emulator away. The next step either waits on the device
    // (the monitors may end the session first) or fails at once with nothing to read.
    auto fastFailing = SessionRunBed::loginScript();
    fastFailing.resize(5);
    fastFailing.push_back({BrickType::assertLogcat, "welcome shown", {}, 0.5, 0});
    const struct {
        const char* name;
        std::vector<StepSpec> script;
    } cases[] = {{"waiting step", SessionRunBed::loginScript()}, {"fast-failing step", fastFailing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& bed = make({.continueLosesDevice = true});
        const auto session = start(bed, c.script);
        ASSERT_TRUE(bed.waitUntilEnded(session.id));

        const auto stored = *bed.stored(session.id);
        const auto lines = SessionRunBed::lines(stored);
        EXPECT_EQ(stored.status(), TestSessionStatus::interrupted) << dump(lines);
        // Whichever path ends it, the engine's or the device monitor's, its closing line names the loss.
        const auto closing = linesStartingWith(lines, {"SESSION COMPLETED", "SESSION TERMINATED", "SESSION STOPPED"});
        ASSERT_EQ(closing.size(), 1u) << dump(lines);
        EXPECT_THAT(closing[0], HasSubstr("device lost"));
        EXPECT_THAT(lines, Contains(::testing::StartsWith("[5] OK — Button tapped 'Continue'"))) << dump(lines);
        // The capture ends with the device, as the tap returns.
        EXPECT_THAT(lines, Contains(::testing::StartsWith("LOGCAT CAPTURE STOPPED UNEXPECTEDLY — "))) << dump(lines);
        EXPECT_THAT(lines, Not(Contains(::testing::StartsWith("[6] OK")))) << dump(lines);
        EXPECT_THAT(lines, Not(Contains(::testing::StartsWith("[6] ERROR")))) << dump(lines);
        const auto report = fileText(fs::path(*stored.logFolderPath) / "report.html");
        EXPECT_THAT(report, HasSubstr("⚡ INTERRUPTED"));
        TearDown();
    }
}

TEST_F(SessionRunE2ETest, AStopThroughTheBridgeEndsTheSessionStopped) {
    auto& bed = make();
    const auto session = start(bed, SessionRunBed::loginScript());
    // The operator stops the run as soon as the script starts looking for "Sign in".
    const auto tracker = StepProgressRegistry::shared().tracker(session.id);
    ASSERT_NE(tracker, nullptr);
    std::atomic<bool> requested{false};
    const auto connection = tracker->stepStatesChanged.connect([&](const std::vector<StepExecutionState>& states) {
        if (states.size() < 3 || states[2] == StepExecutionState::pending()) return;
        const auto bridge = bed.bridges->bridge(session.id);
        if (bridge && !requested.exchange(true)) bridge->requestStop(false, false, StopInitiator::operator_);
    });
    ASSERT_TRUE(bed.waitUntilEnded(session.id));
    EXPECT_TRUE(requested);

    const auto stored = *bed.stored(session.id);
    const auto lines = SessionRunBed::lines(stored);
    EXPECT_EQ(stored.status(), TestSessionStatus::stopped) << dump(lines);
    EXPECT_EQ(lines.back(), "SESSION STOPPED — stopped by operator (device kept running)") << dump(lines);
    // Nothing ran after the stop of step 3: what follows it is the screen kept at the stop and
    // the closing line, no step 4 or later.
    const auto stoppedAt = std::find(lines.begin(), lines.end(), "[3] STOPPED BY OPERATOR");
    ASSERT_NE(stoppedAt, lines.end()) << dump(lines);
    const std::vector<std::string> after(std::next(stoppedAt), lines.end());
    ASSERT_EQ(after.size(), 2u) << dump(lines);
    EXPECT_THAT(after[0], ::testing::StartsWith("SCREEN AT STOP — file=")) << dump(lines);
    EXPECT_EQ(after[1], lines.back()) << dump(lines);
    EXPECT_THAT(linesStartingWith(after, {"[4] ", "[5] ", "[6] ", "[7] "}), ::testing::IsEmpty()) << dump(lines);
    EXPECT_THAT(fileText(fs::path(*stored.logFolderPath) / "avd_logcat.log"), Not(HasSubstr("login ok")));
    const auto report = fileText(fs::path(*stored.logFolderPath) / "report.html");
    EXPECT_THAT(report, HasSubstr("⏹ STOPPED"));
}

} // namespace
} // namespace kelvora
