#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "support/Uuid.h"

namespace kelvora::backend::testing {
namespace {

using nlohmann::json;

HttpCall syncCall(const std::string& token, std::map<std::string, std::string> headers = {}) {
    HttpCall c;
    c.path = "/api/v1/sync";
    c.headers = std::move(headers);
    c.headers["Authorization"] = "Bearer " + token;
    return c;
}

TEST(VersionGateTest, OldVersionsAndClosedChannelsGet426Envelopes) {
    BackendHarness backend([](BackendOptions& o) {
        o.minVersion = 40;
        o.latestVersion = 42;
        o.closedChannel = "beta";
    });
    const auto member = backend.seedMember();
    const auto old = backend.call(syncCall(member.accessToken, {{"X-App-Version", "39"}, {"X-App-Channel", "stable"}}));
    EXPECT_EQ(old.status, 426);
    EXPECT_EQ(old.json(), (json{{"error", "upgrade_required"},
                                {"min_version", 40},
                                {"latest_version", 42},
                                {"channel", "stable"},
                                {"download_url", "https://kelvora.app/download"}}));
    EXPECT_EQ(backend.call(syncCall(member.accessToken, {{"X-App-Version", "garbage"}})).status, 426);
    EXPECT_EQ(backend.call(syncCall(member.accessToken, {{"X-App-Version", "40"}})).status, 200);

    const auto closed = backend.call(syncCall(member.accessToken, {{"X-App-Version", "41"}, {"X-App-Channel", "beta"}}));
    EXPECT_EQ(closed.status, 426);
    EXPECT_EQ(closed.json()["error"], "channel_closed");
    EXPECT_EQ(closed.json()["channel"], "beta");

    // Health and the public endpoints are not gated.
    HttpCall health;
    health.path = "/actuator/health";
    health.headers["X-App-Version"] = "1";
    EXPECT_EQ(backend.call(health).status, 200);
}

TEST(HealthTest, ASleepingDatabaseAnswers503) {
    BackendHarness backend;
    const auto member = backend.seedMember();
    EXPECT_EQ(backend.get("/actuator/health").json(), (json{{"status", "UP"}}));
    backend.server().setDatabaseAsleep(true);
    const auto down = backend.get("/actuator/health");
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.json()["status"], "DOWN");
    const auto sync = backend.get("/api/v1/sync", member.accessToken);
    EXPECT_EQ(sync.status, 503);
    EXPECT_NE(sync.body.find("DB_UNAVAILABLE"), std::string::npos);
    EXPECT_EQ(backend.get("/api/v1/public/maintenance").json()["db_available_now"], false);
    backend.server().setDatabaseAsleep(false);
    EXPECT_EQ(backend.get("/api/v1/sync", member.accessToken).status, 200);
}

TEST(PublicEndpointsTest, MaintenanceConfigAndEcho) {
    BackendHarness plain;
    const json schedule = plain.get("/api/v1/public/maintenance").json();
    EXPECT_EQ(schedule["environment"], "local");
    EXPECT_EQ(schedule["db_schedule"]["enabled"], false);
    EXPECT_EQ(plain.get("/api/public/config").json(), (json{{"links", json::object()}}));

    HttpCall echo;
    echo.method = "POST";
    echo.path = "/api/v1/public/test/echo?tag=macos_desktop_app";
    echo.body = R"({"client":"c","action":"manual_health_check"})";
    const auto echoed = plain.call(echo);
    EXPECT_EQ(echoed.json()["received_body"]["action"], "manual_health_check");
    EXPECT_EQ(echoed.json()["user_ip"], "127.0.0.1");

    TempDir files("kelvora-maintenance");
    const json custom = {{"environment", "staging"},
                         {"db_schedule",
                          {{"enabled", true},
                           {"timezone", "Europe/Berlin"},
                           {"windows", {{{"days", {"MON", "TUE"}}, {"start", "08:00"}, {"end", "20:00"}}}}}},
                         {"db_available_now", true}};
    writeFileAtomically(files / "maintenance.json", custom.dump());
    BackendHarness scheduled([&](BackendOptions& o) { o.maintenanceFile = files / "maintenance.json"; });
    EXPECT_EQ(scheduled.get("/api/v1/public/maintenance").json(), custom);
}

TEST(EventsTest, IntakeIsAuthenticatedAndRateLimited) {
    BackendHarness backend([](BackendOptions& o) { o.eventsPerMinute = 3; });
    const auto member = backend.seedMember();
    auto batch = [](int n) {
        json events = json::array();
        for (int i = 0; i < n; ++i)
            events.push_back({{"eventUid", Uuid::generate().toString()},
                              {"eventType", "feature_used"},
                              {"payload", json::object()},
                              {"occurredAt", "2025-03-01T09:15:02.500Z"},
                              {"sessionUid", Uuid::generate().toString()},
                              {"channel", "stable"}});
        return json{{"events", events}};
    };
    EXPECT_EQ(backend.send("POST", "/api/events", batch(1)).status, 401);
    const auto accepted = backend.send("POST", "/api/events", batch(2), member.accessToken);
    EXPECT_EQ(accepted.status, 202);
    EXPECT_EQ(accepted.json()["accepted"], 2);
    EXPECT_EQ(backend.send("POST", "/api/events", batch(2), member.accessToken).status, 429);
    EXPECT_EQ(backend.send("POST", "/api/events", json{{"events", {{{"eventType", "x"}}}}}, member.accessToken).status,
              400);
    backend.clock().advance(std::chrono::seconds(61));
    EXPECT_EQ(backend.send("POST", "/api/events", batch(3), member.accessToken).status, 202);
}

TEST(FaultPlanTest, ScriptedFaultsAnswerInsteadOfTheRoute) {
    BackendHarness backend;
    const auto member = backend.seedMember();
    backend.server().faults().add(Fault{"POST", "api/v1/applications", 503, R"({"errorCode":"DB_UNAVAILABLE"})",
                                        std::chrono::milliseconds(1500), 2});
    const auto before = backend.clock().now();
    for (int i = 0; i < 2; ++i) {
        const auto reply = backend.send("POST", "/api/v1/applications", {{"appName", "A"}}, member.accessToken);
        EXPECT_EQ(reply.status, 503);
        EXPECT_EQ(reply.json()["errorCode"], "DB_UNAVAILABLE");
    }
    // The delay ran on the backend's clock.
    EXPECT_EQ(backend.clock().now() - before, std::chrono::milliseconds(3000));
    EXPECT_EQ(backend.send("POST", "/api/v1/applications", {{"appName", "A"}}, member.accessToken).status, 201);

    const auto journal = backend.server().journal();
    ASSERT_GE(journal.size(), 3u);
    EXPECT_TRUE(journal[journal.size() - 3].faulted);
    EXPECT_FALSE(journal.back().faulted);
    EXPECT_EQ(journal.back().path, "api/v1/applications");
    EXPECT_EQ(journal.back().status, 201);

    // A prefix pattern with unlimited count, then cleared.
    backend.server().faults().add(Fault{"", "api/v1/test-*", 500, "", {}, -1});
    EXPECT_EQ(backend.get("/api/v1/test-sessions/search", member.accessToken).status, 500);
    EXPECT_EQ(backend.get("/api/v1/test-sessions/search", member.accessToken).status, 500);
    backend.server().faults().clear();
    EXPECT_EQ(backend.get("/api/v1/test-sessions/search", member.accessToken).status, 200);
}

TEST(FaultPlanTest, SeededFaultsRepeatForTheSameSeed) {
    auto run = [](std::uint64_t seed) {
        FaultPlan plan;
        plan.seed(seed);
        plan.add(Fault{"GET", "api/v1/sync", 502, "", {}, -1, 0.5});
        std::string pattern;
        for (int i = 0; i < 32; ++i) pattern += plan.take("GET", "api/v1/sync") ? 'x' : '.';
        return pattern;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
    EXPECT_NE(run(7).find('x'), std::string::npos);
    EXPECT_NE(run(7).find('.'), std::string::npos);
}

} // namespace
} // namespace kelvora::backend::testing
