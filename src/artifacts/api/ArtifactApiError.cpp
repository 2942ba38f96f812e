/*
 * Builds the errors of the artifact API: each factory picks the case, the user-facing text and the
 * details kept beside it. The comparison and the outage test read the case and details, not the
 * text.
 */
#include "artifacts/api/ArtifactApiError.h"

namespace kelvora {

ArtifactApiError::ArtifactApiError(Case c, std::string description, int status, std::string message)
    : KelvoraError(std::move(description)), case_(c), status_(status), message_(std::move(message)) {}

// message is used twice, inside the shown text and as the bare detail: "timeout" gives the text
// "Network error: timeout" and the message "timeout".
ArtifactApiError ArtifactApiError::networkError(std::string message) {
    return {Case::networkError, "Network error: " + message, 0, message};
}
ArtifactApiError ArtifactApiError::serverError(int status) {
    return {Case::serverError, "Server error (HTTP " + std::to_string(status) + ").", status, {}};
}
ArtifactApiError ArtifactApiError::decodingFailed(std::string message) {
    return {Case::decodingFailed, "Failed to decode response: " + message, 0, message};
}
ArtifactApiError ArtifactApiError::unauthorized() { return {Case::unauthorized, "Authentication required.", 0, {}}; }
ArtifactApiError ArtifactApiError::forbidden() {
    return {Case::forbidden, "You do not have permission for this operation.", 0, {}};
}
ArtifactApiError ArtifactApiError::notFound() {
    return {Case::notFound, "The requested artifact was not found.", 0, {}};
}
ArtifactApiError ArtifactApiError::invalidResponse() { return {Case::invalidResponse, "Invalid response.", 0, {}}; }

bool ArtifactApiError::isOutage() const noexcept {
    if (case_ == Case::networkError) return true;
    // ArtifactApiClient::send reports the same three codes as outages, so change both together;
    // serverError(500) is no outage.
    return case_ == Case::serverError && (status_ == 502 || status_ == 503 || status_ == 504);
}

} // namespace kelvora
