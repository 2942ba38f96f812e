/*
 * Reads the key "v" or a record's key from small JSON documents through requiredKey, optionalKey,
 * requiredObject and readKey, and compares the result as text. The outcome helpers turn a value
 * back into JSON text and a DecodingError into "error: " plus its detail, so one table can hold
 * successes and failures alike. Later tests cover the limits of 64-bit whole numbers, the wording
 * a record supplies for its errors, and the fault codes returned without throwing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/JsonFields.h"

namespace kelvora {
namespace {

using namespace jsonfields;
using nlohmann::json;

// Whole numbers are not written by the record writers; print them here.
json write(std::int64_t v) { return v; }
// Keeps the floating type, so dump() prints a double read from 3 as 3.0, while the overload above
// prints a whole number without a fraction. The using declaration that follows adds the library's
// overloads, letting write(v) in the templates below pick one by type.
json write(double v) { return v; }
using jsonfields::write;

// What reading key "v" of {"v": <value>} gives: the value's text, or the error's detail.
template <class T>
std::string requiredOutcome(const json& object) {
    try {
        const T v = requiredKey<T>(object, "v");
        // dump() puts quotes around text, so a string value cannot be mistaken for an error line.
        return json(write(v)).dump();
    } catch (const DecodingError& e) {
        return "error: " + e.detail();
    }
}
// Missing and null both give "none". A value of the wrong type still throws, so optional excuses
// absence, not bad data. A string "none" would come out in quotes and stay distinct.
template <class T>
std::string optionalOutcome(const json& object) {
    try {
        const auto v = optionalKey<T>(object, "v");
        return v ? json(write(*v)).dump() : "none";
    } catch (const DecodingError& e) {
        return "error: " + e.detail();
    }
}

struct Case {
    const char* what;
    const char* document;  // the object read, key "v"
    // Holds one instantiation of an outcome helper; this is how a row picks both the C++ type and
    // whether the key is required.
    std::function<std::string(const json&)> read;
    const char* expected;
};

TEST(JsonFieldsTest, RequiredOptionalNullAndTypeRules) {
    const char* const notString = "error: The value of \"v\" is not a string.";
    // For lists, one element that does not fit rejects the whole value, and the error names the
    // array, not the element: ["a",null] reads as "not an array". Empty text counts as a value,
    // unlike null.
    const Case cases[] = {
        {"required present", R"({"v":"a"})", requiredOutcome<std::string>, R"("a")"},
        {"required missing", R"({"w":"a"})", requiredOutcome<std::string>, "error: The key \"v\" is missing."},
        {"required null", R"({"v":null})", requiredOutcome<std::string>, "error: The value of \"v\" is null, not a string."},
        {"required wrong type", R"({"v":5})", requiredOutcome<std::string>, notString},
        {"required in a non-object", R"(["v"])", requiredOutcome<std::string>, "error: Expected an object."},
        {"optional present", R"({"v":"a"})", optionalOutcome<std::string>, R"("a")"},
        {"optional missing", R"({})", optionalOutcome<std::string>, "none"},
        {"optional null", R"({"v":null})", optionalOutcome<std::string>, "none"},
        {"optional wrong type", R"({"v":["a"]})", optionalOutcome<std::string>, notString},
        {"optional empty text is a value", R"({"v":""})", optionalOutcome<std::string>, R"("")"},
        {"Boolean", R"({"v":false})", requiredOutcome<bool>, "false"},
        {"Boolean as 1", R"({"v":1})", requiredOutcome<bool>, "error: The value of \"v\" is not a Boolean."},
        {"Boolean as text", R"({"v":"true"})", requiredOutcome<bool>, "error: The value of \"v\" is not a Boolean."},
        {"number from an integer", R"({"v":3})", requiredOutcome<double>, "3.0"},
        {"number as text", R"({"v":"3"})", requiredOutcome<double>, "error: The value of \"v\" is not a number."},
        {"identifier in any case", R"({"v":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})", requiredOutcome<Uuid>,
         R"("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")"},
        {"identifier unreadable", R"({"v":"e621e1f8"})", requiredOutcome<Uuid>,
         "error: The value of \"v\" is not an identifier."},
        {"date", R"({"v":"2024-05-06T07:08:09Z"})", requiredOutcome<TimePoint>, R"("2024-05-06T07:08:09.000Z")"},
        {"date unreadable", R"({"v":"yesterday"})", optionalOutcome<TimePoint>,
         "error: The value of \"v\" is not an ISO-8601 date."},
        {"list", R"({"v":["a","b"]})", requiredOutcome<std::vector<std::string>>, R"(["a","b"])"},
        {"list with a bad element", R"({"v":["a",null]})", requiredOutcome<std::vector<std::string>>,
         "error: The value of \"v\" is not an array."},
        {"list with an unreadable identifier", R"({"v":["x"]})", requiredOutcome<std::vector<Uuid>>,
         "error: The value of \"v\" is not an array."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(json::parse(c.document)), c.expected) << c.what;
}

TEST(JsonFieldsTest, WholeNumbersIn64Bits) {
    const char* const notWhole = "error: The value of \"v\" is not a whole number.";
    // What counts is the value, not its spelling: 3.0 and -2e3 pass, 2.5 does not. 1e-300 must
    // fail although truncation would make it 0, and 18446744073709551615 must fail although a
    // plain cast to signed would make it -1. -9223372036854775808.0 is exactly -2^63, which a
    // double can hold, so it passes, while -9.3e18 lies below the range.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},
        {"-12", "-12"},
        {"9223372036854775807", "9223372036854775807"},    // largest signed 64-bit, exact
        {"-9223372036854775808", "-9223372036854775808"},  // smallest
        {"9007199254740993", "9007199254740993"},          // beyond a double's 53 bits, still exact
        {"3.0", "3"},                                      // whole, written with a fraction
        {"-2e3", "-2000"},
        {"-9223372036854775808.0", "-9223372036854775808"},
        {"9223372036854775808", notWhole},                 // one past the largest
        {"18446744073709551615", notWhole},
        {"9.3e18", notWhole},
        {"-9.3e18", notWhole},
        {"2.5", notWhole},
        {"1e-300", notWhole},
        {"\"3\"", notWhole},
        {"true", notWhole},
    };
    // The text is pasted unquoted into the document, so the parser sees each literal in its own
    // form: 3.0 arrives as a double, 3 as an integer.
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(requiredOutcome<std::int64_t>(json::parse(std::string(R"({"v":)") + value + "}")), expected) << value;
}

// Records word their own errors; the rules stay the ones above.
std::string stepDetail(Fault fault, const char* key, Kind kind) {
    return std::string(key) + (fault == Fault::missing ? " absent" : fault == Fault::null ? " null" : " bad") + " " +
           expectedText(kind);
}

TEST(JsonFieldsTest, ARecordsWordingAndLeadShapeTheError) {
    constexpr Wording wording{"The record could not be read: ", stepDetail};
    // Joins what() and detail() with " | " to show that the lead is put before the description
    // only, while detail() stays bare. Gives "read" if nothing was thrown.
    const auto detailOf = [&](const char* document, auto read) {
        try {
            read(json::parse(document));
        } catch (const DecodingError& e) {
            return std::string(e.what()) + " | " + e.detail();
        }
        return std::string("read");
    };
    EXPECT_EQ(detailOf(R"({})", [&](const json& j) { requiredKey<std::int64_t>(j, "n", wording); }),
              "The record could not be read: n absent a whole number | n absent a whole number");
    EXPECT_EQ(detailOf(R"({"n":null})", [&](const json& j) { requiredKey<std::int64_t>(j, "n", wording); }),
              "The record could not be read: n null a whole number | n null a whole number");
    // An absent or null key would not throw for optionalKey, so a value of the wrong type is used
    // to reach the error.
    EXPECT_EQ(detailOf(R"({"n":"x"})", [&](const json& j) { optionalKey<std::int64_t>(j, "n", wording); }),
              "The record could not be read: n bad a whole number | n bad a whole number");
    EXPECT_EQ(detailOf(R"({"o":1})", [&](const json& j) { requiredObject(j, "o", wording); }),
              "The record could not be read: o bad an object | o bad an object");
    EXPECT_EQ(detailOf(R"({"o":{}})", [&](const json& j) { requiredObject(j, "o", wording); }), "read");
    // Without a lead the description is the generic one.
    EXPECT_EQ(detailOf(R"({})", [](const json& j) { requiredKey<bool>(j, "b"); }),
              "The data couldn’t be read because it isn’t in the correct format. | The key \"b\" is missing.");

    // readKey tells the faults apart without throwing, for readers that skip what does not fit.
    const auto j = json::parse(R"({"s":5,"n":null,"id":"x"})");
    EXPECT_EQ(readKey<std::string>(j, "s").fault, Fault::wrongType);
    EXPECT_EQ(readKey<std::string>(j, "n").fault, Fault::null);
    EXPECT_EQ(readKey<std::string>(j, "absent").fault, Fault::missing);
    // "x" is a string, the right JSON type for an identifier, but does not parse as one; hence
    // badValue and not wrongType.
    EXPECT_EQ(readKey<Uuid>(j, "id").fault, Fault::badValue);
    // An array has no keys, so readKey reports the key as missing, where requiredKey on a
    // non-object says "Expected an object."
    EXPECT_EQ(readKey<std::string>(json::array(), "s").fault, Fault::missing);
}

} // namespace
} // namespace kelvora
