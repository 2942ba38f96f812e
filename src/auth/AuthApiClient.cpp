/*
 * Turns sign-in, refresh and logout into JSON POST requests and their replies into an AuthSession
 * or a typed AuthFailure. In the HTTP client each operation checks its arguments, sends through
 * post, has validate map the status, and then, except for logout, decodes the body and checks the
 * required fields. The type of failure matters to the caller: AuthCoordinator ends the session on
 * sessionExpired and sessionRevoked from a refresh, and keeps it on other AuthFailure cases. The
 * stub client repeats the argument checks but reaches no network. Device naming for the sign-in
 * request lives here as well.
 */
#include "auth/AuthApiClient.h"

#include <array>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "auth/AuthSessionJson.h"
#include "backend/HTTPRequestDecorator.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlBuilder.h"
#include "platform/http/UrlError.h"
#include "support/DecodingError.h"
#include "support/JsonFields.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Handed to the redactor for request and reply bodies alike, so one entry here covers both logs.
constexpr std::array<std::string_view, 1> personalBodyKeys{"email"};

// An empty string counts as blank too, since the search then finds nothing.
bool isBlank(const std::string& s) {
    return s.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

// Strips one pair of matching quotes: "Desk" in double quotes becomes Desk, while a lone quote or
// a mismatched pair stays as it is. Escapes inside the quotes are not interpreted.
std::string unquote(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// Builds a copy for the log lines only; the request and reply keep their own headers. When a name
// occurs twice, the last value wins.
std::map<std::string, std::string> dictionary(const HttpHeaders& headers) {
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : headers) out[name] = value;
    return out;
}

std::string loggedBody(std::string_view body) {
    return HTTPRequestDecorator::redactBody(body, personalBodyKeys);
}

} // namespace

// A file that can't be opened makes the first getline fail, so the host name is used without a
// separate error path.
std::string deviceName(const std::filesystem::path& machineInfo, const std::string& hostName) {
    std::ifstream in(machineInfo);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("PRETTY_HOSTNAME=")) continue;
        // The prefix is 16 characters long, so the rest of the line is the value. A blank value
        // does not end the search; later lines may still supply one.
        const std::string value = unquote(line.substr(16));
        if (!isBlank(value)) return value;
    }
    if (!isBlank(hostName)) return hostName;
    return "Linux Desktop";
}

const std::string& currentDeviceName() {
    // Initialised on first use, and thread-safe as a local static; a host name changed later is
    // not seen until the process restarts.
    static const std::string name = [] {
        char host[256] = {};
        // One byte is held back so that the zero-filled buffer stays terminated even if the name
        // is cut short. A failed call leaves an empty name, which deviceName treats as blank.
        if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        return deviceName("/etc/machine-info", host);
    }();
    return name;
}

// Defined here so that the header needs no knowledge of HttpResponse.
struct BackendAuthApiClient::Reply {
    HttpResponse response;
};

BackendAuthApiClient::BackendAuthApiClient(std::string baseURL, HttpClient& http, AppEnvironment environment,
                                           Clock& clock, AppLogger logger)
    : baseURL_(std::move(baseURL)), http_(http), environment_(std::move(environment)), clock_(clock),
      logger_(std::move(logger)) {}

// Sends one request and returns the reply whatever its status, apart from the upgrade refusal; the
// caller must pass it to validate before using the body. Only UrlError is translated here, so
// other exceptions from the HTTP client go through unchanged.
BackendAuthApiClient::Reply BackendAuthApiClient::post(const std::string& endpoint, const std::string& body,
                                                       const std::optional<std::string>& bearer, Duration timeout,
                                                       std::stop_token stop) const {
    HttpRequest request;
    request.method = "POST";
    request.url = UrlBuilder(baseURL_).appendingPath(endpoint).url();
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json");
    // Exchange and refresh pass no bearer, as their proof is in the body; an empty one is treated
    // the same, so no bare "Bearer " header goes out.
    if (bearer && !bearer->empty()) request.setHeader("Authorization", "Bearer " + *bearer);
    request.body = body;
    // Runs before the headers are logged, so the log shows what the decorator added as well.
    HTTPRequestDecorator::decorate(request, environment_);
    request.timeout = timeout;

    logger_.info("REQUEST POST " + request.url);
    logger_.debug("   Headers: " + describeHeaders(HTTPRequestDecorator::redactHeaders(dictionary(request.headers))));
    // A body that is not valid UTF-8 is left out of the log; it is still sent.
    if (text::isValidUtf8(request.body)) logger_.debug("   Payload: " + loggedBody(request.body));

    Reply reply;
    try {
        reply.response = http_.send(request, std::move(stop));
    } catch (const UrlError& e) {
        // The split decides what the user is told: a transient code becomes networkUnavailable and
        // carries the code, any other becomes operationFailed. Neither counts as a rejection of
        // the session.
        if (isTransientTransportCode(e.codeValue())) {
            logger_.warning("Network request transient failure (code=" + std::to_string(e.codeValue()) +
                            "): " + e.description());
            throw AuthFailure::networkUnavailable(e.codeValue(), e.description());
        }
        logger_.error("Network request failed: " + e.description());
        throw AuthFailure::operationFailed("Network error: " + e.description());
    }
    logger_.info("RESPONSE " + std::to_string(reply.response.statusCode) + " " + request.url);
    logger_.debug("   Headers: " +
                  describeHeaders(HTTPRequestDecorator::redactHeaders(dictionary(reply.response.headers))));
    if (text::isValidUtf8(reply.response.body)) logger_.debug("   Payload: " + loggedBody(reply.response.body));
    // Comes after the logging, so a refused reply is on record before the exception leaves.
    HTTPRequestDecorator::interceptUpgradeRequired(reply.response);
    return reply;
}

// Returns for 200 to 299 and throws for every other status. The order of the tests does not
// matter, as the ranges don't overlap.
void BackendAuthApiClient::validate(const Reply& reply, const std::string& label) const {
    const int status = reply.response.statusCode;
    if (status >= 200 && status <= 299) return;
    if (status == 403) throw AuthFailure::notAuthenticated();
    if (status == 401) {
        // Parsing without exceptions gives a discarded value for bad JSON, which is not an object.
        // So a 401 with {"errorCode":"TOKEN_INVALID"} becomes sessionRevoked, while one with an
        // HTML page, an empty body or another code becomes sessionExpired.
        const auto body = nlohmann::json::parse(reply.response.body, nullptr, false);
        if (body.is_object()) {
            const auto it = body.find("errorCode");
            if (it != body.end() && it->is_string() && it->get<std::string>() == "TOKEN_INVALID")
                throw AuthFailure::sessionRevoked();
        }
        throw AuthFailure::sessionExpired();
    }
    if (status >= 500 && status <= 599) {
        logger_.warning("Backend " + label + " returned HTTP " + std::to_string(status) +
                        " — treating as backend-unavailable, session kept");
        throw AuthFailure::backendUnavailable(status);
    }
    // Reached by redirects and the remaining 4xx codes, such as 404 or 429.
    logger_.error("Backend " + label + " returned HTTP " + std::to_string(status));
    throw AuthFailure::operationFailed("Backend returned HTTP " + std::to_string(status) + ".");
}

namespace {

// The exchange and refresh reply: every key optional, null as absent, a wrong type fails.
struct BackendAuthResponse {
    std::optional<std::string> accessToken;
    std::optional<std::string> refreshToken;
    std::optional<std::int64_t> expiresIn;
    std::optional<AuthUser> user;
    std::optional<std::vector<AuthMembership>> memberships;
};

// Checks shape and types only. Which keys must be there differs between exchange and refresh, so
// each of them tests that itself.
BackendAuthResponse decodeResponse(const std::string& body) {
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded()) throw DecodingError("The data is not valid JSON.");
    if (!j.is_object()) throw DecodingError("Expected an object.");
    BackendAuthResponse r;
    r.accessToken = jsonfields::optionalKey<std::string>(j, "accessToken");
    r.refreshToken = jsonfields::optionalKey<std::string>(j, "refreshToken");
    r.expiresIn = jsonfields::optionalKey<std::int64_t>(j, "expiresIn");
    if (const auto it = j.find("user"); it != j.end() && !it->is_null()) r.user = decodeAuthUser(*it);
    if (const auto it = j.find("memberships"); it != j.end() && !it->is_null())
        r.memberships = decodeAuthMemberships(*it);
    return r;
}

// An empty token is as useless as an absent one, so both count as missing.
bool present(const std::optional<std::string>& s) { return s && !s->empty(); }

} // namespace

// Both argument checks come before the request, so a call that can't succeed costs no network
// traffic. Every field except memberships is required in the reply, because at sign-in there is no
// earlier session to fill a gap from.
AuthSession BackendAuthApiClient::exchange(const ProviderAuthResult& result, const std::string& name,
                                           std::stop_token stop) {
    if (result.idToken.empty()) throw AuthFailure::missingIdentityToken(result.provider);
    if (isBlank(name)) throw AuthFailure::operationFailed("A non-empty device name is required for backend sign-in.");
    const std::string label(toRaw(result.provider));
    nlohmann::json body = {{"idToken", result.idToken}, {"deviceName", name}};
    if (result.authorizationCode) body["authorizationCode"] = *result.authorizationCode;
    try {
        const auto reply = post("api/v1/auth/" + label, body.dump(), std::nullopt, std::chrono::seconds(15), stop);
        validate(reply, label);
        BackendAuthResponse r;
        try {
            r = decodeResponse(reply.response.body);
        } catch (const DecodingError& e) {
            logger_.error("Failed to decode auth response: " + reasonOf(e));
            // Thrown inside the outer try as well: the handler below does not list this case and
            // passes it on unchanged.
            throw AuthFailure::backendExchangeFailed(result.provider);
        }
        if (!present(r.accessToken) || !present(r.refreshToken) || !r.expiresIn || !r.user || r.user->id.empty()) {
            logger_.error("Auth response missing required fields");
            throw AuthFailure::backendExchangeFailed(result.provider);
        }
        // The clock is read after the reply has arrived, so the session's start instant does not
        // include a time before the request.
        return AuthSession{*r.accessToken, *r.refreshToken, static_cast<double>(*r.expiresIn),
                           sessionInstant(clock_.now()), *r.user, r.memberships.value_or(std::vector<AuthMembership>{})};
    } catch (const AuthFailure& f) {
        using C = AuthFailure::Case;
        // During sign-in there is no session that could have expired or been revoked, so these
        // three cases are reported as a failed exchange. Network and 5xx failures keep their own
        // case.
        if (f.kind() == C::sessionExpired || f.kind() == C::notAuthenticated || f.kind() == C::sessionRevoked) {
            logger_.error("Backend rejected exchange for " + label + " (HTTP 401/403)");
            throw AuthFailure::backendExchangeFailed(result.provider);
        }
        throw;
    }
}

// Unlike exchange, lets sessionExpired and sessionRevoked from validate reach the caller, which
// reads them as the backend's final word on the refresh token. A reply without usable tokens also
// ends as sessionExpired.
AuthSession BackendAuthApiClient::refresh(const std::string& refreshToken, const std::optional<AuthSession>& previous,
                                          std::stop_token stop) {
    if (refreshToken.empty()) throw AuthFailure::notAuthenticated();
    const nlohmann::json body = {{"refreshToken", refreshToken}};
    const auto reply = post("api/v1/auth/refresh", body.dump(), std::nullopt, std::chrono::seconds(45), stop);
    validate(reply, "refresh");
    BackendAuthResponse r;
    try {
        r = decodeResponse(reply.response.body);
    } catch (const DecodingError& e) {
        logger_.error("Failed to decode refresh response: " + reasonOf(e));
        throw AuthFailure::sessionExpired();
    }
    if (!present(r.accessToken) || !present(r.refreshToken) || !r.expiresIn) {
        logger_.error("Refresh response missing required token fields");
        throw AuthFailure::sessionExpired();
    }
    AuthUser user;
    // The tokens must be new, but the user may come from the previous session. A user with an
    // empty id counts as missing.
    if (r.user && !r.user->id.empty()) {
        user = *r.user;
    } else if (previous) {
        logger_.info("Refresh response missing user data, using previous session user");
        user = previous->user;
    } else {
        logger_.error("Refresh response missing user data and no previous session available");
        throw AuthFailure::sessionExpired();
    }
    // Absent or null keeps the previous list, whereas an empty array replaces it: with two
    // memberships before, no key leaves two and [] leaves none.
    std::vector<AuthMembership> memberships;
    if (r.memberships) memberships = *r.memberships;
    else if (previous) memberships = previous->memberships;
    return AuthSession{*r.accessToken, *r.refreshToken, static_cast<double>(*r.expiresIn),
                       sessionInstant(clock_.now()), std::move(user), std::move(memberships)};
}

// The access token authorises the call and the refresh token in the body names what to end. The
// reply body is not read; a status outside 2xx throws.
void BackendAuthApiClient::logout(const std::string& accessToken, const std::string& refreshToken,
                                  std::stop_token stop) {
    if (accessToken.empty()) throw AuthFailure::notAuthenticated();
    const nlohmann::json body = {{"refreshToken", refreshToken}};
    const auto reply = post("api/v1/auth/logout", body.dump(), accessToken, std::chrono::seconds(15), stop);
    validate(reply, "logout");
}

StubAuthApiClient::StubAuthApiClient(AppMode mode) {
    if (mode == AppMode::production)
        throw std::logic_error("The stub auth client signs nobody in and is not built for production.");
}

// Same checks in the same order as the HTTP client, so callers meet the same argument errors;
// valid arguments then fail as a backend exchange would.
AuthSession StubAuthApiClient::exchange(const ProviderAuthResult& result, const std::string& name, std::stop_token) {
    if (result.idToken.empty()) throw AuthFailure::missingIdentityToken(result.provider);
    if (isBlank(name)) throw AuthFailure::operationFailed("A non-empty device name is required for backend sign-in.");
    throw AuthFailure::backendExchangeFailed(result.provider);
}

// operationFailed is not a rejection, so a coordinator using this client keeps its cached session
// after a refresh attempt.
AuthSession StubAuthApiClient::refresh(const std::string&, const std::optional<AuthSession>&, std::stop_token) {
    throw AuthFailure::operationFailed("Backend refresh is not implemented in MAC-01A scaffolding.");
}

// With a non-empty access token this returns normally, so local sign-out looks complete.
void StubAuthApiClient::logout(const std::string& accessToken, const std::string&, std::stop_token) {
    if (accessToken.empty()) throw AuthFailure::notAuthenticated();
}

} // namespace kelvora
