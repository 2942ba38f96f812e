#include "artifacts/upload/ComputeSessionUploadIconStateUseCase.h"

#include <algorithm>

#include "persistence/SessionUploadStateRepositoryProtocol.h"
#include "persistence/TestSessionArtifactRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "persistence/UploadQueueRepositoryProtocol.h"

namespace kelvora {

namespace {

using Icon = SessionUploadIconState;
constexpr std::int64_t kMaxAttempts = 3;
const std::string kUploadFailed = "upload failed";

} // namespace

SessionUploadIconState ComputeSessionUploadIconStateUseCase::execute(const Uuid& sessionId) const {
    const auto state = sessionUploadStateRepository_.fetch(sessionId);
    if (state) {
        switch (state->status()) {
        case ArtifactSyncStatus::localOnly: return Icon::of(Icon::Case::localOnly);
        case ArtifactSyncStatus::locked: return Icon::of(Icon::Case::locked);
        case ArtifactSyncStatus::awaitingDecision: return Icon::of(Icon::Case::awaitingDecision);
        case ArtifactSyncStatus::inaccessible: return Icon::of(Icon::Case::inaccessible);
        case ArtifactSyncStatus::waitingForEntity: return Icon::of(Icon::Case::waitingForEntity);
        default: break;
        }
    }
    const auto items = uploadQueueRepository_.fetchForSession(sessionId);
    if (!items.empty() && !isBackendAvailable_()) return Icon::waitingForServer(backendUnavailableSince_());
    const auto retryable =
        std::count_if(items.begin(), items.end(), [](const auto& item) { return item.attempts < kMaxAttempts; });
    const int exhausted = static_cast<int>(items.size()) - static_cast<int>(retryable);
    const auto artifacts = artifactRepository_.fetchForSession(sessionId);
    const int uploaded = static_cast<int>(
        std::count_if(artifacts.begin(), artifacts.end(), [](const auto& a) { return a.syncStatusRaw == "uploaded"; }));

    if (state) {
        switch (state->status()) {
        case ArtifactSyncStatus::uploaded: return Icon::of(Icon::Case::uploaded);
        case ArtifactSyncStatus::failed:
            if (uploaded == 0) return Icon::failed(state->reason.value_or(kUploadFailed));
            if (items.empty()) return Icon::of(Icon::Case::uploaded);
            return Icon::partial(uploaded, uploaded + static_cast<int>(items.size()));
        default: return Icon::uploading(); // pending, uploading and any unknown text
        }
    }
    if (retryable > 0) return Icon::uploading();
    if (items.empty()) return Icon::of(uploaded > 0 ? Icon::Case::uploaded : Icon::Case::none);
    if (uploaded == 0) return Icon::failed(kUploadFailed);
    return Icon::partial(uploaded, uploaded + exhausted);
}

std::optional<UploadFailureDetail> ComputeSessionUploadIconStateUseCase::failureDetail(const Uuid& sessionId) const {
    const auto state = sessionUploadStateRepository_.fetch(sessionId);
    const auto items = uploadQueueRepository_.fetchForSession(sessionId);
    std::optional<std::string> lastError;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->lastError) {
            lastError = it->lastError;
            break;
        }
    if (state && state->status() == ArtifactSyncStatus::failed)
        return UploadFailureDetail{state->reason.value_or(kUploadFailed), lastError, state->updatedAt};
    if (!lastError) return std::nullopt;
    return UploadFailureDetail{*lastError, lastError,
                               state ? std::optional<TimePoint>(state->updatedAt) : std::nullopt};
}

int CountUnsyncedSessionsUseCase::execute() const {
    std::vector<TestSession> sessions;
    try {
        sessions = sessionRepository_.fetchAll(false);
    } catch (const std::exception&) {
        return 0;
    }
    const auto me = currentUserIdProvider_ ? currentUserIdProvider_() : std::nullopt;
    int count = 0;
    for (const auto& session : sessions) {
        if (session.ownerID && Uuid::parse(*session.ownerID) != me) continue;
        try {
            if (iconStateUseCase_.execute(session.id).kind != SessionUploadIconState::Case::uploaded) ++count;
        } catch (const std::exception&) {
            ++count;
        }
    }
    return count;
}

} // namespace kelvora
