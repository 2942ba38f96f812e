#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "auth/GoogleAuthorizationSession.h"

namespace kelvora {

class HttpClient;
class LoopbackRedirectListener;

// The authorization session of a desktop client: the page opens in the system browser and
// the redirect comes back to a listener on 127.0.0.1 (a port the system picks when the
// session is made). A callback whose state is not the authorization URL's gets a 400 and
// the wait goes on. The first of the matching callback, the time-out (armed on the injected
// clock before the page opens), a failure to open the page and a stop request ends the
// wait, exactly once; the listener is closed at once.
class LoopbackAuthorizationSession final : public GoogleAuthorizationSessionHandling {
public:
    // Opens the authorization URL; throws when it cannot. Gets the session's redirect URI.
    using Opener = std::function<void(const std::string& authorizationURL, const std::string& redirectURI,
                                      std::stop_token stop)>;

    static constexpr std::string_view callbackPath = "/oauthredirect";

    // Throws AuthFailure operationFailed("Unable to start the Google sign-in session.") when no
    // port can be bound.
    LoopbackAuthorizationSession(Clock& clock, Opener opener);
    ~LoopbackAuthorizationSession() override;

    std::string redirectURI() const override;
    std::string callbackURLScheme() const override { return "http"; }
    std::string begin(const std::string& authorizationURL, Duration timeout, std::stop_token stop) override;

    // An opener that hands the address to the desktop's browser.
    static Opener systemBrowser(std::function<void(const std::string&)> open);
    // The development sign-in: fetches the authorization URL itself and follows its one
    // redirect, but only to this session's own listener. For a loopback identity provider.
    static Opener developmentSignIn(HttpClient& http);

private:
    struct State;
    Clock& clock_;
    Opener opener_;
    std::shared_ptr<State> state_;
    std::unique_ptr<LoopbackRedirectListener> listener_;
};

} // namespace kelvora
