/*
 * Drives ConnectorRouter through a shared ConnectorSession, from the hello to the router's own
 * methods. A hello checks the protocol version and then the token, and on success writes client,
 * scopes and the authenticated flag into the session; the other methods of the router depend on
 * that flag. The tests change token source and organisation through the fixture's members, which
 * the session's callbacks read at call time. Errors are compared as pairs of code and message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/BundleInfo.h"
#include "connector/protocol/ConnectorRouter.h"
#include "connector/protocol/RPCErrorBody.h"

namespace kelvora {
namespace {

using ConnectorProtocol::Scope;

class ConnectorRouterTest : public ::testing::Test {
protected:
    // The organisation captured at the start and the one from the provider get different ids, so a
    // result shows which of the two was used.
    ConnectorRouterTest() {
        session.capturedOrg = ConnectorOrg{"org-start", std::nullopt};
        session.orgProvider = [this] { return currentOrg; };
        session.tokenVerifier = [this](std::string_view t) { return t == token; };
    }

    // Dereferences without a check, so the text passed in must be valid JSON.
    static JSONValue params(const char* json) { return *JSONValue::parse(json); }

    // The error a route throws, as (code, message).
    std::pair<std::int64_t, std::string> failure(std::string_view method, const std::optional<JSONValue>& p) {
        try {
            router.route(method, p);
        } catch (const RPCErrorBody& e) {
            return {e.code(), e.message()};
        }
        // Code 0 marks a route that returned normally.
        return {0, "no error"};
    }

    std::string token = "T0KEN";
    std::optional<ConnectorOrg> currentOrg = ConnectorOrg{"org-now", "Acme"};
    ConnectorSession session;
    // The router takes the session, so session must be declared above it: members are initialised
    // in the order of declaration.
    ConnectorRouter router{session, ConnectorProtocol::allScopes(), ConnectorAppInfo{"1.2.3", "45"},
                           [] { return JSONValue::object({{"caps", true}}); }, [] { return JSONValue::array({1}); }};
};

TEST_F(ConnectorRouterTest, HelloFailuresLeaveTheSessionUnauthenticated) {
    struct Case {
        const char* params;
        std::int64_t code;
        const char* message;
    };
    // The version is checked before the token, so a wrong token with version "7" still gives
    // -32003. The version must be the string "1"; a number, or params that are an array, read as
    // an empty version and leave the message ending in a space.
    for (const Case& c : {
             Case{R"({"token":"T0KEN","protocolVersion":"2"})", -32003, "unsupported protocol version 2"},
             Case{R"({"token":"T0KEN","protocolVersion":1})", -32003, "unsupported protocol version "},
             Case{R"({"token":"wrong","protocolVersion":"7"})", -32003, "unsupported protocol version 7"},
             Case{R"({"token":"wrong","protocolVersion":"1"})", -32001, "invalid token"},
             Case{R"({"token":5,"protocolVersion":"1"})", -32001, "invalid token"},
             Case{R"({"protocolVersion":"1"})", -32001, "invalid token"},
             Case{R"(["T0KEN","1"])", -32003, "unsupported protocol version "},
         }) {
        EXPECT_EQ(failure("connector.hello", params(c.params)), std::make_pair(c.code, std::string(c.message)))
            << c.params;
        // A refused hello must leave neither the flag nor any scope behind.
        EXPECT_FALSE(session.isAuthenticated);
        EXPECT_TRUE(session.scopes.empty());
    }
    EXPECT_EQ(failure("connector.hello", std::nullopt), std::make_pair(std::int64_t{-32003}, std::string("unsupported protocol version ")));
}

TEST_F(ConnectorRouterTest, AGoodHelloGrantsTheScopesAndDescribesAppAndOrg) {
    // The client asks for "read" only, yet the session gets the full set given to the router: the
    // request does not narrow the grant.
    const auto result = router.route("connector.hello", params(R"({"token":"T0KEN","protocolVersion":"1",
        "client":{"name":"bridge","version":"0.9"},"scopes":["read"]})"));
    EXPECT_TRUE(session.isAuthenticated);
    EXPECT_EQ(session.scopes, ConnectorProtocol::allScopes());
    EXPECT_EQ(session.client, (ConnectorClient{"bridge", "0.9"}));
    EXPECT_EQ(*result.member("app"), JSONValue::object({{"version", "1.2.3"}, {"build", "45"}}));
    // The name and id come from the provider's current organisation, not from the captured one.
    EXPECT_EQ(*result.member("org"), JSONValue::object({{"id", "org-now"}, {"name", "Acme"}}));
    EXPECT_EQ(*result.member("capabilitiesDigest"), JSONValue("sha256:TODO"));
    ASSERT_TRUE(result.member("scopes")->isArray());
    EXPECT_EQ(result.member("scopes")->asArray()->size(), 4u);
}

TEST_F(ConnectorRouterTest, ClientMembersDefaultOneByOneAndANamelessOrgGivesNull) {
    currentOrg = ConnectorOrg{"org-x", std::nullopt};
    // A version that is a number counts as missing and becomes "0", and the absent name becomes
    // "unknown".
    const auto result = router.route("connector.hello", params(R"({"token":"T0KEN","protocolVersion":"1","client":{"version":3}})"));
    EXPECT_EQ(session.client, (ConnectorClient{"unknown", "0"}));
    EXPECT_TRUE(result.member("org")->member("name")->isNull());
    // A second good hello replaces the client as a whole, so its missing version is the default
    // again.
    router.route("connector.hello", params(R"({"token":"T0KEN","protocolVersion":"1","client":{"name":"b"}})"));
    EXPECT_EQ(session.client, (ConnectorClient{"b", "0"}));
}

TEST_F(ConnectorRouterTest, AFailedHelloAfterAGoodOneKeepsTheSession) {
    router.route("connector.hello", params(R"({"token":"T0KEN","protocolVersion":"1","client":{"name":"a","version":"1"}})"));
    // The bad token is refused before the new client "b" is stored, so the earlier login and
    // client "a" stay in force.
    EXPECT_EQ(failure("connector.hello", params(R"({"token":"bad","protocolVersion":"1","client":{"name":"b","version":"2"}})")),
              std::make_pair(std::int64_t{-32001}, std::string("invalid token")));
    EXPECT_TRUE(session.isAuthenticated);
    EXPECT_EQ(session.client, (ConnectorClient{"a", "1"}));
    EXPECT_EQ(router.route("connector.status", std::nullopt), JSONValue::object({{"ok", true}, {"org", "org-now"}}));
}

TEST_F(ConnectorRouterTest, OwnMethodsNeedTheHelloAndOthersAreLeftToTheDispatcher) {
    // Before a hello, the router's own methods answer -32001 and do not run.
    for (const char* m : {"connector.status", "connector.describe", "bricks.describe"})
        EXPECT_EQ(failure(m, std::nullopt), std::make_pair(std::int64_t{-32001}, std::string("send connector.hello first"))) << m;
    // A method the router does not own gives -32601 even before the hello, so the authentication
    // error is kept for the router's own names.
    EXPECT_EQ(failure("devices.list", std::nullopt),
              std::make_pair(std::int64_t{-32601}, std::string("method devices.list not available yet")));
    router.route("connector.hello", params(R"({"token":"T0KEN","protocolVersion":"1"})"));
    EXPECT_EQ(router.route("connector.describe", std::nullopt), JSONValue::object({{"caps", true}}));
    EXPECT_EQ(router.route("bricks.describe", std::nullopt), JSONValue::array({1}));
    // When the provider has no organisation, the status falls back to the one captured at the
    // start.
    currentOrg.reset();
    EXPECT_EQ(router.route("connector.status", std::nullopt), JSONValue::object({{"ok", true}, {"org", "org-start"}}));
    // Method names are matched by exact case, so this one counts as unknown.
    EXPECT_EQ(failure("Connector.status", std::nullopt).first, -32601);
}

TEST(ConnectorAppInfoTest, MissingOrNonTextKeysReadAsZero) {
    // Each key falls back to "0" on its own, so a missing build does not affect the version.
    EXPECT_EQ(ConnectorAppInfo::from(BundleInfo::parse(R"({"CFBundleShortVersionString":"2.1"})")),
              (ConnectorAppInfo{"2.1", "0"}));
    // The version here is the number 2, not text, so it is not converted and reads as "0".
    EXPECT_EQ(ConnectorAppInfo::from(BundleInfo::parse(R"({"CFBundleShortVersionString":2,"CFBundleVersion":"7"})")),
              (ConnectorAppInfo{"0", "7"}));
    EXPECT_EQ(ConnectorAppInfo::from(BundleInfo()), (ConnectorAppInfo{"0", "0"}));
}

} // namespace
} // namespace kelvora
