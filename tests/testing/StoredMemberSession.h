#pragma once

#include <string>

#include "auth/AuthModel.h"
#include "support/Clock.h"

namespace kelvora::testing {

// A session as the session store keeps it for Ada, owner of one organization, issued now: what a
// test stores before the container restores it as at launch.
inline AuthSession storedMemberSession(const std::string& userId, const std::string& organizationId,
                                       const std::string& tokenPrefix) {
    AuthSession session;
    session.accessToken = tokenPrefix + "-access-token";
    session.refreshToken = tokenPrefix + "-refresh-token";
    session.expiresIn = 3600;
    session.issuedAt = sessionInstant(Clock::system().now());
    session.user = {userId, "ada@example.com", "Ada"};
    session.memberships = {{organizationId, "team", "owner"}};
    return session;
}

} // namespace kelvora::testing
