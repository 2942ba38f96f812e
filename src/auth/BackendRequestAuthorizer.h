#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

class AuthenticatedRequestInterceptor;
class Clock;
class SessionStore;

// The bearer token of the stored backend session for one request: the session's own token
// while more than 60 s of it are left, else the token of one coordinated refresh. Stateless
// apart from its references; thread-safe; blocks on the caller's thread.
class BackendRequestAuthorizer {
public:
    BackendRequestAuthorizer(AuthenticatedRequestInterceptor& interceptor, SessionStore& sessionStore, Clock& clock)
        : interceptor_(interceptor), sessionStore_(sessionStore), clock_(clock) {}

    // Nothing when no session is stored or the store cannot be read (its error is dropped);
    // a failed refresh throws its own error unchanged.
    std::optional<std::string> accessToken() const;

    static constexpr double minimumLifetimeSeconds = 60;

private:
    AuthenticatedRequestInterceptor& interceptor_;
    SessionStore& sessionStore_;
    Clock& clock_;
};

// A response body as an error line may show it: sensitive JSON values and e-mail addresses
// masked, at most `maximumBytes` bytes (cut on a character boundary, ending in "…"), and
// `notText` in place of a body that is not UTF-8.
std::string loggedResponseBody(std::string_view body, std::string_view notText = "unknown");
// Every e-mail address in `text` with its local part replaced by "***".
std::string maskEmailAddresses(std::string_view text);

inline constexpr std::size_t loggedBodyMaximumBytes = 512;

} // namespace kelvora
