/*
 * Checks how connector calls are gated and dispatched: the scope of a listed method is tested
 * first, then its handler runs or an error with a code is thrown. The fixture gives the table's
 * methods, apart from one reserved name, a handler that counts its run and echoes its name, so a
 * refusal can be told from an executed call. The remaining tests cover the parameter reader, which
 * treats members of the wrong type as missing, and the hook lookup, which throws when a hook is
 * unset.
 */
#include <gtest/gtest.h>

#include <set>

#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorCapabilities.h"
#include "connector/methods/ConnectorParams.h"
#include "connector/protocol/RPCErrorBody.h"

namespace kelvora {
namespace {

using ConnectorProtocol::Scope;
using ConnectorProtocol::ScopeSet;

class AppConnectorBackendTest : public ::testing::Test {
protected:
    AppConnectorBackendTest() {
        // The handlers capture this to reach the counter and own a copy of their method name.
        // testfile.register is left out because the backend answers it by itself.
        for (const auto& m : connectorMethodTable)
            if (m.name != "testfile.register")
                backend.registerHandler(m.name, [this, name = std::string(m.name)](AppConnectorBackend&,
                                                                                    const std::optional<JSONValue>& p,
                                                                                    std::stop_token) {
                    // Counted before the parameters are read, so a call that fails on its
                    // parameters still shows as having reached the handler.
                    ++calls;
                    ConnectorParams params(p);
                    // One handler needs a parameter, which lets the tests tell a scope refusal
                    // from a parameter error and see an error thrown inside a handler.
                    if (name == "scenario.get") params.requireUuid("id", "scenario.get");
                    return JSONValue::object({{"method", name}});
                });
    }

    // Turns a refused call into a code and message that can be compared; a call that returns gives
    // 0 and "no error". Exceptions of other types pass through and fail the test.
    std::pair<std::int64_t, std::string> failure(const std::string& method, const ScopeSet& scopes,
                                                 const std::optional<JSONValue>& params = std::nullopt) {
        try {
            backend.handle(method, params, scopes, {});
        } catch (const RPCErrorBody& e) {
            EXPECT_FALSE(e.data());
            return {e.code(), e.message()};
        }
        return {0, "no error"};
    }

    AppConnectorBackend backend;
    int calls = 0;
};

TEST_F(AppConnectorBackendTest, TheTableHasTwentyNineMethodsAndCoversTheAdvertisedOnes) {
    // A set drops duplicates, so the count is of distinct names; a repeated row in the table would
    // not raise it.
    std::set<std::string_view> names;
    for (const auto& m : connectorMethodTable) names.insert(m.name);
    EXPECT_EQ(names.size(), 29u);
    for (auto advertised : advertisedConnectorMethods) {
        // These three are advertised but must not be in the table, so the check below works in
        // both directions.
        const bool router = advertised == "connector.status" || advertised == "connector.describe" ||
                            advertised == "bricks.describe";
        EXPECT_EQ(names.contains(advertised), !router) << advertised;
    }
    EXPECT_TRUE(names.contains("testfile.register"));
}

TEST_F(AppConnectorBackendTest, ScopeGatesAnswerBeforeAnyParameterIsRead) {
    struct Case {
        const char* method;
        ScopeSet scopes;
        const char* message;
    };
    // Holding other scopes does not stand in for the required one: read, run and author together
    // still do not open brick.execute. scenario.get is called without its id, yet the scope error
    // comes first, as it does for the reserved testfile.register.
    for (const Case& c : {
             Case{"devices.list", {Scope::run}, "scope 'read' required"},
             Case{"brick.execute", {Scope::read, Scope::run, Scope::author}, "scope 'live' required"},
             Case{"testfile.register", {Scope::read}, "scope 'author' required"},
             Case{"run.start", {Scope::read}, "scope 'run' required"},
             Case{"scenario.get", {Scope::run}, "scope 'read' required"},
         }) {
        EXPECT_EQ(failure(c.method, c.scopes), std::make_pair(std::int64_t{-32012}, std::string(c.message))) << c.method;
    }
    EXPECT_EQ(calls, 0);
    // With the right scope the same backend does run the handler, so the zero count above comes
    // from the gate and not from missing handlers.
    EXPECT_EQ(backend.handle("scenario.validate", std::nullopt, {Scope::read}, {}),
              JSONValue::object({{"method", "scenario.validate"}}));
}

TEST_F(AppConnectorBackendTest, UnknownNamesAreComparedExactly) {
    // With every scope granted, the name alone can cause the refusal. The empty name leaves two
    // spaces in the message: "method  not available".
    for (const char* name : {"Devices.list", "devices.list ", "connector.hello", ""})
        EXPECT_EQ(failure(name, ConnectorProtocol::allScopes()),
                  std::make_pair(std::int64_t{-32601}, "method " + std::string(name) + " not available"))
            << name;
}

TEST_F(AppConnectorBackendTest, AMethodWithoutHandlerAnswersNotAvailableAfterItsScope) {
    // A separate backend without registrations; the fixture's own one has a handler for run.get.
    AppConnectorBackend empty;
    EXPECT_FALSE(empty.hasHandler("run.get"));
    try {
        empty.handle("run.get", std::nullopt, ConnectorProtocol::allScopes(), {});
        // Without this a call that returned normally would skip the catch block and the test would
        // pass.
        FAIL();
    } catch (const RPCErrorBody& e) {
        EXPECT_EQ(e.code(), -32601);
        EXPECT_EQ(e.message(), "method run.get not available");
    }
    // Wrong registration is reported as a standard C++ exception, not as an RPC error meant for
    // the caller.
    EXPECT_THROW(empty.registerHandler("connector.status", nullptr), std::invalid_argument);
}

TEST_F(AppConnectorBackendTest, TestfileRegisterIsReserved) {
    // The scope is met here, so the answer is the reserved method's own code -32004 and not the
    // -32601 of a method without a handler.
    EXPECT_EQ(failure("testfile.register", {Scope::author}, JSONValue::object({{"x", 1}})),
              std::make_pair(std::int64_t{-32004}, std::string("testfile.register is not implemented yet")));
}

TEST_F(AppConnectorBackendTest, HandlerErrorsPassUnchanged) {
    // A number as id and no parameters at all give the same error, because a member of the wrong
    // type counts as missing.
    EXPECT_EQ(failure("scenario.get", {Scope::read}, JSONValue::object({{"id", 42}})),
              std::make_pair(std::int64_t{-32602}, std::string("scenario.get requires a valid 'id'")));
    EXPECT_EQ(failure("scenario.get", {Scope::read}),
              std::make_pair(std::int64_t{-32602}, std::string("scenario.get requires a valid 'id'")));
}

TEST(ConnectorParamsTest, MembersOfTheWrongTypeCountAsMissing) {
    const auto p = JSONValue::parse(R"({"s":"x","n":5,"b":true,"nul":null,"o":{}})");
    ConnectorParams params(p);
    EXPECT_EQ(params.string("s"), "x");
    EXPECT_FALSE(params.string("n"));
    EXPECT_EQ(params.number("n"), 5.0);
    EXPECT_FALSE(params.number("s"));
    EXPECT_EQ(params.flag("b"), true);
    EXPECT_FALSE(params.flag("n"));
    // JSON null reads as absent, while an empty object is a value.
    EXPECT_FALSE(params.value("nul"));
    EXPECT_TRUE(params.value("o"));
    // Parameters that are not an object behave like an object without members instead of throwing.
    for (const char* notObject : {"[1]", "\"s\"", "null", "3"}) {
        ConnectorParams other(JSONValue::parse(notObject));
        EXPECT_FALSE(other.value("s")) << notObject;
    }
    EXPECT_FALSE(ConnectorParams(std::nullopt).string("s"));
}

TEST(ConnectorParamsTest, UuidsAreReadInEitherCaseAndWrittenUpperCase) {
    const auto p = JSONValue::parse(R"({"lower":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f",
        "upper":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","braced":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
        "bare":"E621E1F8C36C495A93FC0C247A3E6E5F","empty":""})");
    ConnectorParams params(p);
    ASSERT_TRUE(params.uuid("lower"));
    EXPECT_EQ(params.uuid("lower")->toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(params.uuid("lower"), params.uuid("upper"));
    // Just the 36-character form with hyphens is accepted; braces or missing hyphens are refused
    // even though the digits are the same.
    for (const char* bad : {"braced", "bare", "empty", "missing"}) EXPECT_FALSE(params.uuid(bad)) << bad;
    try {
        // The optional third argument is a hint that ends up in parentheses after the message.
        params.requireUuid("bare", "run.get", "use the runId from run.start");
        FAIL();
    } catch (const RPCErrorBody& e) {
        EXPECT_EQ(e.code(), -32602);
        EXPECT_EQ(e.message(), "run.get requires a valid 'bare' (use the runId from run.start)");
    }
    // An empty string is refused like a missing one, although it has the right type.
    EXPECT_THROW(params.requireString("empty", "m"), RPCErrorBody);
}

// The arguments after the key are the default, the lowest and the highest value. Truncation goes
// toward zero: -3.5 becomes -3, which the range 1 to 100 lifts to 1 and the range -100 to 100
// leaves alone.
TEST(ConnectorParamsTest, CountsAreTruncatedThenClamped) {
    const auto p = JSONValue::parse(R"({"a":7.9,"b":-3.5,"c":1e30,"d":-1e30,"e":"5","f":0.5})");
    ConnectorParams params(p);
    EXPECT_EQ(params.count("a", 10, 1, 100), 7);
    EXPECT_EQ(params.count("b", 10, 1, 100), 1);
    EXPECT_EQ(params.count("b", 10, -100, 100), -3);
    // 1e30 does not fit a 64-bit integer and converting it directly is undefined in C++, so the
    // bounds have to take effect before the conversion.
    EXPECT_EQ(params.count("c", 10, 1, 100), 100);
    EXPECT_EQ(params.count("d", 10, 1, 100), 1);
    // A string of digits is not converted; it gives the default, as a missing member does.
    EXPECT_EQ(params.count("e", 10, 1, 100), 10);
    EXPECT_EQ(params.count("f", 10, 0, 100), 0);
    EXPECT_EQ(params.count("missing", 10, 1, 100), 10);
}

TEST(ConnectorHooksTest, AnUnsetHookAnswersItsNotAvailableText) {
    ConnectorBackendHooks hooks;
    try {
        requireHook(hooks.stopSessionDevice, "device stop is not available");
        FAIL();
    } catch (const RPCErrorBody& e) {
        EXPECT_EQ(e.code(), -32603);
        EXPECT_EQ(e.message(), "device stop is not available");
    }
    hooks.driverHasActiveWork = [] { return true; };
    // A set hook is returned, not called, hence the second pair of parentheses; the text goes
    // unused.
    EXPECT_TRUE(requireHook(hooks.driverHasActiveWork, "x")());
}

} // namespace
} // namespace kelvora
