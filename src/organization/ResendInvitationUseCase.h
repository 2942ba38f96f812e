/*
 * Wraps one API client call in a small class that logs before it calls.
 */
#pragma once

#include <stop_token>

#include "organization/OrganizationInvitation.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class OrganizationApiClient;

// Asks the backend to send a pending invitation again.
class ResendInvitationUseCase {
public:
    explicit ResendInvitationUseCase(const OrganizationApiClient& api,
                                     AppLogger logger = AppLogger("ResendInvitationUseCase"))
        : api_(&api), logger_(std::move(logger)) {}

    // The default token has no stop source, so a call without one can never be asked to stop.
    OrganizationInvitation execute(const Uuid& organizationId, const Uuid& invitationId,
                                   std::stop_token stop = {}) const;

private:
    // Not owned: the client must outlive this object.
    const OrganizationApiClient* api_;
    AppLogger logger_;
};

} // namespace kelvora
