/*
 * Pins down the connector's wire format from the bottom up. JSONValue is checked for parsing,
 * equality, its depth limit and its compact output; on top of it come decoding a request body,
 * building result and error envelopes, and wording ids for the log. The last test fixes the raw
 * names and the order of the scopes. Failures to parse, decode or serialize show up as empty
 * optionals that the tests check directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/JSONValue.h"
#include "connector/protocol/RPCRequest.h"

namespace kelvora {
namespace {

TEST(JSONValueTest, ReadsEachCaseBooleansNeverAsNumbers) {
    struct Case {
        const char* text;
        JSONValue::Kind kind;
    };
    for (const Case& c : {Case{"true", JSONValue::Kind::boolean}, Case{"false", JSONValue::Kind::boolean},
                          Case{"1", JSONValue::Kind::number}, Case{"1.5e3", JSONValue::Kind::number},
                          Case{"\"a\"", JSONValue::Kind::string}, Case{"[1,true]", JSONValue::Kind::array},
                          Case{"{\"k\":null}", JSONValue::Kind::object}, Case{"null", JSONValue::Kind::null}}) {
        const auto v = JSONValue::parse(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(v->kind(), c.kind) << c.text;
    }
    EXPECT_EQ(*JSONValue::parse("1.5e3"), JSONValue(1500));
    EXPECT_EQ(*JSONValue::parse("[1,true]"), JSONValue::array({1, true}));
    // A JSON 1 and a JSON true stay different values, although C++ would convert one into the
    // other.
    EXPECT_NE(*JSONValue::parse("1"), JSONValue(true));
}

TEST(JSONValueTest, EqualityComparesObjectsByKeySetAndArraysInOrder) {
    // The order of keys does not matter, and 1 equals 1.0 because both are the same number.
    EXPECT_EQ(*JSONValue::parse(R"({"a":1,"b":[1,2]})"), *JSONValue::parse(R"({"b":[1,2],"a":1.0})"));
    // A member holding null is not the same as a missing member.
    EXPECT_NE(*JSONValue::parse(R"({"a":1})"), *JSONValue::parse(R"({"a":1,"b":null})"));
    EXPECT_NE(*JSONValue::parse("[1,2]"), *JSONValue::parse("[2,1]"));
}

TEST(JSONValueTest, RejectsTextThatIsNotOneJsonValueAndNestingTooDeepToHandle) {
    // In turn: empty text, a cut-off literal, a member without a value, two values in a row, and a
    // string with a byte that is not valid UTF-8.
    for (const char* text : {"", "tru", "{\"a\":}", "[1] [2]", "\"\xff\""}) EXPECT_FALSE(JSONValue::parse(text)) << text;
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    EXPECT_FALSE(JSONValue::parse(deep));
    const std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(JSONValue::parse(fine));
}

TEST(JSONValueTest, NestingIsCountedOverContainersOnlyNotInsideStrings) {
    const auto nested = [](int n, const std::string& inner = "") {
        // Puts n arrays around inner, so the depth is n plus whatever inner adds.
        return std::string(n, '[') + inner + std::string(n, ']');
    };
    // The limit is inclusive: maxDepth levels parse and one more does not.
    EXPECT_TRUE(JSONValue::parse(nested(JSONValue::maxDepth)));
    EXPECT_FALSE(JSONValue::parse(nested(JSONValue::maxDepth + 1)));
    // Objects count as levels too, so one object inside maxDepth arrays is one level too deep.
    EXPECT_FALSE(JSONValue::parse(std::string(JSONValue::maxDepth, '[') + "{\"a\":1}" + std::string(JSONValue::maxDepth, ']')));
    // Brackets in strings, escaped quotes included, do not count.
    const std::string brackets = "\"\\\"" + std::string(2'000, '[') + "\"";
    // The string starts with an escaped quote. A scan that took it for the end of the string would
    // count the 2,000 brackets after it and go over the limit.
    EXPECT_TRUE(JSONValue::parse(nested(JSONValue::maxDepth, brackets)));
    // An 8 MB body of open brackets is refused (by the scan, before any tree is built).
    EXPECT_FALSE(JSONValue::parse(std::string(8'388'608, '[')));
}

TEST(JSONValueTest, WritesCompactWithEscapedSlashesAndWholeNumbersWithoutFraction) {
    const auto v = JSONValue::object({{"path", "a/b"}, {"n", 7}, {"x", 0.1}, {"code", -32601}});
    const auto text = v.serialized();
    ASSERT_TRUE(text);
    // Members are searched for one by one, so this test does not depend on their order.
    EXPECT_NE(text->find(R"("path":"a\/b")"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"("n":7)"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"("x":0.1)"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"("code":-32601)"), std::string::npos) << *text;
    EXPECT_EQ(text->find(' '), std::string::npos);
}

TEST(JSONValueTest, ANumberThatIsNotFiniteCannotBeWritten) {
    // JSON has no notation for infinity or NaN, so a single such number leaves the whole value
    // without a text.
    EXPECT_FALSE(JSONValue::object({{"v", std::numeric_limits<double>::infinity()}}).serialized());
    EXPECT_FALSE(JSONValue::array({std::nan("")}).serialized());
}

TEST(RPCRequestTest, DecodesObjectsWithAStringMethodOnly) {
    struct Case {
        const char* body;
        bool decodes;
    };
    // Only an object with a string method decodes. The jsonrpc member may be missing or hold
    // another version, and extra members are ignored, but an array of requests is refused.
    for (const Case& c : {
             Case{R"({"jsonrpc":"2.0","id":1,"method":"connector.status"})", true},
             Case{R"({"id":1,"method":"x","jsonrpc":"1.0","extra":true})", true},
             Case{R"({"method":"x"})", true},
             Case{R"({"id":1,"method":5})", false},
             Case{R"({"id":1})", false},
             Case{R"([{"id":1,"method":"connector.status"}])", false},
             Case{R"("connector.status")", false},
             Case{"{", false},
         }) {
        EXPECT_EQ(RPCRequest::decode(c.body).has_value(), c.decodes) << c.body;
    }
}

TEST(RPCRequestTest, NullOrMissingIdAndParamsGiveNone) {
    const auto r = RPCRequest::decode(R"({"jsonrpc":"2.0","id":null,"method":"connector.status","params":null})");
    ASSERT_TRUE(r);
    // An id of null reads the same as no id, and likewise for params.
    EXPECT_FALSE(r->id);
    EXPECT_FALSE(r->params);
    EXPECT_EQ(r->method, "connector.status");
    const auto withParams = RPCRequest::decode(R"({"id":"abc","method":"m","params":[1]})");
    ASSERT_TRUE(withParams);
    EXPECT_EQ(*withParams->id, JSONValue("abc"));
    EXPECT_EQ(*withParams->params, JSONValue::array({1}));
}

TEST(RPCRequestTest, EnvelopesEchoTheIdAsItCame) {
    for (const char* id : {R"("abc")", "7", R"({"k":1})", "[1,\"x\"]"}) {
        const auto parsed = JSONValue::parse(id);
        const auto text = resultEnvelope(parsed, JSONValue::object({{"ok", true}})).serialized();
        ASSERT_TRUE(text);
        // The envelope is written and parsed again, so the id must survive the full round trip
        // whatever its kind.
        EXPECT_EQ(*JSONValue::parse(*text)->member("id"), *parsed) << id;
    }
    // Without an id the envelope still has the member, set to null.
    EXPECT_EQ(*resultEnvelope(std::nullopt, true).member("id"), JSONValue());
}

TEST(RPCRequestTest, ErrorEnvelopeWithoutDataHasExactlyItsMembers) {
    const auto e = errorEnvelope(JSONValue(3), -32601, "method x not available");
    EXPECT_EQ(e, JSONValue::object({{"jsonrpc", "2.0"},
                                    {"id", 3},
                                    {"error", JSONValue::object({{"code", -32601}, {"message", "method x not available"}})}}));
    // Members are written in key order (error, id, jsonrpc), which makes the exact text
    // predictable.
    EXPECT_EQ(*e.serialized(), R"({"error":{"code":-32601,"message":"method x not available"},"id":3,"jsonrpc":"2.0"})");
    const auto withData = errorEnvelope(std::nullopt, -32603, "m", JSONValue("d"));
    EXPECT_EQ(*withData.member("error")->member("data"), JSONValue("d"));
    EXPECT_TRUE(withData.member("id")->isNull());
}

TEST(RPCRequestTest, DescribesIdsForTheLog) {
    // The fraction is cut off toward zero, so -3.9 gives -3 and not -4.
    EXPECT_EQ(describeRequestId(JSONValue(3.9)), "3");
    EXPECT_EQ(describeRequestId(JSONValue(-3.9)), "-3");
    EXPECT_EQ(describeRequestId(JSONValue("req-1")), "req-1");
    EXPECT_EQ(describeRequestId(JSONValue(true)), "-");
    EXPECT_EQ(describeRequestId(std::nullopt), "-");
    // Converting a double this large to a 64-bit integer is undefined in C++, so the value has to
    // be clamped: 1e300 gives the largest integer and -1e300 the smallest.
    EXPECT_EQ(describeRequestId(JSONValue(1e300)), "9223372036854775807");
    EXPECT_EQ(describeRequestId(JSONValue(-1e300)), "-9223372036854775808");
}

TEST(ConnectorScopeTest, RawNamesAreExactAndAllFourInOrder) {
    using ConnectorProtocol::Scope;
    EXPECT_EQ(fromRaw<Scope>("read"), Scope::read);
    // Neither case nor surrounding spaces are forgiven when a raw name is read.
    EXPECT_FALSE(fromRaw<Scope>("Read"));
    EXPECT_FALSE(fromRaw<Scope>("read "));
    const auto all = allCases<Scope>();
    // The size is asserted first because the lines below index all four entries.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(toRaw(all[0]), "read");
    EXPECT_EQ(toRaw(all[1]), "run");
    EXPECT_EQ(toRaw(all[2]), "author");
    EXPECT_EQ(toRaw(all[3]), "live");
    EXPECT_EQ(ConnectorProtocol::scopesJSON({Scope::live}), JSONValue::array({"live"}));
}

} // namespace
} // namespace kelvora
