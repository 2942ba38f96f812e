/*
 * Runs quick checks over three helpers used for stored data: Uuid text, JsonWriter layout and
 * ISO-8601 dates. Values are mostly parsed from text and written back, so reading and writing are
 * checked against each other.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DateTime.h"
#include "support/JsonWriter.h"
#include "support/Uuid.h"

namespace kelvora {
namespace {

TEST(UuidTest, WritesUpperCaseAndReadsAnyCase) {
    const auto u = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(u.toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(Uuid::parse(u.toString()), u);
    // The same digits without hyphens are refused.
    EXPECT_FALSE(Uuid::parse("E621E1F8C36C495A93FC0C247A3E6E5F").has_value());
    const auto g = Uuid::generate();
    // Index 14 follows 8 digits, a hyphen, 4 digits and a hyphen; it holds the version, 4 for
    // random identifiers.
    EXPECT_EQ(g.toString()[14], '4');
    EXPECT_NE(g, Uuid::generate());
}

TEST(JsonWriterTest, PrettySortedEscapedSlashes) {
    const auto j = nlohmann::json::parse(R"({"b":[1,2.5,3.0],"a":"x/y","c":{},"d":[]})");
    EXPECT_EQ(JsonWriter::pretty(j),
              "{\n  \"a\" : \"x\\/y\",\n  \"b\" : [\n    1,\n    2.5,\n    3\n  ],\n  \"c\" : {\n\n  },\n  \"d\" : [\n\n  ]\n}");
    EXPECT_EQ(JsonWriter::write(j, {false, true, false}), R"({"a":"x/y","b":[1,2.5,3],"c":{},"d":[]})");
}

TEST(DateTimeTest, Iso8601WithAndWithoutFractions) {
    const auto t = parseIso8601("2024-03-05T07:08:09.123Z");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(formatIso8601(*t, true), "2024-03-05T07:08:09.123Z");
    EXPECT_EQ(formatIso8601(*t), "2024-03-05T07:08:09Z");
    // 09:08:09 at two hours ahead of UTC is 07:08:09Z, so both texts name the same instant.
    EXPECT_EQ(parseIso8601("2024-03-05T09:08:09+02:00"), parseIso8601("2024-03-05T07:08:09Z"));
    EXPECT_FALSE(parseIso8601("2024-03-05 garbage").has_value());
    EXPECT_EQ(formatDate(*t, "yyyy-MM-dd HH:mm:ss.SSS", "UTC"), "2024-03-05 07:08:09.123");
}

} // namespace
} // namespace kelvora
