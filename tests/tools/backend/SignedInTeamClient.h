#pragma once

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "platform/http/HttpClient.h"
#include "team/TeamApiClient.h"

namespace kelvora::backend::testing {

// The application's team API client, signed in to the local backend as one member.
class SignedInTeamClient {
public:
    // `usable` runs before every request, as the availability check does.
    SignedInTeamClient(BackendHarness& backend, const BackendHarness::Member& member, Clock& clock,
                       TeamApiClient::BackendUsable usable = {});

    TeamApiClient& client() { return client_; }

private:
    HttpClient http_;
    InMemorySessionStore authStore_;
    BackendAuthApiClient authClient_;
    AuthenticatedRequestInterceptor interceptor_;
    TeamApiClient client_;
};

} // namespace kelvora::backend::testing
