#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "artifacts/enqueue/PreparedArtifact.h"
#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"
#include "artifacts/enqueue/UploadDecision.h"
#include "domain/script/BrickTraceEntry.h"
#include "report/AnalysisSnapshotDTO.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// Turns a scanned session folder into upload-ready files. Each preparation writes into a
// folder of its own below the session's staging folder, so a file that a queued item names
// is never rewritten by a later preparation.
class ArtifactStaging {
public:
    static constexpr std::string_view logFileName = "execution_log.log.gz";
    static constexpr std::string_view logcatFileName = "logcat.log.gz";
    static constexpr std::string_view trimmedLogcatFileName = "trimmed_logcat.log";

    ArtifactStaging() = delete;

    // <caches>/upload-staging, or <temporary>/Kelvora/upload-staging when the caches folder
    // cannot be created. Creates the caches folder only.
    static std::filesystem::path defaultRoot();
    // <root>/<SESSION ID>; builds the path only.
    static std::filesystem::path stagingDirectory(const std::filesystem::path& root, const Uuid& sessionId);

    // Applies the tester's decision to the scan: skipLogcat leaves the logcat out;
    // trimLogcat writes the trimmed copy into `folder` (created when missing) and names it.
    // Throws the file system's error or the trim's.
    static ScanSessionArtifactsUseCase::Result applyDecision(const UploadDecision& decision,
                                                             const ScanSessionArtifactsUseCase::Result& scan,
                                                             const std::filesystem::path& folder, TimePoint now);

    // Stages into `folder` (created when missing): screenshots re-encoded as JPEG one at a
    // time, the execution log and logcat compressed and hashed in one pass, and the execution
    // metadata document rebuilt with each screenshot's digest. Returns the artifacts of at
    // least one byte: screenshots, execution log, logcat, metadata. Any error ends it and is
    // thrown as it came (an unreadable screenshot as EncoderError cannotReadImage).
    static std::vector<PreparedArtifact> prepareArtifacts(const ScanSessionArtifactsUseCase::Result& scan,
                                                          const std::filesystem::path& folder,
                                                          std::vector<AnalysisSnapshotDTO> analyses,
                                                          std::vector<BrickTraceEntry> brickTrace,
                                                          const Uuid& sessionId, TimePoint completedAt);

    // Removes the entries of the session's staging folder that hold none of `inUse`.
    static void removeUnusedPreparations(const std::filesystem::path& sessionStaging,
                                         const std::vector<std::filesystem::path>& inUse);
};

} // namespace kelvora
