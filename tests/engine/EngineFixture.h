/*
 * Sets up a script engine with fakes around it and keeps what it reports, so a test can check
 * statuses, step states, pauses, adb probes and log lines. Process calls end in a lambda that
 * notes the command and returns devicesAnswer without starting anything. A test calls run()
 * directly, or runInBackground() and later joinRun() when it has to move the clock while the
 * engine waits. The recorded callbacks are kept without a lock, so read them only after a
 * background run has been joined.
 */
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "engine/EngineTestSupport.h"
#include "engine/RunLogCapture.h"
#include "engine/ScriptExecutionEngine.h"

namespace kelvora::testing {

// An engine on a manual clock with a scripted executor, a fake driver and a bridge, and the
// callbacks it made recorded.
class EngineFixture : public ::testing::Test {
protected:
    struct StateReport {
        int index;
        StepExecutionState state;
        std::optional<std::string> subtitle;
    };

    EngineFixture() {
        BrickExecutionContext context;
        context.platform = Platform::android;
        context.sessionId = Uuid::generate();
        context.logFileURL = log.logFile;
        context.logFolderURL = log.dir.path();
        // The engine shares this object with the fixture, so a test can still change the driver's
        // answers after construction.
        context.deviceDriverOverride = driver;
        context.screenshotAnalysisRepository = repository;
        context.runProcess = [this](const std::string& executable, const std::vector<std::string>& arguments,
                                    const std::optional<ShellProcessRunner::Environment>&, Duration, std::stop_token) {
            std::lock_guard lock(probeMutex);
            // Keeps the program and its first argument only, for example "/sdk/platform-tools/adb
            // devices".
            probes.push_back(executable + " " + (arguments.empty() ? "" : arguments[0]));
            return devicesAnswer;
        };
        engine = std::make_unique<ScriptExecutionEngine>(context, executor, clock);
        engine->controlBridge = bridge;
        // A fixed reading of 150 MB (150 × 1024 × 1024 bytes), so memory lines do not depend on
        // the machine.
        engine->footprintReader = [] { return std::optional<std::uint64_t>(157286400); };
    }
    ~EngineFixture() override {
        // Abandoned attempts wait at the gates; the engine joins them when it goes.
        executor.gate.open();
        driver->gate.open();
        // The background run uses the engine and so has to end first. joinRun() may already have
        // joined it, hence the check.
        if (runner.joinable()) runner.join();
        // Reset here and not left to member destruction: the probe list and its mutex are declared
        // after the engine and would be gone before its threads had ended.
        engine.reset();
    }

    // Leaves the platform and the exit code of devicesAnswer as they are; a test that changed
    // those has to set them back itself.
    void setAndroidDevice(std::optional<std::string> serial, std::string devicesOutput) {
        engine->context.adbPath = "/sdk/platform-tools/adb";
        engine->context.serial = std::move(serial);
        devicesAnswer.stdout = std::move(devicesOutput);
    }

    ScriptExecutionResult run(const std::vector<ScriptStep>& steps, std::stop_token stop = {}) {
        return engine->run(
            steps, [this](const std::string& s) { statuses.push_back(s); },
            [this](int i, const StepExecutionState& st, const std::optional<std::string>& sub) {
                states.push_back({i, st, sub});
            },
            [this](int i) {
                pauses.push_back(i);
                // Called after the pause is recorded, so the hook already finds it in pauses.
                if (onPause) onPause(i);
            },
            stop);
    }
    // Runs the script on a thread of its own, for tests that step the clock meanwhile.
    void runInBackground(std::vector<ScriptStep> steps, std::stop_token stop = {}) {
        // The steps are moved into the thread's own lambda, so the caller's list need not live on.
        // result is written by that thread and is valid after joinRun().
        runner = std::jthread([this, steps = std::move(steps), stop] { result = run(steps, stop); });
    }
    // Needs a run started by runInBackground() and not yet joined; joining an empty thread throws.
    void joinRun() { runner.join(); }

    std::vector<std::string> lines() const { return log.lines(); }
    bool hasLine(const std::string& line) const {
        const auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    ManualClock clock;
    RunLogCapture log;
    ScriptedExecutor executor;
    std::shared_ptr<FakeDriver> driver = std::make_shared<FakeDriver>();
    std::shared_ptr<FakeScreenshotRepository> repository = std::make_shared<FakeScreenshotRepository>();
    std::shared_ptr<SessionControlBridge> bridge = std::make_shared<SessionControlBridge>(clock);
    std::unique_ptr<ScriptExecutionEngine> engine;

    std::mutex probeMutex;
    std::vector<std::string> probes;
    // The default listing has a header and no device, so once an adb path is set the device counts
    // as gone.
    ShellProcessRunner::ProcessResult devicesAnswer{"List of devices attached\n", "", 0};

    std::vector<std::string> statuses;
    std::vector<StateReport> states;
    std::vector<int> pauses;
    std::function<void(int)> onPause;
    ScriptExecutionResult result;
    std::jthread runner;
};

} // namespace kelvora::testing
