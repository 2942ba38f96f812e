#pragma once

#include <functional>
#include <optional>

#include "artifacts/upload/SessionUploadIconState.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class SessionUploadStateRepositoryProtocol;
class TestSessionArtifactRepositoryProtocol;
class TestSessionRepositoryProtocol;
class UploadQueueRepositoryProtocol;

// Turns a session's stored upload facts (its state row, queue items and artifact rows) into
// its upload icon and failure detail. Reads the repositories afresh on every call; their
// errors reach the caller.
class ComputeSessionUploadIconStateUseCase {
public:
    ComputeSessionUploadIconStateUseCase(SessionUploadStateRepositoryProtocol& sessionUploadStateRepository,
                                         TestSessionArtifactRepositoryProtocol& artifactRepository,
                                         UploadQueueRepositoryProtocol& uploadQueueRepository,
                                         std::function<bool()> isBackendAvailable,
                                         std::function<std::optional<TimePoint>()> backendUnavailableSince)
        : sessionUploadStateRepository_(sessionUploadStateRepository), artifactRepository_(artifactRepository),
          uploadQueueRepository_(uploadQueueRepository), isBackendAvailable_(std::move(isBackendAvailable)),
          backendUnavailableSince_(std::move(backendUnavailableSince)) {}

    SessionUploadIconState execute(const Uuid& sessionId) const;
    std::optional<UploadFailureDetail> failureDetail(const Uuid& sessionId) const;

private:
    SessionUploadStateRepositoryProtocol& sessionUploadStateRepository_;
    TestSessionArtifactRepositoryProtocol& artifactRepository_;
    UploadQueueRepositoryProtocol& uploadQueueRepository_;
    std::function<bool()> isBackendAvailable_;
    std::function<std::optional<TimePoint>()> backendUnavailableSince_;
};

// Counts the current user's visible sessions whose artifacts are not all in the cloud.
class CountUnsyncedSessionsUseCase {
public:
    CountUnsyncedSessionsUseCase(TestSessionRepositoryProtocol& sessionRepository,
                                 const ComputeSessionUploadIconStateUseCase& iconStateUseCase,
                                 std::function<std::optional<Uuid>()> currentUserIdProvider)
        : sessionRepository_(sessionRepository), iconStateUseCase_(iconStateUseCase),
          currentUserIdProvider_(std::move(currentUserIdProvider)) {}

    // Never throws: a failing session query counts nothing, a failing icon counts the session.
    int execute() const;

private:
    TestSessionRepositoryProtocol& sessionRepository_;
    const ComputeSessionUploadIconStateUseCase& iconStateUseCase_;
    std::function<std::optional<Uuid>()> currentUserIdProvider_;
};

} // namespace kelvora
