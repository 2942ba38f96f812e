#pragma once

#include <stop_token>
#include <string>

#include "support/Clock.h"

namespace kelvora {

// Shows Google's authorization page to the user and waits for the redirect back. The
// session is made first, so that the redirect URI it answers on can go into the
// authorization URL; then begin opens that URL and waits.
class GoogleAuthorizationSessionHandling {
public:
    virtual ~GoogleAuthorizationSessionHandling() = default;

    // The redirect URI the session receives the callback on.
    virtual std::string redirectURI() const = 0;
    // The scheme of that URI, handed to the diagnostics.
    virtual std::string callbackURLScheme() const = 0;
    // Opens `authorizationURL` and returns the callback URL's text. Throws AuthFailure:
    // providerTimedOut(google) when no callback came within `timeout`, providerCancelled(google)
    // on a stop request, operationFailed when the page could not be opened.
    virtual std::string begin(const std::string& authorizationURL, Duration timeout, std::stop_token stop) = 0;
};

} // namespace kelvora
