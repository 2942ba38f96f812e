/*
 * Checks how backgroundCall runs work on an executor and brings its result or error back through
 * the model's poster. An outcome is dropped when a newer request of the same name has replaced it
 * or when the model is gone, and an error without a handler becomes a log line. The executor sets
 * the timing in each test: a pool of one thread for real concurrency, a queue run by hand for
 * reversed order, and InlineExecutor where order does not matter. Expectations on posted outcomes
 * first need the event loop to run, through waitFor or processEvents.
 */
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include <QApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include "support/KelvoraError.h"
#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {
namespace {

// The two parts a model needs to receive background results. Requests that should replace each
// other must share one generations object, so a test makes all its calls through one model.
struct CallModel : QObject {
    UiPoster poster{this};
    RequestGenerations generations;
};

// A typed error of some area, with its case.
class SampleError : public KelvoraError {
public:
    enum class Case { offline, notFound };
    // The text is fixed by the case, while kind keeps the case itself, so a handler can tell
    // errors apart without comparing messages.
    explicit SampleError(Case c) : KelvoraError(c == Case::offline ? "You are offline." : "Not found."), kind(c) {}
    Case kind;
};

// The UI thread is the one the application object lives in.
bool onUiThread() { return QThread::currentThread() == QApplication::instance()->thread(); }

TEST(BackgroundCallTest, ATypedErrorReachesOnErrorOnTheUiThreadWithItsKind) {
    testing::LogCapture log;
    CallModel model;
    ThreadPoolExecutor executor(1);
    bool applied = false;
    // Also serves as the signal that the handler has run. It needs no lock, because the handler
    // runs on the same thread that waits for it.
    std::optional<WorkError> seen;
    bool errorOnUiThread = false;
    backgroundCall(
        executor, model.poster, model.generations, "load",
        []() -> int { throw SampleError(SampleError::Case::notFound); }, [&](int) { applied = true; },
        [&](const WorkError& error) {
            // Taken inside the handler, the only place where the thread it runs on can be seen.
            errorOnUiThread = onUiThread();
            seen = error;
        });
    ASSERT_TRUE(testing::waitFor([&] { return seen.has_value(); }));
    EXPECT_TRUE(errorOnUiThread);
    EXPECT_FALSE(applied);
    EXPECT_EQ(seen->text(), "Not found.");
    // The error keeps its own type on the way from the worker: as gives the typed object, or null
    // for a type that does not match, as with CancellationError below.
    ASSERT_NE(seen->as<SampleError>(), nullptr);
    EXPECT_EQ(seen->as<SampleError>()->kind, SampleError::Case::notFound);
    EXPECT_EQ(seen->as<CancellationError>(), nullptr);
    // The handler took the error, so it must not be logged as well.
    EXPECT_TRUE(log.messages("ERROR", "WorkExecutor").empty()) << log.dump();
}

TEST(BackgroundCallTest, AnUnhandledThrowIsOneErrorLineAndTheWorkerGoesOn) {
    testing::LogCapture log;
    CallModel model;
    ThreadPoolExecutor executor(1);
    int applied = 0;
    // No error handler is passed, so the failure can only show up in the log.
    backgroundCall(executor, model.poster, model.generations, "loadSessions",
                   []() -> int { throw SampleError(SampleError::Case::offline); }, [&](int v) { applied = v; });
    // The pool has one thread, so a result of 7 proves that the same worker survived the throw
    // before it.
    backgroundCall(executor, model.poster, model.generations, "loadCases", [] { return 7; }, [&](int v) { applied = v; });
    ASSERT_TRUE(testing::waitFor([&] { return applied == 7; }));
    EXPECT_EQ(log.messages("ERROR", "WorkExecutor"),
              (std::vector<std::string>{"Background work \"loadSessions\" failed: You are offline."}));

    // The same for work handed to the executor directly, whatever it throws.
    std::atomic<bool> ranAfter = false;
    // An int carries no message, so the log line falls back to a general text.
    executor.submit("raw", [] { throw 42; });
    executor.submit("after", [&] { ranAfter = true; });
    ASSERT_TRUE(testing::waitFor([&] { return ranAfter.load(); }));
    EXPECT_EQ(log.messages("ERROR", "WorkExecutor").size(), 2U);
    EXPECT_TRUE(log.contains("ERROR", "WorkExecutor", "Background work \"raw\" failed: The operation couldn’t be completed."));
}

TEST(BackgroundCallTest, AnErrorOfAnOlderRequestIsDroppedLikeItsResult) {
    CallModel model;
    // Stores the work instead of running it, so the test can finish the requests in the opposite
    // order.
    struct Held : WorkExecutor {
        std::vector<Work> queued;
        void submit(std::string, Work work) override { queued.push_back(std::move(work)); }
    } executor;
    std::vector<std::string> outcomes;
    const auto call = [&](bool fails, int value) {
        backgroundCall(
            executor, model.poster, model.generations, "search",
            [fails, value]() -> int {
                if (fails) throw SampleError(SampleError::Case::offline);
                return value;
            },
            [&](int v) { outcomes.push_back(std::to_string(v)); },
            [&](const WorkError& e) { outcomes.push_back(e.text()); });
    };
    call(true, 0);
    call(false, 2);
    // The newer request finishes first with 2, then the older one throws. Its error arrives late
    // and is dropped, so only "2" is left.
    executor.queued[1]();
    executor.queued[0]();
    testing::processEvents();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"2"}));
}

TEST(BackgroundCallTest, WorkWithoutAResultIsFollowedByApply) {
    CallModel model;
    InlineExecutor executor;
    int done = 0;
    // Work that returns nothing has nothing to hand over, so apply takes no argument. The counter
    // would also reveal a second call.
    backgroundCall(executor, model.poster, model.generations, "save", [] {}, [&] { ++done; });
    testing::processEvents();
    EXPECT_EQ(done, 1);
}

// The work blocks until its stop token is stopped, as a core call that honours stop tokens does.
TEST(BackgroundCallTest, TheStopTokenEndsTheWorkWhenItsModelGoes) {
    testing::LogCapture log;
    ThreadPoolExecutor executor(1);
    std::mutex mutex;
    // The plain std::condition_variable has no wait that takes a stop token; the _any variant has.
    std::condition_variable_any changed;
    bool started = false;
    std::atomic<bool> endedByStop = false;
    std::atomic<int> applied = 0;
    // On the heap, so that the test can destroy the model at a chosen moment while the work is
    // running.
    auto model = std::make_unique<CallModel>();
    backgroundCall(
        executor, model->poster, model->generations, "tail",
        [&](std::stop_token stop) {
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            // The predicate is never true, so only a stop request ends this wait. The wait
            // releases the mutex, which lets the test thread take it below.
            changed.wait(lock, stop, [] { return false; });
            endedByStop = stop.stop_requested();
            throw CancellationError();
        },
        [&] { ++applied; });
    {
        std::unique_lock lock(mutex);
        // Without this the model could go before the work had begun, and a stop during a running
        // wait would not be tested.
        changed.wait(lock, [&] { return started; });
    }
    model.reset(); // the window closes
    ASSERT_TRUE(testing::waitFor([&] { return endedByStop.load(); }));
    std::atomic<bool> ranAfter = false; // one worker: the tail call has wholly ended before
    executor.submit("after", [&] { ranAfter = true; });
    ASSERT_TRUE(testing::waitFor([&] { return ranAfter.load(); }));
    testing::processEvents();
    EXPECT_EQ(applied, 0);
    // Cancelled because its model went: nothing to report.
    EXPECT_TRUE(log.messages("ERROR", "WorkExecutor").empty()) << log.dump();
}

} // namespace
} // namespace kelvora::ui
