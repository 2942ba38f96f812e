/*
 * Lets callers use the artifact backend without depending on the client behind it. Presigning
 * yields the ids and upload details for a session's artifacts, registering records them, and a
 * registered one is then reached through a download link.
 */
#pragma once

#include <stop_token>
#include <vector>

#include "artifacts/api/ArtifactDownloadResponseDTO.h"
#include "artifacts/api/PresignArtifactRequestDTO.h"
#include "artifacts/api/PresignArtifactResponseDTO.h"
#include "artifacts/api/RegisterArtifactRequestDTO.h"
#include "support/Uuid.h"
#include "team/records/ArtifactSummaryDTO.h"

namespace kelvora {

// The backend's artifact API. Blocking; a stop request ends a call in flight.
class ArtifactApiClientProtocol {
public:
    // Virtual so that an implementation can be deleted through this interface.
    virtual ~ArtifactApiClientProtocol() = default;
    // A default stop token can never be stopped. Default arguments come from the static type of
    // the call, so overrides repeat them.
    virtual std::vector<PresignArtifactResponseDTO::Item> presign(const Uuid& sessionId,
                                                                  const std::vector<PresignArtifactRequestDTO::Item>& items,
                                                                  std::stop_token stop = {}) = 0;
    // The register call (a keyword in C++).
    virtual std::vector<ArtifactSummaryDTO> registerArtifacts(const Uuid& sessionId,
                                                              const std::vector<RegisterArtifactRequestDTO::Item>& items,
                                                              std::stop_token stop = {}) = 0;
    virtual ArtifactDownloadResponseDTO downloadURL(const Uuid& sessionId, const Uuid& artifactId,
                                                    std::stop_token stop = {}) = 0;
};

} // namespace kelvora
