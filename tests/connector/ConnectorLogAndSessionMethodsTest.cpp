/*
 * Checks how app.log, log.export, sessions.list and session.export read their parameters, in which
 * order they refuse, and what they reply. Requests go through the backend while hooks and services
 * are replaced by lambdas that record their arguments, so a test sees both the reply and what was
 * passed on. Both exports share one rule for destinations, which has its own table, and so have
 * the phase names. Stored sessions are one second apart on the test clock, which makes their order
 * certain.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <limits>

#include "connector/ConnectorMethodsFixture.h"
#include "connector/methods/LogAndSessionMethods.h"
#include "support/DateTime.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::writeTextFile;

constexpr std::string_view kRefused = "'destination' must be an existing directory under your home folder";

class ConnectorLogAndSessionMethodsTest : public testing::ConnectorMethodsTest {
protected:
    // Applies the change before the insert, so the stored session and the returned copy agree. The
    // clock then moves on one second, which gives successive sessions different creation times and
    // a certain newest-first order.
    TestSession storedSession(TestSessionStatus status, std::optional<bool> succeeded,
                              const std::function<void(TestSession&)>& change = nullptr) {
        TestSession s(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                      status, clock.now());
        s.scriptSucceeded = succeeded;
        if (change) change(s);
        sessions.insert(s);
        clock.advance(std::chrono::seconds(1));
        return s;
    }

    // Records the export asked for and makes a folder under the destination.
    void exportIntoDestination() {
        services->exportSession = [this](const TestSession& s, const std::optional<fs::path>& destination,
                                         const std::optional<std::string>& locale, std::stop_token) {
            exports.emplace_back(destination, locale);
            const auto folder = destination.value_or(home.path()) / ("klvr-session-" + s.id.toString());
            fs::create_directories(folder);
            return folder;
        };
    }

    std::vector<std::pair<std::optional<fs::path>, std::optional<std::string>>> exports;
    TempDir outside{"kelvora-outside"};
};

TEST_F(ConnectorLogAndSessionMethodsTest, AppLogReadsMinutesAndLinesLeniently) {
    logReader.lines = {"a", "b"};
    struct Case {
        std::optional<std::string> params;
        std::optional<TimePoint> since;
        std::int64_t maxLines;
        std::int64_t reported;
    };
    const TimePoint now = clock.now();
    // Minutes default to 60 and lines to 500. Fractions are cut, so 1.9 becomes 1; lines are held
    // between 1 and 2000; zero or negative minutes remove the lower time bound, though -3 is still
    // reported as given. A string counts as absent. 1e300 minutes saturate: since falls to
    // TimePoint{} and the report is the largest int64, where a plain conversion would be
    // undefined.
    const std::vector<Case> cases{
        {std::nullopt, now - std::chrono::minutes(60), 500, 60},
        {R"({"sinceMinutes": 1.9, "maxLines": 0})", now - std::chrono::minutes(1), 1, 1},
        {R"({"sinceMinutes": 0, "maxLines": 5000})", std::nullopt, 2000, 0},
        {R"({"sinceMinutes": -3, "maxLines": 1e300})", std::nullopt, 2000, -3},
        {R"({"sinceMinutes": "5", "maxLines": -1e300})", now - std::chrono::minutes(60), 1, 60},
        {R"({"sinceMinutes": 1e300})", TimePoint{}, 500, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        logReader.appLogCalls.clear();
        const auto reply = call("app.log", c.params);
        ASSERT_EQ(logReader.appLogCalls.size(), 1u);
        EXPECT_EQ(logReader.appLogCalls[0].first, c.since) << c.params.value_or("none");
        EXPECT_EQ(logReader.appLogCalls[0].second, c.maxLines) << c.params.value_or("none");
        // The largest int64 has no exact double and becomes 2 to the power of 63, so the expected
        // value goes through the same cast.
        EXPECT_EQ(*reply.member("sinceMinutes")->asNumber(), static_cast<double>(c.reported));
        EXPECT_EQ(text(*reply.member("lines")), R"(["a","b"])");
        EXPECT_EQ(*reply.member("lineCount")->asNumber(), 2);
    }
}

TEST_F(ConnectorLogAndSessionMethodsTest, LogExportChecksTheDestinationFirst) {
    EXPECT_EQ(failure("log.export"), std::make_pair(std::int64_t{-32603}, std::string("app-log export is not available")));

    std::vector<std::pair<std::optional<TimePoint>, std::optional<fs::path>>> asked;
    std::optional<fs::path> answer = home / "app.log";
    backend.hooks.exportAppLog = [&](std::optional<TimePoint> since, std::optional<fs::path> destination) {
        asked.emplace_back(since, destination);
        return answer;
    };
    // The directory exists but lies outside home; the empty record below shows that the refusal
    // comes before the hook runs.
    EXPECT_EQ(failure("log.export", R"({"destination": ")" + outside.path().string() + R"("})"),
              std::make_pair(std::int64_t{-32602}, std::string(kRefused)));
    EXPECT_TRUE(asked.empty());

    // Here a missing sinceMinutes means 0 and hence no lower bound, unlike app.log, where it means
    // 60.
    EXPECT_EQ(text(call("log.export")),
              R"({"path":)" + *JSONValue((home / "app.log").string()).serialized() + R"(,"sinceMinutes":0})");
    fs::create_directories(home / "Desktop");
    EXPECT_EQ(*call("log.export", R"({"sinceMinutes": 10, "destination": "~/Desktop"})").member("sinceMinutes")->asNumber(), 10);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(std::optional<TimePoint>(), std::optional<fs::path>()));
    EXPECT_EQ(asked[1].first, clock.now() - std::chrono::minutes(10));
    EXPECT_EQ(asked[1].second, home / "Desktop");

    // An export with nothing in it is a success: the reply carries a note in place of path. An
    // exception from the hook becomes error -32603 with its text appended.
    answer.reset();
    EXPECT_EQ(text(call("log.export")),
              R"({"note":"No app-log entries in the requested period; widen sinceMinutes or omit it for all logs.","sinceMinutes":0})");
    backend.hooks.exportAppLog = [](auto, auto) -> std::optional<fs::path> { throw std::runtime_error("disk full"); };
    EXPECT_EQ(failure("log.export"), std::make_pair(std::int64_t{-32603}, std::string("log.export failed: disk full")));
}

TEST_F(ConnectorLogAndSessionMethodsTest, DestinationTable) {
    fs::create_directories(home / "Desktop");
    writeTextFile(home / "notes.txt", "x");
    // By its text this path is under home, but it resolves to outside, so the answer has to rest
    // on the resolved path.
    fs::create_symlink(outside.path(), home / "link");
    fs::create_directories(home / "locked");
    ::chmod((home / "locked").c_str(), 0500);
    // Root may write regardless of the mode bits, so under that user the locked folder is expected
    // to be allowed.
    const bool rootUser = ::geteuid() == 0;
    // A sibling whose name merely begins with the home folder's.
    const fs::path sibling(home.path().string() + "x");
    fs::create_directories(sibling);
    struct Case {
        fs::path folder;
        bool allowed;
    };
    // A path with .. in it is accepted because it still ends up below home. The sibling is
    // refused: a plain comparison of leading characters would let it through, so whole path
    // components must be compared.
    const std::vector<Case> cases{
        {home.path(), true},
        {home / "Desktop", true},
        {home / "Desktop" / ".." / "Desktop", true},
        {home / "notes.txt", false},
        {home / "Missing", false},
        {fs::temp_directory_path(), false},
        {outside.path(), false},
        {home / "link", false},
        {sibling, false},
        {home / "locked", rootUser},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAllowedExportDestination(c.folder, home.path()), c.allowed) << c.folder;
    ::chmod((home / "locked").c_str(), 0700);
    // It lies beside home and not inside it, so cleaning up home would leave it behind.
    fs::remove_all(sibling);
}

TEST_F(ConnectorLogAndSessionMethodsTest, SessionsListNewestFirstWithoutHiddenOnes) {
    const auto failed = storedSession(TestSessionStatus::completed, false, [](TestSession& s) {
        s.avdName = "Pixel";
        s.simulatorName = "iPhone";
        s.testCaseName = "Login";
        s.startedAt = s.createdAt + std::chrono::seconds(2);
    });
    storedSession(TestSessionStatus::completed, true, [](TestSession& s) { s.isHidden = true; });
    const auto stopped = storedSession(TestSessionStatus::stopped, std::nullopt, [](TestSession& s) {
        // The session was built as Android; setting platformRaw is enough to make the row report
        // iOS.
        s.platformRaw = "iOS";
        s.simulatorName = "iPhone";
    });
    const auto list = call("sessions.list");
    const auto& rows = *list.member("sessions")->asArray();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[0]), R"({"applicationName":"Shop","createdAt":")" + formatIso8601(stopped.createdAt) +
                                 R"(","deviceName":"iPhone","fileName":"shop.apk","finishedAt":null,"passed":null,)"
                                 R"("phase":"cancelled","platform":"iOS","scenarioName":null,"sessionId":")" +
                                 stopped.id.toString() + R"(","startedAt":null})");
    EXPECT_EQ(*rows[1].member("phase")->asString(), "failed");
    EXPECT_EQ(*rows[1].member("deviceName")->asString(), "Pixel");
    EXPECT_EQ(*rows[1].member("startedAt")->asString(), formatIso8601(*failed.startedAt));

    // A limit of 0 is raised to 1. The string "1" is ignored instead of parsed, which shows in two
    // rows coming back and not one.
    EXPECT_EQ(call("sessions.list", R"({"limit": 0})").member("sessions")->asArray()->size(), 1u);
    EXPECT_EQ(call("sessions.list", R"({"limit": "1"})").member("sessions")->asArray()->size(), 2u);
}

// More sessions are stored than the ceiling of 200, so the clamp for 1000 is visible. The default
// is 50, and 7.9 is cut to 7.
TEST_F(ConnectorLogAndSessionMethodsTest, LimitsAreClamped) {
    for (int i = 0; i < 205; ++i) storedSession(TestSessionStatus::running, std::nullopt);
    EXPECT_EQ(call("sessions.list").member("sessions")->asArray()->size(), 50u);
    EXPECT_EQ(call("sessions.list", R"({"limit": 1000})").member("sessions")->asArray()->size(), 200u);
    EXPECT_EQ(call("sessions.list", R"({"limit": 7.9})").member("sessions")->asArray()->size(), 7u);
}

// A recorded false turns a stopped or interrupted session into failed, but has no effect while it
// runs: running with false stays running. Completed needs an explicit true, so a missing outcome
// counts as failed too.
TEST_F(ConnectorLogAndSessionMethodsTest, PhaseTable) {
    using S = TestSessionStatus;
    struct Case {
        S status;
        std::optional<bool> succeeded;
        std::string phase;
    };
    const std::vector<Case> cases{
        {S::created, true, "preparing"},     {S::running, false, "running"},
        {S::completed, true, "completed"},   {S::completed, false, "failed"},
        {S::completed, std::nullopt, "failed"}, {S::stopped, true, "cancelled"},
        {S::stopped, false, "failed"},       {S::stopped, std::nullopt, "cancelled"},
        {S::interrupted, true, "interrupted"}, {S::interrupted, false, "failed"},
        {S::interrupted, std::nullopt, "interrupted"},
    };
    for (const auto& c : cases) {
        TestSession s(Uuid::generate(), Platform::iOS, "", "", Uuid::generate(), Uuid::generate(), c.status, clock.now());
        s.scriptSucceeded = c.succeeded;
        EXPECT_EQ(sessionPhaseName(s), c.phase) << toRaw(c.status);
    }
}

// Requests carry a later fault along with the one being tested, which fixes the order: session id,
// stored session, destination, locale, and last whether the export service exists. For example, a
// missing session with locale xx is reported as not found.
TEST_F(ConnectorLogAndSessionMethodsTest, SessionExportChecksInOrderAndMarksSnapshots) {
    const auto session = storedSession(TestSessionStatus::completed, true);
    const std::string lower = lowercased(session.id);
    const std::string missing = "0000000a-0000-4000-8000-00000000000b";
    fs::create_directories(home / "Desktop");

    EXPECT_EQ(failure("session.export", R"({"sessionId": 1})"),
              std::make_pair(std::int64_t{-32602}, std::string("session.export requires a valid 'sessionId'")));
    EXPECT_EQ(failure("session.export", R"({"sessionId": ")" + missing + R"(", "locale": "xx"})"),
              std::make_pair(std::int64_t{-32020}, "session " + missing + " not found"));
    EXPECT_EQ(failure("session.export", R"({"sessionId": ")" + lower + R"(", "destination": "/tmp", "locale": "xx"})"),
              std::make_pair(std::int64_t{-32602}, std::string(kRefused)));
    // Locale codes are matched by exact case: pt-br is refused although pt-BR is in the list.
    EXPECT_EQ(failure("session.export", R"({"sessionId": ")" + lower + R"(", "locale": "pt-br"})"),
              std::make_pair(std::int64_t{-32602},
                             std::string("'locale' must be one of en, es, it, pt-BR, ru, uk \u2014 the run log is "
                                         "translated into those six")));
    EXPECT_EQ(failure("session.export", R"({"sessionId": ")" + lower + R"("})"),
              std::make_pair(std::int64_t{-32603}, std::string("session export is not available")));

    exportIntoDestination();
    // No device hook is set yet, so deviceAlive and logcatFinal are null, meaning unknown rather
    // than false.
    const auto plain = call("session.export", R"({"sessionId": ")" + lower + R"(", "locale": "pt-BR", "destination": "~/Desktop"})");
    EXPECT_EQ(text(plain), R"({"deviceAlive":null,"logcatFinal":null,"path":)" +
                               *JSONValue((home / "Desktop" / ("klvr-session-" + session.id.toString())).string()).serialized() +
                               R"(,"sessionId":")" + lower + R"("})");
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0], std::make_pair(std::optional<fs::path>(home / "Desktop"), std::optional<std::string>("pt-BR")));

    std::vector<Uuid> askedAlive;
    backend.hooks.deviceAliveForSession = [&](const Uuid& id) -> std::optional<bool> {
        askedAlive.push_back(id);
        return true;
    };
    backend.hooks.logcatStreamingForSession = [](const Uuid&) { return true; };
    const auto live = call("session.export", R"({"sessionId": ")" + lower + R"(", "locale": ""})");
    EXPECT_EQ(askedAlive, std::vector<Uuid>{session.id});
    EXPECT_EQ(*live.member("deviceAlive")->asBool(), true);
    EXPECT_EQ(*live.member("logcatFinal")->asBool(), false);
    EXPECT_EQ(live.member("note")->asString()->rfind("SNAPSHOT export \u2014 the session's device is still alive", 0), 0u);
    EXPECT_EQ(exports.back(), std::make_pair(std::optional<fs::path>(), std::optional<std::string>()));

    // A failing export is reported to the caller with the exception's text instead of escaping
    // from the backend.
    services->exportSession = [](auto&&...) -> fs::path { throw std::runtime_error("copy failed"); };
    EXPECT_EQ(failure("session.export", R"({"sessionId": ")" + lower + R"("})"),
              std::make_pair(std::int64_t{-32603}, std::string("session.export failed: copy failed")));
}

// The destination passes the first check as a plain directory, so the refusal can only come from a
// check after the export. The returned path still reads as lying under Desktop in home, which
// means the link has to be resolved for that check.
TEST_F(ConnectorLogAndSessionMethodsTest, AnExportThatLandsOutsideHomeIsRefused) {
    const auto session = storedSession(TestSessionStatus::completed, true);
    fs::create_directories(home / "Desktop");
    // The folder is swapped for a link to elsewhere between the check and the copy.
    services->exportSession = [this](const TestSession&, const std::optional<fs::path>& destination,
                                     const std::optional<std::string>&, std::stop_token) {
        // Works because Desktop is empty; fs::remove fails on a directory with content.
        fs::remove(*destination);
        fs::create_symlink(outside.path(), *destination);
        fs::create_directories(*destination / "klvr-session");
        return *destination / "klvr-session";
    };
    EXPECT_EQ(failure("session.export", R"({"sessionId": ")" + session.id.toString() + R"(", "destination": "~/Desktop"})"),
              std::make_pair(std::int64_t{-32602}, std::string(kRefused)));
}

} // namespace
} // namespace kelvora
