#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/model/LocalOnlyReason.h"
#include "artifacts/upload/SessionUploadIconState.h"
#include "domain/ArtifactKind.h"
#include "support/Uuid.h"

namespace kelvora::ui {

// An artifact whose size stopped the automatic upload.
struct OversizedArtifactInfo {
    Uuid id{};
    ArtifactKind kind = ArtifactKind::logcat;
    std::int64_t sizeBytes = 0;

    friend bool operator==(const OversizedArtifactInfo&, const OversizedArtifactInfo&) = default;
};

// What a click on a session's upload icon asks its host to present: the manual upload prompt
// with the reason the artifacts stayed local, the decision about oversized artifacts, or the
// server's status. Every request has an id of its own.
struct SyncActionRequest {
    enum class Kind { manualUpload, decision, serverStatus };

    Uuid id{};
    Uuid sessionId{};
    Kind kind = Kind::serverStatus;
    LocalOnlyReason reason = LocalOnlyReason::notQueued;  // manualUpload
    std::vector<OversizedArtifactInfo> oversizedArtifacts; // decision

    // The request for a click on an icon in `state`, or none where the state offers nothing.
    // `storedReason` gives the session's stored local-only reason text and `oversized` its
    // oversized artifacts; each is read only when the state needs it.
    static std::optional<SyncActionRequest> make(const Uuid& sessionId, const SessionUploadIconState& state,
                                                 const std::function<std::optional<std::string>()>& storedReason,
                                                 const std::function<std::vector<OversizedArtifactInfo>()>& oversized);

    // The same kind and payload (the ids aside).
    bool sameAction(const SyncActionRequest& other) const {
        return sessionId == other.sessionId && kind == other.kind && reason == other.reason &&
               oversizedArtifacts == other.oversizedArtifacts;
    }
    friend bool operator==(const SyncActionRequest&, const SyncActionRequest&) = default;
};

} // namespace kelvora::ui
