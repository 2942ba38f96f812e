#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "artifacts/enqueue/UploadDecision.h"
#include "artifacts/upload/ArtifactRetrying.h"
#include "domain/script/BrickTraceEntry.h"
#include "support/AppLogger.h"

namespace kelvora {

class Clock;
class SessionUploadRunner;
class SessionUploadStateRepositoryProtocol;
class UploadQueueRepositoryProtocol;

// The retrier of the upload pipeline: hands sessions to the enqueue or runs their upload
// again through the runner, which keeps runs of one session apart and folds requests that
// arrive while one waits.
class RetryFailedUploadsUseCase final : public ArtifactRetrying {
public:
    // EnqueueArtifactUploadsUseCase::execute.
    using Enqueue = std::function<void(const Uuid& sessionId, bool manual, std::vector<BrickTraceEntry> brickTrace,
                                       const UploadDecision& decision)>;

    RetryFailedUploadsUseCase(UploadQueueRepositoryProtocol& uploadQueueRepository,
                              SessionUploadStateRepositoryProtocol& sessionUploadStateRepository,
                              SessionUploadRunner& uploadUseCase, Enqueue enqueueUseCase, const Clock& clock,
                              AppLogger logger = AppLogger("RetryFailedUploads"))
        : uploadQueueRepository_(uploadQueueRepository), sessionUploadStateRepository_(sessionUploadStateRepository),
          uploadUseCase_(uploadUseCase), enqueueUseCase_(std::move(enqueueUseCase)), clock_(clock),
          logger_(std::move(logger)) {}

    static constexpr std::int64_t maxAttempts = 3;

    void retrySession(const Uuid& sessionId, std::stop_token stop = {}) override;
    void retryLockedSessions(std::stop_token stop = {}) override;
    void retryDueItems(std::stop_token stop = {}) override;

private:
    void collapse(const Uuid& sessionId);

    UploadQueueRepositoryProtocol& uploadQueueRepository_;
    SessionUploadStateRepositoryProtocol& sessionUploadStateRepository_;
    SessionUploadRunner& uploadUseCase_;
    Enqueue enqueueUseCase_;
    const Clock& clock_;
    AppLogger logger_;
};

} // namespace kelvora
