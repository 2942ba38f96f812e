/*
 * Checks how work done elsewhere reaches a model on the UI thread: through relayed signals,
 * background calls and timers. Deliveries from the poster are queued, so the tests turn the event
 * loop before they look at results. Once the model is gone nothing may arrive, and a newer request
 * under the same name makes an older result stale.
 */
#include <atomic>
#include <memory>
#include <thread>

#include <QApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include "support/Clock.h"
#include "support/Scheduler.h"
#include "support/Signal.h"
#include "ui/UiTestSupport.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;

struct Model : QObject {
    UiPoster poster{this};
};

TEST(UiPosterTest, SignalFromWorkerReachesTheModelOnTheUiThread) {
    Signal<int, std::string> signal;
    Model model;
    std::vector<std::pair<int, std::string>> seen;
    bool onUiThread = true;
    auto connection = model.poster.relay(signal, [&](int n, const std::string& s) {
        // Combined with the earlier value, so one delivery on the wrong thread is not hidden by a
        // later correct one.
        onUiThread = onUiThread && QThread::currentThread() == QApplication::instance()->thread();
        seen.emplace_back(n, s);
    });
    std::thread worker([&] {
        signal.emit(1, "one");
        signal.emit(2, "two");
    });
    // Joining first means both signals have been emitted, so an empty `seen` shows that they were
    // queued and not delivered on the worker.
    worker.join();
    EXPECT_TRUE(seen.empty()); // nothing runs before the UI thread gets to it
    ASSERT_TRUE(testing::waitFor([&] { return seen.size() == 2; }));
    EXPECT_TRUE(onUiThread);
    EXPECT_EQ(seen[0], std::make_pair(1, std::string("one")));
    EXPECT_EQ(seen[1], std::make_pair(2, std::string("two")));
}

TEST(UiPosterTest, NothingArrivesAfterTheModelIsGone) {
    Signal<int> signal;
    // The handler holds its own share of the flag, so reading it does not depend on the model.
    auto alive = std::make_shared<std::atomic<bool>>(true);
    std::atomic<int> afterDeath{0};
    auto model = std::make_unique<Model>();
    auto connection = model->poster.relay(signal, [alive, &afterDeath](int) {
        if (!*alive) ++afterDeath;
    });
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) signal.emit(7);
    });
    ASSERT_TRUE(testing::waitFor([&] { return signal.size() == 1; }));
    testing::processEvents();
    // Deliveries are queued while the model goes away on the UI thread.
    *alive = false;
    model.reset();
    // The worker is still emitting here, so the model's end overlaps with new signals as well as
    // with queued ones. It is stopped only after this turn of the loop.
    testing::processEvents();
    stop = true;
    worker.join();
    testing::processEvents();
    EXPECT_EQ(afterDeath, 0);
}

// Hands work over only when the test says so, to order overlapping requests at will.
struct ManualExecutor : WorkExecutor {
    std::vector<std::function<void()>> queued;
    // The name is ignored; the test runs the work by its position in `queued`.
    void submit(std::string, Work work) override { queued.push_back(std::move(work)); }
};

TEST(UiPosterTest, LateResultOfAnOlderRequestIsDropped) {
    Model model;
    ManualExecutor executor;
    RequestGenerations generations;
    std::vector<int> applied;
    backgroundCall(executor, model.poster, generations, "search", [] { return 1; }, [&](int v) { applied.push_back(v); });
    backgroundCall(executor, model.poster, generations, "search", [] { return 2; }, [&](int v) { applied.push_back(v); });
    backgroundCall(executor, model.poster, generations, "other", [] { return 3; }, [&](int v) { applied.push_back(v); });
    // The newer search finishes first and the older one after it, so 1 arrives late and is
    // dropped. "other" counts its requests separately, which leaves 2 and 3.
    executor.queued[1]();
    executor.queued[0]();
    executor.queued[2]();
    testing::processEvents();
    EXPECT_EQ(applied, (std::vector<int>{2, 3}));
}

TEST(UiPosterTest, InlineExecutorDeliversOnTheNextTurnOfTheLoop) {
    Model model;
    InlineExecutor executor;
    RequestGenerations generations;
    int applied = 0;
    backgroundCall(executor, model.poster, generations, "load", [] { return 5; }, [&](int v) { applied = v; });
    // The result still goes through the poster, so the loop has to turn before it is applied.
    testing::processEvents();
    EXPECT_EQ(applied, 5);
}

TEST(UiPosterTest, ThreadPoolResultIsAppliedOnTheUiThread) {
    Model model;
    ThreadPoolExecutor executor(2);
    RequestGenerations generations;
    std::thread::id workerThread;
    bool onUiThread = false;
    int applied = 0;
    backgroundCall(
        executor, model.poster, generations, "load",
        [&] {
            // Written on the pool's thread and read by the test only after the result, posted
            // later, has been applied.
            workerThread = std::this_thread::get_id();
            return 9;
        },
        [&](int v) {
            onUiThread = QThread::currentThread() == QApplication::instance()->thread();
            applied = v;
        });
    ASSERT_TRUE(testing::waitFor([&] { return applied == 9; }));
    EXPECT_TRUE(onUiThread);
    EXPECT_NE(workerThread, std::this_thread::get_id());
}

TEST(ModelTimerTest, DelaysRunOnTheManualClockAndStopWithTheirModel) {
    ManualClock clock;
    Scheduler scheduler(clock);
    int fired = 0;
    {
        QObject owner;
        ModelTimer timer(&owner, scheduler);
        timer.after(2s, [&] { ++fired; });
        // 1999 ms and then 1 ms meet the two seconds exactly, so a delay is due at its time and
        // not after it. The callback runs within advance, with no turn of the event loop.
        clock.advance(1999ms);
        EXPECT_EQ(fired, 0);
        clock.advance(1ms);
        EXPECT_EQ(fired, 1);
        // Still pending when the timer and its owner end. The clock then passes its due time, and
        // a pending count of 0 shows that it was removed from the scheduler.
        timer.after(1s, [&] { ++fired; });
    }
    clock.advance(5s);
    testing::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

} // namespace
} // namespace kelvora::ui
