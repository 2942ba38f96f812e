// The application's HTTP client and availability monitor against the local backend, directly and
// through the fault proxy.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BackendHarness.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "config/AppSignals.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlBuilder.h"
#include "platform/http/UrlError.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using kelvora::testing::TcpFaultProxy;

HttpRequest get(const std::string& url, Duration timeout = 10s) {
    HttpRequest r;
    r.url = url;
    r.timeout = timeout;
    return r;
}

// The URL-loading code of a failed send, or 0 when the backend answered.
int failureCode(const HttpRequest& request) {
    try {
        HttpClient().send(request);
    } catch (const UrlError& e) {
        EXPECT_EQ(BackendAvailabilityMonitor::isOutageError(e), isTransientTransportCode(e.codeValue()));
        return e.codeValue();
    }
    return 0;
}

class HttpClientBackendTest : public ::testing::Test {
protected:
    std::string url() { return "http://127.0.0.1:" + std::to_string(backend.server().port()); }

    BackendHarness backend;
    TcpFaultProxy proxy{"127.0.0.1", backend.server().port()};
};

TEST_F(HttpClientBackendTest, AnswersOfTheBackendAreResponsesNotErrors) {
    const auto up = HttpClient().send(get(url() + "/actuator/health"));
    EXPECT_EQ(up.statusCode, 200);
    EXPECT_EQ(nlohmann::json::parse(up.body)["status"], "UP");

    backend.server().setDatabaseAsleep(true);
    const auto down = HttpClient().send(get(url() + "/actuator/health"));
    EXPECT_EQ(down.statusCode, 503);
    EXPECT_EQ(BackendAvailabilityMonitor::healthErrorCode(down.body), "DB_UNAVAILABLE");

    // A JSON body and a query item with "+" and a non-ASCII letter come back as sent.
    HttpRequest echo = get(UrlBuilder(url()).appendingPath("api/v1/public/test/echo")
                               .addingQueryItem("tag", "+02:00 \u00e9&x")
                               .url());
    echo.method = "POST";
    echo.body = R"({"offset":"+02:00"})";
    echo.setHeader("Content-Type", "application/json");
    const auto echoed = HttpClient().send(echo);
    ASSERT_EQ(echoed.statusCode, 200);
    const auto reply = nlohmann::json::parse(echoed.body);
    EXPECT_EQ(reply["tag"], "+02:00 \u00e9&x");
    EXPECT_EQ(reply["received_body"]["offset"], "+02:00");

    // An answer larger than the cap is refused, not cut.
    HttpRequest capped = get(url() + "/actuator/health");
    capped.maxResponseBytes = 4;
    EXPECT_EQ(failureCode(capped), static_cast<int>(UrlErrorCode::dataLengthExceedsMaximum));
}

TEST_F(HttpClientBackendTest, BrokenConnectionsMapToTheirCodesAndCountAsOutages) {
    struct Case {
        const char* what;
        TcpFaultProxy::Mode mode;
        Duration timeout;
        UrlErrorCode expected;
    };
    const Case cases[] = {
        {"refused", TcpFaultProxy::Mode::refuse, 10s, UrlErrorCode::cannotConnectToHost},
        {"reset before the request", TcpFaultProxy::Mode::resetBeforeRequest, 10s, UrlErrorCode::networkConnectionLost},
        {"reset after the answer", TcpFaultProxy::Mode::resetAfterCommit, 10s, UrlErrorCode::networkConnectionLost},
        {"answer held past the time-out", TcpFaultProxy::Mode::replyAfterTimeout, 300ms, UrlErrorCode::timedOut},
    };
    for (const auto& c : cases) {
        proxy.setMode(c.mode);
        const auto code = failureCode(get(proxy.url() + "/actuator/health", c.timeout));
        EXPECT_EQ(code, static_cast<int>(c.expected)) << c.what;
        EXPECT_TRUE(isTransientTransportCode(code)) << c.what;
        proxy.setMode(TcpFaultProxy::Mode::pass);
        EXPECT_EQ(HttpClient().send(get(proxy.url() + "/actuator/health")).statusCode, 200) << c.what;
    }
}

TEST_F(HttpClientBackendTest, ACancelWhileTheAnswerIsHeldIsNoOutage) {
    proxy.setMode(TcpFaultProxy::Mode::replyAfterTimeout);
    std::stop_source stop;
    std::atomic<int> code{0};
    std::thread sender([&] {
        try {
            HttpClient().send(get(proxy.url() + "/actuator/health", 60s), stop.get_token());
        } catch (const UrlError& e) {
            EXPECT_FALSE(BackendAvailabilityMonitor::isOutageError(e));
            code = e.codeValue();
        }
    });
    while (proxy.connections() == 0) std::this_thread::yield();
    stop.request_stop();
    sender.join();
    EXPECT_EQ(code, static_cast<int>(UrlErrorCode::cancelled));
}

class MonitorBackendTest : public ::testing::Test {
protected:
    MonitorBackendTest() { writeFileAtomically(maintenanceFile, officeHours); }

    std::unique_ptr<BackendAvailabilityMonitor> monitorOf(const std::string& baseUrl) {
        BackendAvailabilityMonitor::Configuration c;
        c.apiBaseURL = baseUrl;
        c.fetchData = [](const HttpRequest& r, std::stop_token stop) { return HttpClient().send(r, stop); };
        c.userDefaults = &defaults;
        c.clock = &backend.clock();
        return std::make_unique<BackendAvailabilityMonitor>(std::move(c), signals);
    }

    static constexpr const char* officeHours = R"({"environment":"local","db_available_now":false,
      "db_schedule":{"enabled":true,"timezone":"UTC",
      "windows":[{"days":["MON","TUE","WED","THU","FRI"],"start":"09:00","end":"18:00"}]}})";

    TempDir dir;
    std::filesystem::path maintenanceFile = dir.path() / "maintenance.json";
    BackendHarness backend{[this](BackendOptions& o) { o.maintenanceFile = maintenanceFile; }};
    TcpFaultProxy proxy{"127.0.0.1", backend.server().port()};
    UserDefaults defaults;
    AppSignals signals;
    std::atomic<int> recovered{0};
    Connection recoveredConnection = signals.backendDidRecover.connect([this] { ++recovered; });
};

TEST_F(MonitorBackendTest, ADatabaseDownOutsideTheWindowIsAsleepInsideItMaintenance) {
    auto monitor = monitorOf(proxy.url());
    monitor->fetchMaintenanceSchedule();
    ASSERT_TRUE(monitor->schedule().has_value());
    backend.server().setDatabaseAsleep(true);

    backend.clock().set(*parseIso8601("2026-03-02T20:00:00Z")); // a Monday evening
    monitor->probeHealth();
    EXPECT_EQ(monitor->availability(), BackendAvailability::dbAsleep(parseIso8601("2026-03-03T09:00:00Z")));

    backend.clock().set(*parseIso8601("2026-03-03T10:00:00Z"));
    monitor->probeHealth();
    EXPECT_EQ(monitor->availability(), BackendAvailability::maintenance());

    // The connection breaks: offline; the backend awake again behind a working connection:
    // one recovery.
    proxy.setMode(TcpFaultProxy::Mode::refuse);
    monitor->probeHealth();
    EXPECT_EQ(monitor->availability(), BackendAvailability::offline());
    EXPECT_EQ(monitor->failedProbeStreak(), 3);
    proxy.setMode(TcpFaultProxy::Mode::pass);
    backend.server().setDatabaseAsleep(false);
    monitor->probeHealth();
    EXPECT_EQ(monitor->availability(), BackendAvailability::online());
    EXPECT_EQ(monitor->failedProbeStreak(), 0);
    EXPECT_EQ(recovered, 1);
}

} // namespace
} // namespace kelvora::backend::testing
