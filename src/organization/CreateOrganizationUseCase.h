#pragma once

#include <stop_token>
#include <string>

#include "organization/OrganizationRecords.h"
#include "support/AppLogger.h"

namespace kelvora {

class AuthCoordinator;
class OrganizationApiClient;

// Creates the user's team, then refreshes the session so that it lists the new membership.
class CreateOrganizationUseCase {
public:
    struct Result {
        OrganizationResponse organization;
        // Whether the session held by the coordinator lists the organization after the refresh.
        bool membershipListed = false;
    };

    CreateOrganizationUseCase(const OrganizationApiClient& organizationApi, AuthCoordinator& authCoordinator,
                              AppLogger logger = AppLogger("CreateOrganizationUseCase"))
        : organizationApi_(organizationApi), authCoordinator_(authCoordinator), logger_(std::move(logger)) {}

    // The name goes to the backend exactly as given. A failed creation is rethrown and nothing
    // is refreshed; a failed refresh still returns the organization, with membershipListed false.
    Result execute(const std::string& name, std::stop_token stop = {}) const;
    // Refreshes the session once more (after a refresh that missed the new membership); true
    // when the session now lists the organization.
    bool refreshMembership(const Uuid& organizationId) const;
    // Whether the coordinator's signed-in session lists the organization.
    bool sessionListsOrganization(const Uuid& organizationId) const;

private:
    const OrganizationApiClient& organizationApi_;
    AuthCoordinator& authCoordinator_;
    AppLogger logger_;
};

} // namespace kelvora
