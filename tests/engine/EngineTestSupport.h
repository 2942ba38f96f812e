/*
 * Fakes for what the engine works with (brick executor, device driver, screenshot repository) and
 * a gate that holds a thread at a known point. A test queues replies or sets flags, and the
 * engine's calls then pick them up. For a hanging call the test waits for its arrival at the gate,
 * advances the clock past the budget, and later opens the gate so that the abandoned thread can
 * end. The public flags and queues are set by tests without a lock, so set them before the attempt
 * that reads them starts.
 */
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "domain/script/ScriptStep.h"
#include "engine/DeviceDriver.h"
#include "engine/bricks/BrickExecuting.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "support/KelvoraError.h"

namespace kelvora::testing {

// A gate that threads wait at until the test opens it; counts who arrived.
class TestGate {
public:
    // The arrival is counted before the wait and is not taken back afterwards. Once the gate is
    // open, later callers are counted and pass straight through.
    void arriveAndWait() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        // Both kinds of waiters share one condition variable, so all are woken and each checks its
        // own condition.
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    // The count is a running total, not the number of threads now waiting: the second blocked
    // attempt is awaited with 2, even if the first is still at the gate. Returns at once when
    // enough have arrived already.
    void waitForArrivals(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return arrived_ >= count; });
    }
    // There is no way back to closed, so a test that needs to block again needs a new gate.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool open_ = false;
};

// A brick executor that answers from a script of replies, one per call, then with success.
class ScriptedExecutor : public BrickExecuting {
public:
    struct Reply {
        bool success = true;
        std::string message = "done";
        std::optional<std::string> errorDetail;
        // Holds the attempt at the gate until the test opens it.
        bool block = false;
        // Runs inside the attempt, on the attempt's thread, and may change the returned context.
        std::function<void(BrickExecutionContext&)> action;

        static Reply ok(std::string message = "done") {
            Reply r;
            r.message = std::move(message);
            return r;
        }
        static Reply fail(std::string message = "failed", std::optional<std::string> detail = std::nullopt) {
            Reply r;
            r.success = false;
            r.message = std::move(message);
            r.errorDetail = std::move(detail);
            return r;
        }
        // Returns a changed copy, as then() does, so the calls can be chained:
        // Reply::ok().blocking().then(f).
        Reply blocking() const {
            auto r = *this;
            r.block = true;
            return r;
        }
        // Replaces an action set earlier; it does not add to it.
        Reply then(std::function<void(BrickExecutionContext&)> f) const {
            auto r = *this;
            r.action = std::move(f);
            return r;
        }
    };

    // The context comes in by value and goes back in the pair, so changes made by an abandoned
    // attempt stay in its own copy. The stop token is ignored: a blocked attempt leaves only when
    // the gate opens.
    std::pair<BrickExecutionResult, BrickExecutionContext> execute(const ScriptStep& step, BrickExecutionContext context,
                                                                  std::stop_token) override {
        Reply reply;
        {
            // Held just while the reply is taken. Keeping it across the gate would lock out
            // executed() and the next attempt for as long as this one hangs.
            std::lock_guard lock(mutex_);
            executed_.push_back(step.brickType);
            if (!replies.empty()) {
                reply = std::move(replies.front());
                replies.pop_front();
            }
        }
        // The gate comes before the action, so the action of a blocked reply runs only after the
        // test has opened it.
        if (reply.block) gate.arriveAndWait();
        if (reply.action) reply.action(context);
        BrickExecutionResult result;
        result.success = reply.success;
        result.message = RunText::verbatim(reply.message);
        result.errorDetail = reply.errorDetail;
        return {result, context};
    }
    bool probeRootCompatibility(BrickExecutionContext& context) override {
        ++rootProbes;
        // The answer goes into the context as well as the return value, so the two cannot
        // disagree.
        context.rootCompatible = rootAnswer;
        return rootAnswer;
    }
    std::optional<ShellProcessRunner::ProcessResult> runAdbCommand(BrickExecutionContext&, const std::vector<std::string>&,
                                                                  Duration) override {
        return std::nullopt;
    }
    void autoHandlePermissionPreStep(const ScriptStep&, BrickExecutionContext& context, std::stop_token) override {
        ++preSteps;
        // Leaves a visible mark, which lets a test check that the changed context reaches the
        // engine.
        context.gestureAgentInstalled = true;
    }

    // Returns a copy taken under the lock, so the caller can read it while attempts are still
    // running.
    std::vector<BrickType> executed() {
        std::lock_guard lock(mutex_);
        return executed_;
    }

    std::deque<Reply> replies;
    TestGate gate;
    bool rootAnswer = true;
    int rootProbes = 0;
    int preSteps = 0;

private:
    std::mutex mutex_;
    std::vector<BrickType> executed_;
};

// A driver whose screenshots answer `captureAnswer`, or wait at the gate first when `block`.
class FakeDriver : public DeviceDriver {
public:
    bool captureScreenshot(const std::filesystem::path& destination) override {
        {
            std::lock_guard lock(mutex_);
            // Noted before the gate, so a test can see the request even when the call hangs. No
            // image is written; just the path is kept.
            destinations_.push_back(destination);
        }
        if (block) gate.arriveAndWait();
        return captureAnswer;
    }
    std::optional<PixelSize> screenPixelSize(const std::filesystem::path&) override { return std::nullopt; }
    bool tap(int, int, std::optional<int>, std::optional<int>) override { return true; }
    bool longPress(int, int, std::optional<int>, std::optional<int>, int) override { return true; }
    bool swipe(int, int, int, int, std::optional<int>, std::optional<int>, int) override { return true; }

    std::vector<std::filesystem::path> destinations() {
        std::lock_guard lock(mutex_);
        return destinations_;
    }

    bool captureAnswer = true;
    bool block = false;
    TestGate gate;

private:
    std::mutex mutex_;
    std::vector<std::filesystem::path> destinations_;
};

class FakeScreenshotRepository : public ScreenshotAnalysisRepositoryProtocol {
public:
    // Returns everything inserted, whatever session is asked for.
    std::vector<ScreenshotAnalysis> fetchForSession(const Uuid&) const override { return stored; }
    void insert(const ScreenshotAnalysis& analysis) override {
        // Throws before storing, so a failed insert leaves the list unchanged.
        if (failing) throw KelvoraError("The store could not be saved.");
        stored.push_back(analysis);
    }
    std::vector<ScreenshotAnalysis> stored;
    bool failing = false;
};

// A step with exactly one attempt that ends the run when it fails. Delay and timeout are left
// empty, so the engine's own budget applies, and a test sets only the fields it is about.
inline ScriptStep makeStep(BrickType type, std::int64_t index) {
    ScriptStep step(type, index);
    step.retryCount = 0;
    step.retryDelay = std::nullopt;
    step.timeout = std::nullopt;
    step.failurePolicy = FailurePolicy::finishSession;
    return step;
}

} // namespace kelvora::testing
