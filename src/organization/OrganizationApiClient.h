#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "auth/BackendRequestAuthorizer.h"
#include "config/AppEnvironment.h"
#include "domain/TeamPresetEditPolicy.h"
#include "organization/OrganizationApiError.h"
#include "organization/OrganizationRecords.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class AuthenticatedRequestInterceptor;
class Clock;
class HttpClient;
struct HttpResponse;
class SessionStore;

// What a status means to one operation of the organization API.
enum class OrganizationStatusOutcome {
    success,
    validation,            // validationError with the row's text
    validationMessage,     // validationError with the server message, else the row's text
    conflict,              // conflict with the row's text
    conflictOrAlreadyInOrg, // ALREADY_HAS_ORGANIZATION: alreadyInAnotherOrg; else conflict (message or text)
    emailMismatchOrValidation, // a message naming "email": invitationEmailMismatch; else validationMessage
    cancelledOrExpired,    // a message naming "cancel": validationError with it; else invitationExpired
    notAuthenticated,
    forbidden,
    notFound,
    invitationExpired,
    emailMismatch,
    rateLimited,
};

struct OrganizationStatusRule {
    int first;
    int last;
    OrganizationStatusOutcome outcome;
    std::string_view text = {};
};

// One operation's answer handling: its rows (first match wins) and what an unlisted status does.
struct OrganizationStatusTable {
    enum class Unlisted {
        logged,             // "<prefix><status> — <body>", then serverError
        messageOrServerError, // validationError "Server error (<status>): <message>", else serverError
    };
    std::string_view logPrefix;
    std::vector<OrganizationStatusRule> rules;
    Unlisted unlisted = Unlisted::logged;
    // "Accept invitation failed: HTTP <status> body=<body>" for every status outside success.
    bool logsEveryFailure = false;

    static const OrganizationStatusTable& createOrganization();
    static const OrganizationStatusTable& getOrganization();
    static const OrganizationStatusTable& renameOrganization();
    static const OrganizationStatusTable& updateSettings();
    static const OrganizationStatusTable& inviteMembers();
    static const OrganizationStatusTable& resendInvitation();
    static const OrganizationStatusTable& getMembers();
    static const OrganizationStatusTable& removeMember();
    static const OrganizationStatusTable& cancelInvitation();
    static const OrganizationStatusTable& myPendingInvitations();
    static const OrganizationStatusTable& resolvePublicInvitation();
    static const OrganizationStatusTable& acceptInvitation();
};

// The backend's organization, member and invitation endpoints. Every call but the public
// invitation lookup sends the stored session's bearer token (refreshed first when 60 s or less
// of it are left) and nothing at all without a session. One request per call, 60 s time-out,
// never retried, nothing cached. Blocking on the caller's thread; thread-safe.
//
// Failures: OrganizationApiError; the refresh's own error; UrlError for transport trouble;
// HTTPInterceptionError for a 426 (mapped by nothing here); DecodingError for a success whose
// body does not decode.
class OrganizationApiClient {
public:
    OrganizationApiClient(std::string baseURL, AuthenticatedRequestInterceptor& interceptor, SessionStore& sessionStore,
                          AppEnvironment environment, HttpClient& http, Clock& clock,
                          AppLogger logger = AppLogger("OrganizationApiClient"));

    OrganizationResponse createOrganization(const std::string& name, std::stop_token stop = {}) const;
    OrganizationResponse getOrganization(const Uuid& organizationId, std::stop_token stop = {}) const;
    OrganizationResponse renameOrganization(const Uuid& organizationId, const std::string& name,
                                            std::stop_token stop = {}) const;
    OrganizationResponse updateSettings(const Uuid& organizationId, TeamPresetEditPolicy policy,
                                        std::stop_token stop = {}) const;

    InvitationBatchResponse inviteMembers(const Uuid& organizationId, const std::vector<std::string>& emails,
                                          std::stop_token stop = {}) const;
    OrganizationInvitation resendInvitation(const Uuid& organizationId, const Uuid& invitationId,
                                            std::stop_token stop = {}) const;
    OrganizationMembersListResponse getMembers(const Uuid& organizationId, std::stop_token stop = {}) const;
    void removeMember(const Uuid& organizationId, const Uuid& membershipId, std::stop_token stop = {}) const;
    void cancelInvitation(const Uuid& organizationId, const Uuid& invitationId, std::stop_token stop = {}) const;
    std::vector<MyPendingInvitationResponse> myPendingInvitations(std::stop_token stop = {}) const;
    // Sent without a bearer token, with or without a stored session.
    PublicInvitationResponse resolvePublicInvitation(const Uuid& invitationId, std::stop_token stop = {}) const;
    AcceptInvitationResponse acceptInvitation(const Uuid& invitationId, std::stop_token stop = {}) const;

    // The shared check: 200 to 204 pass; 400, 401, 403, 404 and 409 map; anything else is
    // logged under `label` and becomes serverError.
    void validateResponse(const HttpResponse& response, std::string_view label) const;
    // Applies a table to an answer: returns on success, else throws (after its log line).
    void mapStatus(const OrganizationStatusTable& table, const HttpResponse& response) const;

    // "message" at the top level, else inside an "error" object; non-empty texts only.
    static std::optional<std::string> parseErrorMessage(std::string_view body);
    // "errorCode" at the top level, else "code" inside an "error" object; upper-cased.
    static std::optional<std::string> parseErrorCode(std::string_view body);
    // The name in "member of '<name>'" (any letter case), first occurrence.
    static std::optional<std::string> extractOrganizationName(const std::optional<std::string>& message);

private:
    struct Call;
    HttpResponse send(const Call& call, std::stop_token stop) const;

    std::string baseURL_;
    BackendRequestAuthorizer authorizer_;
    AppEnvironment environment_;
    HttpClient& http_;
    AppLogger logger_;
};

} // namespace kelvora
