/*
 * Runs the connectivity check against a local HTTP server and compares the returned result, the
 * request that arrived and the log lines. checkProductionConnectivity posts to the echo path and
 * returns a result even when the address is invalid or nothing answers. The view model wraps that
 * check with a status, an alert for each finished run and a guard against overlapping runs.
 * EchoServer supplies the answer and records the request; its handler and the tests share those
 * fields under one mutex.
 */
#include "backend/ProductionConnectivityCheck.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "testing/LogCapture.h"
#include "testing/TestHttpServer.h"

namespace kelvora {
namespace {

const char* productionConnectivityCheckCategory = "ProdConnectivity";

// Serves one route with whatever answer was set last. The handler runs on a server thread and
// captures this, so the fields are shared between threads and need the mutex.
struct EchoServer {
    EchoServer() {
        server.server().Post("/api/v1/public/test/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The wait gives up the mutex, which lets release change held. Running into the time
            // limit is not an error here: the request is then answered all the same.
            gate.wait_for(lock, std::chrono::seconds(10), [this] { return !held; });
            ++requests;
            seenTarget = req.target;
            seenDebug = req.get_header_value("X-Debug-Mode");
            seenBody = req.body;
            res.status = status;
            res.set_content(body, "application/json");
            // This cookie goes out with every answer and reaches the check's log, where the first
            // test expects it masked.
            res.set_header("Set-Cookie", "session=secret");
        });
        server.start();
    }
    void answer(int s, std::string b) {
        std::lock_guard lock(mutex);
        status = s;
        body = std::move(b);
    }
    // Requests wait for `release` (at most 10 s), so a check is surely still running meanwhile.
    void hold() {
        std::lock_guard lock(mutex);
        held = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        // Notified after the lock is given up, so a woken handler can take the mutex at once.
        gate.notify_all();
    }
    testing::TestHttpServer server;
    std::mutex mutex;
    std::condition_variable gate;
    bool held = false;
    int status = 200;
    std::string body;
    int requests = 0;
    std::string seenTarget, seenDebug, seenBody;
};

TEST(ProductionConnectivityCheckTest, SendsTheEchoRequestAndReadsTheAnswer) {
    EchoServer echo;
    echo.answer(200, R"({"user_ip":"203.0.113.9","received_body":{"action":"manual_health_check"},"other":1})");
    testing::LogCapture log;
    const auto result = checkProductionConnectivity(echo.server.url());
    EXPECT_TRUE(result.isSuccess);
    EXPECT_EQ(result.statusCode, 200);
    EXPECT_EQ(result.userIP, "203.0.113.9");
    // received_body is an object in the answer and comes back as compact JSON text, not as a
    // parsed value.
    EXPECT_EQ(result.receivedBody, R"({"action":"manual_health_check"})");
    EXPECT_EQ(result.errorMessage, std::nullopt);

    // The handler wrote these fields on its own thread, so they are read under its mutex even
    // though the answer has already arrived.
    std::lock_guard lock(echo.mutex);
    EXPECT_EQ(echo.seenTarget, "/api/v1/public/test/echo?tag=linux_desktop_app");
    EXPECT_EQ(echo.seenDebug, "enabled");
    const auto sent = nlohmann::json::parse(echo.seenBody);
    EXPECT_EQ(sent["client"], "Linux Desktop Utility");
    EXPECT_EQ(sent["action"], "manual_health_check");
    EXPECT_TRUE(sent["os_version"].is_string());

    const std::string url = echo.server.url("/api/v1/public/test/echo?tag=linux_desktop_app");
    EXPECT_TRUE(log.contains("INFO", productionConnectivityCheckCategory, "REQUEST POST " + url));
    EXPECT_TRUE(log.contains("INFO", productionConnectivityCheckCategory, "RESPONSE 200 " + url));
    EXPECT_TRUE(log.contains("INFO", productionConnectivityCheckCategory, "Production server reachable -- user_ip=203.0.113.9"));
    EXPECT_TRUE(log.mentions(productionConnectivityCheckCategory, "\"Set-Cookie\": \"***\""));
}

TEST(ProductionConnectivityCheckTest, OnlyA200IsReachable) {
    EchoServer echo;
    // A row has either logged or error: logged names the line for a reachable server, error the
    // reason for any other status.
    struct Row {
        int status;
        std::string body;
        bool success;
        std::optional<std::string> userIP;
        std::optional<std::string> error;
        const char* logged;
    };
    // Success depends on the status being 200. A body that is not JSON, or a user_ip that is a
    // number, loses the address but not the success. 204 fails although it is a 2xx status, and
    // the 503 row shows that the address is read from a failed answer too.
    const Row rows[] = {
        {200, "plain text", true, std::nullopt, std::nullopt, "Production server reachable -- user_ip=n/a"},
        {200, R"({"user_ip":42})", true, std::nullopt, std::nullopt, "Production server reachable -- user_ip=n/a"},
        {204, "", false, std::nullopt, "HTTP 204", nullptr},
        {503, R"({"user_ip":"198.51.100.1"})", false, "198.51.100.1", "HTTP 503", nullptr},
    };
    for (const auto& row : rows) {
        testing::LogCapture log;
        echo.answer(row.status, row.body);
        const auto result = checkProductionConnectivity(echo.server.url());
        EXPECT_EQ(result.isSuccess, row.success) << row.status;
        EXPECT_EQ(result.statusCode, row.status);
        EXPECT_EQ(result.userIP, row.userIP) << row.status;
        EXPECT_EQ(result.errorMessage, row.error) << row.status;
        if (row.logged) {
            EXPECT_TRUE(log.contains("INFO", productionConnectivityCheckCategory, row.logged)) << row.status;
        }
        if (row.error) {
            EXPECT_TRUE(log.contains("WARN", productionConnectivityCheckCategory, "Non-200 response: " + *row.error));
        }
    }
    testing::LogCapture log;
    // The explicit length of 3 keeps the zero byte, where a plain C string would stop. The byte
    // 0xFF cannot occur in UTF-8, so the log gives the size in place of the payload.
    echo.answer(500, std::string("\xff\xfe\x00", 3));
    checkProductionConnectivity(echo.server.url());
    EXPECT_TRUE(log.contains("DEBUG", productionConnectivityCheckCategory, "   Payload: <non-UTF8 data, 3 bytes>")) << log.dump();
}

TEST(ProductionConnectivityCheckTest, FailuresBeforeAnAnswer) {
    testing::LogCapture log;
    const auto invalid = checkProductionConnectivity("not a url");
    EXPECT_FALSE(invalid.isSuccess);
    // Status 0 means that no HTTP answer was received; the refused connection below gives the same
    // value.
    EXPECT_EQ(invalid.statusCode, 0);
    EXPECT_EQ(invalid.errorMessage, "Invalid server URL");
    EXPECT_TRUE(log.contains("ERROR", productionConnectivityCheckCategory, "Invalid base URL: not a url"));

    const auto refused =
        checkProductionConnectivity("http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort()));
    EXPECT_EQ(refused.statusCode, 0);
    EXPECT_EQ(refused.errorMessage, "Connection failed: Could not connect to the server.");
    EXPECT_TRUE(log.contains("ERROR", productionConnectivityCheckCategory, "Network request failed: Could not connect to the server."));
}

TEST(ProductionConnectivityCheckTest, ModelRunsOneCheckAndAsksForOneAlert) {
    EchoServer echo;
    echo.answer(503, "{}");
    AppEnvironment environment;
    environment.apiBaseURL = echo.server.url();
    environment.environment = AppMode::staging;
    ProductionConnectivityMonitorViewModel model(environment);
    std::vector<ConnectivityStatus> statuses;
    std::vector<ConnectivityAlert> alerts;
    std::mutex mutex;
    // A check can still be running after testConnectivity has returned, so these callbacks may
    // come from another thread and take the lock before they touch the vectors.
    auto s = model.status.changed.connect([&](const ConnectivityStatus& v) {
        std::lock_guard lock(mutex);
        statuses.push_back(v);
    });
    auto a = model.alertRequested.connect([&](const ConnectivityAlert& alert) {
        std::lock_guard lock(mutex);
        alerts.push_back(alert);
    });
    testing::LogCapture log;
    // Must come before the first call. Without it the first check could finish early, and the
    // second call would find the model idle and start a check of its own.
    echo.hold();
    model.testConnectivity();
    model.testConnectivity(); // ignored while checking
    echo.release();
    // The vectors are read without the lock from here on, so the check has to be over first.
    model.waitUntilIdle();
    // The ignored call adds no status and no alert, and the server's request count further down
    // shows that it sent nothing either.
    EXPECT_EQ(statuses, (std::vector{ConnectivityStatus::checking, ConnectivityStatus::error}));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0].isWarning);
    EXPECT_EQ(alerts[0].message, "Production Connectivity");
    EXPECT_EQ(alerts[0].informativeText, "❌ Connection failed: the server at " + echo.server.url() +
                                             " did not answer as expected. Check the address and this machine's "
                                             "network. (HTTP 503)");
    {
        std::lock_guard lock(echo.mutex);
        EXPECT_EQ(echo.requests, 1);
    }
    EXPECT_TRUE(log.contains("INFO", "ProdConnMonitor", "User triggered Test Prod Connectivity -> " + echo.server.url() + " [Staging]"));
    EXPECT_TRUE(log.contains("WARN", "ProdConnMonitor", "Connectivity test failed: HTTP 503"));

    // The failed run left the status at error, which does not block a new one. A success also asks
    // for an alert, only without the warning mark.
    echo.answer(200, "{}");
    model.testConnectivity();
    model.waitUntilIdle();
    EXPECT_EQ(model.status.get(), ConnectivityStatus::online);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_FALSE(alerts[1].isWarning);
    EXPECT_EQ(alerts[1].informativeText, "✅ The server at " + echo.server.url() + " is reachable.");
    // The two texts differ: label ends in a single ellipsis character, toRaw in three dots, so one
    // cannot be compared with the other.
    EXPECT_EQ(label(ConnectivityStatus::checking), "Checking…");
    EXPECT_EQ(toRaw(ConnectivityStatus::checking), "Checking...");
}

} // namespace
} // namespace kelvora
