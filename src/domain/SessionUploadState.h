#pragma once

#include <optional>
#include <string>

#include "domain/ArtifactSyncStatus.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The upload state of one session; unique by session.
struct SessionUploadState {
    Uuid sessionId{};
    std::string statusRaw{};
    std::optional<std::string> reason{};
    TimePoint updatedAt{};

    // An unknown stored text reads as pending.
    ArtifactSyncStatus status() const { return fromRaw(statusRaw, ArtifactSyncStatus::pending); }
    void setStatus(ArtifactSyncStatus s) { statusRaw = std::string(toRaw(s)); }

    friend bool operator==(const SessionUploadState&, const SessionUploadState&) = default;
};

} // namespace kelvora
