#include "organization/CreateOrganizationUseCase.h"

#include "auth/AuthCoordinator.h"
#include "organization/OrganizationApiClient.h"
#include "support/Text.h"

namespace kelvora {

bool CreateOrganizationUseCase::sessionListsOrganization(const Uuid& organizationId) const {
    const auto state = authCoordinator_.state();
    if (state.kind != AuthState::Kind::authenticated || !state.session) return false;
    const std::string wanted = organizationId.toLowerString();
    for (const auto& membership : state.session->memberships)
        if (text::lowercased(membership.organizationId) == wanted) return true;
    return false;
}

CreateOrganizationUseCase::Result CreateOrganizationUseCase::execute(const std::string& name,
                                                                     std::stop_token stop) const {
    logger_.info("Creating organization: " + name);
    Result result{organizationApi_.createOrganization(name, std::move(stop)), false};
    logger_.info("Organization created: " + result.organization.id.toString());
    result.membershipListed = refreshMembership(result.organization.id);
    return result;
}

bool CreateOrganizationUseCase::refreshMembership(const Uuid& organizationId) const {
    authCoordinator_.refreshSession();
    if (sessionListsOrganization(organizationId)) {
        logger_.info("Session refreshed after org creation");
        return true;
    }
    logger_.warning("Session refresh did not bring the membership of organization " + organizationId.toString() +
                    " — it can be retried");
    return false;
}

} // namespace kelvora
