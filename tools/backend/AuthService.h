#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ApiTypes.h"

namespace kelvora::backend {

class AccountDirectory;
class BackendStore;
class Jwt;
class Router;
struct BackendOptions;

// The signed-in caller of an authenticated request.
struct Caller {
    std::string userId;
    std::string sessionId;
};

// Sign-in: the development identity provider (authorization and token endpoints), the exchange
// of its ID tokens for backend sessions, refresh with rotation, logout, and the bearer check of
// every other API.
class AuthService {
public:
    static constexpr const char* kIssuer = "kelvora-local-idp";

    AuthService(BackendStore& store, AccountDirectory& accounts, const BackendOptions& options, const Jwt& jwt);

    void registerRoutes(Router& router);

    // The caller of a request with "Authorization: Bearer <access token>", or the 401 to answer.
    std::variant<Caller, ApiReply> authenticate(const ApiRequest& request);

    // Test control.
    std::string signIn(const std::string& userId, const std::string& deviceName); // exchange reply JSON
    void expireAccessTokens();
    void expireRefreshTokens();
    int revokeSessions(const std::string& userId);
    void setDevIdentity(const std::string& subject, const std::string& email, const std::string& name);

private:
    ApiReply exchange(const ApiRequest& request);
    ApiReply refresh(const ApiRequest& request);
    ApiReply logout(const ApiRequest& request);
    ApiReply authorize(const ApiRequest& request);
    ApiReply token(const ApiRequest& request);

    std::string issueTokens(const std::string& userId, const std::string& sessionId);
    std::string newSession(const std::string& userId, const std::string& deviceName);
    std::int64_t nowSeconds() const;

    BackendStore& store_;
    AccountDirectory& accounts_;
    const BackendOptions& options_;
    const Jwt& jwt_;
    std::string devSubject_ = "local-developer";
    std::string devEmail_ = "developer@kelvora.local";
    std::string devName_ = "Local Developer";
};

} // namespace kelvora::backend
