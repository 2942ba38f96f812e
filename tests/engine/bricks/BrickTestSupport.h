/*
 * Supplies a test with an executor whose clock, screen recognition, device and processes are all
 * under the test's control. The fixture puts the scripted driver and runner into the context, the
 * executor reaches them through the context passed with each call, and the test then reads back
 * what they recorded. Copies of the context share the same driver and runner, so their records
 * land in one place. Both fakes guard their state with a mutex, as calls may come from several
 * threads.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/DeviceDriver.h"
#include "engine/bricks/BrickExecutionContext.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/RememberedScreenSizes.h"
#include "engine/RunLogCapture.h"
#include "support/FileUtil.h"
#include "testing/FakeTextRecognizer.h"
#include "testing/LogCapture.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora::testing {

// A device whose captures write the queued screens (encoded bytes; none = a failed capture), then
// the standing one; gestures are recorded. Thread-safe.
class ScriptedDriver final : public DeviceDriver {
public:
    // Each queued entry serves one capture, in order. An empty optional makes that capture fail,
    // even when a standing screen is set.
    void enqueue(std::optional<std::string> screen) {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(screen));
    }
    void setStanding(std::optional<std::string> screen) {
        std::lock_guard lock(mutex_);
        standing_ = std::move(screen);
    }
    void setMeasuredSize(std::optional<PixelSize> size) {
        std::lock_guard lock(mutex_);
        measured_ = size;
    }
    int captures() const {
        std::lock_guard lock(mutex_);
        return captures_;
    }
    std::vector<std::string> gestures() const {
        std::lock_guard lock(mutex_);
        return gestures_;
    }

    // Takes the next queued screen, or a copy of the standing one once the queue is empty. The
    // counter goes up before the outcome is known, so failed captures count too. The file is
    // written after the lock is released, which keeps slow disk work from blocking other threads.
    bool captureScreenshot(const std::filesystem::path& destination) override {
        std::optional<std::string> screen;
        {
            std::lock_guard lock(mutex_);
            ++captures_;
            if (!queued_.empty()) {
                screen = std::move(queued_.front());
                queued_.pop_front();
            } else {
                screen = standing_;
            }
        }
        if (!screen) return false;
        writeFileAtomically(destination, *screen);
        return true;
    }
    // Answers with the size set by the test and ignores the path, so no file has to exist. Until a
    // size is set the answer is none.
    std::optional<PixelSize> screenPixelSize(const std::filesystem::path&) override {
        std::lock_guard lock(mutex_);
        return measured_;
    }
    bool tap(int x, int y, std::optional<int> width, std::optional<int> height) override {
        // The full details and the short text go into two separate lists, each under its own lock.
        // Another thread may therefore see the detail before the text.
        recordDetail({"tap", x, y, x, y, width, height, 0});
        return record("tap " + std::to_string(x) + "," + std::to_string(y));
    }
    bool longPress(int x, int y, std::optional<int> width, std::optional<int> height, int durationMs) override {
        recordDetail({"longPress", x, y, x, y, width, height, durationMs});
        return record("longPress " + std::to_string(x) + "," + std::to_string(y));
    }
    bool swipe(int x, int y, int toX, int toY, std::optional<int> width, std::optional<int> height,
               int durationMs) override {
        recordDetail({"swipe", x, y, toX, toY, width, height, durationMs});
        return record("swipe");
    }

    // Every gesture with all its arguments (a tap's end point is its start).
    struct Gesture {
        std::string kind;
        int x = 0;
        int y = 0;
        int toX = 0;
        int toY = 0;
        std::optional<int> width;
        std::optional<int> height;
        int durationMs = 0;
        // Lets a test compare whole gestures at once, including the optional width and height.
        bool operator==(const Gesture&) const = default;
    };
    std::vector<Gesture> gestureDetails() const {
        std::lock_guard lock(mutex_);
        return details_;
    }
    // Whether gestures report that they were delivered (they are recorded either way).
    void setGesturesDelivered(bool delivered) {
        std::lock_guard lock(mutex_);
        delivered_ = delivered;
    }

private:
    void recordDetail(Gesture gesture) {
        std::lock_guard lock(mutex_);
        details_.push_back(std::move(gesture));
    }
    std::vector<Gesture> details_;
    bool delivered_ = true;

    // Returns delivered_ for the gesture to pass on, after recording it, so a gesture reported as
    // failed is still listed. It takes the lock itself and must not be called with mutex_ held,
    // because std::mutex cannot be locked twice by one thread.
    bool record(std::string gesture) {
        std::lock_guard lock(mutex_);
        gestures_.push_back(std::move(gesture));
        return delivered_;
    }
    mutable std::mutex mutex_;
    std::deque<std::optional<std::string>> queued_;
    std::optional<std::string> standing_;
    std::optional<PixelSize> measured_;
    int captures_ = 0;
    std::vector<std::string> gestures_;
};

// One call of the context's process runner.
struct RunnerCall {
    std::string executable;
    std::vector<std::string> arguments;
    Duration timeout{};
};

// A process runner answering from a function of the arguments (a thrown error included) and
// recording every call. Thread-safe.
class ScriptedRunner {
public:
    using Answer = std::function<ShellProcessRunner::ProcessResult(const std::vector<std::string>& arguments)>;

    explicit ScriptedRunner(Answer answer = {}) : answer_(std::move(answer)) {}

    // The returned function keeps a pointer to this runner, which must outlive each context that
    // holds it. The answer is looked up on each call, so setAnswer also works for contexts set up
    // earlier. Environment and stop token are ignored.
    BrickExecutionContext::ProcessRunnerFn function() {
        return [this](const std::string& executable, const std::vector<std::string>& arguments,
                      const std::optional<ShellProcessRunner::Environment>&, Duration timeout,
                      std::stop_token) -> ShellProcessRunner::ProcessResult {
            Answer answer;
            {
                std::lock_guard lock(mutex_);
                // The call is recorded before it is answered, so one whose answer throws is still
                // counted. The answer is copied here and run after the lock is released, which
                // lets it use this runner's own methods without a deadlock.
                calls_.push_back({executable, arguments, timeout});
                answer = answer_;
            }
            // With no answer set, each call yields a default-constructed result.
            if (!answer) return {};
            return answer(arguments);
        };
    }
    void setAnswer(Answer answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    std::vector<RunnerCall> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Each call's arguments joined with blanks.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& call : calls()) {
            std::string line;
            // Joining with blanks hides where one argument ends: {"a b"} and {"a", "b"} give the
            // same line. Where that matters, calls() has the separate arguments.
            for (const auto& a : call.arguments) line += (line.empty() ? "" : " ") + a;
            out.push_back(line);
        }
        return out;
    }

private:
    mutable std::mutex mutex_;
    Answer answer_;
    std::vector<RunnerCall> calls_;
};

// Encodes through a file in a temporary folder, because writePng takes a path. A file that can't
// be read gives an empty string, not an error.
inline std::string pngBytes(int w, int h, std::uint32_t rgb) {
    TempDir dir("kelvora-png");
    const auto path = dir / "s.png";
    ScreenImage::filled(w, h, rgb).writePng(path);
    return readFile(path).value_or("");
}

inline std::string pngBytes(const ScreenImage& image) {
    TempDir dir("kelvora-png");
    const auto path = dir / "s.png";
    image.writePng(path);
    return readFile(path).value_or("");
}

// An executor on a manual clock with a fake recognizer, a scripted driver and runner, and a
// context pointing at a fresh session folder.
class BrickFixture : public ::testing::Test {
protected:
    // The members, executor included, are built before this body runs. That works because the
    // executor receives the context with each call and does not need it when it is made.
    BrickFixture() {
        context.sessionId = Uuid::generate();
        context.logFileURL = runLog.logFile;
        context.logFolderURL = runLog.dir.path();
        context.adbPath = "/sdk/adb";
        context.serial = "emulator-5554";
        context.deviceDriverOverride = driver;
        context.runProcess = runner.function();
    }

    // Executors made here share one clock, finder and store of screen sizes, so time and
    // remembered sizes carry over between them. Clock and sizes are passed as plain addresses into
    // the fixture, so an executor must not be used after the fixture is gone.
    std::shared_ptr<BrickExecutor> makeExecutor(std::shared_ptr<LogcatHandover> logcat = nullptr) {
        BrickExecutor::Services services;
        services.clock = &clock;
        services.textFinder = finder;
        services.logcat = std::move(logcat);
        services.screenSizes = &screenSizes;
        return std::make_shared<BrickExecutor>(services);
    }

    // Lines of the application log since the fixture began, messages of "BrickExecutor" only.
    std::vector<std::string> brickLines() const { return appLog.messages("INFO", "BrickExecutor"); }

    ManualClock clock;
    RunLogCapture runLog;
    LogCapture appLog;
    std::shared_ptr<FakeTextRecognizer> recognizer = std::make_shared<FakeTextRecognizer>();
    std::shared_ptr<ScreenTextFinder> finder =
        std::make_shared<ScreenTextFinder>(ScreenTextFinder::Accuracy::accurate, std::vector<std::string>{"en-US"},
                                           recognizer);
    std::shared_ptr<ScriptedDriver> driver = std::make_shared<ScriptedDriver>();
    ScriptedRunner runner;
    RememberedScreenSizes screenSizes;
    BrickExecutionContext context;
    // Has to stay below clock, finder and screenSizes: makeExecutor reads them, and members are
    // initialised in the order of declaration. For the same reason recognizer stands above finder.
    std::shared_ptr<BrickExecutor> executor = makeExecutor();
};

} // namespace kelvora::testing
