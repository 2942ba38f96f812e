/*
 * Takes one session from its stored record to queued upload items, through a chain of early exits.
 * execute holds the session's lane around run, which applies the gates, scans, stages, checks
 * sizes, drops what is already queued and stores the rest. When run returns true, the upload is
 * posted to the worker pool and takes the same lane there. Staged files live in a fresh folder
 * that is removed again unless new queue items name files in it. Failed reads in the gates count
 * as no data found, while scan, staging and queue write failures are recorded as the failed state.
 */
#include "artifacts/enqueue/EnqueueArtifactUploadsUseCase.h"

#include <algorithm>
#include <set>

#include "artifacts/enqueue/ArtifactStaging.h"
#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"
#include "artifacts/enqueue/SessionArtifactUploading.h"
#include "artifacts/enqueue/SessionUploadLanes.h"
#include "artifacts/model/LocalOnlyReason.h"
#include "config/AppSettings.h"
#include "domain/TestEntityStatus.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/SessionUploadStateRepositoryProtocol.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "persistence/UploadQueueRepositoryProtocol.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/BackgroundTasks.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// Has to equal the raw text of the screenshot kind in queue items; if it differed, screenshots
// would be matched by kind alone and one queued screenshot would block all others.
constexpr std::string_view kScreenshot = "SCREENSHOT";

// Screenshots are matched by content, every other kind by kind alone; a screenshot without a
// digest has no key.
std::optional<std::string> dedupKey(std::string_view kindRaw, const std::string& sha256) {
    if (kindRaw != kScreenshot) return std::string(kindRaw);
    if (sha256.empty()) return std::nullopt;
    return std::string(kScreenshot) + "|" + sha256;
}

// Removes the preparation's folder unless something was queued from it.
class PreparationFolder {
public:
    // Only records the path; the staging functions create the folder.
    explicit PreparationFolder(fs::path path) : path_(std::move(path)) {}
    ~PreparationFolder() {
        if (keep_) return;
        // Failures are dropped because a destructor must not throw; a folder that was never
        // created is no error either.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would remove the folder on its own destruction, even after keep was called on the
    // other.
    PreparationFolder(const PreparationFolder&) = delete;
    PreparationFolder& operator=(const PreparationFolder&) = delete;

    const fs::path& path() const { return path_; }
    void keep() { keep_ = true; }

private:
    fs::path path_;
    bool keep_ = false;
};

} // namespace

// config_ is declared before stagingRoot_, so it is already filled when stagingRoot_ is worked out
// from it.
EnqueueArtifactUploadsUseCase::EnqueueArtifactUploadsUseCase(Configuration configuration)
    : config_(std::move(configuration)),
      stagingRoot_(config_.stagingRoot.empty() ? ArtifactStaging::defaultRoot() : config_.stagingRoot) {}

std::string_view EnqueueArtifactUploadsUseCase::label(ArtifactKind kind) {
    switch (kind) {
    case ArtifactKind::screenshot: return "Screenshot";
    case ArtifactKind::log: return "Execution Log";
    case ArtifactKind::logcat: return "Logcat";
    case ArtifactKind::metadata: return "Execution Metadata";
    }
    return "Execution Log";
}

void EnqueueArtifactUploadsUseCase::execute(const Uuid& sessionId, bool manual, std::vector<BrickTraceEntry> brickTrace,
                                            const UploadDecision& decision) {
    bool start = false;
    try {
        // The default stop token can never be triggered, so acquire returns only with the lane
        // held. The lane ends with the try block, before the upload is posted, so that upload need
        // not wait for this call.
        const auto lane = config_.lanes.acquire(sessionId);
        start = run(sessionId, manual, std::move(brickTrace), decision);
    } catch (const std::exception& e) {
        config_.logger.error("enqueue: unexpected failure: " + std::string(e.what()));
    }
    if (start) startUpload(sessionId);
}

void EnqueueArtifactUploadsUseCase::writeState(const Uuid& sessionId, ArtifactSyncStatus status,
                                               std::optional<std::string> reason) {
    try {
        config_.sessionStateRepository.upsert(sessionId, status, reason);
    } catch (const std::exception&) {
        // The state is a record of the outcome; losing it must not undo the outcome.
    }
}

// A failed fetch reads as an empty queue: an automatic run then goes on, and the dedup drops
// nothing.
std::vector<UploadQueueItem> EnqueueArtifactUploadsUseCase::queuedItems(const Uuid& sessionId) const {
    try {
        return config_.uploadQueueRepository.fetchForSession(sessionId);
    } catch (const std::exception&) {
        return {};
    }
}

void EnqueueArtifactUploadsUseCase::startUpload(const Uuid& sessionId) {
    auto& lanes = config_.lanes;
    auto& upload = config_.uploadUseCase;
    // Captures the lanes and the uploader by reference, so both must outlive the posted task. The
    // session id is copied because the caller's reference may be gone by the time the task runs.
    config_.workerPool.post([&lanes, &upload, sessionId](std::stop_token stop) {
        const auto lane = lanes.acquire(sessionId, stop);
        // No lane means stop was requested while waiting; the stored queue items are left as they
        // are.
        if (lane) upload.execute(sessionId, stop);
    });
}

bool EnqueueArtifactUploadsUseCase::run(const Uuid& sessionId, bool manual, std::vector<BrickTraceEntry> brickTrace,
                                        const UploadDecision& decision) {
    const auto& log = config_.logger;
    const std::string id = sessionId.toString();
    log.info("📦 ── enqueue START session=" + id + " manual=" + (manual ? "true" : "false") +
             " decision=" + decision.description() + " ──");

    std::optional<TestSession> session;
    try {
        session = config_.sessionRepository.fetch(sessionId);
    } catch (const std::exception&) {
        session.reset();
    }
    if (!session) {
        log.warning("📦 enqueue ABORT — session " + id + " not found locally");
        return false;
    }

    // Automatic runs stop at the first match: items queued, already uploaded, auto-upload off. The
    // first two leave the stored state untouched, so an uploaded session does not turn localOnly
    // when the setting is switched off later.
    if (!manual) {
        if (const auto queued = queuedItems(sessionId); !queued.empty()) {
            log.info("📦 enqueue skip — " + std::to_string(queued.size()) + " item(s) already queued for session " + id);
            return false;
        }
        std::optional<SessionUploadState> state;
        try {
            state = config_.sessionStateRepository.fetch(sessionId);
        } catch (const std::exception&) {
            state.reset();
        }
        if (state && state->status() == ArtifactSyncStatus::uploaded) {
            log.info("📦 enqueue skip — session " + id + " already uploaded");
            return false;
        }
        if (!config_.appSettings.autoUploadArtifacts.get()) {
            log.info("📦 enqueue gate-a → localOnly: auto-upload disabled in settings");
            writeState(sessionId, ArtifactSyncStatus::localOnly, std::string(toRaw(LocalOnlyReason::settingsOff)));
            return false;
        }
    }

    // Tests the function itself first, since calling an empty std::function throws; without one
    // the user counts as signed out.
    if (!config_.currentUserId || !config_.currentUserId()) {
        log.info("📦 enqueue gate-b → locked: signed out (will retry on sign-in)");
        writeState(sessionId, ArtifactSyncStatus::locked, "signed out");
        return false;
    }

    if (!manual) {
        if (!session->testCaseId) {
            log.info("📦 enqueue gate-c → localOnly: standalone session (no test case)");
            writeState(sessionId, ArtifactSyncStatus::localOnly, std::string(toRaw(LocalOnlyReason::standaloneSession)));
            return false;
        }
        std::optional<TestCase> testCase;
        try {
            testCase = config_.testCaseRepository.fetch(*session->testCaseId);
        } catch (const std::exception&) {
            testCase.reset();
        }
        // A test case that is missing or could not be fetched is recorded as draftScript too; only
        // the log tells it apart, as nil.
        if (!testCase || testCase->status() != TestEntityStatus::ready) {
            log.info(std::string("📦 enqueue gate-c → localOnly: test case not READY (status=") +
                     (testCase ? "draft" : "nil") + ")");
            writeState(sessionId, ArtifactSyncStatus::localOnly, std::string(toRaw(LocalOnlyReason::draftScript)));
            return false;
        }
    }

    log.info("📦 enqueue gates passed — scanning artifacts…");

    // A trace from the caller wins. Otherwise the one in the session folder's metadata document is
    // reused, as the document rebuilt below would else carry an empty trace.
    if (brickTrace.empty() && session->logFolderPath && !session->logFolderPath->empty()) {
        if (auto document = ExecutionMetadataBuilder::read(fs::path(*session->logFolderPath));
            document && !document->brickTrace.empty()) {
            brickTrace = std::move(document->brickTrace);
            log.info("📦 enqueue — trace not supplied by caller; recovered " + std::to_string(brickTrace.size()) +
                     " entries from execution_metadata.json");
        }
    }

    std::vector<AnalysisSnapshotDTO> analyses;
    try {
        // The digest stays empty here; prepareArtifacts fills it in by image name once the
        // screenshots are encoded.
        for (const auto& a : config_.screenshotAnalysisRepository.fetchForSession(sessionId))
            analyses.push_back({a.imageName, a.analysisResultMessage, a.analysisSuccess, a.screenshotTakenAt,
                                a.analysisDoneAt, a.analysisError, std::nullopt, a.analysisPrompt});
    } catch (const std::exception&) {
        // Drops a partly filled list, so the metadata gets either the full set of analyses or
        // none.
        analyses.clear();
    }

    ScanSessionArtifactsUseCase::Result scan;
    try {
        scan = config_.scanUseCase.execute(*session);
    } catch (const std::exception& e) {
        log.error("enqueue: scan failed: " + std::string(e.what()));
        writeState(sessionId, ArtifactSyncStatus::failed, "scan failed");
        return false;
    }

    // Each preparation stages into a folder of its own; folders that no queued item points
    // into any more are left over from earlier preparations.
    const fs::path sessionStaging = ArtifactStaging::stagingDirectory(stagingRoot_, sessionId);
    try {
        std::vector<fs::path> inUse;
        // Asks the repository directly: queuedItems would turn a failed fetch into an empty list,
        // and an empty list would mark every preparation as unused and delete files that queued
        // items still name.
        for (const auto& item : config_.uploadQueueRepository.fetchForSession(sessionId))
            inUse.emplace_back(item.sourceLocalPath);
        ArtifactStaging::removeUnusedPreparations(sessionStaging, inUse);
    } catch (const std::exception&) {
        // Without the queue's answer nothing is known to be unused.
    }
    // Set up after the cleanup. From here each return before keep removes the folder, so failed,
    // oversized and fully deduplicated runs clear away their staged files.
    PreparationFolder folder(sessionStaging / Uuid::generate().toString());

    try {
        scan = ArtifactStaging::applyDecision(decision, scan, folder.path(), config_.clock.now());
    } catch (const std::exception& e) {
        log.error("enqueue: trim failed: " + std::string(e.what()));
        writeState(sessionId, ArtifactSyncStatus::failed, "trim failed");
        return false;
    }

    const TimePoint completedAt = session->finishedAt.value_or(config_.clock.now());
    std::vector<PreparedArtifact> prepared;
    try {
        prepared = ArtifactStaging::prepareArtifacts(scan, folder.path(), std::move(analyses), std::move(brickTrace),
                                                     sessionId, completedAt);
    } catch (const std::exception& e) {
        log.error("enqueue: transform failed: " + std::string(e.what()));
        writeState(sessionId, ArtifactSyncStatus::failed, "transform failed");
        return false;
    }

    std::string items;
    for (const auto& artifact : prepared) {
        if (!items.empty()) items += ", ";
        items += std::string(toRaw(artifact.kind)) + ":" + std::to_string(artifact.storedSizeBytes) + "B";
    }
    log.info("📦 enqueue scan+transform → " + std::to_string(prepared.size()) + " artifact(s): [" + items + "]");

    std::string labels;
    int oversized = 0;
    for (const auto& artifact : prepared) {
        // The limit applies to the stored size, after compression. With the default of 52428800 an
        // artifact of exactly that size passes and one of 52428801 bytes is oversized.
        if (artifact.storedSizeBytes <= config_.maxArtifactBytes) continue;
        if (!labels.empty()) labels += ", ";
        labels += label(artifact.kind);
        ++oversized;
    }
    if (oversized > 0) {
        log.warning("📦 enqueue → awaitingDecision: " + std::to_string(oversized) + " artifact(s) over " +
                    std::to_string(config_.maxArtifactBytes) + "B: " + labels);
        // One oversized artifact holds back the whole session: nothing is queued, and a later run
        // has to stage everything again.
        writeState(sessionId, ArtifactSyncStatus::awaitingDecision, "over 50MB: " + labels);
        return false;
    }

    // Manual runs skip the queue check at the top, so their repeats are found here. With a logcat
    // and one screenshot queued, a new run adds no second logcat, but does add a screenshot whose
    // digest differs.
    std::set<std::string> existing;
    for (const auto& item : queuedItems(sessionId))
        if (auto key = dedupKey(item.kindRaw, item.sha256)) existing.insert(std::move(*key));
    std::vector<UploadQueueItem> newItems;
    const TimePoint queuedAt = config_.clock.now();
    for (const auto& artifact : prepared) {
        const auto key = dedupKey(toRaw(artifact.kind), artifact.sha256);
        // A missing key never counts as a duplicate, so a screenshot without a digest is queued.
        if (key && existing.contains(*key)) continue;
        UploadQueueItem item;
        item.id = Uuid::generate();
        item.sessionId = sessionId;
        item.sourceLocalPath = artifact.stagedURL.string();
        item.kindRaw = std::string(toRaw(artifact.kind));
        item.sha256 = artifact.sha256;
        item.sizeBytes = artifact.sizeBytes;
        item.originalContentType = artifact.originalContentType;
        item.storageContentType = artifact.storageContentType;
        item.isCompressed = artifact.isCompressed;
        item.queuedAt = queuedAt;
        newItems.push_back(std::move(item));
    }
    const std::size_t dropped = prepared.size() - newItems.size();
    if (dropped > 0)
        log.info("📦 enqueue dedup — " + std::to_string(dropped) + " of " + std::to_string(prepared.size()) +
                 " artifact(s) already queued, enqueueing " + std::to_string(newItems.size()) + " new");

    try {
        config_.uploadQueueRepository.enqueue(newItems);
    } catch (const std::exception& e) {
        log.error("enqueue: persist queue failed: " + std::string(e.what()));
        writeState(sessionId, ArtifactSyncStatus::failed, "queue persist failed");
        return false;
    }
    // Comes only after the items are stored; without it the destructor would delete the files they
    // name. When everything was a duplicate the new folder goes, as the queued items name files
    // staged earlier.
    if (!newItems.empty()) folder.keep();

    // Also reached when every artifact was a duplicate: the state is set to pending and the upload
    // is started for the items already queued.
    writeState(sessionId, ArtifactSyncStatus::pending, std::nullopt);
    log.info("📦 enqueue DONE — " + std::to_string(newItems.size()) + " item(s) queued (" + std::to_string(dropped) +
             " already queued), state=pending → triggering upload");
    return true;
}

} // namespace kelvora
