/*
 * Checks the life of a RunLogEvent: its line prefix, its timestamp text, its encoding as one line
 * of JSON and its decoding from such a line. The event helper builds events at one fixed instant,
 * and the tests vary the step, prefix, level, origin or text. Encoding refuses values JSON cannot
 * hold, while decoding forgives an odd origin or level but rejects a line without a usable time or
 * text. A final test derives the sidecar's file name from the log's.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "logs/LogDateFormatter.h"
#include "logs/RunLogEvent.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

using Origin = SessionLogService::LogOrigin;
using Level = SessionLogService::LogLevel;
const std::string LS(RunText::logStrings);

// The text must be a valid ISO 8601 time, because the parsed result is dereferenced without a
// check.
TimePoint at(const char* iso) { return *parseIso8601(iso); }

RunLogEvent event(std::optional<std::int64_t> step, std::optional<std::string> prefix,
                  RunText text = RunText("PREFLIGHT OK", LS)) {
    return RunLogEvent{at("2024-03-05T07:08:09.123Z"), Origin::script, Level::info, step, std::move(prefix),
                       std::move(text)};
}

TEST(RunLogEventTest, LinePrefix) {
    // A non-empty prefix wins over the step. An empty one counts as no prefix here, so step 2
    // still gives "[2] ". With neither, the prefix is empty and has no trailing space.
    EXPECT_EQ(event(3, std::nullopt).linePrefix(), "[3] ");
    EXPECT_EQ(event(std::nullopt, std::nullopt).linePrefix(), "");
    EXPECT_EQ(event(2, "").linePrefix(), "[2] ");
    EXPECT_EQ(event(2, "[^1]").linePrefix(), "[^1] ");
    EXPECT_EQ(event(std::nullopt, "[^4]").linePrefix(), "[^4] ");
}

TEST(RunLogEventTest, TimestampFormatRoundTrips) {
    // All three texts name the same instant: 07:08 UTC plus 5:30 is 12:38 in Kolkata, and minus
    // 5:00 is 02:08 in New York. UTC is written as "Z", not "+00:00".
    const struct {
        const char* zone;
        const char* text;
    } cases[] = {
        {"UTC", "2024-03-05T07:08:09.123Z"},
        {"Asia/Kolkata", "2024-03-05T12:38:09.123+05:30"},
        {"America/New_York", "2024-03-05T02:08:09.123-05:00"},
    };
    const TimePoint t = at("2024-03-05T07:08:09.123Z");
    for (const auto& c : cases) {
        EXPECT_EQ(LogDateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", c.zone).format(t), c.text);
        EXPECT_EQ(RunLogEvent::parseTimestamp(c.text), t) << c.text;
    }
    // Old local mean time carries seconds in its offset.
    const TimePoint old = at("1850-01-01T00:00:00Z");
    const std::string lmt = LogDateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", "Europe/Amsterdam").format(old);
    EXPECT_EQ(lmt, "1850-01-01T00:17:30.000+00:17:30");
    EXPECT_EQ(RunLogEvent::parseTimestamp(lmt), old);

    // The parser takes one exact form: a "T", three fraction digits, a capital "Z" or an offset
    // with colons, a real month, and nothing after it.
    for (const char* bad : {"2024-03-05T07:08:09Z", "2024-03-05 07:08:09.123Z", "2024-03-05T07:08:09.123",
                            "2024-03-05T07:08:09.1234Z", "2024-03-05T07:08:09.123+0530", "2024-03-05T07:08:09.123z",
                            "2024-03-05T07:08:09.123+05:30:", "2024-13-05T07:08:09.123Z", ""})
        EXPECT_EQ(RunLogEvent::parseTimestamp(bad), std::nullopt) << bad;
}

TEST(RunLogEventTest, SidecarLineIsCompactJson) {
    RunLogEvent e = event(std::nullopt, std::nullopt,
                          RunText("SIMULATOR BOOTED — %@", LS, {"a/b\nc"}));
    e.origin = Origin::mcp;
    e.level = Level::warn;
    const auto line = e.jsonLine();
    ASSERT_TRUE(line.has_value());
    // The expected time comes from the same formatter that writes the line, so the comparison does
    // not depend on a fixed zone.
    const std::string ts = RunLogEvent::timestampFormatter().format(e.ts);
    // Key order is fixed, and step and prefix are left out when unset. The text carries its key
    // and arguments as well as the finished English. The slash is not escaped, but the line feed
    // in the argument is.
    EXPECT_EQ(*line, R"({"ts":")" + ts + R"(","origin":"mcp","level":"warn","text":{"table":"LogStrings",)"
                         R"("key":"SIMULATOR BOOTED — %@","args":[{"k":"s","v":"a/b\nc"}],)"
                         R"("en":"SIMULATOR BOOTED — a/b\nc"}})"
                         "\n");
    // The single line feed is the terminator. An unescaped one inside the text would split the
    // event in two for readers that go line by line.
    EXPECT_EQ(std::count(line->begin(), line->end(), '\n'), 1);

    const auto withStep = event(4, "").jsonLine();
    ASSERT_TRUE(withStep.has_value());
    // An empty prefix is written as "", unlike an unset one, so the two can be told apart after
    // decoding.
    EXPECT_NE(withStep->find(R"("level":"info","step":4,"prefix":"","text")"), std::string::npos) << *withStep;
}

TEST(RunLogEventTest, EventsThatCannotBeEncodedGiveNoLine) {
    // JSON has no number for NaN or infinity. The check must also reach arguments nested inside
    // another text, and bytes that are not UTF-8 are refused too; the result is an empty optional,
    // not an exception.
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity()};
    for (const double d : bad) {
        EXPECT_FALSE(event(1, std::nullopt, RunText("%f", LS, {d})).jsonLine().has_value());
        const RunText nested("%@", "", {RunText("%.1f", LS, {d})});
        EXPECT_FALSE(event(1, std::nullopt, nested).jsonLine().has_value());
    }
    EXPECT_FALSE(event(1, std::nullopt, RunText("%@", LS, {std::string("\xff\xfe")})).jsonLine().has_value());
}

TEST(RunLogEventTest, DecodesWhatItWrites) {
    // The argument list mixes a nested text, itself holding a floating-point argument, with an
    // integer, so the equality below covers all three kinds.
    RunLogEvent e = event(7, "[^2]", RunText("Outer %@ %lld", LS, {RunText("in %.1f", LS, {1.5}), 9}));
    e.origin = Origin::mcp;
    e.level = Level::error;
    const auto decoded = RunLogEvent::decode(*e.jsonLine());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, e);

    const auto bare = RunLogEvent::decode(*event(std::nullopt, std::nullopt).jsonLine());
    ASSERT_TRUE(bare.has_value());
    // Unset fields must come back unset, not as 0 or an empty string.
    EXPECT_FALSE(bare->step.has_value());
    EXPECT_FALSE(bare->prefix.has_value());
}

TEST(RunLogEventTest, DecodingIsLenientExceptForTsAndText) {
    const std::string text = R"("text":{"key":"Screenshot failed"})";
    // Leading blanks and a trailing \r\n are accepted. Names match by exact case, so "MCP" falls
    // back to script, and the missing level becomes info.
    const auto mcpCaps = RunLogEvent::decode(R"(  {"origin":"MCP","ts":"2024-03-05T07:08:09.123Z",)" + text + "}\r\n");
    ASSERT_TRUE(mcpCaps.has_value());
    EXPECT_EQ(mcpCaps->origin, Origin::script);
    EXPECT_EQ(mcpCaps->level, Level::info);
    EXPECT_EQ(mcpCaps->ts, at("2024-03-05T07:08:09.123Z"));
    EXPECT_EQ(mcpCaps->text.resolved("en"), "Screenshot failed");

    // A number as origin and an unknown level both fall back to their defaults, and a null step
    // reads as unset.
    const auto odd = RunLogEvent::decode(R"({"ts":"2024-03-05T07:08:09.123Z","origin":5,"level":"fatal","step":null,)" + text + "}");
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->origin, Origin::script);
    EXPECT_EQ(odd->level, Level::info);
    EXPECT_FALSE(odd->step.has_value());

    const std::string ts = R"("ts":"2024-03-05T07:08:09.123Z")";
    // A step or prefix of the wrong type rejects the whole line, where a wrong origin would just
    // fall back. An argument of unknown kind and a missing closing brace fail as well.
    const std::string failing[] = {
        "{" + text + "}",
        "{" + ts + "}",
        "{" + ts + R"(,"text":null})",
        R"({"ts":"2024-03-05 07:08:09.123",)" + text + "}",
        R"({"ts":12,)" + text + "}",
        "{" + ts + R"(,"step":"3",)" + text + "}",
        "{" + ts + R"(,"step":2.5,)" + text + "}",
        "{" + ts + R"(,"prefix":1,)" + text + "}",
        "{" + ts + R"(,"text":{"args":[{"k":"q","v":1}]}})",
        "{" + ts + R"(,)" + text,
        "not json",
        "",
        "[]",
    };
    for (const auto& line : failing) EXPECT_FALSE(RunLogEvent::decode(line).has_value()) << line;
}

TEST(RunLogEventTest, SidecarSitsBesideTheLog) {
    // Just the last extension is replaced, so the ".123" of the milliseconds stays. A name without
    // an extension gets the suffix added.
    EXPECT_EQ(RunLogEvent::sidecarURL("/x/Test_Session_2024-03-05_07-08-09.123.log"),
              std::filesystem::path("/x/Test_Session_2024-03-05_07-08-09.123.events.jsonl"));
    EXPECT_EQ(RunLogEvent::sidecarURL("/x/plain"), std::filesystem::path("/x/plain.events.jsonl"));
}

} // namespace
} // namespace kelvora
