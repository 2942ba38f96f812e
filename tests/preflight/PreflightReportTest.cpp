#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "preflight/PreflightReport.h"
#include "preflight/PreflightTestReports.h"
#include "support/KelvoraError.h"

namespace kelvora {
namespace {

using Text = PreflightCheck<std::string>;
using Flag = PreflightCheck<bool>;
using Count = PreflightCheck<std::int64_t>;
using testing::passingReport;

TEST(PreflightReportTest, EncodesChecksAsTypedObjects) {
    auto r = passingReport();
    r.simctl = Flag::failed("xcrun simctl is not available (exit 72). Install or select an Xcode in Settings → Environment.");
    const auto doc = nlohmann::json::parse(r.encode());
    EXPECT_EQ(doc.size(), 13u);
    EXPECT_EQ(doc["xcodeSelect"], (nlohmann::json{{"type", "ok"}, {"value", "/Applications/Xcode.app/Contents/Developer"}}));
    EXPECT_EQ(doc["simctl"], (nlohmann::json{{"type", "failed"}, {"reason", r.simctl.reason()}}));
    EXPECT_EQ(doc["xcodebuild"], (nlohmann::json{{"type", "ok"}, {"value", true}}));
    EXPECT_EQ(doc["avds"], (nlohmann::json{{"type", "ok"}, {"value", 1}}));
    EXPECT_EQ(doc["generatedAt"], "2024-05-06T07:08:09Z");
    // Compact, with slashes escaped as the platform encoder writes them.
    EXPECT_EQ(r.encode().find('\n'), std::string::npos);
    EXPECT_NE(r.encode().find(R"("\/Applications\/Xcode.app)"), std::string::npos);
}

TEST(PreflightReportTest, RoundTripKeepsEverythingButFractionsOfASecond) {
    auto r = passingReport();
    r.adb = Text::failed("adb returned no output");
    r.simulators = Count::failed("No iOS simulators found. Create one in Xcode → Window → Devices and Simulators.");
    r.simulatorRuntimes = Count::ok(0);
    EXPECT_EQ(PreflightReport::decode(r.encode()), r);

    auto fractional = r;
    fractional.generatedAt += std::chrono::milliseconds(250);
    EXPECT_EQ(PreflightReport::decode(fractional.encode()), r);
}

TEST(PreflightReportTest, DocumentsThatNoLongerFitFailWhole) {
    const auto good = nlohmann::json::parse(passingReport().encode());
    const std::pair<const char*, std::function<void(nlohmann::json&)>> damages[] = {
        {"generatedAt as a number", [](auto& d) { d["generatedAt"] = 736671689; }},
        {"generatedAt not a date", [](auto& d) { d["generatedAt"] = "yesterday"; }},
        {"generatedAt with a fraction", [](auto& d) { d["generatedAt"] = "2024-05-06T07:08:09.5Z"; }},
        {"generatedAt with an offset", [](auto& d) { d["generatedAt"] = "2024-05-06T09:08:09+02:00"; }},
        {"generatedAt on Feb 31", [](auto& d) { d["generatedAt"] = "2024-02-31T07:08:09Z"; }},
        {"generatedAt at second 60", [](auto& d) { d["generatedAt"] = "2024-05-06T07:08:60Z"; }},
        {"generatedAt in lower case", [](auto& d) { d["generatedAt"] = "2024-05-06t07:08:09z"; }},
        {"ok without value", [](auto& d) { d["adb"] = {{"type", "ok"}}; }},
        {"unknown type", [](auto& d) { d["adb"] = {{"type", "skipped"}, {"value", "x"}}; }},
        {"failed without reason", [](auto& d) { d["adb"] = {{"type", "failed"}, {"value", "x"}}; }},
        {"value of another type", [](auto& d) { d["avds"] = {{"type", "ok"}, {"value", "1"}}; }},
        {"Boolean as a number", [](auto& d) { d["simctl"] = {{"type", "ok"}, {"value", 1}}; }},
        {"missing check", [](auto& d) { d.erase("avdFolder"); }},
        {"check not an object", [](auto& d) { d["xcrun"] = "ok"; }},
    };
    for (const auto& [what, damage] : damages) {
        auto doc = good;
        damage(doc);
        EXPECT_THROW(PreflightReport::decode(doc.dump()), KelvoraError) << what;
    }
    EXPECT_THROW(PreflightReport::decode("[]"), KelvoraError);
    EXPECT_THROW(PreflightReport::decode("{not json"), KelvoraError);

    auto extra = good;
    extra["newerKey"] = 1;
    extra["adb"]["reason"] = "ignored: not read for an ok check";
    EXPECT_EQ(PreflightReport::decode(extra.dump()), passingReport());
}

TEST(PreflightReportTest, AllOkIgnoresXcodebuildBuildToolsAndAvdFolder) {
    auto r = passingReport();
    r.xcodebuild = Flag::failed("xcodebuild is not available (exit 1).");
    r.buildTools = Text::failed("no aapt2");
    r.avdFolder = Text::failed("no folder");
    EXPECT_TRUE(r.allOk());
    r.simctl = Flag::ok(false);  // ok whatever the value
    EXPECT_TRUE(r.allOk());

    const std::pair<const char*, std::function<void(PreflightReport&)>> counted[] = {
        {"xcodeSelect", [](auto& x) { x.xcodeSelect = Text::failed("x"); }},
        {"xcrun", [](auto& x) { x.xcrun = Text::failed("x"); }},
        {"simctl", [](auto& x) { x.simctl = Flag::failed("x"); }},
        {"simulatorRuntimes", [](auto& x) { x.simulatorRuntimes = Count::failed("x"); }},
        {"simulators", [](auto& x) { x.simulators = Count::failed("x"); }},
        {"androidHome", [](auto& x) { x.androidHome = Text::failed("x"); }},
        {"adb", [](auto& x) { x.adb = Text::failed("x"); }},
        {"emulator", [](auto& x) { x.emulator = Text::failed("x"); }},
        {"avds", [](auto& x) { x.avds = Count::failed("x"); }},
    };
    for (const auto& [name, fail] : counted) {
        auto failing = passingReport();
        fail(failing);
        EXPECT_FALSE(failing.allOk()) << name;
    }
}

TEST(PreflightReportTest, FeedbackPayloadCarriesNineKeys) {
    auto r = passingReport();
    r.simulators = Count::failed("No iOS simulators found.");
    r.adb = Text::failed("adb returned no output");
    r.generatedAt += std::chrono::milliseconds(42);
    const auto p = r.feedbackPayload();
    EXPECT_EQ(p.size(), 9u);
    EXPECT_FALSE(p.contains("simulators"));
    EXPECT_FALSE(p.contains("simctl"));
    EXPECT_EQ(p["allOk"], false);
    EXPECT_EQ(p["adb"], (nlohmann::json{{"ok", false}, {"reason", "adb returned no output"}}));
    EXPECT_EQ(p["avds"], (nlohmann::json{{"ok", true}, {"value", 1}}));
    EXPECT_EQ(p["xcodeSelect"]["value"], "/Applications/Xcode.app/Contents/Developer");
    EXPECT_EQ(p["generatedAt"], "2024-05-06T07:08:09.042Z");
}

} // namespace
} // namespace kelvora
