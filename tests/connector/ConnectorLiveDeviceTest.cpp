/*
 * Drives device.readScreen and brick.execute through the connector backend, with a scripted
 * executor, a fake recognizer and a test clock in place of a real device. The fixture wires these
 * into one ConnectorLiveDevice; its hooks read fixture members at call time, so a test stops the
 * device or loses its handles by changing bridged, screenshot or seed between calls. The refusal
 * tests put one condition right before testing the next. Later tests follow the context that one
 * probe hands to the next and the single slot that probes share across threads.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "connector/ConnectorMethodsFixture.h"
#include "connector/live/AdhocBrickStep.h"
#include "connector/live/ConnectorLiveDevice.h"
#include "connector/methods/ConnectorMethodSupport.h"
#include "connector/protocol/RPCErrorBody.h"
#include "engine/RunLogCapture.h"
#include "engine/bricks/BrickExecuting.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "platform/files/FileStorageService.h"
#include "testing/FakeTextRecognizer.h"
#include "testing/TestHelpers.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Failure = std::pair<std::int64_t, std::string>;
using testing::writeTextFile;

// An executor that records what it was given and answers what the test scripts.
class ScriptedExecutor final : public BrickExecuting {
public:
    // Decides the result when set; while it is empty, execute reports success with the message
    // "done" and hands the context back unchanged.
    std::function<std::pair<BrickExecutionResult, BrickExecutionContext>(const ScriptStep&, BrickExecutionContext)>
        answer;
    // Holds copies taken before the answer runs, so an entry shows the context as the step
    // received it, and a step whose answer throws is still recorded.
    std::vector<std::pair<ScriptStep, BrickExecutionContext>> calls;

    std::pair<BrickExecutionResult, BrickExecutionContext> execute(const ScriptStep& step, BrickExecutionContext context,
                                                                   std::stop_token) override {
        calls.emplace_back(step, context);
        if (answer) return answer(step, std::move(context));
        return {BrickExecutionResult{true, RunText::verbatim("done"), std::nullopt}, std::move(context)};
    }
    bool probeRootCompatibility(BrickExecutionContext&) override { return false; }
    std::optional<ShellProcessRunner::ProcessResult> runAdbCommand(BrickExecutionContext&,
                                                                   const std::vector<std::string>&, Duration) override {
        return std::nullopt;
    }
    void autoHandlePermissionPreStep(const ScriptStep&, BrickExecutionContext&, std::stop_token) override {}
};

class ConnectorLiveDeviceTest : public testing::ConnectorMethodsTest {
protected:
    ConnectorLiveDeviceTest() {
        ConnectorLiveDevice::Services s(sessions, clock);
        s.screenReader = std::make_shared<ScreenTextFinder>(ScreenTextFinder::Accuracy::accurate,
                                                            std::vector<std::string>{"en-US"}, recognizer);
        s.brickExecutor = executor;
        // The repository belongs to the fixture, so the pointer gets an empty deleter; the default
        // one would delete an object that was not allocated with new.
        s.testFiles = std::shared_ptr<TestFileInfoRepositoryProtocol>(&testFiles, [](auto*) {});
        s.adhocSeedForSession = [this](const Uuid&) { return seed; };
        s.adhocFileStorage = std::make_shared<FileStorageService>(files.path() / "files", files.path() / "logs");
        s.adhocScreenshotRepository = std::make_shared<ScreenshotAnalysisRepository>(store);
        live = std::make_shared<ConnectorLiveDevice>(std::move(s));
        registerLiveDeviceMethods(backend, live);

        backend.hooks.sessionHasControlBridge = [this](const Uuid&) { return bridged; };
        backend.hooks.captureSessionScreen = [this](const Uuid&) -> std::optional<fs::path> {
            ++captures;
            return screenshot;
        };
        seed = AdhocDeviceSeed{"emulator-5554", "/sdk/adb", std::nullopt, runLog.dir.path(), runLog.logFile};
        ScreenImage::filled(360, 640, 0xffffff).writePng(*screenshot);
    }

    // The extra text is pasted in before the closing brace, so it must be raw JSON that begins
    // with a comma, such as , "targetLanguage": "de". The id is sent in lower case, and the tests
    // expect it back in that spelling.
    std::string sessionParams(const std::string& extra = "") const {
        return R"({"sessionId": ")" + testing::ConnectorMethodsTest::lowercased(session.id) + "\"" + extra + "}";
    }
    std::string probe(const std::string& step) const { return sessionParams(R"(, "step": )" + step); }

    // Builds and stores the session while members are being initialised. That works because
    // sessions and clock come from the base class, which is constructed before them.
    TestSession session = [this] {
        TestSession s(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, clock.now());
        s.avdName = "Pixel_7";
        sessions.insert(s);
        return s;
    }();
    TempDir files{"kelvora-live-device"};
    testing::RunLogCapture runLog;
    std::shared_ptr<FakeTextRecognizer> recognizer = std::make_shared<FakeTextRecognizer>();
    std::shared_ptr<ScriptedExecutor> executor = std::make_shared<ScriptedExecutor>();
    std::shared_ptr<ConnectorLiveDevice> live;
    bool bridged = true;
    std::optional<AdhocDeviceSeed> seed;
    std::optional<fs::path> screenshot = files.path() / "adhoc_2026-12-17T10-00-00Z.png";
    int captures = 0;
};

// The calls follow the order of the checks: the shape of the id, the session, the control bridge,
// then the capture hook. The clock stands still throughout, so the success at the end also shows
// that the refusals before it did not start the throttle window.
TEST_F(ConnectorLiveDeviceTest, ReadScreenRefusesInTableOrder) {
    const std::string id = lowercased(session.id);
    EXPECT_EQ(failure("device.readScreen", R"({"sessionId": 3})"),
              Failure(-32602, "device.readScreen requires a valid 'sessionId' (from klvr_get_run or klvr_list_sessions)"));
    const Uuid unknown = Uuid::generate();
    EXPECT_EQ(failure("device.readScreen", R"({"sessionId": ")" + unknown.toString() + "\"}"),
              Failure(-32020, "session " + unknown.toString() + " not found"));
    bridged = false;
    const Failure noDevice{-32010, "session " + id +
                                       " has no live device \u2014 its emulator/simulator was stopped. Run the scenario "
                                       "first (the device is kept alive after a terminal phase) or pick a session "
                                       "with deviceAlive:true"};
    EXPECT_EQ(failure("device.readScreen", sessionParams()), noDevice);
    backend.hooks.sessionHasControlBridge = nullptr;
    EXPECT_EQ(failure("device.readScreen", sessionParams()), noDevice);
    backend.hooks.sessionHasControlBridge = [](const Uuid&) { return true; };
    // The hook is taken out to be put back later. A moved-from std::function is left in an
    // unspecified state, so it is then cleared explicitly to count as missing.
    auto capture = std::move(backend.hooks.captureSessionScreen);
    backend.hooks.captureSessionScreen = nullptr;
    EXPECT_EQ(failure("device.readScreen", sessionParams()), Failure(-32603, "screen capture is not available"));
    backend.hooks.captureSessionScreen = std::move(capture);
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(*call("device.readScreen", sessionParams()).member("sessionId")->asString(), id);
}

// Traced on the clock: a call at 0 ms passes, 500 ms is refused, 1000 ms passes, the failed
// capture at 2000 ms is accepted and starts a window, and 2999 ms is refused because it is 1 ms
// short.
TEST_F(ConnectorLiveDeviceTest, ReadScreenIsThrottledToOneCallASecond) {
    const Failure throttled{-32011, "device.readScreen is throttled \u2014 wait 1.0s between calls"};
    call("device.readScreen", sessionParams());
    clock.advance(500ms);
    EXPECT_EQ(failure("device.readScreen", sessionParams()), throttled);
    clock.advance(500ms);  // a refused call does not move the window
    call("device.readScreen", sessionParams());

    // A failed capture still starts the window.
    clock.advance(1s);
    screenshot.reset();
    EXPECT_EQ(failure("device.readScreen", sessionParams()),
              Failure(-32013, "screenshot capture failed \u2014 the device may have just stopped"));
    clock.advance(999ms);
    EXPECT_EQ(failure("device.readScreen", sessionParams()), throttled);
    // Two successes and the failed capture; the two throttled calls were turned away before the
    // capture hook.
    EXPECT_EQ(captures, 3);
}

// The first observation lies lower on the screen, at y 500 against 80, and yet comes first in the
// reply, so the blocks keep the recognizer's order instead of being sorted by position.
TEST_F(ConnectorLiveDeviceTest, ReadScreenReturnsTheRecognizedBlocks) {
    recognizer->setObservations({FakeTextRecognizer::observation("Sign in", PixelRect{40, 500, 120, 40}, 360, 640, 0.5f),
                                 FakeTextRecognizer::observation("Welcome", PixelRect{100, 80, 160, 30}, 360, 640)});
    const auto reply = call("device.readScreen", sessionParams());
    EXPECT_EQ(*reply.member("screenshot")->asString(), "adhoc_2026-12-17T10-00-00Z.png");
    EXPECT_EQ(text(*reply.member("screen")), R"({"height":640,"width":360})");
    EXPECT_EQ(*reply.member("capturedAt")->asString(), *connectorDate(clock.now()).asString());
    EXPECT_EQ(*reply.member("blockCount")->asNumber(), 2);
    const auto& blocks = *reply.member("blocks")->asArray();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(*blocks[0].member("text")->asString(), "Sign in");
    EXPECT_NEAR(*blocks[0].member("x")->asNumber(), 40, 1);
    EXPECT_NEAR(*blocks[0].member("y")->asNumber(), 500, 1);
    EXPECT_EQ(*blocks[1].member("text")->asString(), "Welcome");

    // An empty screen and an image that is not one still answer.
    recognizer->setObservations({});
    clock.advance(1s);
    // Overwrites the picture at the same path, so its size can't be read: width and height become
    // null while the reply still succeeds.
    writeTextFile(*screenshot, "not an image");
    const auto empty = call("device.readScreen", sessionParams());
    EXPECT_EQ(text(*empty.member("blocks")), "[]");
    EXPECT_EQ(text(*empty.member("screen")), R"({"height":null,"width":null})");
}

TEST_F(ConnectorLiveDeviceTest, ReadScreenAsksForTheTargetLanguageThenEnglish) {
    const auto english = ScreenTextFinder::recognitionLanguages({"en"});
    const auto german = ScreenTextFinder::recognitionLanguages({"de", "en"});
    // Inside the raw string \n is two characters that the JSON parser turns into a newline, so the
    // second case shows white space being trimmed from both ends of de. A blank value or a number
    // falls back to English and is not refused.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"", english},
        {R"(, "targetLanguage": " de \n")", german},
        {R"(, "targetLanguage": "  ")", english},
        {R"(, "targetLanguage": 7)", english},
    };
    for (const auto& [extra, languages] : cases) {
        SCOPED_TRACE(extra);
        clock.advance(1s);
        const auto reply = call("device.readScreen", sessionParams(extra));
        EXPECT_EQ(*reply.member("recognitionLanguages"), JSONValue(JSONValue::Array(languages.begin(), languages.end())));
    }
}

TEST(ConnectorTextBlockTest, BoxesRoundHalvesAwayFromZero) {
    struct Case {
        double x;
        double width;
        double roundedX;
        double roundedWidth;
    };
    // In the first case 10.5 becomes 11 and 20.5 becomes 21, where rounding halves to even would
    // give 10 and 20. Width is rounded by itself, not from the rounded edges: the right edge is
    // 31, and 31 minus 11 would be 20.
    for (const auto& c : std::vector<Case>{{10.5, 20.5, 11, 21}, {-10.5, 0.49, -11, 0}, {10.4, 7.5, 10, 8}}) {
        // The centre given here does not match the box, whose middle is 20.75 in the first case,
        // so the check on centerX shows that the stored value is passed on and not recalculated.
        ScreenTextCandidateInfo candidate{"OK", 0.3f, 17, 23, ScreenRect{c.x, -2.5, c.width, 4.5}};
        const auto block = ConnectorLiveDevice::textBlockJSON(candidate);
        EXPECT_EQ(*block.member("x")->asNumber(), c.roundedX);
        EXPECT_EQ(*block.member("width")->asNumber(), c.roundedWidth);
        EXPECT_EQ(*block.member("y")->asNumber(), -3);
        EXPECT_EQ(*block.member("height")->asNumber(), 5);
        EXPECT_EQ(*block.member("centerX")->asNumber(), 17);
        // 0.3f widened to double differs from the literal 0.3, so the expected value takes the
        // same conversion.
        EXPECT_EQ(*block.member("confidence")->asNumber(), static_cast<double>(0.3f));
    }
}

// The checks come in this order: session id, stored session, presence of a step, its validity, the
// list of allowed bricks, active driver work, control bridge, device handles, log folder. A
// request is refused at the first that fails.
TEST_F(ConnectorLiveDeviceTest, BrickExecuteRefusesInOrder) {
    const std::string id = lowercased(session.id);
    const std::string wait = R"({"brickType": "wait", "duration": 1})";
    EXPECT_EQ(failure("brick.execute", R"({"step": {}})"),
              Failure(-32602, "brick.execute requires a valid 'sessionId' (a terminal session with deviceAlive:true)"));
    const Uuid unknown = Uuid::generate();
    EXPECT_EQ(failure("brick.execute", R"({"sessionId": ")" + unknown.toString() + R"(", "step": )" + wait + "}"),
              Failure(-32020, "session " + unknown.toString() + " not found"));
    EXPECT_EQ(failure("brick.execute", sessionParams()),
              Failure(-32602, "brick.execute requires 'step' \u2014 ONE step object in TestCaseImportV1 shape"));
    const auto invalid = failure("brick.execute", probe(R"({"brickType": "preflight"})"));
    EXPECT_EQ(invalid.first, -32602);
    EXPECT_EQ(invalid.second.rfind("invalid step: Step #1", 0), 0u) << invalid.second;
    EXPECT_EQ(failure("brick.execute", probe(R"({"brickType": "stopEmulator"})")),
              Failure(-32602,
                      "brick 'stopEmulator' is not allowed ad-hoc \u2014 allowed: assertLabelAbsent, assertLogcat, "
                      "backPress, fillField, filterAndTap, findButtonPair, findLabel, handlePermission, handlePopup, "
                      "pickFromList, pinchElement, pinchScreen, resetDeviceOverrides, setPermissionAutoHandle, "
                      "swipeElement, swipeScreen, takeScreenshot, tapAndPickFromPopup, tapAtPoint, tapButton, "
                      "tapPinpadDigit, toggleRowControl, wait, waitForLabelToDisappear, waitForScreenChange"));
    bool busy = true;
    backend.hooks.driverHasActiveWork = [&] { return busy; };
    EXPECT_EQ(failure("brick.execute", probe(wait)),
              Failure(-32011, "the Test Driver has active work \u2014 ad-hoc probes are refused while runs execute"));
    busy = false;

    // A probe that ran leaves a context; losing the bridge or the handles drops it.
    call("brick.execute", probe(wait));
    ASSERT_TRUE(live->adhocContext(session.id));
    bridged = false;
    EXPECT_EQ(failure("brick.execute", probe(wait)),
              Failure(-32010, "session " + id +
                                  " has no live device \u2014 run the scenario first (the device is kept alive after "
                                  "a terminal phase)"));
    EXPECT_FALSE(live->adhocContext(session.id));
    bridged = true;
    // With the bridge back, a second probe builds a new context, so that the loss of the seed has
    // something to drop.
    call("brick.execute", probe(wait));
    const auto savedSeed = seed;
    seed.reset();
    EXPECT_EQ(failure("brick.execute", probe(wait)),
              Failure(-32010, "session " + id + " lost its device handles \u2014 the device may have just stopped"));
    EXPECT_FALSE(live->adhocContext(session.id));
    seed = savedSeed;
    seed->logFolderURL.reset();
    EXPECT_EQ(failure("brick.execute", probe(wait)),
              Failure(-32603, "session " + id + " has no log folder \u2014 cannot record the probe"));
    EXPECT_EQ(executor->calls.size(), 2u);
    EXPECT_FALSE(live->adhocInFlight());
}

// Registers a second device under the same method names, and the call is then answered by it. An
// executor alone is not enough: without the remaining services the probe is refused before it
// runs.
TEST_F(ConnectorLiveDeviceTest, BrickExecuteNeedsItsServices) {
    ConnectorLiveDevice::Services bare(sessions, clock);
    bare.brickExecutor = executor;
    registerLiveDeviceMethods(backend, std::make_shared<ConnectorLiveDevice>(std::move(bare)));
    EXPECT_EQ(failure("brick.execute", probe(R"({"brickType": "wait", "duration": 1})")),
              Failure(-32603, "ad-hoc execution is not available"));
    EXPECT_TRUE(executor->calls.empty());
}

// A timeout of 120 is cut to 30, 5 is left alone, and a step without one still gets a limit of at
// most 30. Retries are forced to 0, even when the step asks for 3.
TEST_F(ConnectorLiveDeviceTest, AProbeRunsOnceWithinThirtySeconds) {
    struct Case {
        std::string step;
        double timeout;
    };
    for (const auto& c : std::vector<Case>{{R"({"brickType": "wait", "duration": 1, "timeout": 120})", 30},
                                           {R"({"brickType": "wait", "duration": 1, "timeout": 5})", 5},
                                           {R"({"brickType": "wait", "duration": 1, "retryCount": 3})", 30}}) {
        SCOPED_TRACE(c.step);
        executor->calls.clear();
        call("brick.execute", probe(c.step));
        ASSERT_EQ(executor->calls.size(), 1u);
        // A missing timeout is read as 99, above both limits, so a step handed over without one
        // fails the check.
        EXPECT_LE(executor->calls[0].first.timeout.value_or(99), c.timeout);
        if (c.timeout != 30) {
            EXPECT_EQ(executor->calls[0].first.timeout, c.timeout);
        }
        EXPECT_EQ(executor->calls[0].first.retryCount, 0);
    }
}

// The answer succeeds only if the context holds a found element, so the outcome of tapAtPoint
// reveals whether the result of findLabel was carried over.
TEST_F(ConnectorLiveDeviceTest, TheContextCarriesAFoundElementOnTheSameDevice) {
    executor->answer = [this](const ScriptStep& step, BrickExecutionContext context) {
        // Stands for the time a step takes: 1234.9 ms on the clock are reported as durationMs
        // 1234, so the fraction is dropped and not rounded.
        clock.advance(1234900us);
        if (step.brickType == BrickType::findLabel) {
            context.foundElementX = 120;
            context.foundElementY = 640;
            // No height is set, and the expected reply leaves that key out of foundElement instead
            // of giving null.
            context.foundElementWidth = 80;
        }
        const bool found = context.foundElementX.has_value();
        return std::make_pair(BrickExecutionResult{found, RunText::verbatim(found ? "Tapped" : "No element"),
                                                   found ? std::nullopt : std::optional<std::string>("nothing found")},
                              std::move(context));
    };
    const auto find = call("brick.execute", probe(R"({"brickType": "findLabel", "targetText": "Pay"})"));
    EXPECT_EQ(text(find), R"({"brickType":"findLabel","durationMs":1234,"errorDetail":null,)"
                          R"("foundElement":{"width":80,"x":120,"y":640},"logAppended":true,"message":"Tapped",)"
                          R"("sessionId":")" + lowercased(session.id) + R"(","success":true})");
    // A reference into the calls vector, which the next probe may invalidate by appending to it,
    // so these checks have to stay ahead of the second call.
    const auto& first = executor->calls[0].second;
    EXPECT_EQ(first.sessionId, session.id);
    EXPECT_EQ(first.serial, "emulator-5554");
    EXPECT_EQ(first.adbPath, "/sdk/adb");
    EXPECT_EQ(first.avdName, "Pixel_7");
    EXPECT_EQ(first.logFileURL, runLog.logFile);
    EXPECT_EQ(first.platform, Platform::android);
    EXPECT_TRUE(first.testFileInfoRepository && first.fileStorageService && first.screenshotAnalysisRepository);

    call("brick.execute", probe(R"({"brickType": "tapAtPoint"})"));
    EXPECT_EQ(executor->calls[1].second.foundElementX, 120);
    EXPECT_TRUE(live->adhocContext(session.id)->lastStepSucceeded);

    // Another device behind the same session starts afresh.
    seed->serial = "emulator-5556";
    const auto tap = call("brick.execute", probe(R"({"brickType": "tapAtPoint"})"));
    EXPECT_FALSE(executor->calls[2].second.foundElementX);
    EXPECT_EQ(*tap.member("success")->asBool(), false);
    EXPECT_EQ(*tap.member("errorDetail")->asString(), "nothing found");
    EXPECT_TRUE(tap.member("foundElement")->isNull());
    EXPECT_FALSE(live->adhocContext(session.id)->lastStepSucceeded);

    const auto events = runLog.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].level, SessionLogService::LogLevel::ok);
    EXPECT_EQ(events[0].origin, SessionLogService::LogOrigin::mcp);
    EXPECT_EQ(events[0].text.key(), "ADHOC (MCP) %@ \u2014 %@");
    EXPECT_EQ(events[0].text.en(), "ADHOC (MCP) findLabel \u2014 Tapped");
    EXPECT_EQ(events[2].level, SessionLogService::LogLevel::warn);
    EXPECT_EQ(events[2].text.en(), "ADHOC (MCP) tapAtPoint \u2014 No element");
}

// The exception leaves backend.handle instead of becoming an error reply, so the slot has to be
// released while the stack unwinds. If it stayed taken, the next probe would be refused as busy.
TEST_F(ConnectorLiveDeviceTest, AThrowingExecutorStillFreesTheProbeSlot) {
    executor->answer = [](const ScriptStep&, BrickExecutionContext) -> std::pair<BrickExecutionResult, BrickExecutionContext> {
        throw std::runtime_error("executor broke");
    };
    const std::string wait = R"({"brickType": "wait", "duration": 1})";
    EXPECT_THROW(backend.handle("brick.execute", JSONValue::parse(probe(wait)), ConnectorProtocol::allScopes(), {}),
                 std::runtime_error);
    EXPECT_FALSE(live->adhocInFlight());
    executor->answer = nullptr;
    EXPECT_EQ(*call("brick.execute", probe(wait)).member("success")->asBool(), true);
}

// Two promises fix the order of the threads without sleeping: the worker signals from inside the
// executor and waits there, the test thread tries its own probe meanwhile, and then lets the
// worker finish.
TEST_F(ConnectorLiveDeviceTest, OneProbeAtATimeAcrossWorkers) {
    std::promise<void> entered, release;
    auto released = release.get_future().share();
    executor->answer = [&](const ScriptStep&, BrickExecutionContext context) {
        // A promise can be set once; a second probe that got this far would throw
        // std::future_error here, so the refused call has to stop before the executor.
        entered.set_value();
        released.wait();
        return std::make_pair(BrickExecutionResult{true, RunText::verbatim("done"), std::nullopt}, std::move(context));
    };
    const std::string params = probe(R"({"brickType": "wait", "duration": 1})");
    std::optional<JSONValue> first;
    std::jthread worker([&] { first = backend.handle("brick.execute", JSONValue::parse(params), ConnectorProtocol::allScopes(), {}); });
    // Without this wait the test thread could start its probe first, take the slot itself and
    // block with nobody left to release it.
    entered.get_future().wait();
    EXPECT_EQ(failure("brick.execute", params), Failure(-32011, "another ad-hoc brick is executing \u2014 one probe at a time"));
    release.set_value();
    worker.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first->member("success")->asBool(), true);
    EXPECT_FALSE(live->adhocInFlight());
}

} // namespace
} // namespace kelvora
