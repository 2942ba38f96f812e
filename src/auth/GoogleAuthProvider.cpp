#include "auth/GoogleAuthProvider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/http/HttpClient.h"
#include "platform/http/UrlError.h"
#include "support/DateTime.h"
#include "support/GraphemeText.h"
#include "support/Text.h"
#include "support/Uuid.h"

namespace kelvora {

namespace {

using S = GoogleSignInStage;

std::string flag(bool value) { return value ? "yes" : "no"; }

std::string orNil(const std::optional<std::string>& value) { return value ? *value : std::string("<nil>"); }

std::string orNil(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("<nil>");
}

std::optional<std::string> lookup(const std::map<std::string, std::string>& query, const char* key) {
    const auto it = query.find(key);
    if (it == query.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> queryNames(const std::optional<UrlComponents>& url, bool sorted) {
    std::vector<std::string> names;
    if (!url) return names;
    for (const auto& item : url->queryItems()) names.push_back(item.name);
    if (sorted) std::sort(names.begin(), names.end());
    return names;
}

// "180.0 seconds": at least one digit after the point.
std::string durationDescription(Duration d) {
    const double seconds = std::chrono::duration<double>(d).count();
    if (std::trunc(seconds) == seconds) return fmt::format("{:.1f} seconds", seconds);
    return fmt::format("{} seconds", seconds);
}

} // namespace

// The values of one attempt: its id, its start and how far it got.
struct GoogleAuthProvider::Attempt {
    std::string requestId = Uuid::generate().toString();
    TimePoint start;
    std::optional<TimePoint> sessionStarted;
    std::optional<TimePoint> callbackReceived;
    std::optional<TimePoint> exchangeStarted;
    std::optional<TimePoint> exchangeCompleted;
    std::optional<TimePoint> idTokenObtained;
};

GoogleAuthProvider::GoogleAuthProvider(Options options, AppLogger logger)
    : options_(std::move(options)), logger_(std::move(logger)) {}

Clock& GoogleAuthProvider::clock() const { return options_.clock ? *options_.clock : Clock::system(); }

std::string GoogleAuthProvider::timestamp() const { return formatIso8601(clock().now(), true); }

std::string GoogleAuthProvider::notConfiguredMessage() {
    return "Google sign-in is not configured. Set KELVORA_GOOGLE_CLIENT_ID in the application's configuration or "
           "environment.";
}

void GoogleAuthProvider::writeDiagnostic(const std::string& requestId, const std::string& stageText,
                                         std::string_view level) const {
    const std::string line = "[google_sign_in][request_id=" + requestId + "] " + stageText;
    if (level == "ERROR") {
        logger_.error(line);
    } else {
        logger_.info(line);
    }
}

void GoogleAuthProvider::writeStage(const std::string& requestId, GoogleSignInStage stage,
                                    const std::vector<std::string>& values) const {
    writeDiagnostic(requestId, googleSignInStageText(stage, values), stageSpec(stage).level);
}

void GoogleAuthProvider::fail(const std::string& requestId, GoogleSignInStage stage,
                              const std::vector<std::string>& values, AuthFailure failure) const {
    writeStage(requestId, stage, values);
    throw failure;
}

std::string GoogleAuthProvider::requireClientID(const std::string& requestId) const {
    if (!options_.clientID || options_.clientID->empty())
        fail(requestId, S::missingGoogleClientConfiguration, {}, AuthFailure::operationFailed(notConfiguredMessage()));
    return *options_.clientID;
}

ProviderAuthResult GoogleAuthProvider::authenticate(std::stop_token stop) {
    Attempt attempt;
    attempt.start = clock().now();
    try {
        return run(attempt, stop);
    } catch (const AuthFailure& failure) {
        auto stamp = [](const std::optional<TimePoint>& t) {
            return t ? formatIso8601(*t, true) : std::string("<nil>");
        };
        writeStage(attempt.requestId, S::terminalOutcomeFailure,
                   {"kelvora::AuthFailure", errorSummary(failure), flag(isUserCancelledSignIn(failure)),
                    flag(isAuthorizationSessionFailedToStart(failure)), flag(isCallbackTimeout(failure)),
                    flag(isTokenExchangeFailed(failure)), flag(isNetworkErrorToGoogle(failure)),
                    flag(isTLSTransportError(failure)), flag(isMalformedTokenResponse(failure)),
                    flag(isMissingIDTokenInTokenResponse(failure)), formatIso8601(attempt.start, true),
                    stamp(attempt.sessionStarted), stamp(attempt.callbackReceived), stamp(attempt.exchangeStarted),
                    stamp(attempt.exchangeCompleted), stamp(attempt.idTokenObtained),
                    durationText(attempt.start, clock().now())});
        throw;
    }
}

ProviderAuthResult GoogleAuthProvider::run(Attempt& attempt, std::stop_token stop) {
    const auto& id = attempt.requestId;
    const auto context = makeRuntimeContext(options_.process, options_.bundle);
    writeStage(id, S::googleStageStart, {formatIso8601(attempt.start, true)});
    writeStage(id, S::runtimeContext,
               {context.appMode, context.appModeSource, context.appConfiguration, context.buildConfiguration,
                context.schemeName, context.bundleIdentifier, context.bundleName, context.appVersion,
                context.buildNumber, context.resolutionError});

    const std::string clientID = requireClientID(id);
    const auto pkce = makePKCE();
    const std::string state = options_.stateGenerator ? options_.stateGenerator() : randomURLSafeString(24);

    // The listener is bound first: its port is part of the redirect URI.
    std::unique_ptr<GoogleAuthorizationSessionHandling> session;
    try {
        if (!options_.authorizationSessionFactory)
            throw AuthFailure::operationFailed("Unable to start the Google sign-in session.");
        session = options_.authorizationSessionFactory();
    } catch (const AuthFailure& failure) {
        writeStage(id, S::authorizationSessionFailed,
                   {timestamp(), flag(isCallbackTimeout(failure)), flag(isAuthorizationSessionFailedToStart(failure)),
                    errorSummary(failure)});
        throw;
    }
    const std::string redirectURI = session->redirectURI();
    const auto redirect = UrlComponents::parse(redirectURI);

    writeStage(id, S::pkceStateGeneration,
               {redactedLength(state), redactedLength(pkce.codeVerifier), std::to_string(pkce.codeChallenge.size())});
    writeStage(id, S::oauthClientConfiguration,
               {clientID, flag(options_.includeEmptyClientSecretInTokenExchange),
                clientIDConfigSource(clientID, options_.process), redirectURI,
                redirect ? redirect->scheme : "<nil>", redirect ? orNil(redirect->host) : "<nil>",
                redirect && redirect->port ? std::to_string(*redirect->port) : "<nil>",
                normalizedCallbackPath(redirect ? std::optional(redirect->path) : std::nullopt),
                durationDescription(options_.callbackTimeout)});

    const std::string authorizationURL =
        makeAuthorizationURL(options_.authorizationEndpoint, clientID, redirectURI, state, pkce.codeChallenge);
    if (const auto url = UrlComponents::parse(authorizationURL)) {
        const auto q = queryDictionary(url->queryItems());
        const auto& standard = standardAuthorizationParameters();
        std::vector<std::string> additional;
        for (const auto& name : queryNames(url, true))
            if (std::find(standard.begin(), standard.end(), name) == standard.end()) additional.push_back(name);
        writeStage(id, S::authorizeRequest,
                   {orNil(url->host), url->path, jsonText(queryNames(url, true)), orNil(lookup(q, "client_id")),
                    orNil(lookup(q, "redirect_uri")), orNil(lookup(q, "scope")), orNil(lookup(q, "response_type")),
                    redactedLength(lookup(q, "state")), flag(q.count("nonce") != 0),
                    flag(q.count("code_challenge") != 0), lengthOrNil(lookup(q, "code_challenge")),
                    orNil(lookup(q, "code_challenge_method")), orNil(lookup(q, "prompt")),
                    flag(q.count("login_hint") != 0), orNil(lookup(q, "access_type")),
                    orNil(lookup(q, "include_granted_scopes")), jsonText(additional)});
    }

    attempt.sessionStarted = clock().now();
    writeStage(id, S::authorizationSessionStart, {formatIso8601(*attempt.sessionStarted, true), session->callbackURLScheme()});
    std::string callback;
    try {
        callback = session->begin(authorizationURL, options_.callbackTimeout, stop);
    } catch (const AuthFailure& failure) {
        writeStage(id, S::authorizationSessionFailed,
                   {timestamp(), flag(isCallbackTimeout(failure)), flag(isAuthorizationSessionFailedToStart(failure)),
                    errorSummary(failure)});
        throw;
    }
    session.reset();
    attempt.callbackReceived = clock().now();
    writeStage(id, S::authorizationSessionResult, {timestamp()});
    {
        const auto url = UrlComponents::parse(callback);
        const auto q = url ? queryDictionary(url->queryItems()) : std::map<std::string, std::string>{};
        writeStage(id, S::callbackReceived,
                   {formatIso8601(*attempt.callbackReceived, true), flag(url.has_value()), url ? url->scheme : "<nil>",
                    url ? orNil(url->host) : "<nil>",
                    normalizedCallbackPath(url ? std::optional(url->path) : std::nullopt),
                    jsonText(queryNames(url, true)), flag(q.count("code") != 0), flag(q.count("state") != 0),
                    durationText(attempt.sessionStarted, attempt.callbackReceived)});
    }

    const std::string code = validateCallback(callback, state, redirectURI, id);

    attempt.exchangeStarted = clock().now();
    const auto tokens = exchangeCodeForTokens(code, clientID, redirectURI, pkce.codeVerifier, attempt, stop);
    attempt.exchangeCompleted = clock().now();
    if (!tokens.idToken || tokens.idToken->empty())
        fail(id, S::missingIdTokenInTokenResponse, {}, AuthFailure::missingIdentityToken(AuthProviderKind::google));
    attempt.idTokenObtained = clock().now();

    const auto claims = decodeIDTokenClaims(*tokens.idToken);
    const auto claim = [&](auto member) { return claims ? orNil((*claims).*member) : std::string("<nil>"); };
    const auto has = [&](auto member) { return flag(claims && ((*claims).*member).has_value()); };
    writeStage(id, S::idTokenDiagnostics,
               {redactedLength(tokens.idToken), std::to_string(text::split(*tokens.idToken, '.', false).size()),
                flag(claims.has_value()), claim(&GoogleIDTokenClaims::iss), claim(&GoogleIDTokenClaims::aud),
                claim(&GoogleIDTokenClaims::azp), claim(&GoogleIDTokenClaims::exp), claim(&GoogleIDTokenClaims::iat),
                claim(&GoogleIDTokenClaims::nbf), has(&GoogleIDTokenClaims::sub), has(&GoogleIDTokenClaims::nonce),
                has(&GoogleIDTokenClaims::email), has(&GoogleIDTokenClaims::emailVerified),
                flag(claims && (claims->name || claims->givenName || claims->familyName)),
                has(&GoogleIDTokenClaims::picture), has(&GoogleIDTokenClaims::locale), has(&GoogleIDTokenClaims::hd)});

    ProviderAuthResult result;
    result.provider = AuthProviderKind::google;
    result.idToken = *tokens.idToken;
    result.accessToken = tokens.accessToken;
    result.refreshToken = tokens.refreshToken;
    result.expiresIn = tokens.expiresIn;
    result.grantedScopes = splitScopes(tokens.scope);
    if (claims) {
        result.providerUserID = claims->sub;
        result.email = claims->email;
    }

    writeStage(id, S::accessTokenDiagnostics,
               {flag(tokens.accessToken.has_value()), lengthOrNil(tokens.accessToken),
                flag(tokens.refreshToken.has_value()), lengthOrNil(tokens.refreshToken), orNil(tokens.tokenType),
                orNil(tokens.expiresIn), jsonText(result.grantedScopes.value_or(std::vector<std::string>{}))});
    writeStage(id, S::userinfoFetch, {});
    writeStage(id, S::providerResponseObject, {providerResultSummary(result)});
    auto stamp = [](const std::optional<TimePoint>& t) { return t ? formatIso8601(*t, true) : std::string("<nil>"); };
    writeStage(id, S::terminalOutcomeSuccess,
               {flag(result.accessToken.has_value()), flag(result.refreshToken.has_value()),
                formatIso8601(attempt.start, true), stamp(attempt.sessionStarted), stamp(attempt.callbackReceived),
                stamp(attempt.exchangeStarted), stamp(attempt.exchangeCompleted), stamp(attempt.idTokenObtained),
                durationText(attempt.start, clock().now())});
    return result;
}

std::string GoogleAuthProvider::validateCallback(const std::string& callbackURL, const std::string& expectedState,
                                                 const std::string& expectedRedirectURI,
                                                 const std::string& requestId) const {
    const auto url = UrlComponents::parse(callbackURL);
    if (!url)
        fail(requestId, S::invalidCallbackURL, {redactedLength(callbackURL)},
             AuthFailure::operationFailed("Google sign-in returned an invalid callback URL."));

    const auto q = queryDictionary(url->queryItems());
    const auto actualState = lookup(q, "state");
    const std::string actualRedirect = callbackURLBase(*url);
    const auto expected = UrlComponents::parse(expectedRedirectURI);
    const std::string expectedPath = expected ? normalizedCallbackPath(expected->path) : std::string();
    const std::string actualPath = normalizedCallbackPath(url->path);
    // Ports as numbers, -1 for none.
    const int expectedPort = expected && expected->port ? *expected->port : -1;
    const int actualPort = url->port ? *url->port : -1;
    const auto portText = [](int p) { return p >= 0 ? std::to_string(p) : std::string("<nil>"); };
    const bool portsMatch = expectedPort == actualPort;
    const auto error = lookup(q, "error");
    const auto description = lookup(q, "error_description");
    const auto subtype = lookup(q, "error_subtype");

    writeStage(requestId, S::oauthCallbackValidation,
               {redactedLength(expectedState), redactedLength(actualState),
                flag(actualState && *actualState == expectedState), expectedRedirectURI, actualRedirect,
                flag(actualRedirect == expectedRedirectURI), expectedPath, actualPath, flag(expectedPath == actualPath),
                portText(expectedPort), portText(actualPort), flag(portsMatch), flag(error.has_value()), orNil(error),
                flag(description.has_value()), lengthOrNil(description), flag(subtype.has_value()),
                lengthOrNil(subtype)});
    writeStage(requestId, S::callbackQueryData,
               {jsonText(queryNames(url, true)), flag(q.count("code") != 0), flag(q.count("state") != 0),
                flag(error.has_value())});

    if (actualRedirect != expectedRedirectURI || actualPath != expectedPath || !portsMatch)
        fail(requestId, S::invalidRedirectURI, {expectedRedirectURI, actualRedirect},
             AuthFailure::callbackValidationFailed(AuthProviderKind::google));
    if (error) {
        const bool denied = *error == "access_denied";
        fail(requestId, S::oauthErrorPresent,
             {*error, flag(description.has_value()), lengthOrNil(description), flag(subtype.has_value()),
              lengthOrNil(subtype), flag(denied)},
             denied ? AuthFailure::providerCancelled(AuthProviderKind::google)
                    : AuthFailure::operationFailed("Google sign-in failed: " + description.value_or(*error)));
    }
    if (!actualState)
        fail(requestId, S::missingState, {}, AuthFailure::callbackValidationFailed(AuthProviderKind::google));
    if (*actualState != expectedState)
        fail(requestId, S::stateMismatch, {redactedLength(expectedState), redactedLength(actualState)},
             AuthFailure::callbackValidationFailed(AuthProviderKind::google));
    const auto code = lookup(q, "code");
    if (!code || code->empty())
        fail(requestId, S::missingCode, {}, AuthFailure::callbackValidationFailed(AuthProviderKind::google));
    writeStage(requestId, S::authorizationCodeData,
               {redactedLength(code), orNil(lookup(q, "scope")), orNil(lookup(q, "iss")),
                flag(q.count("authuser") != 0), orNil(lookup(q, "prompt"))});
    return *code;
}

GoogleTokenResponse GoogleAuthProvider::exchangeCodeForTokens(const std::string& code, const std::string& clientID,
                                                             const std::string& redirectURI,
                                                             const std::string& codeVerifier, Attempt& attempt,
                                                             std::stop_token stop) const {
    const TimePoint start = clock().now();
    std::map<std::string, std::string> fields{{"client_id", clientID},
                                              {"code", code},
                                              {"code_verifier", codeVerifier},
                                              {"grant_type", "authorization_code"},
                                              {"redirect_uri", redirectURI}};
    // A desktop client's secret when the provider asks for one, else the empty one when the
    // switch asks for it.
    if (options_.clientSecret) {
        fields["client_secret"] = *options_.clientSecret;
    } else if (options_.includeEmptyClientSecretInTokenExchange) {
        fields["client_secret"] = "";
    }
    HttpRequest request;
    request.method = "POST";
    request.url = options_.tokenEndpoint;
    request.timeout = std::chrono::seconds(60);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = formURLEncodedBody(fields);

    std::vector<std::string> headerNames;
    for (const auto& header : request.headers) headerNames.push_back(header.first);
    std::sort(headerNames.begin(), headerNames.end());
    std::vector<std::string> fieldNames;
    for (const auto& field : fields) fieldNames.push_back(field.first);
    writeStage(attempt.requestId, S::tokenExchangeRequest,
               {formatIso8601(start, true), options_.tokenEndpoint, request.method, jsonText(headerNames),
                orNil(request.header("Content-Type")), flag(request.header("Authorization").has_value()),
                flag(options_.includeEmptyClientSecretInTokenExchange), jsonText(fieldNames),
                std::to_string(request.body.size()), clientID, redactedLength(code), redirectURI,
                redactedLength(codeVerifier)});

    HttpResponse response;
    try {
        HttpClient& http = options_.urlSession ? *options_.urlSession : HttpClient::shared();
        response = http.send(request, stop);
    } catch (const std::exception& error) {
        fail(attempt.requestId, S::tokenExchangeTransportFailure,
             {durationText(start, clock().now()), flag(isTLSTransportError(error)), errorSummary(error)},
             AuthFailure::networkFailure(AuthProviderKind::google));
    }
    std::vector<std::string> responseHeaders;
    for (const auto& header : headerDictionary(response)) responseHeaders.push_back(header.first);
    writeStage(attempt.requestId, S::tokenExchangeResponse,
               {std::to_string(response.statusCode), jsonText(responseHeaders), std::to_string(response.body.size()),
                jsonTopLevelKeys(response.body), durationText(start, clock().now())});
    return parseTokenResponse(response, attempt.requestId);
}

GoogleTokenResponse GoogleAuthProvider::parseTokenResponse(const HttpResponse& response,
                                                          const std::string& requestId) const {
    if (response.statusCode < 200 || response.statusCode > 299) {
        const auto decoded = GoogleTokenErrorResponse::decode(response.body);
        std::string detail;
        if (decoded) {
            detail = appendingDetail(decoded->error, decoded->errorDescription);
        } else if (auto snippet = bodySnippet(response.body, 256)) {
            detail = std::move(*snippet);
        } else {
            detail = "status " + std::to_string(response.statusCode);
        }
        const auto is = [&](const char* code) { return flag(decoded && decoded->error == code); };
        const std::string secretText = decoded && decoded->errorDescription ? *decoded->errorDescription : detail;
        const bool pkce = text::containsIgnoringCase(detail, "code_verifier") || text::containsIgnoringCase(detail, "pkce");
        fail(requestId, S::tokenExchangeFailed,
             {is("invalid_client"), is("invalid_request"), is("unauthorized_client"), is("access_denied"),
              is("invalid_grant"), is("unsupported_grant_type"),
              flag(text::containsIgnoringCase(secretText, "client_secret is missing")), flag(pkce),
              decoded ? decoded->error : std::string("<nil>"), flag(decoded && decoded->errorDescription),
              lengthOrNil(decoded ? decoded->errorDescription : std::optional<std::string>()), flag(decoded && decoded->errorURI),
              lengthOrNil(decoded ? decoded->errorURI : std::optional<std::string>())},
             AuthFailure::operationFailed("Google token exchange failed: " + detail));
    }
    const auto decoded = GoogleTokenResponse::decode(response.body);
    if (!decoded)
        fail(requestId, S::malformedTokenResponse,
             {std::to_string(response.statusCode), std::to_string(response.body.size()),
              jsonTopLevelKeys(response.body)},
             AuthFailure::tokenExchangeFailed(AuthProviderKind::google));
    writeStage(requestId, S::tokenExchangeResponseParsed,
               {flag(decoded->accessToken.has_value()), lengthOrNil(decoded->accessToken),
                flag(decoded->idToken.has_value()), lengthOrNil(decoded->idToken),
                flag(decoded->refreshToken.has_value()), lengthOrNil(decoded->refreshToken),
                orNil(decoded->tokenType), orNil(decoded->expiresIn), orNil(decoded->scope)});
    return *decoded;
}

} // namespace kelvora
