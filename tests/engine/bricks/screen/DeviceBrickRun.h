#pragma once

// What the whole-run brick tests on the simulated devices share: a run context with its log
// folder, an executor on real recognition, the script being built and its engine run.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/RunLogCapture.h"
#include "engine/ScriptExecutionEngine.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora::testing {

class DeviceBrickRun : public ::testing::Test {
protected:
    DeviceBrickRun() {
        context.sessionId = Uuid::generate();
        context.logFileURL = runLog.logFile;
        context.logFolderURL = runLog.dir.path();
    }
    // The fake emulator of the test bed, 720 x 1280 as the session recorded it.
    void useEmulator() {
        context.adbPath = FakeToolBed::toolPath("adb").string();
        context.serial = "emulator-5554";
        context.session = TestSession{};
        context.session->avdScreenWidth = 720;
        context.session->avdScreenHeight = 1280;
    }
    ScriptStep step(BrickType type, std::optional<std::string> target = std::nullopt) {
        ScriptStep s(type, static_cast<std::int64_t>(steps.size()), clock);
        s.targetText = std::move(target);
        s.retryCount = 0;
        return s;
    }
    void add(ScriptStep s) { steps.push_back(std::move(s)); }
    ScriptExecutionResult runScript() {
        ScriptExecutionEngine engine(context, executor, clock);
        return engine.run(steps);
    }

    ManualClock clock;
    LogCapture appLog;
    RunLogCapture runLog;
    BrickExecutionContext context;
    std::shared_ptr<ScreenTextFinder> finder = std::make_shared<ScreenTextFinder>(
        ScreenTextFinder::Accuracy::accurate, ScreenTextFinder::recognitionLanguages({"en"}));
    BrickExecutor executor{[this] {
        BrickExecutor::Services s;
        s.clock = &clock;
        s.textFinder = finder;
        return s;
    }()};
    std::vector<ScriptStep> steps;
};

} // namespace kelvora::testing
