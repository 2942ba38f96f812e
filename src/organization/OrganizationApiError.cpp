/*
 * Builds each kind of API error with its user-facing text and the payload that belongs to it. The
 * braced returns go through the private constructor, which therefore must not become explicit.
 */
#include "organization/OrganizationApiError.h"

namespace kelvora {

OrganizationApiError OrganizationApiError::validationError(std::string message) {
    // The message serves as both description and payload, so it is copied once before the original
    // is moved away.
    std::string text = message;
    return {Case::validationError, std::move(text), std::move(message)};
}

OrganizationApiError OrganizationApiError::conflict(std::string message) {
    std::string text = message;
    return {Case::conflict, std::move(text), std::move(message)};
}

OrganizationApiError OrganizationApiError::serverError(int status) {
    // The payload is passed as empty only to reach the status: 503 gives "Server error (503).
    // Please try again later." and status() 503.
    return {Case::serverError, "Server error (" + std::to_string(status) + "). Please try again later.", std::nullopt,
            status};
}

OrganizationApiError OrganizationApiError::alreadyInAnotherOrg(std::optional<std::string> currentOrgName) {
    static constexpr const char* leave = ". Leave that team in Settings → Organization before joining another one.";
    // An empty name is treated like a missing one, which avoids showing empty quotes. Braced
    // initializers are evaluated left to right, so the text is built before the name is moved out.
    if (currentOrgName && !currentOrgName->empty())
        return {Case::alreadyInAnotherOrg, "You're already a member of \"" + *currentOrgName + "\"" + leave,
                std::move(currentOrgName)};
    return {Case::alreadyInAnotherOrg, std::string("You're already a member of another team") + leave,
            std::move(currentOrgName)};
}

OrganizationApiError OrganizationApiError::notAuthenticated() {
    // Payload and status stay empty, as for the other kinds without arguments.
    return {Case::notAuthenticated, "Not authenticated. Please sign in again."};
}
OrganizationApiError OrganizationApiError::invalidResponse() {
    return {Case::invalidResponse, "Unexpected server response."};
}
OrganizationApiError OrganizationApiError::forbidden() {
    return {Case::forbidden, "You don't have permission to perform this action."};
}
OrganizationApiError OrganizationApiError::notFound() { return {Case::notFound, "Organization not found."}; }
OrganizationApiError OrganizationApiError::invitationExpired() {
    return {Case::invitationExpired, "This invitation has expired."};
}
OrganizationApiError OrganizationApiError::invitationEmailMismatch() {
    return {Case::invitationEmailMismatch,
            "This invitation was sent to a different email address. Sign in with the correct account and try again."};
}
OrganizationApiError OrganizationApiError::rateLimited() {
    return {Case::rateLimited, "Too many attempts. Please try again later."};
}

} // namespace kelvora
