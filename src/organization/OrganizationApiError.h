/*
 * Defines one exception type for the API's failures, told apart by kind() instead of by
 * subclasses. Objects come only from the named factories, which keep kind, text and payload
 * consistent, and the accessors are meaningful only for the kinds they belong to.
 */
#pragma once

#include <optional>
#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// A refusal or failure of the organization API, with its user-facing description.
class OrganizationApiError : public KelvoraError {
public:
    enum class Case {
        validationError,
        conflict,
        serverError,
        alreadyInAnotherOrg,
        notAuthenticated,
        invalidResponse,
        forbidden,
        notFound,
        invitationExpired,
        invitationEmailMismatch,
        rateLimited,
    };

    static OrganizationApiError validationError(std::string message);
    static OrganizationApiError conflict(std::string message);
    static OrganizationApiError serverError(int status);
    // The name may be absent or empty; the description then speaks of "another team".
    static OrganizationApiError alreadyInAnotherOrg(std::optional<std::string> currentOrgName);
    static OrganizationApiError notAuthenticated();
    static OrganizationApiError invalidResponse();
    static OrganizationApiError forbidden();
    static OrganizationApiError notFound();
    static OrganizationApiError invitationExpired();
    static OrganizationApiError invitationEmailMismatch();
    static OrganizationApiError rateLimited();

    Case kind() const noexcept { return case_; }
    // The message of validationError and conflict.
    const std::optional<std::string>& message() const noexcept { return message_; }
    // The status of serverError.
    std::optional<int> status() const noexcept { return status_; }
    // The name carried by alreadyInAnotherOrg.
    const std::optional<std::string>& currentOrgName() const noexcept { return message_; }
    const std::string& errorDescription() const noexcept { return description(); }

    // The description is not compared, because the factories derive it from the three fields that
    // are.
    friend bool operator==(const OrganizationApiError& a, const OrganizationApiError& b) {
        return a.case_ == b.case_ && a.message_ == b.message_ && a.status_ == b.status_;
    }

private:
    // Private, so a kind cannot be paired with a payload that does not fit it.
    OrganizationApiError(Case c, std::string description, std::optional<std::string> payload = std::nullopt,
                         std::optional<int> status = std::nullopt)
        : KelvoraError(std::move(description)), case_(c), message_(std::move(payload)), status_(status) {}

    Case case_;
    // One slot with two meanings: the message for validationError and conflict, the organization's
    // name for alreadyInAnotherOrg. Check kind() first, since message() and currentOrgName() both
    // return it whatever the kind.
    std::optional<std::string> message_;
    // Empty except for serverError.
    std::optional<int> status_;
};

} // namespace kelvora
