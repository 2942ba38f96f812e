// The executor against the simulated Android device of the fake adb: shell quoting as the
// device's sh reads it, transport recovery, typing, recognition and a whole engine run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ScriptExecutionEngine.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/RunLogCapture.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "testing/FakeToolBed.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeToolBed;

// A login screen of 720 x 1280 with an empty e-mail field and "Help" shown twice.
constexpr const char* loginScenario = R"({
  "android": {"devices": [{"serial": "emulator-5554", "screen": [720, 1280], "statusBar": "",
                           "installed": ["com.example.app"], "foreground": "com.example.app",
                           "offlineCalls": OFFLINE}]},
  "apps": {"com.example.app": {"label": "Example", "start": "login", "screens": {"login": {"elements": [
    {"type": "label", "text": "Help", "x": 60, "y": 120, "fontSize": 44},
    {"type": "textField", "id": "email", "hint": "Email", "text": "",
     "x": 60, "y": 320, "width": 600, "height": 110, "fontSize": 44},
    {"type": "button", "text": "Sign in", "x": 60, "y": 600, "width": 600, "height": 120, "fontSize": 48},
    {"type": "label", "text": "Help", "x": 60, "y": 1000, "fontSize": 44}
  ]}}}}
})";

// Puts the number of offline calls in place of the OFFLINE word, which is 7 characters long. The
// search is case-sensitive, so the key offlineCalls is not hit. The word must stay in the
// scenario: if find returned npos, replace would throw std::out_of_range.
std::string scenario(int offlineCalls = 0) {
    std::string s = loginScenario;
    s.replace(s.find("OFFLINE"), 7, std::to_string(offlineCalls));
    return s;
}

class BrickExecutorDeviceTest : public ::testing::Test {
protected:
    // Has to run before anything else in a test, because bed is null until then and shellCalls
    // dereferences it. The context gets the path of the fake adb, so commands still start a
    // process.
    void start(int offlineCalls = 0) {
        bed = std::make_unique<FakeToolBed>(scenario(offlineCalls));
        context.sessionId = Uuid::generate();
        context.adbPath = FakeToolBed::toolPath("adb").string();
        context.serial = "emulator-5554";
        context.logFileURL = runLog.logFile;
        context.logFolderURL = runLog.dir.path();
    }
    // Keeps the calls with "shell" as third argument, after "-s" and the serial. This leaves out
    // wait-for-device, which stands at the same place, so the counts are of device commands alone.
    std::vector<std::vector<std::string>> shellCalls() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& call : bed->callsTo("adb"))
            if (call.args.size() > 2 && call.args[2] == "shell") out.push_back(call.args);
        return out;
    }

    ManualClock clock;
    testing::RunLogCapture runLog;
    std::unique_ptr<FakeToolBed> bed;
    BrickExecutionContext context;
    std::shared_ptr<ScreenTextFinder> finder = std::make_shared<ScreenTextFinder>(
        ScreenTextFinder::Accuracy::accurate, ScreenTextFinder::recognitionLanguages({"en"}));
    // Members are initialised in the order of declaration, and services() reads clock and finder,
    // so both have to stand above this line.
    BrickExecutor executor{services()};

    BrickExecutor::Services services() {
        BrickExecutor::Services s;
        s.clock = &clock;
        s.textFinder = finder;
        return s;
    }
};

// echo joins its two arguments with one blank, so quotes, apostrophe and semicolons have to come
// back unchanged on one line. Unquoted, a semicolon would end the echo command in the device's
// shell.
TEST_F(BrickExecutorDeviceTest, AWordWithQuotesAndASemicolonArrivesAsOneArgument) {
    start();
    const auto result = executor.runAdbCommand(context, {"echo", "say \"hi\"; it's", "; echo INJECTED"},
                                               std::chrono::seconds(15));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, 0);
    EXPECT_EQ(result->stdout, "say \"hi\"; it's ; echo INJECTED\n");
}

// The first echo meets the single offline call and the second one succeeds; the wait between them
// is not in shellCalls, hence 2. Only the start of the last message is compared, which leaves the
// measured time open.
TEST_F(BrickExecutorDeviceTest, AnOfflineCallIsReportedWaitedForAndRepeatedOnce) {
    start(1);
    const auto result = executor.runAdbCommand(context, {"echo", "ok"}, std::chrono::seconds(15));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->stdout, "ok\n");
    EXPECT_EQ(shellCalls().size(), 2u);
    const auto events = runLog.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].level, SessionLogService::LogLevel::warn);
    EXPECT_EQ(events[0].text.args()[0].stringValue(), "adb: device offline");
    EXPECT_EQ(events[0].text.args()[1].stringValue(), "20");
    EXPECT_THAT(events[1].text.en(), ::testing::StartsWith("DEVICE IS BACK AFTER "));
}

// Text goes out one character per adb call, and the token is looked at between calls. Of "hello"
// the h and the e are sent, the stop comes once the call for e has returned, and typeText throws
// before the first l.
TEST_F(BrickExecutorDeviceTest, AnAttemptAskedToStopTypesNothingMore) {
    start();
    std::stop_source source;
    context.stop = source.get_token();
    int typed = 0;
    // The wrapper hands each call on to the real runner, so the characters still reach the fake
    // adb and show up in shellCalls.
    const auto real = BrickExecutionContext::defaultRunProcess();
    context.runProcess = [&](const std::string& exe, const std::vector<std::string>& args,
                             const std::optional<ShellProcessRunner::Environment>& env, Duration timeout,
                             std::stop_token stop) {
        auto result = real(exe, args, env, timeout, stop);
        // The watchdog gives up on the attempt after the second character.
        if (args.size() > 4 && args[4] == "text" && ++typed == 2) source.request_stop();
        return result;
    };
    EXPECT_THROW(executor.typeText(context, "hello", "FILL"), CancellationError);
    EXPECT_THAT(shellCalls(), ElementsAre(ElementsAre("-s", "emulator-5554", "shell", "input", "text", "h"),
                                          ElementsAre("-s", "emulator-5554", "shell", "input", "text", "e")));
}

TEST_F(BrickExecutorDeviceTest, FindsLabelsOnTheRenderedScreenAndTypedTextShowsNext) {
    start();
    auto outcome = executor.findElement(context, "Sign in", false, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(outcome.kind, BrickExecutor::ElementFindOutcome::Kind::found);
    // The button starts at y 600 and is 120 high, so its middle is 600 + 60 = 660. The tolerance
    // of 30 allows for where the letters are recognised.
    EXPECT_NEAR(static_cast<double>(outcome.match->centerY), 660, 30);
    EXPECT_EQ(outcome.screenSize, (DeviceDriver::PixelSize{720, 1280}));

    // Without an index, two matches are an outcome of their own and not a silent pick of the
    // first. Index 1 counts from zero and takes the lower "Help" at y 1000, so its centre must lie
    // beyond 900.
    outcome = executor.findElement(context, "Help", false, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(outcome.kind, BrickExecutor::ElementFindOutcome::Kind::ambiguous);
    EXPECT_EQ(outcome.count, 2);
    outcome = executor.findElement(context, "Help", false, 1, std::nullopt, std::nullopt);
    ASSERT_EQ(outcome.kind, BrickExecutor::ElementFindOutcome::Kind::found);
    EXPECT_GT(outcome.match->centerY, 900);

    // The field holds no text, so its hint is what can be found. The tap on it comes before the
    // typing, because typed text goes to the field that has the focus.
    outcome = executor.findElement(context, "Email", false, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(outcome.kind, BrickExecutor::ElementFindOutcome::Kind::found);
    ASSERT_TRUE(deviceDriver(context)->tap(static_cast<int>(outcome.match->centerX),
                                           static_cast<int>(outcome.match->centerY), std::nullopt, std::nullopt));
    EXPECT_TRUE(executor.typeText(context, "hello world", "FILL"));
    outcome = executor.findElement(context, "hello world", false, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(outcome.kind, BrickExecutor::ElementFindOutcome::Kind::found)
        << ::testing::PrintToString(outcome.recognized);
}

// The repository has to be in the context before the engine is built from it. The record is looked
// up by the session id from start(), and the picture is named after the step's order index 0.
// Record and file are checked separately, since one could exist without the other.
TEST_F(BrickExecutorDeviceTest, AnEngineRunStoresTheScreenshotRecord) {
    start();
    TempDir storeDir("kelvora-store");
    ModelStore store(storeDir / "default.store");
    auto repository = std::make_shared<ScreenshotAnalysisRepository>(store);
    context.screenshotAnalysisRepository = repository;
    ScriptExecutionEngine engine(context, executor, clock);

    const auto result = engine.run({ScriptStep(BrickType::takeScreenshot, 0, clock)});

    EXPECT_TRUE(result.success);
    std::vector<std::string> names;
    for (const auto& record : repository->fetchForSession(context.sessionId)) names.push_back(record.imageName);
    EXPECT_THAT(names, Contains("0_screenshot.png"));
    EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "0_screenshot.png"));
}

} // namespace
} // namespace kelvora
