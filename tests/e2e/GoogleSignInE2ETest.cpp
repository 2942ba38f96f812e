/*
 * Runs Google sign-in end to end against a local backend that also acts as the identity provider,
 * and checks the session, the provider's log trace and its error messages. The fixture builds a
 * provider whose authorization and token endpoints point at that backend. A test then lets the
 * flow complete, queues a prepared answer for the token request, or routes that request through a
 * proxy that breaks it. Log checks read a LogCapture, which has to exist before the sign-in it
 * observes.
 */
#include <regex>

#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthCoordinator.h"
#include "auth/GoogleAuthProvider.h"
#include "auth/SessionStore.h"
#include "config/AppSettings.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "platform/http/HttpClient.h"
#include "support/UserDefaults.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using backend::Fault;
using backend::testing::BackendHarness;

// Fixed, so that the trace test can search the log for this exact text; a random state would leave
// it nothing to look for.
const std::string kState = "e2eSTATE_abcdefghijklmnopqrstuvw"; // 32 characters

// Google sign-in against the local backend's identity provider, without a browser.
class GoogleSignInE2ETest : public ::testing::Test {
protected:
    // A non-empty tokenBase replaces the host of the token endpoint alone. Authorization still
    // goes straight to the backend, so a test can break the exchange after a successful
    // authorization. The browser callback captures this, so a provider must not outlive the
    // fixture.
    GoogleAuthProvider provider(const std::string& tokenBase = {}) {
        AppEnvironment environment;
        // The padding is part of the test. The trace test expects "client_id=" to be followed
        // directly by the name, which holds only if the leading space has been trimmed.
        environment.googleClientID = " kelvora-local.apps.googleusercontent.com\n";
        environment.googleAuthorizationEndpoint = backend.server().url() + "/dev/oauth/authorize";
        environment.googleTokenEndpoint = (tokenBase.empty() ? backend.server().url() : tokenBase) + "/dev/oauth/token";
        // The callback counts instead of opening anything, and a count of 0 shows that the flow
        // finished without a browser.
        auto options = GoogleAuthProvider::makeOptions(environment, AppMode::local, ProcessInfo{}, BundleInfo(), http,
                                                       backend.clock(), [this](const std::string&) { ++browserOpened; });
        // Set after makeOptions, so that it replaces whatever generator the options came with.
        options.stateGenerator = [] { return kState; };
        return GoogleAuthProvider(std::move(options));
    }

    // Takes the provider by value so that the temporary from provider() can be passed directly. An
    // exception of another type is not caught and fails the test by itself.
    AuthFailure failureOf(GoogleAuthProvider p) {
        try {
            p.authenticate({});
        } catch (const AuthFailure& f) {
            return f;
        }
        ADD_FAILURE() << "the sign-in succeeded";
        // Reached only after the failure above is recorded; the value merely satisfies the return
        // type.
        return AuthFailure::notAuthenticated();
    }

    // The path has no leading slash, unlike the endpoint in the provider's URL. The answer must be
    // queued before the sign-in starts.
    void answerToken(int status, std::string body) {
        Fault f;
        f.method = "POST";
        f.path = "dev/oauth/token";
        f.status = status;
        f.body = std::move(body);
        backend.server().faults().add(f);
    }

    // Cuts the stage name out of each message: it starts after "] " and ends at the next space, so
    // "[x] userinfo_fetch | a=b" gives "userinfo_fetch". A message that ends with the name works
    // too, because substr clamps the length. Messages must contain "] ".
    static std::vector<std::string> stages(const testing::LogCapture& log, const std::string& level) {
        std::vector<std::string> out;
        for (const auto& m : log.messages(level, "GoogleAuthProvider")) {
            const auto start = m.find("] ") + 2;
            out.push_back(m.substr(start, m.find(' ', start) - start));
        }
        return out;
    }

    BackendHarness backend;
    HttpClient http;
    int browserOpened = 0;
};

TEST_F(GoogleSignInE2ETest, CoordinatorSignsInWithABusinessMembershipAndAFullTrace) {
    testing::LogCapture log;
    auto google = provider();
    UserDefaults defaults;
    AppSettings settings{defaults};
    AppleAuthProvider apple{defaults};
    AppEnvironment clientEnvironment;
    clientEnvironment.channel = "stable";
    BackendAuthApiClient client(backend.server().url(), http, clientEnvironment, backend.clock());
    InMemorySessionStore store;
    AuthCoordinator coordinator(
        AuthCoordinator::Services{google, apple, client, store, settings, backend.clock(), {}, {}, "E2E box"});

    coordinator.signIn(AuthProviderKind::google);
    const auto state = coordinator.state();
    ASSERT_EQ(state.kind, AuthState::Kind::authenticated) << (state.failure ? state.failure->what() : "") << log.dump();
    // Fatal, because the next line reads the first membership.
    ASSERT_FALSE(state.session->memberships.empty());
    EXPECT_EQ(state.session->memberships[0].organizationType, "BUSINESS");
    EXPECT_EQ(browserOpened, 0);

    // The whole vector is compared, so a missing, repeated, added or reordered stage fails the
    // test.
    EXPECT_EQ(stages(log, "INFO"),
              (std::vector<std::string>{
                  "google_stage_start", "runtime_context", "pkce_state_generation", "oauth_client_configuration",
                  "authorize_request", "authorization_session_start", "authorization_session_result",
                  "callback_received", "oauth_callback_validation", "callback_query_data", "authorization_code_data",
                  "token_exchange_request", "token_exchange_response", "token_exchange_response_parsed",
                  "id_token_diagnostics", "access_token_diagnostics", "userinfo_fetch", "provider_response_object",
                  "terminal_outcome"}));
    EXPECT_TRUE(stages(log, "ERROR").empty());

    // No secret in clear: no state, and no run of URL-safe characters as long as a verifier,
    // challenge, code or token; the client id and the redirect URI appear in full.
    const auto lines = log.category("GoogleAuthProvider");
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_EQ(all.find(kState), std::string::npos);
    // (Field names are as long, but lower-case words without digits.)
    const std::regex longRun("[A-Za-z0-9_-]{40,}");
    // A PKCE verifier has at least 43 characters and a SHA-256 challenge exactly 43, so a limit of
    // 40 catches both. The state has 32 and would slip under it, hence its own search above.
    for (auto it = std::sregex_iterator(all.begin(), all.end(), longRun); it != std::sregex_iterator(); ++it)
        EXPECT_FALSE(std::regex_search(it->str(), std::regex("[A-Z0-9]"))) << it->str();
    EXPECT_NE(all.find("client_id=kelvora-local.apps.googleusercontent.com"), std::string::npos);
    EXPECT_TRUE(std::regex_search(all, std::regex("redirect_uri=http://127\\.0\\.0\\.1:\\d+/oauthredirect")));
    EXPECT_NE(all.find("id_token_diagnostics | id_token_summary=redacted(len="), std::string::npos);
    EXPECT_NE(all.find("| claims_decoded=yes | iss=kelvora-local-idp | aud=kelvora-local.apps.googleusercontent.com"),
              std::string::npos);
    // The session tokens are searched for in the whole capture, not just in the provider's
    // category, since other components handle them after the provider is done.
    const std::string whole = log.dump();
    for (const auto& token : {state.session->accessToken, state.session->refreshToken})
        EXPECT_EQ(whole.find(token), std::string::npos);
}

TEST_F(GoogleSignInE2ETest, TheResultCarriesTheIdentityTokenAndItsClaims) {
    const auto result = provider().authenticate({});
    EXPECT_EQ(result.provider, AuthProviderKind::google);
    EXPECT_FALSE(result.idToken.empty());
    EXPECT_EQ(result.email, "developer@kelvora.local");
    EXPECT_TRUE(result.providerUserID.has_value());
    EXPECT_EQ(result.grantedScopes, (std::vector<std::string>{"openid", "email", "profile"}));
    // The flow did receive a code, but the result does not pass it on.
    EXPECT_EQ(result.authorizationCode, std::nullopt);
}

// Each row is one answer of the token endpoint with the message the user sees and the diagnostic
// that is logged. The pair 299 and 300 marks the border: 299 is parsed and fails for want of an
// identity token, 300 fails on its status.
TEST_F(GoogleSignInE2ETest, TokenEndpointAnswers) {
    struct Row {
        const char* name;
        int status;
        std::string body;
        std::string message;
        // Matched as the beginning of the diagnostic's fields, so a short entry leaves the rest of
        // the line unchecked.
        std::string failureLine;
    };
    // In the first row the description differs from the code only in case, so the message does not
    // repeat it, while the log still gives its length: "INVALID_GRANT" has 13 characters.
    const Row rows[] = {
        {"invalid_grant repeated in the description", 400,
         R"({"error":"invalid_grant","error_description":"INVALID_GRANT"})", "Google token exchange failed: invalid_grant",
         "token_exchange_failed=yes | invalid_client=no | invalid_request=no | unauthorized_client=no | access_denied=no "
         "| invalid_grant=yes | unsupported_grant_type=no | client_secret_missing=no | pkce_mismatch=no | "
         "error=invalid_grant | error_description_present=yes | error_description_length=13"},
        {"empty error body", 400, "", "Google token exchange failed: status 400",
         "token_exchange_failed=yes | invalid_client=no | invalid_request=no | unauthorized_client=no | access_denied=no "
         "| invalid_grant=no | unsupported_grant_type=no | client_secret_missing=no | pkce_mismatch=no | error=<nil>"},
        {"299 is a success", 299, "{}", "Google did not return a valid identity token.",
         "missing_id_token_in_token_response=yes"},
        {"300 is an error", 300, "", "Google token exchange failed: status 300", "token_exchange_failed=yes"},
        {"an empty object", 200, "{}", "Google did not return a valid identity token.",
         "missing_id_token_in_token_response=yes"},
        {"an empty id token", 200, R"({"id_token":""})", "Google did not return a valid identity token.",
         "missing_id_token_in_token_response=yes"},
        {"not JSON", 200, "<html>", "Google token exchange failed.",
         "malformed_token_response=yes | http_status=200 | response_body_bytes=6 | "
         "response_json_top_level_keys=<unparseable-json>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A new capture for each row keeps the count of two error lines below independent of
        // earlier rows.
        testing::LogCapture log;
        answerToken(r.status, r.body);
        EXPECT_EQ(failureOf(provider()).errorDescription(), r.message);
        const auto errors = log.messages("ERROR", "GoogleAuthProvider");
        // Fatal, because both lines are indexed next: first the diagnostic, then the terminal
        // outcome.
        ASSERT_EQ(errors.size(), 2u) << log.dump();
        EXPECT_NE(errors[0].find("] failure_diagnostic | " + r.failureLine), std::string::npos) << errors[0];
        EXPECT_NE(errors[1].find("] terminal_outcome | stage_success=no"), std::string::npos);
    }
}

TEST_F(GoogleSignInE2ETest, ADroppedTokenConnectionIsANetworkFailure) {
    testing::TcpFaultProxy proxy("127.0.0.1", backend.server().port());
    // The connection is reset before an HTTP answer exists, so the failure has no status and must
    // be reported as a network error rather than as a failed exchange.
    proxy.setMode(testing::TcpFaultProxy::Mode::resetBeforeRequest);
    testing::LogCapture log;
    const auto failure = failureOf(provider(proxy.url()));
    EXPECT_EQ(failure, AuthFailure::networkFailure(AuthProviderKind::google));
    EXPECT_EQ(failure.errorDescription(), "Google sign-in failed because of a network error.");
    const auto errors = log.messages("ERROR", "GoogleAuthProvider");
    ASSERT_EQ(errors.size(), 2u) << log.dump();
    EXPECT_NE(errors[0].find("] token_exchange_transport_failure | request_duration="), std::string::npos);
    EXPECT_NE(errors[1].find("token_exchange_failed=yes | network_error_to_google=yes"), std::string::npos);
}

} // namespace
} // namespace kelvora
