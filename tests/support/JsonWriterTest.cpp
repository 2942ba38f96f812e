/*
 * Compares JsonWriter's output with exact expected text, for pretty and compact layouts, sorted
 * and unsorted keys, and escaped and plain slashes. The three option flags are given by position
 * in that order. Both nlohmann::json and ordered_json are written, since they differ in the key
 * order they hand to the writer.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/JsonWriter.h"

namespace kelvora {
namespace {

TEST(JsonWriterTest, PrettySortedEscapedSlashes) {
    const auto j = nlohmann::json::parse(R"({"b":[1,2.5,3.0],"a":"x/y","c":{},"d":[]})");
    // Whole doubles lose their fraction (3.0 becomes 3), and empty containers keep a blank line
    // between their brackets.
    EXPECT_EQ(JsonWriter::pretty(j),
              "{\n  \"a\" : \"x\\/y\",\n  \"b\" : [\n    1,\n    2.5,\n    3\n  ],\n  \"c\" : {\n\n  },\n  \"d\" : [\n\n  ]\n}");
    EXPECT_EQ(JsonWriter::write(j, {false, true, false}), R"({"a":"x/y","b":[1,2.5,3],"c":{},"d":[]})");
}

TEST(JsonWriterTest, GoldenOutputs) {
    struct Row {
        const char* name;
        nlohmann::json value;
        JsonWriter::Options options;
        std::string expected;
    };
    // Rows with {} use the default options: one line, no sorting, slashes escaped. nlohmann::json
    // already holds its keys sorted, so the "unsorted" row still prints a before b. Sorting puts
    // "Z" ahead of "a", as upper case comes first in byte order.
    const Row rows[] = {
        {"nested pretty sorted",
         nlohmann::json::parse(R"({"z":{"b":true,"a":null},"Z":[{"k":"v"}],"a":-7})"),
         {true, true, true},
         "{\n  \"Z\" : [\n    {\n      \"k\" : \"v\"\n    }\n  ],\n  \"a\" : -7,\n  \"z\" : {\n    \"a\" : null,\n"
         "    \"b\" : true\n  }\n}"},
        {"doubles", nlohmann::json::array({0.1, -0.5, 1e-7, 100.0, 1e20, 2.5e-3, 123456789.125}), {}, 
         "[0.1,-0.5,1e-07,100,1e+20,0.0025,123456789.125]"},
        {"integers", nlohmann::json::array({0, -1, 9007199254740993LL, 18446744073709551615ULL}), {},
         "[0,-1,9007199254740993,18446744073709551615]"},
        {"escapes", nlohmann::json("q\"b\\s/t\tn\nr\rc\x01 é 😀"), {},
         "\"q\\\"b\\\\s\\/t\\tn\\nr\\rc\\u0001 é 😀\""},
        {"slashes kept", nlohmann::json({{"url", "https://a/b"}}), {true, true, false},
         "{\n  \"url\" : \"https://a/b\"\n}"},
        {"unsorted keeps order", nlohmann::json::parse(R"({"b":1,"a":2})"), {}, R"({"a":2,"b":1})"},
        {"scalar", nlohmann::json(true), {true, true, true}, "true"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(JsonWriter::write(r.value, r.options), r.expected);
    }
}

TEST(JsonWriterTest, OrderedJsonKeepsInsertionOrderUnlessSorted) {
    // Keeps b before a, so here the sorting flag makes a visible difference.
    nlohmann::ordered_json j;
    j["b"] = 1;
    j["a"] = nlohmann::ordered_json::array();
    EXPECT_EQ(JsonWriter::write(j, {}), R"({"b":1,"a":[]})");
    EXPECT_EQ(JsonWriter::write(j, {true, true, true}), "{\n  \"a\" : [\n\n  ],\n  \"b\" : 1\n}");
}

} // namespace
} // namespace kelvora
