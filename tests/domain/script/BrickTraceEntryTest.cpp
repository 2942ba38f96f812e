#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DecodingError.h"
#include "domain/script/BrickTraceEntry.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

std::vector<std::string> keysOf(const nlohmann::json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

TEST(BrickTraceEntryTest, MinimalEntryWritesOnlyTheRequiredKeysAndFlags) {
    BrickTraceEntry e;
    e.brickType = "wait";
    const nlohmann::json j = e;
    EXPECT_EQ(keysOf(j),
              (std::vector<std::string>{"brickType", "deviceLost", "skipped", "stepIndex", "stopped", "success"}));
}

TEST(BrickTraceEntryTest, FullEntryRoundTrips) {
    BrickTraceEntry e;
    e.stepIndex = 4;
    e.brickType = "noLongerABrick"; // unknown names load unchanged
    e.success = false;
    e.attempts = 3;
    e.resultMessage = "Label not found";
    e.result = R"({"args":[{"kind":"string","value":"OK"}],"en":"Label 'OK' not found","key":"run.notFound","table":"RunTexts"})";
    e.startedAt = parseIso8601("2024-05-01T10:00:00Z");
    e.endedAt = parseIso8601("2024-05-01T10:00:07Z");
    e.stopped = true;
    e.pausedSeconds = 1.5;
    e.skipped = true;
    e.messageEN = "Label 'OK' not found";
    e.stoppedBy = "operator";
    e.deviceLost = true;
    const nlohmann::json j = e;
    EXPECT_EQ(j.at("startedAt"), "2024-05-01T10:00:00Z");
    EXPECT_TRUE(j.at("result").is_object());
    EXPECT_EQ(nlohmann::json::parse(j.dump()).get<BrickTraceEntry>(), e);
}

TEST(BrickTraceEntryTest, DecodingDefaultsAndFailures) {
    const auto minimal = nlohmann::json::parse(R"({"stepIndex":0,"brickType":"wait","success":true})").get<BrickTraceEntry>();
    BrickTraceEntry expected;
    expected.brickType = "wait";
    expected.success = true;
    EXPECT_EQ(minimal, expected);

    const auto nulls =
        nlohmann::json::parse(R"({"stepIndex":1,"brickType":"wait","success":true,"attempts":null,"stopped":null,"result":null})")
            .get<BrickTraceEntry>();
    EXPECT_FALSE(nulls.attempts.has_value());
    EXPECT_FALSE(nulls.stopped);

    for (const char* bad : {R"({"stepIndex":0,"brickType":"wait"})", R"({"stepIndex":"0","brickType":"wait","success":true})",
                            R"({"stepIndex":0,"brickType":"wait","success":true,"stopped":"yes"})",
                            R"({"stepIndex":0,"brickType":"wait","success":true,"startedAt":"yesterday"})",
                            R"({"stepIndex":0,"brickType":"wait","success":true,"result":"text"})"})
        EXPECT_THROW(nlohmann::json::parse(bad).get<BrickTraceEntry>(), DecodingError) << bad;

    // A result nested absurdly deep is refused, not written back recursively.
    const std::string deep = std::string(R"({"stepIndex":0,"brickType":"wait","success":true,"result":)") +
                             std::string(100000, '[') + std::string(100000, ']') + "}";
    auto deepJson = nlohmann::json::parse(R"({"stepIndex":0,"brickType":"wait","success":true})");
    deepJson["result"] = nlohmann::json::object();
    deepJson["result"]["args"] = nlohmann::json::parse(std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_THROW(deepJson.get<BrickTraceEntry>(), DecodingError);
    EXPECT_THROW(nlohmann::json::parse(deep).get<BrickTraceEntry>(), DecodingError);

    BrickTraceEntry a = expected, b = expected;
    b.pausedSeconds = 0.0;
    EXPECT_NE(a, b);
}

} // namespace
} // namespace kelvora
