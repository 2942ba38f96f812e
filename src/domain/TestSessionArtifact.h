#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "domain/ArtifactKind.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// An artifact of a session kept in cloud storage. The raw fields are read by the artifact
// subsystems.
struct TestSessionArtifact {
    Uuid id{};
    Uuid sessionId{};
    std::string kindRaw{};
    std::string originalContentType{};
    std::int64_t sizeBytes = 0;
    std::string sha256{};
    TimePoint createdAt{};
    std::optional<std::string> localFilePath{};
    std::optional<TimePoint> downloadedAt{};
    std::string syncStatusRaw{};
    bool isUnavailable = false;

    // An unknown stored text reads as log.
    ArtifactKind kind() const { return artifactKindOrLog(kindRaw); }
    // A row counts as downloaded while it has a local path.
    bool isDownloaded() const { return localFilePath.has_value(); }

    friend bool operator==(const TestSessionArtifact&, const TestSessionArtifact&) = default;
};

} // namespace kelvora
