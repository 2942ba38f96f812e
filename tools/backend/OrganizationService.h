#pragma once

#include "ApiTypes.h"

namespace kelvora::backend {

class AccountDirectory;
class AuthService;
class BackendStore;
class Router;

// Organizations, their members and the invitations addressed to the caller.
class OrganizationService {
public:
    OrganizationService(BackendStore& store, AccountDirectory& accounts, AuthService& auth);
    void registerRoutes(Router& router);

    // Seeding: a pending invitation of an organization.
    void addInvitation(const std::string& orgId, const std::string& email, const std::string& expiresAt);

private:
    ApiReply create(ApiRequest& request);
    ApiReply get(ApiRequest& request);
    ApiReply members(ApiRequest& request);
    ApiReply updateSettings(ApiRequest& request);
    ApiReply myInvitations(ApiRequest& request);

    // Renaming, invitations and membership changes.
    ApiReply rename(ApiRequest& request);
    ApiReply invite(ApiRequest& request);
    ApiReply resendInvitation(ApiRequest& request);
    ApiReply cancelInvitation(ApiRequest& request);
    ApiReply removeMember(ApiRequest& request);
    ApiReply publicInvitation(ApiRequest& request);
    ApiReply acceptInvitation(ApiRequest& request);

    BackendStore& store_;
    AccountDirectory& accounts_;
    AuthService& auth_;
};

} // namespace kelvora::backend
