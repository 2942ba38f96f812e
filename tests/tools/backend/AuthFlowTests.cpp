#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "Jwt.h"
#include "support/FileUtil.h"

namespace kelvora::backend::testing {
namespace {

using nlohmann::json;

const std::string kClient = "kelvora-local.apps.googleusercontent.com";
const std::string kRedirect = "http://127.0.0.1:53682/oauthredirect";

class AuthFlowTest : public ::testing::Test {
protected:
    HttpReply exchange(const std::string& idToken, const std::string& prefix = "") {
        return backend.send("POST", prefix + "/api/v1/auth/google", {{"idToken", idToken}, {"deviceName", "Dev box"}});
    }
    HttpReply refresh(const std::string& token) {
        return backend.send("POST", "/auth/api/v1/auth/refresh", {{"refreshToken", token}});
    }
    // An ID token signed with the backend's own key, with claims changed by `edit`.
    std::string forgedIdToken(const std::function<void(json&)>& edit, const std::string& key = {}) {
        json claims = {{"iss", "kelvora-local-idp"}, {"sub", "forged"},  {"aud", kClient},
                       {"exp", nowSeconds() + 600},   {"email", "f@x.y"}, {"name", "F"}};
        edit(claims);
        const std::string signingKey = key.empty() ? *readFile(backend.dataFolder() / "data" / "signing.key") : key;
        return Jwt(signingKey).sign(claims.dump());
    }
    std::int64_t nowSeconds() {
        return std::chrono::duration_cast<std::chrono::seconds>(backend.clock().now().time_since_epoch()).count();
    }
    // The authorization request, with some query items replaced (an empty value drops the item).
    std::string authorizePath(const std::string& challenge, const std::map<std::string, std::string>& changes = {}) {
        std::map<std::string, std::string> query = {{"client_id", kClient},
                                                    {"redirect_uri", kRedirect},
                                                    {"response_type", "code"},
                                                    {"scope", "openid%20email%20profile"},
                                                    {"state", "s1"},
                                                    {"code_challenge", challenge},
                                                    {"code_challenge_method", "S256"}};
        for (const auto& [name, value] : changes) query[name] = value;
        std::string path = "/dev/oauth/authorize?";
        for (const auto& [name, value] : query)
            if (!value.empty()) path += name + "=" + value + "&";
        path.pop_back();
        return path;
    }
    HttpReply tokenCall(const std::string& code, const std::string& verifier) {
        HttpCall c;
        c.method = "POST";
        c.path = "/dev/oauth/token";
        c.contentType = "application/x-www-form-urlencoded";
        c.body = "client_id=" + kClient + "&code=" + code + "&code_verifier=" + verifier +
                 "&grant_type=authorization_code&redirect_uri=http%3A%2F%2F127.0.0.1%3A53682%2Foauthredirect";
        return backend.call(c);
    }
    static std::string codeOf(const HttpReply& reply) {
        const std::string location = reply.header("Location");
        const auto at = location.find("code=");
        return at == std::string::npos ? "" : location.substr(at + 5, location.find('&', at) - at - 5);
    }

    BackendHarness backend;
};

TEST_F(AuthFlowTest, SignInRefreshRotationAndLogout) {
    const auto [verifier, challenge] = pkcePair();
    const auto authorized = backend.get(authorizePath(challenge));
    ASSERT_EQ(authorized.status, 302);
    const std::string location = authorized.header("Location");
    EXPECT_EQ(location.rfind(kRedirect + "?code=", 0), 0u) << location;
    EXPECT_NE(location.find("&state=s1"), std::string::npos);

    const auto token = tokenCall(codeOf(authorized), verifier);
    ASSERT_EQ(token.status, 200) << token.body;
    EXPECT_EQ(token.header("Cache-Control"), "no-store");
    const std::string idToken = token.json()["id_token"];
    EXPECT_EQ(token.json()["token_type"], "Bearer");

    // Both bases serve the exchange: the API base and the auth base (API base + "/auth").
    const auto session = exchange(idToken, "/auth");
    ASSERT_EQ(session.status, 200) << session.body;
    const json s = session.json();
    EXPECT_FALSE(s["accessToken"].get<std::string>().empty());
    EXPECT_EQ(s["expiresIn"], 3600);
    EXPECT_EQ(s["user"]["email"], "developer@kelvora.local");
    ASSERT_EQ(s["memberships"].size(), 1u);
    EXPECT_EQ(s["memberships"][0]["role"], "OWNER");
    EXPECT_EQ(s["memberships"][0]["organizationType"], "BUSINESS");

    // A second sign-in of the same person finds the same user and team.
    const auto again = exchange(devIdToken(backend));
    EXPECT_EQ(again.json()["user"]["id"], s["user"]["id"]);
    EXPECT_EQ(again.json()["memberships"], s["memberships"]);

    const auto refreshed = refresh(s["refreshToken"]);
    ASSERT_EQ(refreshed.status, 200) << refreshed.body;
    EXPECT_NE(refreshed.json()["refreshToken"], s["refreshToken"]);
    EXPECT_EQ(refreshed.json()["user"]["id"], s["user"]["id"]);

    // The rotated token is spent.
    const auto reused = refresh(s["refreshToken"]);
    EXPECT_EQ(reused.status, 401);
    EXPECT_EQ(reused.json()["errorCode"], "TOKEN_INVALID");

    const std::string access = refreshed.json()["accessToken"];
    const auto loggedOut =
        backend.send("POST", "/api/v1/auth/logout", {{"refreshToken", refreshed.json()["refreshToken"]}}, access);
    EXPECT_EQ(loggedOut.status, 204);
    const auto afterLogout = refresh(refreshed.json()["refreshToken"]);
    EXPECT_EQ(afterLogout.status, 401);
    EXPECT_EQ(afterLogout.json()["errorCode"], "TOKEN_INVALID");
    EXPECT_EQ(backend.get("/api/v1/sync", access).json()["errorCode"], "TOKEN_INVALID");
}

TEST_F(AuthFlowTest, ExchangeRefusesTokensItDidNotIssue) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        std::string key;
        const char* code;
    };
    const Case cases[] = {
        {"wrong audience", [](json& c) { c["aud"] = "someone-else"; }, {}, "TOKEN_INVALID"},
        {"wrong issuer", [](json& c) { c["iss"] = "https://elsewhere"; }, {}, "TOKEN_INVALID"},
        {"no subject", [](json& c) { c.erase("sub"); }, {}, "TOKEN_INVALID"},
        {"expired", [this](json& c) { c["exp"] = nowSeconds() - 1; }, {}, "TOKEN_EXPIRED"},
        {"re-signed with another key", [](json&) {}, std::string(64, 'a'), "TOKEN_INVALID"},
    };
    for (const auto& c : cases) {
        const auto reply = exchange(forgedIdToken(c.edit, c.key));
        EXPECT_EQ(reply.status, 401) << c.name;
        EXPECT_EQ(reply.json()["errorCode"], c.code) << c.name;
    }
    EXPECT_EQ(exchange(forgedIdToken([](json&) {})).status, 200);

    EXPECT_EQ(exchange("not.a.token").status, 401);
    EXPECT_EQ(backend.send("POST", "/api/v1/auth/google", {{"idToken", "x"}, {"deviceName", " \n"}}).status, 400);
    EXPECT_EQ(backend.send("POST", "/api/v1/auth/google", json::array()).status, 400);
}

TEST_F(AuthFlowTest, TokenEndpointRefusesWrongVerifierReusedAndExpiredCodes) {
    const auto [verifier, challenge] = pkcePair();
    const auto [otherVerifier, otherChallenge] = pkcePair();

    const auto wrong = tokenCall(codeOf(backend.get(authorizePath(challenge))), otherVerifier);
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.json()["error"], "invalid_grant");

    const std::string code = codeOf(backend.get(authorizePath(challenge)));
    EXPECT_EQ(tokenCall(code, verifier).status, 200);
    const auto reused = tokenCall(code, verifier);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.json()["error"], "invalid_grant");

    const std::string late = codeOf(backend.get(authorizePath(challenge)));
    backend.clock().advance(std::chrono::seconds(61));
    EXPECT_EQ(tokenCall(late, verifier).json()["error"], "invalid_grant");

    HttpCall badGrant;
    badGrant.method = "POST";
    badGrant.path = "/dev/oauth/token";
    badGrant.contentType = "application/x-www-form-urlencoded";
    badGrant.body = "grant_type=password&client_id=" + kClient;
    EXPECT_EQ(backend.call(badGrant).json()["error"], "unsupported_grant_type");
}

TEST_F(AuthFlowTest, AuthorizeChecksItsQuery) {
    const auto [verifier, challenge] = pkcePair();
    // Client and redirect problems are answered directly, never redirected.
    const std::map<std::string, std::string> direct[] = {
        {{"client_id", "other"}},
        {{"redirect_uri", "http://localhost:5000/oauthredirect"}},
        {{"redirect_uri", "http://127.0.0.1:5000/other"}},
        {{"redirect_uri", "https://127.0.0.1:5000/oauthredirect"}},
        {{"redirect_uri", "com.example:/oauthredirect"}},
    };
    for (const auto& changes : direct) {
        const auto reply = backend.get(authorizePath(challenge, changes));
        EXPECT_EQ(reply.status, 400) << changes.begin()->second;
        EXPECT_TRUE(reply.header("Location").empty());
    }
    // Other problems go back to the redirect, with the state.
    const std::pair<std::map<std::string, std::string>, std::string> redirected[] = {
        {{{"code_challenge_method", "plain"}}, "error=invalid_request"},
        {{{"code_challenge", "short"}}, "error=invalid_request"},
        {{{"response_type", "token"}}, "error=unsupported_response_type"},
    };
    for (const auto& [changes, error] : redirected) {
        const auto reply = backend.get(authorizePath(challenge, changes));
        EXPECT_EQ(reply.status, 302) << error;
        EXPECT_EQ(reply.header("Location").rfind(kRedirect + "?" + error + "&state=s1", 0), 0u)
            << reply.header("Location");
    }
}

TEST_F(AuthFlowTest, AccessTokensExpireAndSessionsEnd) {
    const auto member = backend.seedMember();
    EXPECT_EQ(backend.get("/api/v1/sync", member.accessToken).status, 200);
    EXPECT_EQ(backend.get("/api/v1/sync").json()["errorCode"], "UNAUTHORIZED");

    backend.clock().advance(std::chrono::seconds(3601));
    const auto expired = backend.get("/api/v1/sync", member.accessToken);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.json()["errorCode"], "TOKEN_EXPIRED");

    const auto fresh = refresh(member.refreshToken);
    ASSERT_EQ(fresh.status, 200);
    const std::string access = fresh.json()["accessToken"];
    EXPECT_EQ(backend.get("/api/v1/sync", access).status, 200);

    backend.server().expireAccessTokens();
    EXPECT_EQ(backend.get("/api/v1/sync", access).json()["errorCode"], "TOKEN_EXPIRED");

    backend.server().expireRefreshTokens();
    EXPECT_EQ(refresh(fresh.json()["refreshToken"]).json()["errorCode"], "TOKEN_EXPIRED");

    const auto other = backend.signIn(member.userId, member.orgId);
    EXPECT_EQ(backend.server().revokeSessions(member.userId), 2);
    EXPECT_EQ(backend.get("/api/v1/sync", other.accessToken).json()["errorCode"], "TOKEN_INVALID");
    EXPECT_EQ(refresh(other.refreshToken).json()["errorCode"], "TOKEN_INVALID");
}

TEST(AuthNoTeamTest, NewUsersGetNoOrganization) {
    BackendHarness backend([](BackendOptions& o) { o.noTeam = true; });
    const auto session = backend.send("POST", "/api/v1/auth/google",
                                      {{"idToken", devIdToken(backend)}, {"deviceName", "Dev box"}});
    ASSERT_EQ(session.status, 200);
    EXPECT_TRUE(session.json()["memberships"].empty());
    const auto sync = backend.get("/api/v1/sync", session.json()["accessToken"]);
    EXPECT_EQ(sync.status, 403);
    EXPECT_EQ(sync.json()["errorCode"], "NOT_ORG_MEMBER");
}

} // namespace
} // namespace kelvora::backend::testing
