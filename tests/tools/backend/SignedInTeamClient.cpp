/*
 * Builds a team client that is already signed in as a seeded member: the request interceptor and
 * the client share one auth store, and the constructor fills it with the member's tokens before
 * any request can be made.
 */
#include "SignedInTeamClient.h"

namespace kelvora::backend::testing {

using namespace std::chrono_literals;

SignedInTeamClient::SignedInTeamClient(BackendHarness& backend, const BackendHarness::Member& member, Clock& clock,
                                       TeamApiClient::BackendUsable usable)
    : authClient_(backend.server().url(), http_, AppEnvironment{}, clock),
      interceptor_(authClient_, authStore_, clock),
      client_(backend.server().url(), http_, interceptor_, authStore_, AppEnvironment{},
              [](const BackendHealthEvent&) {}, AppLogger("TeamApiClient"), std::move(usable), clock, 5s) {
    AuthSession s;
    s.accessToken = member.accessToken;
    s.refreshToken = member.refreshToken;
    s.expiresIn = 3600;
    // Stamped with the caller's clock, so a test's manual clock decides the token's age.
    s.issuedAt = clock.now();
    s.user.id = member.userId;
    authStore_.save(s);
}

} // namespace kelvora::backend::testing
