#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "auth/AuthModel.h"
#include "config/AppEnvironment.h"
#include "support/AppLogger.h"

namespace kelvora {

class Clock;
class HttpClient;

// The backend's auth endpoints: exchange of a provider's identity token, refresh, logout.
// Blocking; thread-safe. Failures are AuthFailure, except an HTTP 426 refusal, which comes as
// the decorator's HTTPInterceptionError unchanged.
class AuthApiClient {
public:
    virtual ~AuthApiClient() = default;
    virtual AuthSession exchange(const ProviderAuthResult& result, const std::string& deviceName,
                                 std::stop_token stop = {}) = 0;
    virtual AuthSession refresh(const std::string& refreshToken, const std::optional<AuthSession>& previous,
                                std::stop_token stop = {}) = 0;
    virtual void logout(const std::string& accessToken, const std::string& refreshToken, std::stop_token stop = {}) = 0;
};

// The device name sent with every sign-in, computed once: PRETTY_HOSTNAME of
// /etc/machine-info, else the host name, else "Linux Desktop".
const std::string& currentDeviceName();
// The same rule over a given machine-info file and host name.
std::string deviceName(const std::filesystem::path& machineInfo, const std::string& hostName);

// Over HTTP, with the client headers, the 426 gate and redacted request logs.
class BackendAuthApiClient final : public AuthApiClient {
public:
    BackendAuthApiClient(std::string baseURL, HttpClient& http, AppEnvironment environment, Clock& clock,
                         AppLogger logger = AppLogger("BackendAuthApiClient"));

    AuthSession exchange(const ProviderAuthResult& result, const std::string& deviceName,
                         std::stop_token stop = {}) override;
    AuthSession refresh(const std::string& refreshToken, const std::optional<AuthSession>& previous,
                        std::stop_token stop = {}) override;
    void logout(const std::string& accessToken, const std::string& refreshToken, std::stop_token stop = {}) override;

private:
    struct Reply;
    Reply post(const std::string& endpoint, const std::string& body, const std::optional<std::string>& bearer,
               Duration timeout, std::stop_token stop) const;
    void validate(const Reply& reply, const std::string& label) const;

    std::string baseURL_;
    HttpClient& http_;
    AppEnvironment environment_;
    Clock& clock_;
    AppLogger logger_;
};

// Without a backend: can never sign anyone in. Refuses to be built for production.
class StubAuthApiClient final : public AuthApiClient {
public:
    // Throws std::logic_error for AppMode::production.
    explicit StubAuthApiClient(AppMode mode);

    AuthSession exchange(const ProviderAuthResult& result, const std::string& deviceName,
                         std::stop_token stop = {}) override;
    AuthSession refresh(const std::string& refreshToken, const std::optional<AuthSession>& previous,
                        std::stop_token stop = {}) override;
    void logout(const std::string& accessToken, const std::string& refreshToken, std::stop_token stop = {}) override;
};

} // namespace kelvora
