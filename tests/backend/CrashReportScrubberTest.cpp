/*
 * Checks that crash events and breadcrumbs lose sensitive values but keep their shape, and that
 * the reporter options install those same two scrubbing functions as hooks.
 */
#include "backend/CrashReportScrubber.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/AppEnvironment.h"

namespace kelvora {
namespace {

using nlohmann::json;

// Keys match whole and without regard to case: Email is redacted, user_email is not. The value's
// type does not matter, so the number 1234 and the whole accessToken object are each replaced by
// one marker string, and objects inside arrays are searched too.
TEST(CrashReportScrubberTest, SensitiveKeysAreRedactedAtEveryDepth) {
    const auto event = CrashReportScrubber::scrubEvent(json::parse(R"({
        "message": "refresh failed: {\"refreshToken\":\"r-123\",\"status\":401}",
        "extra": {"Email": "ann@example.com", "user_email": "kept", "password": 1234,
                  "nested": {"password": "p", "list": [{"code": "c"}, "plain"]},
                  "accessToken": {"value": "t"}},
        "contexts": {"auth": {"id_token": "i", "provider": "google"}}
    })"));
    EXPECT_EQ(event["extra"]["Email"], "<redacted>");
    EXPECT_EQ(event["extra"]["user_email"], "kept");
    EXPECT_EQ(event["extra"]["password"], "<redacted>");
    EXPECT_EQ(event["extra"]["nested"]["password"], "<redacted>");
    EXPECT_EQ(event["extra"]["nested"]["list"], json::parse(R"([{"code":"<redacted>"},"plain"])"));
    EXPECT_EQ(event["extra"]["accessToken"], "<redacted>");
    EXPECT_EQ(event["contexts"]["auth"], json::parse(R"({"id_token":"<redacted>","provider":"google"})"));
    // JSON embedded in a message is scrubbed inside the string, with three asterisks instead of
    // the marker used for real keys; the status 401 stays readable.
    EXPECT_EQ(event["message"], "refresh failed: {\"refreshToken\":\"***\",\"status\":401}");
}

TEST(CrashReportScrubberTest, NothingIsDroppedAndCleanDataPassesUnchanged) {
    const json plainEvent = json::parse(R"({"message":"boom","level":"error"})");
    // Unaffected input must come back equal, with no field added or removed.
    EXPECT_EQ(CrashReportScrubber::scrubEvent(plainEvent), plainEvent);
    const json crumb = json::parse(R"({"category":"http","message":"GET /health"})");
    EXPECT_EQ(CrashReportScrubber::scrubBreadcrumb(crumb), crumb);
    EXPECT_EQ(CrashReportScrubber::scrubBreadcrumb(json::parse(R"({"data":{"Password":"x","url":"/a"}})")),
              json::parse(R"({"data":{"Password":"<redacted>","url":"/a"}})"));
}

TEST(CrashReportScrubberTest, OptionsNameTheChannelAndInstallTheHooks) {
    AppEnvironment environment;
    environment.channel = "beta";
    const auto options = configureCrashReporterOptions("https://reports.example/1", environment);
    EXPECT_EQ(options.destination, "https://reports.example/1");
    EXPECT_EQ(options.environmentName, "beta");
    EXPECT_EQ(options.tracesSampleRate, 0);
    // The comparison is by function address, so wrapping the scrubber in another function would
    // fail here even if it behaved the same.
    EXPECT_EQ(options.beforeSend, &CrashReportScrubber::scrubEvent);
    EXPECT_EQ(options.beforeBreadcrumb, &CrashReportScrubber::scrubBreadcrumb);
    EXPECT_NE(CrashReporter::makeDefault(environment), nullptr);
}

} // namespace
} // namespace kelvora
