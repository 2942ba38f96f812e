/*
 * Chooses what a click on the upload icon presents, from the icon's state. States that offer no
 * action return early, and the callbacks run only in the cases that use them.
 */
#include "ui/upload/SyncActionRequest.h"

namespace kelvora::ui {

std::optional<SyncActionRequest> SyncActionRequest::make(
    const Uuid& sessionId, const SessionUploadIconState& state,
    const std::function<std::optional<std::string>()>& storedReason,
    const std::function<std::vector<OversizedArtifactInfo>()>& oversized) {
    SyncActionRequest request;
    request.sessionId = sessionId;
    using Case = SessionUploadIconState::Case;
    switch (state.kind) {
    case Case::partial:
    case Case::failed:
        request.kind = Kind::manualUpload;
        request.reason = LocalOnlyReason::retry;
        break;
    case Case::waitingForServer: request.kind = Kind::serverStatus; break;
    case Case::localOnly: {
        request.kind = Kind::manualUpload;
        const auto text = storedReason ? storedReason() : std::nullopt;
        // Missing or empty text means notQueued; other text goes through fromRaw, with draftScript
        // as the fallback argument.
        if (!text || text->empty()) request.reason = LocalOnlyReason::notQueued;
        else request.reason = fromRaw(*text, LocalOnlyReason::draftScript);
        break;
    }
    case Case::awaitingDecision:
        request.kind = Kind::decision;
        if (oversized) request.oversizedArtifacts = oversized();
        break;
    case Case::uploading:
    case Case::none:
    case Case::uploaded:
    case Case::locked:
    case Case::inaccessible:
    case Case::waitingForEntity: return std::nullopt;
    }
    // Generated anew for each request, so two clicks with the same payload differ under == but
    // match in sameAction.
    request.id = Uuid::generate();
    return request;
}

} // namespace kelvora::ui
