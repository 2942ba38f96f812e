#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "auth/AuthModel.h"
#include "auth/GoogleAuthorizationSession.h"
#include "auth/GoogleSignInDiagnostics.h"
#include "auth/GoogleTokenRecords.h"
#include "config/AppEnvironment.h"
#include "config/AppMode.h"
#include "config/BundleInfo.h"
#include "platform/http/UrlComponents.h"
#include "support/AppLogger.h"
#include "support/ProcessInfo.h"

namespace kelvora {

class HttpClient;
struct HttpResponse;

// Google sign-in as a desktop client: OAuth 2.0 authorization code with PKCE, the page in the
// system browser, the redirect to a listener on 127.0.0.1, the code exchanged at Google's
// token endpoint. Every stage leaves one diagnostic line, tied to the attempt by a request
// id; states, verifiers, codes and tokens appear there only as summaries. The ID token is
// handed on unverified: the backend verifies it.
class GoogleAuthProvider final : public AuthProvider {
public:
    using SessionFactory = std::function<std::unique_ptr<GoogleAuthorizationSessionHandling>()>;

    static constexpr std::string_view scope = "openid email profile";
    static constexpr std::string_view clientIDKey = "KELVORA_GOOGLE_CLIENT_ID";
    static constexpr std::string_view clientSecretKey = "KELVORA_GOOGLE_CLIENT_SECRET";

    struct Options {
        std::optional<std::string> clientID;
        HttpClient* urlSession = nullptr; // the shared client when null
        // Makes the session of one attempt; may throw AuthFailure (no port to listen on).
        SessionFactory authorizationSessionFactory;
        Duration callbackTimeout = std::chrono::seconds(180);
        std::function<std::string()> stateGenerator; // randomURLSafeString(24) when empty
        bool includeEmptyClientSecretInTokenExchange = false;
        // A desktop client's secret, read from the environment at run time; never logged.
        std::optional<std::string> clientSecret;
        std::string authorizationEndpoint = std::string(AppEnvironment::defaultGoogleAuthorizationEndpoint);
        std::string tokenEndpoint = std::string(AppEnvironment::defaultGoogleTokenEndpoint);
        Clock* clock = nullptr; // the system clock when null
        // Described in the runtime context line.
        ProcessInfo process;
        BundleInfo bundle;
    };

    // The running build, as the diagnostics print it.
    struct RuntimeContext {
        std::string appMode;
        std::string appModeSource;
        std::string appConfiguration;
        std::string buildConfiguration;
        std::string schemeName;
        std::string bundleIdentifier;
        std::string bundleName;
        std::string appVersion;
        std::string buildNumber;
        std::string resolutionError;

        friend bool operator==(const RuntimeContext&, const RuntimeContext&) = default;
    };

    struct PKCE {
        std::string codeVerifier;
        std::string codeChallenge;
    };

    explicit GoogleAuthProvider(Options options, AppLogger logger = AppLogger("GoogleAuthProvider"));

    AuthProviderKind kind() const override { return AuthProviderKind::google; }
    // Blocks until the sign-in ends; a stop request while the browser is open ends it with
    // providerCancelled(google). Throws AuthFailure only.
    ProviderAuthResult authenticate(std::stop_token stop) override;

    const Options& options() const { return options_; }

    // The provider of the composition root: the environment's client id and endpoints, the
    // secret and the empty-secret switch from the process environment, a loopback session
    // that opens the system browser through `openBrowser`, or signs in by itself against a
    // loopback identity provider outside production.
    static Options makeOptions(const AppEnvironment& environment, AppMode mode, const ProcessInfo& process,
                               const BundleInfo& bundle, HttpClient& http, Clock& clock,
                               std::function<void(const std::string&)> openBrowser);
    // A loopback authorization endpoint outside production: no browser is needed.
    static bool usesDevelopmentSignIn(std::string_view authorizationEndpoint, AppMode mode);

    // Configuration.
    static std::optional<std::string> resolveClientID(const BundleInfo& bundle, const ProcessInfo& process);
    static bool usesEmptyClientSecret(const ProcessInfo& process);
    static std::optional<std::string> resolveClientSecret(const ProcessInfo& process);
    static RuntimeContext makeRuntimeContext(const ProcessInfo& process, const BundleInfo& bundle);
    static std::string clientIDConfigSource(const std::string& clientID, const ProcessInfo& process);

    // The request.
    static std::string randomURLSafeString(std::size_t byteCount);
    static PKCE makePKCE();
    static std::string codeChallenge(std::string_view codeVerifier);
    // Throws AuthFailure operationFailed("Unable to create the Google sign-in URL.").
    static std::string makeAuthorizationURL(const std::string& endpoint, const std::string& clientID,
                                            const std::string& redirectURI, const std::string& state,
                                            const std::string& codeChallenge);
    static std::string formURLEncodedBody(const std::map<std::string, std::string>& fields);
    static const std::vector<std::string>& standardAuthorizationParameters();

    // Reading the callback.
    static std::map<std::string, std::string> queryDictionary(const std::vector<UrlComponents::QueryItem>& items);
    static std::string normalizedCallbackPath(const std::optional<std::string>& path);
    static std::string callbackURLBase(const UrlComponents& components);
    static std::optional<std::vector<std::string>> splitScopes(const std::optional<std::string>& scope);

    // The flow's steps, public for their own tests.
    std::string requireClientID(const std::string& requestId) const;
    // Returns the authorization code. Redirect, then OAuth error, then state, then code.
    std::string validateCallback(const std::string& callbackURL, const std::string& expectedState,
                                 const std::string& expectedRedirectURI, const std::string& requestId) const;
    GoogleTokenResponse parseTokenResponse(const HttpResponse& response, const std::string& requestId) const;
    void writeDiagnostic(const std::string& requestId, const std::string& stageText, std::string_view level) const;
    void writeStage(const std::string& requestId, GoogleSignInStage stage, const std::vector<std::string>& values) const;

    // Summaries of values for the diagnostics: never a secret in clear.
    static std::optional<GoogleIDTokenClaims> decodeIDTokenClaims(std::string_view idToken);
    static std::string redactedLength(const std::optional<std::string>& value);
    static std::string lengthOrNil(const std::optional<std::string>& value);
    static std::string jsonText(const nlohmann::json& value);
    static std::string jsonText(const std::vector<std::string>& names);
    static std::string jsonTopLevelKeys(std::string_view body);
    static std::map<std::string, std::string> headerDictionary(const HttpResponse& response);
    static std::string durationText(const std::optional<TimePoint>& start, const std::optional<TimePoint>& end);
    static std::string errorSummary(const std::exception& error);
    static std::string authFailureSummary(const AuthFailure& failure);
    static std::string operationFailureSummary(std::string_view message);
    static std::optional<std::string> bodySnippet(std::string_view body, std::size_t limit);
    static std::string appendingDetail(const std::string& base, const std::optional<std::string>& detail);
    static std::string providerResultSummary(const ProviderAuthResult& result);

    // Failure classifications.
    static bool isUserCancelledSignIn(const std::exception& error);
    static bool isAuthorizationSessionFailedToStart(const std::exception& error);
    static bool isCallbackTimeout(const std::exception& error);
    static bool isTokenExchangeFailed(const std::exception& error);
    static bool isNetworkErrorToGoogle(const std::exception& error);
    static bool isTLSTransportError(const std::exception& error);
    static bool isMalformedTokenResponse(const std::exception& error);
    static bool isMissingIDTokenInTokenResponse(const std::exception& error);

    static std::string notConfiguredMessage();

private:
    struct Attempt;
    ProviderAuthResult run(Attempt& attempt, std::stop_token stop);
    GoogleTokenResponse exchangeCodeForTokens(const std::string& code, const std::string& clientID,
                                              const std::string& redirectURI, const std::string& codeVerifier,
                                              Attempt& attempt, std::stop_token stop) const;
    [[noreturn]] void fail(const std::string& requestId, GoogleSignInStage stage, const std::vector<std::string>& values,
                           AuthFailure failure) const;
    std::string timestamp() const;
    Clock& clock() const;

    Options options_;
    AppLogger logger_;
};

} // namespace kelvora
