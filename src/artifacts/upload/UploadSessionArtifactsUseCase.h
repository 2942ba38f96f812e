#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "artifacts/enqueue/SessionArtifactUploading.h"
#include "domain/ArtifactSyncStatus.h"
#include "domain/UploadQueueItem.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class ArtifactApiClientProtocol;
class S3DirectUploader;
class SessionUploadStateRepositoryProtocol;
class TestSessionArtifactRepositoryProtocol;
class UploadQueueRepositoryProtocol;

// Brings one session's queued artifacts into cloud storage in five logged steps: state
// uploading, the session on the backend, presign, direct PUTs in batches, register. The
// outcome is the session's upload state, the queue and the artifact rows; nothing is thrown.
// The caller holds the session's upload lane (SessionUploadLanes), so two runs of one session
// never overlap; SessionUploadRunner takes the lane for callers that do not hold it.
class UploadSessionArtifactsUseCase final : public SessionArtifactUploading {
public:
    // One direct PUT of a file; returns on success, throws otherwise.
    using PutFile = std::function<void(const std::filesystem::path& file, const std::string& putURL,
                                       const std::map<std::string, std::string>& headers, std::stop_token stop)>;

    struct Configuration {
        ArtifactApiClientProtocol& apiClient;
        PutFile s3Uploader;
        TestSessionArtifactRepositoryProtocol& artifactRepository;
        UploadQueueRepositoryProtocol& uploadQueueRepository;
        SessionUploadStateRepositoryProtocol& sessionStateRepository;
        // Returns when the backend knows the session (or it is missing locally); throws the
        // backend's error otherwise.
        std::function<void(const Uuid& sessionId, std::stop_token stop)> ensureSessionRegistered;
        // Withdraws the session from the backend; its failures are its own concern.
        std::function<void(const Uuid& sessionId, std::stop_token stop)> unregisterSession;
        std::function<bool()> isBackendAvailable;
        std::function<void(const std::string& detail)> noteBackendUnreachable;
        int maxParallelUploads = 3;
        const Clock& clock;
        AppLogger logger{"UploadSessionArtifacts"};
    };

    // One transfer of step [4/5].
    struct Job {
        Uuid id;
        std::filesystem::path fileURL;
        std::optional<std::string> putURL;
        std::map<std::string, std::string> headers;
        bool dedup = false;
    };

    static constexpr std::int64_t maxAttempts = 3;
    static constexpr std::array<int, 3> backoffSeconds{5, 30, 120};

    explicit UploadSessionArtifactsUseCase(Configuration configuration);

    // The PUT of `uploader`, as the use case calls it.
    static PutFile putThrough(S3DirectUploader& uploader);

    void execute(const Uuid& sessionId, std::stop_token stop) override;

private:
    struct Pair;
    void run(const Uuid& sessionId, std::stop_token stop);
    std::vector<UploadQueueItem> rowsOf(const Uuid& sessionId) const;
    void writeState(const Uuid& sessionId, ArtifactSyncStatus status, std::optional<std::string> reason);
    bool deferIfOutage(const Uuid& sessionId, const std::exception& error, const std::string& stage);
    void recordAttemptFailure(const UploadQueueItem& row, const std::string& text);
    void rollbackOrphanSessionIfExhausted(const Uuid& sessionId, std::stop_token stop);
    // The ready and failed row ids, in batches of maxParallelUploads.
    void runTransfers(const std::vector<Job>& jobs, std::vector<Uuid>& ready, std::vector<Uuid>& failed,
                      std::stop_token stop);
    bool transfer(const Job& job, std::stop_token stop) const;

    Configuration config_;
};

} // namespace kelvora
