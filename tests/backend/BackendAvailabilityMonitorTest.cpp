/*
 * Drives a BackendAvailabilityMonitor against a local HTTP server and a clock that the tests move
 * by hand. The fake backend supplies health and maintenance answers and counts requests; the
 * monitor turns them, together with reports from outside, into a state, a streak of failed probes,
 * log lines and a recovery signal. Most tests call the probe and fetch methods directly, while the
 * back-off test runs the real loop. There, each clock step is followed by a wait for the loop's
 * next sleep, so that counts are read only once its work is done.
 */
#include "backend/BackendAvailabilityMonitor.h"

#include <atomic>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "config/AppEnvironment.h"
#include "config/AppSignals.h"
#include "platform/http/UrlError.h"
#include "support/DateTime.h"
#include "support/UserDefaults.h"
#include "testing/LogCapture.h"
#include "testing/SteppedClock.h"
#include "testing/TestHttpServer.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Kind = BackendAvailability::Kind;

// The text must be a valid ISO 8601 time, since the parsed result is dereferenced without a check.
TimePoint at(const char* iso) { return *parseIso8601(iso); }

// Weekdays 09:00–18:00 UTC.
const char* officeHours = R"({"environment":"staging","db_available_now":false,
  "db_schedule":{"enabled":true,"timezone":"UTC",
  "windows":[{"days":["MON","TUE","WED","THU","FRI"],"start":"09:00","end":"18:00"}]}})";

// Plays the backend's health and maintenance endpoints; answers can change while it runs.
class FakeBackend {
public:
    // Both routes are registered before the server starts. The handlers run on the server's
    // threads while a test changes answers or reads counts, so each of them holds the mutex
    // throughout; they also capture `this`, so the object must stay where it was built.
    FakeBackend() {
        server_.server().Get("/actuator/health", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++healthRequests_;
            res.status = healthStatus_;
            res.set_content(healthBody_, "application/json");
        });
        server_.server().Get("/api/v1/public/maintenance", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++maintenanceRequests_;
            lastAccept_ = req.get_header_value("Accept");
            res.status = maintenanceStatus_;
            res.set_content(maintenanceBody_, "application/json");
        });
        server_.start();
    }
    // Status and body change under one lock, so no request can see the new status with the old
    // body.
    void health(int status, std::string body = "{\"status\":\"UP\"}") {
        std::lock_guard lock(mutex_);
        healthStatus_ = status;
        healthBody_ = std::move(body);
    }
    void maintenance(int status, std::string body) {
        std::lock_guard lock(mutex_);
        maintenanceStatus_ = status;
        maintenanceBody_ = std::move(body);
    }
    int healthRequests() const {
        std::lock_guard lock(mutex_);
        return healthRequests_;
    }
    int maintenanceRequests() const {
        std::lock_guard lock(mutex_);
        return maintenanceRequests_;
    }
    std::string lastAccept() const {
        std::lock_guard lock(mutex_);
        return lastAccept_;
    }
    std::string url() const { return server_.url(); }

private:
    testing::TestHttpServer server_;
    // Mutable because the const getters have to lock it too.
    mutable std::mutex mutex_;
    int healthStatus_ = 200;
    std::string healthBody_ = "{\"status\":\"UP\"}";
    int maintenanceStatus_ = 200;
    std::string maintenanceBody_ = officeHours;
    int healthRequests_ = 0;
    int maintenanceRequests_ = 0;
    std::string lastAccept_;
};

// The monitors are locals of the tests and use the client, defaults, clock and signals held here.
// They are destroyed when the test body ends, before any of these members.
class BackendAvailabilityMonitorTest : public ::testing::Test {
protected:
    // Each call gives a new monitor with its own state and streak, but all of them share the
    // fixture's defaults. A schedule cached by one is therefore known to the next.
    std::unique_ptr<BackendAvailabilityMonitor> make(bool detection = true) {
        BackendAvailabilityMonitor::Configuration c;
        c.apiBaseURL = backend.url();
        c.isDetectionEnabled = detection;
        // Real HTTP through the client, so status codes, headers and bodies pass over a loopback
        // connection.
        c.fetchData = [this](const HttpRequest& r, std::stop_token stop) { return client.send(r, stop); };
        c.userDefaults = &defaults;
        c.clock = &clock;
        return std::make_unique<BackendAvailabilityMonitor>(std::move(c), signals);
    }
    int recoveries() const { return recovered; }

    FakeBackend backend;
    HttpClient client;
    UserDefaults defaults;
    // One hour before the office-hours window opens at 09:00, so tests that care about the window
    // set or pass another time.
    testing::SteppedClock clock{at("2026-03-02T08:00:00Z")}; // a Monday
    AppSignals signals;
    // Atomic because the signal may be raised by the probing loop while the test thread reads the
    // count.
    std::atomic<int> recovered{0};
    // Declared after the signal and the counter it uses, so the connection goes first on
    // destruction.
    Connection recoveredConnection = signals.backendDidRecover.connect([this] { ++recovered; });
};

// With detection off the monitor is inert: the loop does not start, direct probes and fetches send
// no request, and reports leave the state online. Even 20:00, outside the working hours, yields no
// message.
TEST_F(BackendAvailabilityMonitorTest, LocalModeSendsNothingAndIgnoresReports) {
    auto monitor = make(false);
    monitor->startProbing();
    EXPECT_FALSE(monitor->isProbing());
    monitor->fetchMaintenanceSchedule();
    monitor->probeHealth();
    monitor->noteBackendUnreachable("sync: lost");
    monitor->noteServerStatus(503, "DB_UNAVAILABLE");
    monitor->noteBackendReachable();
    EXPECT_EQ(monitor->maintenanceMessage(at("2026-03-02T20:00:00Z")), std::nullopt);
    EXPECT_EQ(monitor->availability(), BackendAvailability::online());
    EXPECT_EQ(backend.healthRequests() + backend.maintenanceRequests(), 0);
}

TEST_F(BackendAvailabilityMonitorTest, A503IsASleepOnlyOutsideTheWindowsOfAKnownSchedule) {
    struct Case {
        const char* name;
        bool scheduleKnown;
        const char* now;
        std::string body;
        BackendAvailability expected;
    };
    // Worked times: Monday 20:00 is past the 18:00 end, so the wake-up is Tuesday 09:00; Saturday
    // 10:00 has no window until Monday the 9th at 09:00. Monday 10:00 lies inside the window, so
    // the same DOWN body means maintenance. An errorCode other than DB_UNAVAILABLE decides before
    // the status field is considered.
    const Case cases[] = {
        {"DOWN outside the window", true, "2026-03-02T20:00:00Z", R"({"status":"DOWN"})",
         BackendAvailability::dbAsleep(at("2026-03-03T09:00:00Z"))},
        {"OUT_OF_SERVICE on a Saturday", true, "2026-03-07T10:00:00Z", R"({"status":"OUT_OF_SERVICE"})",
         BackendAvailability::dbAsleep(at("2026-03-09T09:00:00Z"))},
        {"DOWN inside the window", true, "2026-03-02T10:00:00Z", R"({"status":"DOWN"})",
         BackendAvailability::maintenance()},
        {"DOWN without a schedule", false, "2026-03-02T20:00:00Z", R"({"status":"DOWN"})",
         BackendAvailability::maintenance()},
        {"another error code wins over DOWN", true, "2026-03-02T20:00:00Z",
         R"({"errorCode":"MAINTENANCE","status":"DOWN"})", BackendAvailability::maintenance()},
        {"errorCode DB_UNAVAILABLE", true, "2026-03-02T20:00:00Z", R"({"errorCode":"DB_UNAVAILABLE"})",
         BackendAvailability::dbAsleep(at("2026-03-03T09:00:00Z"))},
        {"not JSON", true, "2026-03-02T20:00:00Z", "Service Unavailable", BackendAvailability::maintenance()},
    };
    for (const auto& c : cases) {
        // The defaults outlive each case, so a schedule cached by an earlier one would otherwise
        // be known in the case that must run without any.
        defaults.remove(BackendAvailabilityMonitor::scheduleCacheKey);
        auto monitor = make();
        clock.set(at(c.now));
        if (c.scheduleKnown) monitor->fetchMaintenanceSchedule();
        backend.health(503, c.body);
        monitor->probeHealth();
        EXPECT_EQ(monitor->availability(), c.expected) << c.name;
        // A 503 counts as a failed probe whichever state it leads to; the value is 1 because the
        // monitor is new in each case.
        EXPECT_EQ(monitor->failedProbeStreak(), 1) << c.name;
    }
}

TEST_F(BackendAvailabilityMonitorTest, HealthStatusesDecideTheState) {
    auto monitor = make();
    int streak = 0;
    // These statuses all mean offline, whatever the body says, and each probe adds one to the
    // streak, which goes from 1 to 4.
    for (int status : {404, 500, 502, 504}) {
        backend.health(status);
        monitor->probeHealth();
        EXPECT_EQ(monitor->availability(), BackendAvailability::offline()) << status;
        EXPECT_EQ(monitor->failedProbeStreak(), ++streak) << status;
    }
    // Health takes 201 as up, not just 200. That one success resets the streak.
    backend.health(201);
    monitor->probeHealth();
    EXPECT_EQ(monitor->availability(), BackendAvailability::online());
    EXPECT_EQ(monitor->failedProbeStreak(), 0);
    // Four failed probes form a single outage, so the recovery is signalled once.
    EXPECT_EQ(recoveries(), 1);

    // No answer at all.
    BackendAvailabilityMonitor::Configuration c;
    // Nothing listens on this port, so the request fails in transport and no status arrives. The
    // result is the same offline state as for a 500.
    c.apiBaseURL = "http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort());
    c.fetchData = [this](const HttpRequest& r, std::stop_token stop) { return client.send(r, stop); };
    c.userDefaults = &defaults;
    c.clock = &clock;
    BackendAvailabilityMonitor unreachable(std::move(c), signals);
    // This monitor counts its own failures, so its streak starts from zero although the signals,
    // defaults and clock are shared.
    unreachable.probeHealth();
    EXPECT_EQ(unreachable.availability(), BackendAvailability::offline());
    EXPECT_EQ(unreachable.failedProbeStreak(), 1);
}

TEST_F(BackendAvailabilityMonitorTest, OutageReportRestartsTheLoopWithBackOffUntilRecovery) {
    testing::LogCapture log;
    auto monitor = make();
    monitor->startProbing();
    // The second call must not start a second loop; the request counts of 1 below would otherwise
    // be 2.
    monitor->startProbing();
    // Waits until the loop has gone to sleep for the first time, by which point its fetch and
    // probe are finished and the counts are stable.
    clock.waitForSleeps(1);
    // Online: the loop fetched the schedule, probed once and sleeps 300 s.
    EXPECT_EQ(backend.maintenanceRequests(), 1);
    EXPECT_EQ(backend.lastAccept(), "application/json");
    EXPECT_EQ(backend.healthRequests(), 1);
    EXPECT_EQ(monitor->nextProbeAt(), clock.now() + 300s);

    // While online a wake-up sends nothing.
    clock.advance(300s);
    clock.waitForSleeps(2);
    EXPECT_EQ(backend.healthRequests(), 1);
    EXPECT_EQ(monitor->nextProbeAt(), clock.now() + 300s);

    // Set before the report, because the report restarts the loop, which probes immediately; a 200
    // would end the outage at once.
    backend.health(500);
    const auto lostAt = clock.now();
    monitor->noteBackendUnreachable("sync: The network connection was lost.");
    EXPECT_EQ(monitor->availability(), BackendAvailability::offline());
    // The outage starts at the time of the report, not at the first failed probe. The 155 seconds
    // logged at recovery are measured from here.
    EXPECT_EQ(monitor->unavailableSince(), lostAt);
    clock.waitForSleeps(3);
    // The fresh loop refreshed the schedule and probed at once.
    EXPECT_EQ(backend.maintenanceRequests(), 2);
    EXPECT_EQ(backend.healthRequests(), 2);
    // An outage already known is not reported twice.
    monitor->noteBackendUnreachable("sync: again");

    // Steps to the planned time of each probe: i = 3, 4, 5 advances 5 s, 30 s and 60 s and waits
    // for sleeps 4, 5 and 6. Waiting before nextProbeAt is read again matters, since the loop sets
    // it while it works.
    for (std::size_t i = 3; i < 6; ++i) {
        const auto planned = *monitor->nextProbeAt();
        clock.advance(planned - clock.now());
        clock.waitForSleeps(i + 1);
    }
    // Two idle sleeps of 300 s, then the back-off: 5 s after the first failure, 30 s after the
    // second, and 60 s from the third on.
    EXPECT_EQ(clock.sleeps(), (std::vector<Duration>{300s, 300s, 5s, 30s, 60s, 60s}));
    // One probe at the start, one from the restarted loop and three from the steps above.
    EXPECT_EQ(backend.healthRequests(), 5);
    // Only failed probes count, so the two noteBackendUnreachable calls add nothing to the four.
    EXPECT_EQ(monitor->failedProbeStreak(), 4);
    EXPECT_EQ(monitor->nextProbeAt(), clock.now() + 60s);

    backend.health(200);
    // The last back-off step; the outage then lasted 5 + 30 + 60 + 60 = 155 s, the figure in the
    // log line below.
    clock.advance(60s);
    clock.waitForSleeps(7);
    EXPECT_EQ(monitor->availability(), BackendAvailability::online());
    EXPECT_EQ(monitor->unavailableSince(), std::nullopt);
    EXPECT_EQ(monitor->failedProbeStreak(), 0);
    EXPECT_EQ(recoveries(), 1);
    // Exactly one warning: the second report, "sync: again", came while the state was already
    // offline and left no trace.
    EXPECT_EQ(log.messages("WARN", "BackendAvailability"),
              std::vector<std::string>{"🔌 Backend reported unreachable — sync: The network connection was lost."});
    EXPECT_EQ(log.messages("INFO", "BackendAvailability"),
              (std::vector<std::string>{"🔌 Availability: offline (was usable=true)",
                                        "🔌 Availability: online (was usable=false)",
                                        "🔌 Backend recovered after 155s — posting backendDidRecover"}));
    // A recovery from offline does not refetch the schedule.
    EXPECT_EQ(backend.maintenanceRequests(), 2);
}

TEST_F(BackendAvailabilityMonitorTest, RecoveryFromASleepRefreshesTheSchedule) {
    testing::LogCapture log;
    auto monitor = make();
    clock.set(at("2026-03-02T20:00:00Z"));
    monitor->fetchMaintenanceSchedule();
    // A status reported by another request is judged like a probe: 20:00 is outside the fetched
    // window, so this 503 is a sleep until Tuesday 09:00.
    monitor->noteServerStatus(503, "DB_UNAVAILABLE");
    EXPECT_EQ(monitor->availability(), BackendAvailability::dbAsleep(at("2026-03-03T09:00:00Z")));
    const auto since = monitor->unavailableSince();

    // Another sleep with another wake-up is another state, but the outage began earlier.
    backend.maintenance(200, R"({"environment":"staging","db_available_now":false,"db_schedule":{"enabled":true,
        "timezone":"UTC","windows":[{"days":["TUE"],"start":"10:30","end":"11:00"}]}})");
    // The new schedule has its next window on Tuesday at 10:30, which is where the wake-up time
    // moves with the following report.
    monitor->fetchMaintenanceSchedule();
    // Not a whole number of seconds, so the log line checked at the end also shows the outage
    // length printed without its fraction: 42.4 s becomes 42s.
    clock.advance(42400ms);
    monitor->noteServerStatus(503, "DB_UNAVAILABLE");
    EXPECT_EQ(monitor->availability(), BackendAvailability::dbAsleep(at("2026-03-03T10:30:00Z")));
    EXPECT_EQ(monitor->unavailableSince(), since);
    // Other statuses change nothing.
    monitor->noteServerStatus(500, std::nullopt);
    monitor->noteServerStatus(std::nullopt, std::nullopt);
    EXPECT_EQ(monitor->availability().kind, Kind::dbAsleep);

    // Taken just before the recovery so that the check below sees only the fetch it causes.
    const int fetches = backend.maintenanceRequests();
    monitor->noteBackendReachable();
    EXPECT_EQ(monitor->availability(), BackendAvailability::online());
    // The count is read straight after the call, so the refetch must have reached the backend by
    // the time noteBackendReachable returns.
    EXPECT_EQ(backend.maintenanceRequests(), fetches + 1);
    EXPECT_EQ(recoveries(), 1);
    EXPECT_TRUE(log.contains("INFO", "BackendAvailability", "🔌 Backend recovered after 42s — posting backendDidRecover"));
    EXPECT_TRUE(log.contains("INFO", "BackendAvailability",
                             "🔌 Availability: dbAsleep(2026-03-03T10:30:00Z) (was usable=false)"));
}

TEST_F(BackendAvailabilityMonitorTest, ScheduleIsCachedAndABadResponseKeepsIt) {
    {
        auto monitor = make();
        monitor->fetchMaintenanceSchedule();
        ASSERT_TRUE(monitor->schedule());
        EXPECT_TRUE(monitor->schedule()->enabled);
    }
    // The first monitor is gone by now, so this value can only come from the defaults.
    const auto cached = BackendAvailabilityMonitor::loadCachedSchedule(defaults);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->timezoneIdentifier, "UTC");

    auto monitor = make();
    // The new monitor knows the schedule before it has fetched anything.
    EXPECT_EQ(monitor->schedule(), cached);
    // Each answer is refused for its own reason: a missing field, a status other than 200 though
    // the body is complete, a server error, and text that does not parse. Neither the monitor's
    // schedule nor the cached copy may change.
    for (auto [status, body] : std::vector<std::pair<int, std::string>>{
             {200, R"({"environment":"staging","db_schedule":{"enabled":false,"windows":[]}})"}, // no db_available_now
             {201, R"({"environment":"staging","db_available_now":true,"db_schedule":{"enabled":false,"windows":[]}})"},
             {500, "{}"},
             {200, "not json"}}) {
        backend.maintenance(status, body);
        monitor->fetchMaintenanceSchedule();
        EXPECT_EQ(monitor->schedule(), cached) << body;
        EXPECT_EQ(BackendAvailabilityMonitor::loadCachedSchedule(defaults), cached) << body;
    }
    // A disabled schedule is a valid answer and is cached too.
    backend.maintenance(200, R"({"environment":"staging","db_available_now":true,"db_schedule":{"enabled":false,"windows":[]}})");
    monitor->fetchMaintenanceSchedule();
    EXPECT_EQ(BackendAvailabilityMonitor::loadCachedSchedule(defaults), MaintenanceSchedule::disabled());

    // A cached value of the wrong type, here a string where a boolean belongs, is treated as no
    // cache and must not throw.
    defaults.setValue(BackendAvailabilityMonitor::scheduleCacheKey, nlohmann::json{{"enabled", "yes"}});
    EXPECT_EQ(BackendAvailabilityMonitor::loadCachedSchedule(defaults), std::nullopt);
}

TEST_F(BackendAvailabilityMonitorTest, MaintenanceMessageOnlyOutsideWorkingHours) {
    auto monitor = make();
    EXPECT_EQ(monitor->maintenanceMessage(at("2026-03-02T10:00:00Z")), std::nullopt);
    // No schedule was fetched in this test, so the message must not depend on a fetch having taken
    // place.
    const auto message = monitor->maintenanceMessage(at("2026-03-02T20:00:00Z"));
    ASSERT_TRUE(message);
    // No time zone or locale is passed to maintenanceMessage, so only the fixed start of the
    // sentence is compared, not the time after it.
    EXPECT_TRUE(message->starts_with("Staging database is asleep on schedule. It wakes up at ")) << *message;

    EXPECT_EQ(BackendAvailability::asleepNotice(std::nullopt, at("2026-03-02T20:00:00Z")),
              "Staging database is asleep on schedule. It wakes up during working hours.");
    // A wake-up on the same day shows the time alone. The expected text has a narrow no-break
    // space, U+202F, before PM, so an ordinary space would not match.
    EXPECT_EQ(BackendAvailability::asleepNotice(at("2026-03-02T21:05:00Z"), at("2026-03-02T20:00:00Z"), "UTC", "en_US"),
              "Staging database is asleep on schedule. It wakes up at 9:05\u202FPM.");
    // The wake-up falls on the next day, so the weekday is put before the time.
    const auto otherDay =
        BackendAvailability::asleepNotice(at("2026-03-03T09:00:00Z"), at("2026-03-02T20:00:00Z"), "UTC", "en_US");
    EXPECT_EQ(otherDay, "Staging database is asleep on schedule. It wakes up at Tue 9:00\u202FAM.");
}

// Certificate errors are split: an expired or not yet valid date counts as an outage, an untrusted
// certificate does not. A cancelled request says nothing about the backend and is left out as
// well.
TEST(BackendAvailabilityMonitorStaticTest, OutageErrorsAreTransportFailures) {
    EXPECT_TRUE(BackendAvailabilityMonitor::isOutageError(UrlError(UrlErrorCode::timedOut, "t")));
    EXPECT_TRUE(BackendAvailabilityMonitor::isOutageError(UrlError(UrlErrorCode::notConnectedToInternet, "n")));
    EXPECT_TRUE(BackendAvailabilityMonitor::isOutageError(UrlError(UrlErrorCode::serverCertificateHasBadDate, "d")));
    EXPECT_FALSE(BackendAvailabilityMonitor::isOutageError(UrlError(UrlErrorCode::serverCertificateUntrusted, "u")));
    EXPECT_FALSE(BackendAvailabilityMonitor::isOutageError(UrlError(UrlErrorCode::cancelled, "c")));
    EXPECT_FALSE(BackendAvailabilityMonitor::isOutageError(std::runtime_error("other")));
    // A null exception pointer is accepted and means no outage.
    EXPECT_FALSE(BackendAvailabilityMonitor::isOutageError(std::exception_ptr()));
}

} // namespace
} // namespace kelvora
