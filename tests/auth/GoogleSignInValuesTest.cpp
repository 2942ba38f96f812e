#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "auth/GoogleAuthProvider.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlError.h"
#include "support/Base64.h"
#include "support/DecodingError.h"

namespace kelvora {
namespace {

using G = GoogleAuthProvider;

std::string jwtWithPayload(const std::string& payload) {
    std::string b64 = base64Encode(payload);
    for (auto& c : b64) c = c == '+' ? '-' : c == '/' ? '_' : c;
    b64.erase(std::remove(b64.begin(), b64.end(), '='), b64.end());
    return "eyJhbGciOiJIUzI1NiJ9." + b64 + ".c2ln";
}

TEST(GoogleSignInValuesTest, PkceStateAndRandomStrings) {
    const std::regex urlSafe("[A-Za-z0-9_-]*");
    const auto first = G::makePKCE();
    const auto second = G::makePKCE();
    EXPECT_EQ(first.codeVerifier.size(), 64u);
    EXPECT_EQ(first.codeChallenge.size(), 43u);
    EXPECT_TRUE(std::regex_match(first.codeVerifier, urlSafe));
    EXPECT_TRUE(std::regex_match(first.codeChallenge, urlSafe));
    EXPECT_NE(first.codeVerifier, second.codeVerifier);
    // RFC 7636, appendix B.
    EXPECT_EQ(G::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    EXPECT_EQ(G::randomURLSafeString(24).size(), 32u);
    EXPECT_EQ(G::randomURLSafeString(0), "");
}

TEST(GoogleSignInValuesTest, AuthorizationUrlCarriesEightItemsInOrder) {
    const auto url = G::makeAuthorizationURL("https://accounts.google.com/o/oauth2/v2/auth", "cid.apps.example",
                                             "http://127.0.0.1:5123/oauthredirect", "st_a-te", "ch-all_enge");
    EXPECT_EQ(url,
              "https://accounts.google.com/o/oauth2/v2/auth?client_id=cid.apps.example"
              "&redirect_uri=http://127.0.0.1:5123/oauthredirect&response_type=code&scope=openid%20email%20profile"
              "&state=st_a-te&code_challenge=ch-all_enge&code_challenge_method=S256&prompt=select_account");
    const auto parts = UrlComponents::parse(url);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->queryItems().size(), 8u);
    // A value cannot add an item of its own; an endpoint's own query is kept.
    EXPECT_EQ(G::makeAuthorizationURL("http://127.0.0.1:9/a?x=1", "a&b=c+d#", "r", "s", "c"),
              "http://127.0.0.1:9/a?x=1&client_id=a%26b%3Dc%2Bd%23&redirect_uri=r&response_type=code"
              "&scope=openid%20email%20profile&state=s&code_challenge=c&code_challenge_method=S256&prompt=select_account");
    for (const std::string bad : {"", "accounts.google.com/auth", "https://a.example/auth#frag"}) {
        try {
            G::makeAuthorizationURL(bad, "c", "r", "s", "c");
            ADD_FAILURE() << bad;
        } catch (const AuthFailure& f) {
            EXPECT_EQ(f.errorDescription(), "Unable to create the Google sign-in URL.");
        }
    }
}

TEST(GoogleSignInValuesTest, FormBodyOrderAndEncoding) {
    const std::map<std::string, std::string> fields{{"redirect_uri", "http://127.0.0.1:5123/oauthredirect"},
                                                    {"grant_type", "authorization_code"},
                                                    {"code_verifier", "v_-.~"},
                                                    {"code", "4/0Ab+c&d e"},
                                                    {"client_secret", ""},
                                                    {"client_id", "cid"}};
    EXPECT_EQ(G::formURLEncodedBody(fields),
              "client_id=cid&client_secret=&code=4%2F0Ab%2Bc%26d%20e&code_verifier=v_-.~&grant_type=authorization_code"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5123%2Foauthredirect");
    // Letters of any script stay; text that is not UTF-8 is used as it stands.
    EXPECT_EQ(G::formURLEncodedBody({{"name", "Zoë Ω1"}}), "name=Zoë%20Ω1");
    EXPECT_EQ(G::formURLEncodedBody({{"raw", "a\xff b"}}), "raw=a\xff b");
    EXPECT_EQ(G::formURLEncodedBody({}), "");
}

TEST(GoogleSignInValuesTest, CallbackUrlReading) {
    const auto callback = UrlComponents::parse("http://127.0.0.1:5123/oauthredirect?state=a&code=4%2F0x&flag#frag");
    ASSERT_TRUE(callback);
    EXPECT_EQ(G::callbackURLBase(*callback), "http://127.0.0.1:5123/oauthredirect");
    const auto q = G::queryDictionary(callback->queryItems());
    EXPECT_EQ(q.at("code"), "4/0x");
    EXPECT_EQ(q.at("flag"), "");
    EXPECT_EQ(G::callbackURLBase(*UrlComponents::parse("http://127.0.0.1:5123/?x=1")), "http://127.0.0.1:5123");
    EXPECT_EQ(G::queryDictionary(UrlComponents::parse("http://h/p?state=1&state=2")->queryItems()).at("state"), "1");
    EXPECT_EQ(G::normalizedCallbackPath(std::nullopt), "");
    EXPECT_EQ(G::normalizedCallbackPath(std::string("/")), "");
    EXPECT_EQ(G::normalizedCallbackPath(std::string("/oauthredirect")), "/oauthredirect");
    for (const char* bad : {"http://h/p?x=%zz", "not a url", "http://h:99999/", "://h"})
        EXPECT_FALSE(UrlComponents::parse(bad)) << bad;
}

TEST(GoogleSignInValuesTest, ScopesSplitAtSpaces) {
    EXPECT_EQ(G::splitScopes(std::string("openid  email profile")), (std::vector<std::string>{"openid", "email", "profile"}));
    EXPECT_EQ(G::splitScopes(std::string("   ")), std::nullopt);
    EXPECT_EQ(G::splitScopes(std::nullopt), std::nullopt);
}

TEST(GoogleSignInValuesTest, TokenRecordsDecodeStrictly) {
    const auto ok = GoogleTokenResponse::decode(R"({"access_token":"a","expires_in":3599,"scope":null,"extra":[1]})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->idToken, std::nullopt);
    EXPECT_EQ(ok->expiresIn, 3599);
    EXPECT_EQ(GoogleTokenResponse::decode("{}"), GoogleTokenResponse{});
    EXPECT_FALSE(GoogleTokenResponse::decode(R"({"expires_in":"3599"})"));
    EXPECT_FALSE(GoogleTokenResponse::decode("[]"));

    EXPECT_FALSE(GoogleTokenErrorResponse::decode(R"({"error_description":"x"})"));
    EXPECT_FALSE(GoogleTokenErrorResponse::decode(R"({"error":3})"));
    EXPECT_EQ(GoogleTokenErrorResponse::decode(R"({"error":"invalid_grant"})"),
              (GoogleTokenErrorResponse{"invalid_grant", std::nullopt, std::nullopt}));
}

TEST(GoogleSignInValuesTest, IdTokenClaimsAreReadWithoutChecks) {
    const auto claims = G::decodeIDTokenClaims(jwtWithPayload(R"({"sub":"42","email":"a@b.c","exp":17,"email_verified":true})"));
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->sub, "42");
    EXPECT_EQ(claims->exp, 17);
    EXPECT_EQ(claims->emailVerified, true);
    const std::string cases[] = {
        "single-piece",
        "a.!!!.b",
        jwtWithPayload(R"({"aud":["x"]})"),
        jwtWithPayload(R"({"email_verified":"true"})"),
        "." + jwtWithPayload(R"({"sub":"1"})").substr(jwtWithPayload(R"({"sub":"1"})").find('.') + 1) + ".",
    };
    for (const auto& token : cases) EXPECT_FALSE(G::decodeIDTokenClaims(token)) << token;
}

TEST(GoogleSignInValuesTest, LengthsDurationsAndJson) {
    EXPECT_EQ(G::redactedLength(std::string()), "<nil>");
    EXPECT_EQ(G::redactedLength(std::nullopt), "<nil>");
    EXPECT_EQ(G::redactedLength(std::string(32, 's')), "redacted(len=32)");
    EXPECT_EQ(G::lengthOrNil(std::string("abc")), "3");
    EXPECT_EQ(G::lengthOrNil(std::string()), "<nil>");

    const TimePoint t0{std::chrono::seconds(1000)};
    EXPECT_EQ(G::durationText(t0, t0 + std::chrono::milliseconds(1500)), "1.500s");
    EXPECT_EQ(G::durationText(t0 + std::chrono::milliseconds(250), t0), "-0.250s");
    EXPECT_EQ(G::durationText(std::nullopt, t0), "<nil>");

    EXPECT_EQ(G::jsonTopLevelKeys(R"({"b":1,"a/b":{"c":2}})"), R"(["a\/b","b"])");
    EXPECT_EQ(G::jsonTopLevelKeys("[1]"), "<non-dictionary-json>");
    EXPECT_EQ(G::jsonTopLevelKeys(""), "<unparseable-json>");
    EXPECT_EQ(G::jsonText(std::vector<std::string>{}), "[]");
}

TEST(GoogleSignInValuesTest, ErrorSummariesNeverCarryMessages) {
    EXPECT_EQ(G::errorSummary(UrlError(UrlErrorCode::networkConnectionLost, "lost secret text")),
              "url_error(code=-1005,symbol=networkConnectionLost)");
    EXPECT_EQ(G::errorSummary(DecodingError("token abc")), "redacted(type=kelvora::DecodingError)");
    EXPECT_EQ(G::errorSummary(AuthFailure::networkUnavailable(-1009, "offline secret")),
              "auth_failure(kind=network_unavailable,url_error_code=-1009)");
    EXPECT_EQ(G::authFailureSummary(AuthFailure::providerCancelled(AuthProviderKind::google)),
              "auth_failure(kind=provider_cancelled,provider=google)");
    EXPECT_EQ(G::authFailureSummary(AuthFailure::backendUnavailable(503)),
              "auth_failure(kind=backend_unavailable,http_status=503)");
    EXPECT_EQ(G::authFailureSummary(AuthFailure::sessionRevoked()), "auth_failure(kind=session_revoked)");

    struct Row {
        std::string message;
        std::string summary;
    };
    const Row rows[] = {
        {"Google token exchange failed: invalid_grant: bad code",
         "auth_failure(kind=operation_failed,operation=google_token_exchange_failed,detail=redacted)"},
        {"Google sign-in failed: denied", "auth_failure(kind=operation_failed,operation=google_sign_in_failed,detail=redacted)"},
        {G::notConfiguredMessage(), "auth_failure(kind=operation_failed,operation=missing_google_client_configuration)"},
        {"Unable to create the Google sign-in URL.",
         "auth_failure(kind=operation_failed,operation=authorization_url_creation_failed)"},
        {"Google sign-in returned an invalid callback URL.",
         "auth_failure(kind=operation_failed,operation=invalid_callback_url)"},
        {"Unable to start the Google sign-in session.",
         "auth_failure(kind=operation_failed,operation=authorization_session_start_failed)"},
        {"Unable to start the Google sign-in session. Again", "auth_failure(kind=operation_failed,message=redacted,len=49)"},
    };
    for (const auto& r : rows) EXPECT_EQ(G::operationFailureSummary(r.message), r.summary) << r.message;
}

TEST(GoogleSignInValuesTest, FailureClassifications) {
    using F = AuthFailure;
    const auto g = AuthProviderKind::google;
    struct Row {
        const char* name;
        std::function<bool(const std::exception&)> classify;
        std::vector<std::shared_ptr<std::exception>> yes;
    };
    const auto all = std::vector<std::shared_ptr<std::exception>>{
        std::make_shared<F>(F::providerCancelled(g)),
        std::make_shared<F>(F::providerCancelled(AuthProviderKind::apple)),
        std::make_shared<F>(F::operationFailed("unable to start the google sign-in session.")),
        std::make_shared<F>(F::providerTimedOut(g)),
        std::make_shared<F>(F::tokenExchangeFailed(g)),
        std::make_shared<F>(F::networkFailure(g)),
        std::make_shared<F>(F::operationFailed("Google Token Exchange failed: x")),
        std::make_shared<F>(F::missingIdentityToken(g)),
        std::make_shared<UrlError>(UrlErrorCode::serverCertificateHasUnknownRoot, "x"),
        std::make_shared<UrlError>(UrlErrorCode::serverCertificateUntrusted, "x"),
    };
    const Row rows[] = {
        {"cancelled", G::isUserCancelledSignIn, {all[0]}},
        {"start", G::isAuthorizationSessionFailedToStart, {all[2]}},
        {"timeout", G::isCallbackTimeout, {all[3]}},
        {"exchange", G::isTokenExchangeFailed, {all[4], all[5], all[6]}},
        {"network", G::isNetworkErrorToGoogle, {all[5]}},
        {"tls", G::isTLSTransportError, {all[8]}},
        {"malformed", G::isMalformedTokenResponse, {all[4]}},
        {"missing id token", G::isMissingIDTokenInTokenResponse, {all[7]}},
    };
    for (const auto& r : rows)
        for (const auto& e : all) {
            const bool expected = std::find(r.yes.begin(), r.yes.end(), e) != r.yes.end();
            EXPECT_EQ(r.classify(*e), expected) << r.name << ": " << e->what();
        }
}

TEST(GoogleSignInValuesTest, SnippetsDetailsAndResultSummary) {
    EXPECT_EQ(G::bodySnippet("", 256), std::nullopt);
    EXPECT_EQ(G::bodySnippet(" \r\n ", 256), std::nullopt);
    const std::string body = "line1\r\nline2" + std::string(300, 'x');
    EXPECT_EQ(G::bodySnippet(body, 256), "line1  line2" + std::string(256 - 12, 'x'));
    EXPECT_EQ(G::bodySnippet(std::string(255, 'a') + "é", 256), std::nullopt); // a character cut at the limit

    EXPECT_EQ(G::appendingDetail("invalid_grant", std::string("INVALID_GRANT")), "invalid_grant");
    EXPECT_EQ(G::appendingDetail("invalid_grant", std::string(" \n")), "invalid_grant");
    EXPECT_EQ(G::appendingDetail("invalid_grant", std::string(" Bad code \n")), "invalid_grant: Bad code");

    ProviderAuthResult r;
    r.idToken = "abc";
    r.accessToken = "";
    r.grantedScopes = std::vector<std::string>{"openid", "email"};
    EXPECT_EQ(G::providerResultSummary(r),
              R"({"accessTokenLength":"<nil>","accessTokenPresent":"yes","emailPresent":"no","expiresIn":"<nil>",)"
              R"("grantedScopes":["openid","email"],"idTokenLength":"3","idTokenPresent":"yes",)"
              R"("provider":"google","providerUserIDPresent":"no","refreshTokenLength":"<nil>","refreshTokenPresent":"no"})");
}

TEST(GoogleSignInValuesTest, ConfigurationFromTheProcess) {
    ProcessInfo p;
    EXPECT_FALSE(G::usesEmptyClientSecret(p));
    p.environment = {{"KELVORA_GOOGLE_USE_EMPTY_CLIENT_SECRET", "on"}, {"KELVORA_GOOGLE_EMPTY_CLIENT_SECRET", " TRUE\n"}};
    EXPECT_TRUE(G::usesEmptyClientSecret(p));
    p.environment = {{"KELVORA_GOOGLE_USE_EMPTY_CLIENT_SECRET", "1"}};
    EXPECT_TRUE(G::usesEmptyClientSecret(p));
    p.environment = {{"KELVORA_GOOGLE_USE_EMPTY_CLIENT_SECRET", "on"}};
    EXPECT_FALSE(G::usesEmptyClientSecret(p));

    p.environment = {{"KELVORA_GOOGLE_CLIENT_ID", "env-id"}, {"KELVORA_GOOGLE_CLIENT_SECRET", "  "}};
    EXPECT_EQ(G::resolveClientSecret(p), std::nullopt);
    EXPECT_EQ(G::resolveClientID(BundleInfo(nlohmann::json{{"KELVORA_GOOGLE_CLIENT_ID", "$(GOOGLE_ID)"}}), p), "env-id");
    EXPECT_EQ(G::resolveClientID(BundleInfo(nlohmann::json{{"KELVORA_GOOGLE_CLIENT_ID", " file-id\n"}}), p), "file-id");
    EXPECT_EQ(G::resolveClientID(BundleInfo(nlohmann::json{{"KELVORA_GOOGLE_CLIENT_ID", " "}}), ProcessInfo{}), std::nullopt);
    EXPECT_EQ(G::clientIDConfigSource("env-id", p), "environment_variable:KELVORA_GOOGLE_CLIENT_ID");
    EXPECT_EQ(G::clientIDConfigSource("other", p), "injected_initializer_argument");

    EXPECT_TRUE(G::usesDevelopmentSignIn("http://127.0.0.1:8080/dev/oauth/authorize", AppMode::local));
    EXPECT_FALSE(G::usesDevelopmentSignIn("http://127.0.0.1:8080/dev/oauth/authorize", AppMode::production));
    EXPECT_FALSE(G::usesDevelopmentSignIn("https://accounts.google.com/o/oauth2/v2/auth", AppMode::staging));
}

TEST(GoogleSignInValuesTest, RuntimeContextPlaceholdersAndResolutionError) {
    ProcessInfo p;
    p.arguments = {"kelvora", "--app-mode", "local"};
    p.environment = {{"KELVORA_APP_MODE", "staging"}};
    const auto conflicting = G::makeRuntimeContext(p, BundleInfo());
    EXPECT_EQ(conflicting.appMode, "<unresolved>");
    EXPECT_EQ(conflicting.appConfiguration, "<unresolved>");
    EXPECT_NE(conflicting.resolutionError, "<nil>");
    EXPECT_EQ(conflicting.schemeName, "<unavailable>");
    EXPECT_EQ(conflicting.buildConfiguration, "<unavailable>");

    p.arguments = {"kelvora"};
    p.environment = {{"KELVORA_APP_MODE", "local"}, {"SCHEME_NAME", "Dev"}};
    const auto context = G::makeRuntimeContext(p, BundleInfo(nlohmann::json{{"Configuration", "Debug"}}));
    EXPECT_EQ(context.appMode, "local");
    EXPECT_EQ(context.appModeSource, "environmentVariable");
    EXPECT_EQ(context.appConfiguration, "shared.local");
    EXPECT_EQ(context.buildConfiguration, "Debug");
    EXPECT_EQ(context.schemeName, "Dev");
    EXPECT_EQ(context.resolutionError, "<nil>");
}

TEST(GoogleSignInValuesTest, StageTableGivesEveryLineItsFields) {
    EXPECT_EQ(googleSignInStageText(GoogleSignInStage::userinfoFetch, {}),
              "userinfo_fetch | invoked=no | endpoint_url=<nil> | request_headers=<nil> | response_status=<nil> | "
              "raw_response_body=<nil> | parsed_response=<nil> | reason=not_implemented_in_stage_1");
    EXPECT_EQ(googleSignInStageText(GoogleSignInStage::missingGoogleClientConfiguration, {}),
              "failure_diagnostic | missing_google_client_configuration=yes | config_key=KELVORA_GOOGLE_CLIENT_ID");
    EXPECT_THROW(googleSignInStageText(GoogleSignInStage::missingState, {"extra"}), std::logic_error);
    EXPECT_THROW(googleSignInStageText(GoogleSignInStage::stateMismatch, {"one"}), std::logic_error);
    for (const auto& spec : googleSignInStages())
        EXPECT_TRUE(spec.level == "INFO" || spec.level == "ERROR") << spec.name;
}

} // namespace
} // namespace kelvora
