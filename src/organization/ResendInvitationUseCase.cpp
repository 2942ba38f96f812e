/*
 * Logs both identifiers, then passes the resend to the API client and returns the invitation it
 * answers with; an exception from the client reaches the caller unchanged.
 */
#include "organization/ResendInvitationUseCase.h"

#include "organization/OrganizationApiClient.h"

namespace kelvora {

OrganizationInvitation ResendInvitationUseCase::execute(const Uuid& organizationId, const Uuid& invitationId,
                                                        std::stop_token stop) const {
    logger_.info("Resending invitation " + invitationId.toString() + " for org " + organizationId.toString());
    return api_->resendInvitation(organizationId, invitationId, std::move(stop));
}

} // namespace kelvora
