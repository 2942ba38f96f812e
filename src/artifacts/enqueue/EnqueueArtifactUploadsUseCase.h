#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/enqueue/PreparedArtifact.h"
#include "artifacts/enqueue/UploadDecision.h"
#include "domain/ArtifactSyncStatus.h"
#include "domain/UploadQueueItem.h"
#include "domain/script/BrickTraceEntry.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class AppSettings;
class BackgroundTasks;
class ScanSessionArtifactsUseCase;
class ScreenshotAnalysisRepositoryProtocol;
class SessionArtifactUploading;
class SessionUploadLanes;
class SessionUploadStateRepositoryProtocol;
class TestCaseRepositoryProtocol;
class TestSessionRepositoryProtocol;
class UploadQueueRepositoryProtocol;

// Decides whether a session's artifacts go to cloud storage; when they do, has them scanned,
// staged and queued (one queue item per file) and starts the upload. The single entry of the
// upload pipeline. Every decision is recorded as the session's upload state; nothing is
// returned or thrown to the caller.
class EnqueueArtifactUploadsUseCase {
public:
    using UploadDecision = kelvora::UploadDecision;
    using PreparedArtifact = kelvora::PreparedArtifact;

    struct Configuration {
        // Largest stored size of one artifact that is queued without the tester's decision.
        std::int64_t maxArtifactBytes;
        TestSessionRepositoryProtocol& sessionRepository;
        TestCaseRepositoryProtocol& testCaseRepository;
        ScreenshotAnalysisRepositoryProtocol& screenshotAnalysisRepository;
        UploadQueueRepositoryProtocol& uploadQueueRepository;
        SessionUploadStateRepositoryProtocol& sessionStateRepository;
        const ScanSessionArtifactsUseCase& scanUseCase;
        SessionArtifactUploading& uploadUseCase;
        // Shared with every other runner of the upload.
        SessionUploadLanes& lanes;
        // Where the upload runs, unawaited.
        BackgroundTasks& workerPool;
        // The signed-in user's id, or nothing when nobody is signed in.
        std::function<std::optional<std::string>()> currentUserId;
        AppSettings& appSettings;
        const Clock& clock;
        // ArtifactStaging::defaultRoot() when empty.
        std::filesystem::path stagingRoot{};
        AppLogger logger{"EnqueueArtifactUploads"};
    };

    static constexpr std::int64_t defaultMaxArtifactBytes = 52428800;

    explicit EnqueueArtifactUploadsUseCase(Configuration configuration);

    // Blocks the calling worker thread while another enqueue or upload of the same session
    // runs, then does its own work; returns once the items are stored and the upload has
    // been handed to the worker pool. Manual calls skip the gates of the tester's preference
    // and of the test case's readiness; the sign-in gate holds for both.
    void execute(const Uuid& sessionId, bool manual, std::vector<BrickTraceEntry> brickTrace,
                 const UploadDecision& decision);

    // "Screenshot", "Execution Log", "Logcat", "Execution Metadata".
    static std::string_view label(ArtifactKind kind);

private:
    // True when the upload is to be started.
    bool run(const Uuid& sessionId, bool manual, std::vector<BrickTraceEntry> brickTrace,
             const UploadDecision& decision);
    void writeState(const Uuid& sessionId, ArtifactSyncStatus status, std::optional<std::string> reason);
    std::vector<UploadQueueItem> queuedItems(const Uuid& sessionId) const;
    void startUpload(const Uuid& sessionId);

    Configuration config_;
    std::filesystem::path stagingRoot_;
};

} // namespace kelvora
