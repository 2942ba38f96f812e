#include "AuthService.h"

#include <regex>

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include "AccountDirectory.h"
#include "BackendOptions.h"
#include "BackendStore.h"
#include "Jwt.h"
#include "Router.h"
#include "support/Clock.h"
#include "support/DateTime.h"
#include "support/SecureRandom.h"
#include "support/Sha256.h"
#include "support/Text.h"
#include "support/Uuid.h"

namespace kelvora::backend {

using nlohmann::json;

namespace {
std::string randomToken() {
    const auto bytes = SecureRandom::bytes(32);
    return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

ApiReply oauthError(int status, std::string_view error, std::string_view description) {
    auto reply = ApiReply::json(status, json{{"error", error}, {"error_description", description}}.dump());
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

ApiReply redirect(const std::string& location) {
    ApiReply reply = ApiReply::empty(302);
    reply.headers.emplace_back("Location", location);
    return reply;
}

std::optional<json> parseObject(const std::string& body) {
    auto j = json::parse(body, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return j;
}

std::string stringMember(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool isLoopbackRedirect(const std::string& uri) {
    static const std::regex pattern(R"(http://127\.0\.0\.1:([1-9][0-9]{0,4})/oauthredirect)");
    std::smatch m;
    return std::regex_match(uri, m, pattern) && std::stoi(m[1].str()) <= 65535;
}

bool isCodeVerifier(const std::string& s) {
    static const std::regex pattern(R"([A-Za-z0-9\-._~]{43,128})");
    return std::regex_match(s, pattern);
}

std::string s256(const std::string& verifier) {
    const auto digest = Sha256::digest(verifier);
    return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}
} // namespace

AuthService::AuthService(BackendStore& store, AccountDirectory& accounts, const BackendOptions& options,
                         const Jwt& jwt)
    : store_(store), accounts_(accounts), options_(options), jwt_(jwt) {}

std::int64_t AuthService::nowSeconds() const { return toUnixMillis(store_.clock().now()) / 1000; }

void AuthService::registerRoutes(Router& router) {
    // The auth client's base is the API base followed by "/auth".
    for (const std::string prefix : {"", "auth/"}) {
        router.add("POST", prefix + "api/v1/auth/google", [this](ApiRequest& r) { return exchange(r); });
        router.add("POST", prefix + "api/v1/auth/apple", [this](ApiRequest& r) { return exchange(r); });
        router.add("POST", prefix + "api/v1/auth/refresh", [this](ApiRequest& r) { return refresh(r); });
        router.add("POST", prefix + "api/v1/auth/logout", [this](ApiRequest& r) { return logout(r); });
    }
    Router::Options idp{.needsDatabase = true, .gated = false};
    router.add("GET", "dev/oauth/authorize", [this](ApiRequest& r) { return authorize(r); }, idp);
    router.add("POST", "dev/oauth/token", [this](ApiRequest& r) { return token(r); }, idp);
}

std::string AuthService::newSession(const std::string& userId, const std::string& deviceName) {
    const std::string id = Uuid::generate().toString();
    SQLite::Statement q(store_.db(),
                        "INSERT INTO auth_sessions (id, user_id, device_name, created_at) VALUES (?, ?, ?, ?)");
    q.bind(1, id);
    q.bind(2, userId);
    q.bind(3, deviceName);
    q.bind(4, static_cast<std::int64_t>(toUnixMillis(store_.clock().now())));
    q.exec();
    return id;
}

std::string AuthService::issueTokens(const std::string& userId, const std::string& sessionId) {
    const auto user = accounts_.user(userId);
    const auto memberships = accounts_.membershipsOf(userId);
    const auto current = accounts_.currentMembership(userId);
    const std::int64_t now = nowSeconds();
    const std::int64_t generation = std::stoll(store_.meta("token_generation").value_or("0"));

    json claims = {{"sub", userId},
                   {"sys_role", "USER"},
                   {"sid", sessionId},
                   {"gen", generation},
                   {"iat", now},
                   {"exp", now + options_.accessTokenLifetime.count()}};
    if (current) claims["org"] = current->orgId;

    const std::string refreshToken = randomToken();
    SQLite::Statement q(store_.db(), "INSERT INTO refresh_tokens (hash, session_id, expires_at) VALUES (?, ?, ?)");
    q.bind(1, Sha256::hex(refreshToken));
    q.bind(2, sessionId);
    q.bind(3, static_cast<std::int64_t>(toUnixMillis(store_.clock().now()) +
                                     options_.refreshTokenLifetime.count() * 1000));
    q.exec();

    json reply = {{"accessToken", jwt_.sign(claims.dump())},
                  {"refreshToken", refreshToken},
                  {"expiresIn", options_.accessTokenLifetime.count()},
                  {"tokenType", "Bearer"},
                  {"user", user ? AccountDirectory::userJson(*user) : json{{"id", userId}}},
                  {"memberships", AccountDirectory::membershipsJson(memberships, accounts_)}};
    return reply.dump();
}

ApiReply AuthService::exchange(const ApiRequest& request) {
    const auto body = parseObject(request.body);
    if (!body) return ApiReply::error(400, "VALIDATION_ERROR", "The body must be a JSON object.");
    const std::string idToken = stringMember(*body, "idToken");
    const std::string deviceName = stringMember(*body, "deviceName");
    if (idToken.empty()) return ApiReply::error(400, "VALIDATION_ERROR", "idToken is required.");
    if (text::trimWhitespaceAndNewlines(deviceName).empty())
        return ApiReply::error(400, "VALIDATION_ERROR", "deviceName is required.");

    const auto claimsText = jwt_.verify(idToken);
    if (!claimsText) return ApiReply::error(401, "TOKEN_INVALID", "The identity token is not valid.");
    const json claims = json::parse(*claimsText);
    const std::string subject = stringMember(claims, "sub");
    if (stringMember(claims, "iss") != kIssuer || stringMember(claims, "aud") != options_.clientId ||
        subject.empty() || !claims.contains("exp") || !claims["exp"].is_number_integer())
        return ApiReply::error(401, "TOKEN_INVALID", "The identity token is not valid.");
    if (claims["exp"].get<std::int64_t>() <= nowSeconds())
        return ApiReply::error(401, "TOKEN_EXPIRED", "The identity token has expired.");

    // The subject names the provider's user; keep the two providers apart.
    const std::string providerSubject =
        (request.path.find("/apple") != std::string::npos ? "apple:" : "google:") + subject;
    auto user = accounts_.userBySubject(providerSubject);
    if (!user) {
        const std::string email = stringMember(claims, "email");
        const std::string name = stringMember(claims, "name");
        user = accounts_.createUser(providerSubject, email, name);
        if (!options_.noTeam) {
            const auto org = accounts_.createOrganization((name.empty() ? email : name) + "'s team", "BUSINESS",
                                                          user->id);
            accounts_.addMember(org.id, user->id, "OWNER");
        }
    }
    return ApiReply::json(200, issueTokens(user->id, newSession(user->id, deviceName)));
}

ApiReply AuthService::refresh(const ApiRequest& request) {
    const auto body = parseObject(request.body);
    const std::string token = body ? stringMember(*body, "refreshToken") : std::string();
    if (token.empty()) return ApiReply::error(400, "VALIDATION_ERROR", "refreshToken is required.");

    SQLite::Statement q(store_.db(),
                        "SELECT t.session_id, t.expires_at, t.rotated, s.revoked, s.user_id FROM refresh_tokens t "
                        "JOIN auth_sessions s ON s.id = t.session_id WHERE t.hash = ?");
    const std::string hash = Sha256::hex(token);
    q.bind(1, hash);
    if (!q.executeStep()) return ApiReply::error(401, "TOKEN_INVALID", "The refresh token is not valid.");
    const std::string sessionId = q.getColumn(0).getString();
    const std::int64_t expiresAt = q.getColumn(1).getInt64();
    const bool rotated = q.getColumn(2).getInt() != 0;
    const bool revoked = q.getColumn(3).getInt() != 0;
    const std::string userId = q.getColumn(4).getString();
    q.reset();
    if (rotated || revoked) return ApiReply::error(401, "TOKEN_INVALID", "The refresh token is not valid.");
    if (expiresAt <= toUnixMillis(store_.clock().now()))
        return ApiReply::error(401, "TOKEN_EXPIRED", "The refresh token has expired.");

    SQLite::Statement rotate(store_.db(), "UPDATE refresh_tokens SET rotated = 1 WHERE hash = ?");
    rotate.bind(1, hash);
    rotate.exec();
    return ApiReply::json(200, issueTokens(userId, sessionId));
}

ApiReply AuthService::logout(const ApiRequest& request) {
    auto who = authenticate(request);
    if (auto* reply = std::get_if<ApiReply>(&who)) return *reply;
    const auto& caller = std::get<Caller>(who);
    SQLite::Statement q(store_.db(), "UPDATE auth_sessions SET revoked = 1 WHERE id = ?");
    q.bind(1, caller.sessionId);
    q.exec();
    // A refresh token of another session of the same user ends that session too.
    if (const auto body = parseObject(request.body)) {
        const std::string token = stringMember(*body, "refreshToken");
        if (!token.empty()) {
            SQLite::Statement other(store_.db(),
                                    "UPDATE auth_sessions SET revoked = 1 WHERE user_id = ? AND id IN "
                                    "(SELECT session_id FROM refresh_tokens WHERE hash = ?)");
            other.bind(1, caller.userId);
            other.bind(2, Sha256::hex(token));
            other.exec();
        }
    }
    return ApiReply::empty(204);
}

std::variant<Caller, ApiReply> AuthService::authenticate(const ApiRequest& request) {
    const std::string header = request.header("authorization");
    if (header.rfind("Bearer ", 0) != 0 || header.size() <= 7)
        return ApiReply::error(401, "UNAUTHORIZED", "A bearer token is required.");
    const auto claimsText = jwt_.verify(std::string_view(header).substr(7));
    if (!claimsText) return ApiReply::error(401, "TOKEN_INVALID", "The access token is not valid.");
    const json claims = json::parse(*claimsText);
    const std::string userId = stringMember(claims, "sub");
    const std::string sessionId = stringMember(claims, "sid");
    if (userId.empty() || sessionId.empty() || !claims.value("exp", json()).is_number_integer() ||
        !claims.value("gen", json()).is_number_integer())
        return ApiReply::error(401, "TOKEN_INVALID", "The access token is not valid.");

    SQLite::Statement q(store_.db(), "SELECT revoked FROM auth_sessions WHERE id = ? AND user_id = ?");
    q.bind(1, sessionId);
    q.bind(2, userId);
    if (!q.executeStep() || q.getColumn(0).getInt() != 0)
        return ApiReply::error(401, "TOKEN_INVALID", "The session has ended.");
    const std::int64_t generation = std::stoll(store_.meta("token_generation").value_or("0"));
    if (claims["exp"].get<std::int64_t>() <= nowSeconds() || claims["gen"].get<std::int64_t>() < generation)
        return ApiReply::error(401, "TOKEN_EXPIRED", "The access token has expired.");
    return Caller{userId, sessionId};
}

ApiReply AuthService::authorize(const ApiRequest& request) {
    // Errors about the client or the redirect are never sent to that redirect (RFC 6749, 4.1.2.1).
    if (request.queryValue("client_id") != options_.clientId)
        return oauthError(400, "invalid_client", "Unknown client_id.");
    const std::string redirectUri = request.queryValue("redirect_uri");
    if (!isLoopbackRedirect(redirectUri))
        return oauthError(400, "invalid_request", "redirect_uri must be http://127.0.0.1:<port>/oauthredirect.");

    const std::string state = request.queryValue("state");
    auto fail = [&](std::string_view error) {
        std::string location = redirectUri + "?error=" + std::string(error);
        if (!state.empty()) location += "&state=" + percentEncode(state);
        return redirect(location);
    };
    if (request.queryValue("response_type") != "code") return fail("unsupported_response_type");
    const std::string challenge = request.queryValue("code_challenge");
    static const std::regex challengePattern(R"([A-Za-z0-9\-_]{43})");
    if (request.queryValue("code_challenge_method") != "S256" || !std::regex_match(challenge, challengePattern) ||
        state.empty())
        return fail("invalid_request");

    std::string subject = devSubject_, email = devEmail_, name = devName_;
    if (const auto hint = request.queryValue("login_hint"); !hint.empty()) {
        subject = "hint:" + hint;
        email = hint;
        name = hint;
    }
    const std::string code = randomToken();
    SQLite::Statement q(store_.db(), "INSERT INTO auth_codes (hash, client_id, redirect_uri, challenge, subject, "
                                     "email, name, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, Sha256::hex(code));
    q.bind(2, options_.clientId);
    q.bind(3, redirectUri);
    q.bind(4, challenge);
    q.bind(5, subject);
    q.bind(6, email);
    q.bind(7, name);
    q.bind(8, static_cast<std::int64_t>(toUnixMillis(store_.clock().now()) +
                                     options_.authorizationCodeLifetime.count() * 1000));
    q.exec();
    return redirect(redirectUri + "?code=" + code + "&state=" + percentEncode(state));
}

ApiReply AuthService::token(const ApiRequest& request) {
    const auto form = parseFormText(request.body);
    auto field = [&](const char* name) {
        auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };
    if (field("grant_type") != "authorization_code")
        return oauthError(400, "unsupported_grant_type", "Only authorization_code is supported.");
    if (field("client_id") != options_.clientId) return oauthError(401, "invalid_client", "Unknown client_id.");
    const std::string code = field("code");
    if (code.empty()) return oauthError(400, "invalid_request", "code is required.");

    SQLite::Statement q(store_.db(), "SELECT client_id, redirect_uri, challenge, subject, email, name, expires_at, "
                                     "used FROM auth_codes WHERE hash = ?");
    const std::string hash = Sha256::hex(code);
    q.bind(1, hash);
    if (!q.executeStep()) return oauthError(400, "invalid_grant", "Unknown authorization code.");
    const std::string clientId = q.getColumn(0).getString();
    const std::string redirectUri = q.getColumn(1).getString();
    const std::string challenge = q.getColumn(2).getString();
    const std::string subject = q.getColumn(3).getString();
    const std::string email = q.getColumn(4).getString();
    const std::string name = q.getColumn(5).getString();
    const std::int64_t expiresAt = q.getColumn(6).getInt64();
    const bool used = q.getColumn(7).getInt() != 0;
    q.reset();
    // A code is presented once, whatever the outcome.
    SQLite::Statement consume(store_.db(), "UPDATE auth_codes SET used = 1 WHERE hash = ?");
    consume.bind(1, hash);
    consume.exec();

    if (used) return oauthError(400, "invalid_grant", "The authorization code was already used.");
    if (expiresAt <= toUnixMillis(store_.clock().now()))
        return oauthError(400, "invalid_grant", "The authorization code has expired.");
    if (clientId != field("client_id") || redirectUri != field("redirect_uri"))
        return oauthError(400, "invalid_grant", "redirect_uri does not match the authorization request.");
    const std::string verifier = field("code_verifier");
    if (!isCodeVerifier(verifier) || s256(verifier) != challenge)
        return oauthError(400, "invalid_grant", "PKCE verification failed: code_verifier does not match.");

    const std::int64_t now = nowSeconds();
    const json idClaims = {{"iss", kIssuer},
                           {"sub", subject},
                           {"aud", options_.clientId},
                           {"azp", options_.clientId},
                           {"iat", now},
                           {"exp", now + options_.idTokenLifetime.count()},
                           {"email", email},
                           {"email_verified", true},
                           {"name", name}};
    auto reply = ApiReply::json(200, json{{"access_token", randomToken()},
                                          {"id_token", jwt_.sign(idClaims.dump())},
                                          {"expires_in", options_.idTokenLifetime.count()},
                                          {"token_type", "Bearer"},
                                          {"scope", "openid email profile"}}
                                         .dump());
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

std::string AuthService::signIn(const std::string& userId, const std::string& deviceName) {
    return issueTokens(userId, newSession(userId, deviceName));
}

void AuthService::expireAccessTokens() {
    const std::int64_t generation = std::stoll(store_.meta("token_generation").value_or("0"));
    store_.setMeta("token_generation", std::to_string(generation + 1));
}

void AuthService::expireRefreshTokens() {
    SQLite::Statement q(store_.db(), "UPDATE refresh_tokens SET expires_at = ?");
    q.bind(1, static_cast<std::int64_t>(toUnixMillis(store_.clock().now())));
    q.exec();
}

int AuthService::revokeSessions(const std::string& userId) {
    SQLite::Statement q(store_.db(), "UPDATE auth_sessions SET revoked = 1 WHERE user_id = ? AND revoked = 0");
    q.bind(1, userId);
    return q.exec();
}

void AuthService::setDevIdentity(const std::string& subject, const std::string& email, const std::string& name) {
    devSubject_ = subject;
    devEmail_ = email;
    devName_ = name;
}

} // namespace kelvora::backend
