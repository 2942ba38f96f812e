#pragma once

#include <string_view>

#include "support/RawEnum.h"

namespace kelvora {

// Where the upload of a session's artifacts stands; also the sync status of an artifact row.
// Stored as the case name.
enum class ArtifactSyncStatus {
    pending,
    uploading,
    uploaded,
    failed,
    localOnly,
    locked,
    awaitingDecision,
    inaccessible,
    waitingForEntity,
};

// The same status, under the name the sessions screens use.
using SessionUploadStatus = ArtifactSyncStatus;

template <>
struct RawEnumTraits<ArtifactSyncStatus> {
    static constexpr std::array<std::pair<ArtifactSyncStatus, std::string_view>, 9> values{{
        {ArtifactSyncStatus::pending, "pending"},
        {ArtifactSyncStatus::uploading, "uploading"},
        {ArtifactSyncStatus::uploaded, "uploaded"},
        {ArtifactSyncStatus::failed, "failed"},
        {ArtifactSyncStatus::localOnly, "localOnly"},
        {ArtifactSyncStatus::locked, "locked"},
        {ArtifactSyncStatus::awaitingDecision, "awaitingDecision"},
        {ArtifactSyncStatus::inaccessible, "inaccessible"},
        {ArtifactSyncStatus::waitingForEntity, "waitingForEntity"},
    }};
};

} // namespace kelvora
