/*
 * Checks that NetworkMonitorService turns reports from a path source into a connection flag, a
 * change signal and log lines, and that the GIO source really delivers reports. The service tests
 * use a fake source and call its stored handler directly, so their steps run in a fixed order. The
 * GIO test cannot choose when a report comes, so it counts reports under a mutex and waits on a
 * condition variable.
 */
#include "backend/NetworkMonitorService.h"

#include <condition_variable>

#include <gtest/gtest.h>

#include "testing/LogCapture.h"

namespace kelvora {
namespace {

const char* category = "NetworkMonitorService";

// Reports paths when the test says so, on the test's thread.
class FakePathSource final : public NetworkPathSource {
public:
    // Held jointly by the test and the source. The service takes ownership of the source, so the
    // counters and the handler must live outside it to stay reachable afterwards.
    struct Shared {
        Handler handler;
        int starts = 0;
        int cancels = 0;
    };
    explicit FakePathSource(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void start(Handler handler) override {
        ++shared_->starts;
        shared_->handler = std::move(handler);
    }
    void cancel() override { ++shared_->cancels; }

private:
    std::shared_ptr<Shared> shared_;
};

TEST(NetworkMonitorServiceTest, ReportsOnlyRealChanges) {
    auto fake = std::make_shared<FakePathSource::Shared>();
    testing::LogCapture log;
    NetworkMonitorService service(std::make_unique<FakePathSource>(fake));
    EXPECT_TRUE(service.isConnected());
    EXPECT_FALSE(service.isRunning());
    std::vector<bool> seen;
    auto c = service.isConnectedChanged().connect([&](const bool& v) { seen.push_back(v); });

    service.start();
    // Starting a running service does nothing; the source sees a single start.
    service.start();
    EXPECT_TRUE(service.isRunning());
    EXPECT_EQ(fake->starts, 1);
    fake->handler({true}); // the first, satisfied path changes nothing
    fake->handler({false});
    fake->handler({false});
    fake->handler({true});
    // Four reports give two signals: the first true equals the initial state, and the second false
    // repeats the one before it.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(log.messages("INFO", category),
              (std::vector<std::string>{"Network monitor starting", "Network status changed: disconnected",
                                        "Network status changed: connected"}));

    service.stop();
    service.stop();
    EXPECT_FALSE(service.isRunning());
    EXPECT_GE(fake->cancels, 1);
    EXPECT_EQ(log.messages("INFO", category).back(), "Network monitor stopped");
}

TEST(NetworkMonitorServiceTest, StopWithoutStartLogsNothingAndLateReportsAreDropped) {
    auto fake = std::make_shared<FakePathSource::Shared>();
    testing::LogCapture log;
    {
        NetworkMonitorService service(std::make_unique<FakePathSource>(fake));
        service.stop();
        EXPECT_TRUE(log.messages("INFO", category).empty());
        // The service is destroyed while still running, yet the fake keeps the handler. Calling it
        // afterwards must neither reach the dead service nor add a log line.
        service.start();
    }
    fake->handler({false}); // the service is gone
    EXPECT_EQ(log.messages("INFO", category), std::vector<std::string>{"Network monitor starting"});
}

TEST(NetworkMonitorServiceTest, GioSourceReportsTheCurrentPathAndStops) {
    GioNetworkPathSource source;
    std::mutex mutex;
    std::condition_variable cv;
    int reports = 0;
    const auto count = [&](const NetworkPath&) {
        std::lock_guard lock(mutex);
        ++reports;
        cv.notify_all();
    };
    // Bounded: a source that never reports fails here instead of hanging the suite.
    const auto reportsReach = [&](int n) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return reports >= n; });
    };
    source.start(count);
    // The result is only stored here and asserted after cancel. A failed ASSERT returns from the
    // test at once, and a source still running would then call a handler whose captured locals are
    // gone.
    const bool reported = reportsReach(1);
    source.cancel();
    ASSERT_TRUE(reported) << "no path reported after start";
    source.cancel();
    int afterCancel = 0;
    {
        std::lock_guard lock(mutex);
        // More than one report may have come before the cancel, so the restart is measured from
        // this count and not from one.
        afterCancel = reports;
    }
    EXPECT_GE(afterCancel, 1);
    // Started again after a cancel, it reports the current path again.
    source.start(count);
    const bool reportedAgain = reportsReach(afterCancel + 1);
    source.cancel(); // before the handler's state goes
    EXPECT_TRUE(reportedAgain) << "no path reported after a restart";
}

} // namespace
} // namespace kelvora
