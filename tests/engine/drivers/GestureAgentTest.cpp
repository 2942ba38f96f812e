#include <gtest/gtest.h>

#include "engine/bricks/BrickExecuting.h"
#include "engine/drivers/GestureAgent.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/FileUtil.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;
using GestureAgentResult = ShellProcessRunner::ProcessResult;

// Answers the adb command runner from a script; the rest of the executor is not used here.
class ScriptedAdbExecutor final : public BrickExecuting {
public:
    std::optional<GestureAgentResult> answer;
    std::vector<Args> commands;
    std::vector<Duration> budgets;

    std::pair<BrickExecutionResult, BrickExecutionContext> execute(const ScriptStep&, BrickExecutionContext context,
                                                                  std::stop_token) override {
        return {BrickExecutionResult{}, std::move(context)};
    }
    bool probeRootCompatibility(BrickExecutionContext&) override { return false; }
    std::optional<GestureAgentResult> runAdbCommand(BrickExecutionContext&, const Args& arguments, Duration budget) override {
        commands.push_back(arguments);
        budgets.push_back(budget);
        return answer;
    }
    void autoHandlePermissionPreStep(const ScriptStep&, BrickExecutionContext&, std::stop_token) override {}
};

TEST(GestureAgentTest, ParsesTheInstrumentationResultLines) {
    const auto parsed = GestureAgent::parseInstrumentationResult(
        "INSTRUMENTATION_STATUS: id=ignored\n"
        "   \tINSTRUMENTATION_RESULT:  ok =  true \r\n"
        "\n"
        "INSTRUMENTATION_RESULT: no equals sign\n"
        "INSTRUMENTATION_RESULT: =empty key\n"
        "INSTRUMENTATION_RESULT: error=first\n"
        "INSTRUMENTATION_RESULT: error=a=b\n"
        "prefix INSTRUMENTATION_RESULT: x=y\n"
        "INSTRUMENTATION_CODE: -1");
    EXPECT_EQ(parsed, (std::map<std::string, std::string>{{"ok", "true"}, {"error", "a=b"}}));
    EXPECT_TRUE(GestureAgent::parseInstrumentationResult("").empty());
}

TEST(GestureAgentTest, PinchCommandLine) {
    const Args expected{"am",        "instrument", "-w",    "-e", "op",      "pinch", "-e",         "cx",
                        "540",       "-e",         "cy",    "1170", "-e",     "startSpan", "60",    "-e",
                        "endSpan",   "600",        "-e",    "angle", "45",    "-e",    "steps",     "40",
                        "-e",        "durationMs", "400",   "com.kelvora.gestureagent/.GestureAgent"};
    EXPECT_EQ(expected.size(), 28u);
    EXPECT_EQ(GestureAgent::pinchArguments(540, 1170, 60, 600, 40, 44.5, 400), expected);
    EXPECT_EQ(GestureAgent::pinchArguments(1, 2, 3, 4, 5, -0.5, 6).at(20), "-1");
    EXPECT_EQ(GestureAgent::pinchArguments(1, 2, 3, 4, 5, 44.4, 6).at(20), "44");
}

TEST(GestureAgentTest, PinchAnswers) {
    struct Case {
        std::optional<GestureAgentResult> answer;
        GestureAgent::PinchResult expected;
    };
    const std::string longRaw(250, 'z');
    const std::vector<Case> cases = {
        {std::nullopt, {false, "the gesture agent did not answer (adb call failed)"}},
        // The answer lines decide, not the exit status.
        {GestureAgentResult{"INSTRUMENTATION_RESULT: ok=true\n", "", 1}, {true, ""}},
        {GestureAgentResult{"", "  INSTRUMENTATION_RESULT: ok = true", 0}, {true, ""}},
        {GestureAgentResult{"INSTRUMENTATION_RESULT: ok=false\n", "", 0}, {false, "the gesture agent refused the gesture"}},
        {GestureAgentResult{"INSTRUMENTATION_RESULT: ok=false\nINSTRUMENTATION_RESULT: error=span out of range\n", "", 0},
         {false, "span out of range"}},
        {GestureAgentResult{"\n  INSTRUMENTATION_STATUS: Error=Unable to find instrumentation\n", "boom", 1},
         {false, "the gesture agent returned no result — is it installed? Raw: INSTRUMENTATION_STATUS: Error=Unable to "
                 "find instrumentation\n\nboom"}},
        {GestureAgentResult{longRaw, "", 0}, {false, "the gesture agent returned no result — is it installed? Raw: " + longRaw.substr(0, 200)}},
    };
    for (const auto& c : cases) {
        ScriptedAdbExecutor executor;
        executor.answer = c.answer;
        BrickExecutionContext context;
        EXPECT_EQ(GestureAgent::runPinch(executor, context, 540, 1170, 60, 600, 40, 0, 400), c.expected);
        ASSERT_EQ(executor.commands.size(), 1u);
        EXPECT_EQ(executor.commands[0], GestureAgent::pinchArguments(540, 1170, 60, 600, 40, 0, 400));
        EXPECT_EQ(executor.budgets[0], Duration(60s));
    }
}

TEST(GestureAgentTest, SystemBands) {
    EXPECT_EQ(GestureAgent::systemBandSizes(std::nullopt), (GestureAgent::BandSizes{48, 48, 96}));
    EXPECT_EQ(GestureAgent::systemBandSizes(160), (GestureAgent::BandSizes{24, 24, 48}));
    EXPECT_EQ(GestureAgent::systemBandSizes(420), (GestureAgent::BandSizes{63, 63, 126}));
    EXPECT_EQ(GestureAgent::systemBandSizes(100), (GestureAgent::BandSizes{15, 15, 30}));  // 15.0 and 30.0

    // 1080 x 2340, bands 48 / 48 / 96.
    const auto warning = [](int x, int y) { return GestureAgent::systemBandWarning(x, y, 2340, 48, 48, 96, 1080); };
    EXPECT_EQ(warning(540, 2244), "bottom system gesture band (96 px)");
    EXPECT_EQ(warning(540, 2243), std::nullopt);
    EXPECT_EQ(warning(540, 48), "top system band (48 px)");
    EXPECT_EQ(warning(48, 500), "left system gesture band (48 px)");
    EXPECT_EQ(warning(1032, 500), "right system gesture band (48 px)");
    EXPECT_EQ(warning(1031, 49), std::nullopt);
    EXPECT_EQ(warning(0, 2339), "bottom system gesture band (96 px)");
    EXPECT_EQ(warning(1079, 0), "top system band (48 px)");
}

TEST(GestureAgentTest, PinchEndpoints) {
    EXPECT_EQ(GestureAgent::pinchEndpoints(540, 1170, 60, 0), (GestureAgent::Endpoints{{510, 1170}, {570, 1170}}));
    EXPECT_EQ(GestureAgent::pinchEndpoints(540, 1170, 60, 90), (GestureAgent::Endpoints{{540, 1140}, {540, 1200}}));
    // Half a pixel rounds away from zero on both sides.
    EXPECT_EQ(GestureAgent::pinchEndpoints(100, 100, 61, 0), (GestureAgent::Endpoints{{70, 100}, {131, 100}}));
    EXPECT_EQ(GestureAgent::pinchEndpoints(0, 0, 100, 45), (GestureAgent::Endpoints{{-35, -35}, {35, 35}}));
}

class GestureAgentInstallTest : public ::testing::Test {
protected:
    GestureAgentInstallTest() {
        apk_ = tmp_ / "KLVRGestureAgent.apk";
        writeFileAtomically(apk_, "apk");
        context_.adbPath = "/sdk/adb";
        context_.runProcess = [this](const std::string& executable, const Args& arguments,
                                     const std::optional<ShellProcessRunner::Environment>& environment,
                                     Duration timeout, std::stop_token) -> GestureAgentResult {
            runs_.push_back(arguments);
            EXPECT_EQ(executable, "/sdk/adb");
            EXPECT_FALSE(environment);
            EXPECT_EQ(timeout, Duration(120s));
            if (!answer_) throw ShellTimeoutError(executable, timeout);
            return *answer_;
        };
    }

    TempDir tmp_;
    std::filesystem::path apk_;
    BrickExecutionContext context_;
    std::optional<GestureAgentResult> answer_;
    std::vector<Args> runs_;
};

TEST_F(GestureAgentInstallTest, InstallsOncePerRun) {
    context_.serial = "emulator-5554";
    answer_ = GestureAgentResult{"Performing Streamed Install\nSuccess\n", "", 0};
    EXPECT_EQ(GestureAgent::ensureInstalled(context_, apk_), std::nullopt);
    EXPECT_TRUE(context_.gestureAgentInstalled);
    EXPECT_EQ(runs_, (std::vector<Args>{{"-s", "emulator-5554", "install", "-r", apk_.string()}}));

    EXPECT_EQ(GestureAgent::ensureInstalled(context_, apk_), std::nullopt);
    EXPECT_EQ(runs_.size(), 1u);
}

TEST_F(GestureAgentInstallTest, FailedInstalls) {
    const std::string longOutput = "Failure " + std::string(400, 'x');
    const std::vector<std::pair<std::optional<GestureAgentResult>, std::string>> cases = {
        {GestureAgentResult{"Success\n", "", 1}, "Success"},
        {GestureAgentResult{"Performing Streamed Install\n", "", 0}, "Performing Streamed Install"},
        {GestureAgentResult{"out", "adb: failed to install", 1}, "out\nadb: failed to install"},
        {GestureAgentResult{"  \n", "", 1}, "adb install produced no output"},
        {std::nullopt, "adb install produced no output"},
        {GestureAgentResult{longOutput, "", 1}, longOutput.substr(0, 300)},
    };
    for (const auto& [answer, detail] : cases) {
        answer_ = answer;
        runs_.clear();
        EXPECT_EQ(GestureAgent::ensureInstalled(context_, apk_), "could not install the gesture agent: " + detail);
        EXPECT_FALSE(context_.gestureAgentInstalled);
        EXPECT_EQ(runs_, (std::vector<Args>{{"install", "-r", apk_.string()}}));
    }
}

TEST_F(GestureAgentInstallTest, AMissingPackageRunsNothing) {
    EXPECT_EQ(GestureAgent::ensureInstalled(context_, tmp_ / "absent.apk"),
              "gesture agent apk is missing from the application bundle (expected KLVRGestureAgent.apk in Resources)");
    EXPECT_TRUE(runs_.empty());
    EXPECT_EQ(GestureAgent::defaultPackagePath().filename(), "KLVRGestureAgent.apk");
}

// The install and the pinch against the fake adb's simulated device.
TEST_F(GestureAgentInstallTest, InstallsOnTheFakeDevice) {
    testing::FakeToolBed bed(R"({"android": {"devices": [{"serial": "emulator-5554"}]}})");
    BrickExecutionContext context;
    context.adbPath = testing::FakeToolBed::toolPath("adb").string();
    context.serial = "emulator-5554";
    EXPECT_EQ(GestureAgent::ensureInstalled(context, apk_), std::nullopt);
    EXPECT_TRUE(context.gestureAgentInstalled);
}

} // namespace
} // namespace kelvora
