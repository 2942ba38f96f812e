#include "artifacts/upload/UploadSessionArtifactsUseCase.h"

#include <algorithm>
#include <set>
#include <thread>

#include "artifacts/api/ArtifactApiClientProtocol.h"
#include "artifacts/api/ArtifactApiError.h"
#include "artifacts/transfer/S3DirectUploader.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "domain/ArtifactKind.h"
#include "persistence/SessionUploadStateRepositoryProtocol.h"
#include "persistence/TestSessionArtifactRepositoryProtocol.h"
#include "persistence/UploadQueueRepositoryProtocol.h"
#include "team/TeamApiError.h"
#include "team/records/ISO8601Date.h"

namespace kelvora {

namespace {

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : std::string()) + parts[i];
    return out;
}

bool isNotFound(const std::exception& error) {
    if (const auto* team = dynamic_cast<const TeamApiError*>(&error)) return team->kind() == TeamApiError::Case::notFound;
    if (const auto* api = dynamic_cast<const ArtifactApiError*>(&error))
        return api->kind() == ArtifactApiError::Case::notFound;
    return false;
}

std::int64_t sizeOnDiskOr(const std::string& path, std::int64_t fallback) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? fallback : static_cast<std::int64_t>(size);
}

// The key by which rows of one artifact are told apart: the kind, and for screenshots also
// the content digest; a screenshot without a digest has none.
std::optional<std::string> sweepKey(const UploadQueueItem& row) {
    if (row.kindRaw != "SCREENSHOT") return row.kindRaw;
    if (row.sha256.empty()) return std::nullopt;
    return "SCREENSHOT|" + row.sha256;
}

} // namespace

struct UploadSessionArtifactsUseCase::Pair {
    UploadQueueItem row;
    PresignArtifactResponseDTO::Item answer;
    Uuid registeredId() const { return answer.existingArtifactId.value_or(answer.artifactId); }
};

UploadSessionArtifactsUseCase::UploadSessionArtifactsUseCase(Configuration configuration)
    : config_(std::move(configuration)) {
    config_.maxParallelUploads = std::max(1, config_.maxParallelUploads);
}

UploadSessionArtifactsUseCase::PutFile UploadSessionArtifactsUseCase::putThrough(S3DirectUploader& uploader) {
    return [&uploader](const std::filesystem::path& file, const std::string& url,
                       const std::map<std::string, std::string>& headers,
                       std::stop_token stop) { uploader.upload(file, url, headers, std::move(stop)); };
}

void UploadSessionArtifactsUseCase::execute(const Uuid& sessionId, std::stop_token stop) {
    try {
        run(sessionId, std::move(stop));
    } catch (const std::exception& e) {
        config_.logger.error("❌ upload ABORT session=" + sessionId.toString() + " — unexpected failure: " + e.what());
    }
}

std::vector<UploadQueueItem> UploadSessionArtifactsUseCase::rowsOf(const Uuid& sessionId) const {
    try {
        return config_.uploadQueueRepository.fetchForSession(sessionId);
    } catch (const std::exception&) {
        return {};
    }
}

void UploadSessionArtifactsUseCase::writeState(const Uuid& sessionId, ArtifactSyncStatus status,
                                               std::optional<std::string> reason) {
    try {
        config_.sessionStateRepository.upsert(sessionId, status, reason);
    } catch (const std::exception&) {
    }
}

void UploadSessionArtifactsUseCase::run(const Uuid& sessionId, std::stop_token stop) {
    const SteadyTime runStartedAt = config_.clock.steadyNow();
    const std::string session = sessionId.toString();
    const auto& log = config_.logger;

    const auto all = rowsOf(sessionId);
    std::vector<UploadQueueItem> pending;
    for (const auto& row : all)
        if (row.attempts < maxAttempts) pending.push_back(row);
    log.info("☁️ ── upload START session=" + session + " — queue=" + std::to_string(all.size()) +
             ", pending=" + std::to_string(pending.size()) + " ──");
    if (pending.empty()) {
        log.info("☁️ upload skipped session=" + session + " — no pending items (queue=" + std::to_string(all.size()) +
                 ")");
        return;
    }
    std::vector<std::string> kinds;
    std::int64_t total = 0;
    for (const auto& row : pending) {
        kinds.push_back(row.kindRaw);
        total += row.sizeBytes;
    }
    log.info("☁️ pending kinds=[" + joined(kinds, ",") + "] totalSize=" + std::to_string(total) + " bytes");

    if (!config_.isBackendAvailable()) {
        log.info("☁️ ⏸️ upload DEFERRED session=" + session + " — backend unavailable; " +
                 std::to_string(pending.size()) + " item(s) stay queued, no network attempted");
        writeState(sessionId, ArtifactSyncStatus::pending, "waiting for server");
        return;
    }

    writeState(sessionId, ArtifactSyncStatus::uploading, std::nullopt);
    log.info("☁️ [1/5] state → uploading");
    log.info("☁️ [2/5] ensuring session is registered on the backend…");
    try {
        config_.ensureSessionRegistered(sessionId, stop);
    } catch (const std::exception& e) {
        // A stop ends the run without charging the rows.
        if (stop.stop_requested()) return;
        if (deferIfOutage(sessionId, e, "session register")) return;
        if (isNotFound(e)) {
            log.info("☁️ ⏸️ upload DEFERRED session=" + session +
                     " — its test case is not on the server yet; queue kept intact, no attempt burned");
            writeState(sessionId, ArtifactSyncStatus::waitingForEntity, "test case not on the server yet");
            return;
        }
        log.error("❌ upload ABORT session=" + session + " — session registration failed: " + e.what());
        for (const auto& row : pending) recordAttemptFailure(row, std::string("session register: ") + e.what());
        writeState(sessionId, ArtifactSyncStatus::failed, "session not registered");
        return;
    }
    log.info("☁️ [2/5] session registered ✓");

    std::vector<PresignArtifactRequestDTO::Item> items;
    for (const auto& row : pending)
        items.push_back({row.kindRaw, row.originalContentType, row.storageContentType, row.isCompressed,
                         sizeOnDiskOr(row.sourceLocalPath, row.sizeBytes), row.sha256});
    log.info("☁️ [3/5] presigning " + std::to_string(pending.size()) + " item(s)…");
    std::vector<PresignArtifactResponseDTO::Item> answers;
    try {
        answers = config_.apiClient.presign(sessionId, items, stop);
    } catch (const std::exception& e) {
        if (stop.stop_requested()) return;
        if (deferIfOutage(sessionId, e, "presign")) return;
        log.error("❌ upload ABORT session=" + session + " — presign failed: " + e.what());
        for (const auto& row : pending) recordAttemptFailure(row, std::string("presign: ") + e.what());
        writeState(sessionId, ArtifactSyncStatus::failed, "presign failed");
        rollbackOrphanSessionIfExhausted(sessionId, stop);
        return;
    }
    if (answers.size() != pending.size()) {
        log.error("❌ upload ABORT session=" + session + " — presign item count mismatch (" +
                  std::to_string(answers.size()) + " vs " + std::to_string(pending.size()) + ")");
        for (const auto& row : pending) recordAttemptFailure(row, "presign count mismatch");
        writeState(sessionId, ArtifactSyncStatus::failed, "presign mismatch");
        rollbackOrphanSessionIfExhausted(sessionId, stop);
        return;
    }
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < pending.size(); ++i) pairs.push_back({pending[i], answers[i]});

    log.info("☁️ [4/5] uploading to S3 (max " + std::to_string(config_.maxParallelUploads) + " parallel)…");
    std::vector<Job> jobs;
    for (const auto& pair : pairs)
        jobs.push_back({pair.row.id, pair.row.sourceLocalPath, pair.answer.putUrl,
                        pair.answer.requiredHeaders.value_or(std::map<std::string, std::string>{}),
                        pair.answer.existingArtifactId.has_value()});
    std::vector<Uuid> ready;
    std::vector<Uuid> failed;
    runTransfers(jobs, ready, failed, stop);
    if (stop.stop_requested()) return;
    log.info("☁️ [4/5] S3 uploads done — ready=" + std::to_string(ready.size()) +
             ", failed=" + std::to_string(failed.size()));
    const auto in = [](const std::vector<Uuid>& ids, const Uuid& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (const auto& row : pending)
        if (in(failed, row.id)) recordAttemptFailure(row, "PUT failed");
    std::vector<Pair> uploaded;
    for (const auto& pair : pairs)
        if (in(ready, pair.row.id)) uploaded.push_back(pair);
    if (uploaded.empty()) {
        log.error("❌ upload FAILED session=" + session + " — all " + std::to_string(pending.size()) +
                  " PUT(s) failed; kept queued for retry");
        writeState(sessionId, ArtifactSyncStatus::failed, "all uploads failed");
        rollbackOrphanSessionIfExhausted(sessionId, stop);
        return;
    }

    std::vector<RegisterArtifactRequestDTO::Item> registerItems;
    for (const auto& pair : uploaded)
        registerItems.push_back({pair.registeredId(), pair.row.kindRaw, pair.row.sha256, pair.row.sizeBytes,
                                 pair.row.originalContentType, pair.row.storageContentType, pair.row.isCompressed});
    log.info("☁️ [5/5] registering " + std::to_string(uploaded.size()) + " uploaded artifact(s)…");
    std::vector<ArtifactSummaryDTO> summaries;
    try {
        summaries = config_.apiClient.registerArtifacts(sessionId, registerItems, stop);
    } catch (const std::exception& e) {
        if (stop.stop_requested()) return;
        if (deferIfOutage(sessionId, e, "register")) return;
        log.error("❌ upload FAILED session=" + session + " — register failed: " + e.what() +
                  "; kept queued for retry");
        for (const auto& pair : uploaded) recordAttemptFailure(pair.row, std::string("register: ") + e.what());
        writeState(sessionId, ArtifactSyncStatus::failed, "register failed");
        return;
    }

    std::vector<TestSessionArtifact> artifacts;
    std::set<Uuid> confirmedIds;
    for (const auto& summary : summaries) {
        confirmedIds.insert(summary.id);
        TestSessionArtifact a;
        a.id = summary.id;
        a.sessionId = summary.sessionId;
        a.kindRaw = std::string(toRaw(artifactKindOrLog(summary.kind)));
        a.originalContentType = summary.originalContentType;
        a.sizeBytes = summary.sizeBytes;
        a.sha256 = summary.sha256;
        a.createdAt = parseISO8601Date(summary.createdAt).value_or(config_.clock.now());
        a.syncStatusRaw = "uploaded";
        artifacts.push_back(std::move(a));
    }
    try {
        config_.artifactRepository.upsert(artifacts);
    } catch (const std::exception&) {
    }

    // Only what the answer confirmed leaves the queue; the rest stays, charged an attempt.
    std::vector<Pair> confirmed;
    for (const auto& pair : uploaded) {
        if (confirmedIds.contains(pair.registeredId())) {
            confirmed.push_back(pair);
        } else {
            recordAttemptFailure(pair.row, "register: not confirmed");
        }
    }
    for (const auto& pair : confirmed) {
        // The row goes first: a failed removal must not leave it pointing at a deleted file.
        try {
            config_.uploadQueueRepository.remove(pair.row.id);
        } catch (const std::exception&) {
            continue;
        }
        std::error_code ec;
        std::filesystem::remove(pair.row.sourceLocalPath, ec);
    }

    std::set<std::string> keys;
    for (const auto& pair : confirmed)
        if (const auto key = sweepKey(pair.row)) keys.insert(*key);
    std::vector<Uuid> duplicates;
    for (const auto& row : rowsOf(sessionId))
        if (const auto key = sweepKey(row); key && keys.contains(*key)) duplicates.push_back(row.id);
    if (!duplicates.empty()) {
        log.info("☁️ 🧹 removing " + std::to_string(duplicates.size()) +
                 " duplicate queue row(s) whose artifacts just registered");
        for (const auto& id : duplicates) {
            try {
                config_.uploadQueueRepository.remove(id);
            } catch (const std::exception&) {
            }
        }
    }

    const auto remaining = rowsOf(sessionId);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(config_.clock.elapsedSince(runStartedAt));
    if (!remaining.empty()) {
        writeState(sessionId, ArtifactSyncStatus::failed, "partial upload");
        log.warning("☁️ ⚠️ upload PARTIAL session=" + session + " — " + std::to_string(confirmed.size()) +
                    " uploaded, " + std::to_string(remaining.size()) + " still queued (" +
                    std::to_string(ms.count()) + "ms)");
    } else {
        writeState(sessionId, ArtifactSyncStatus::uploaded, std::nullopt);
        log.info("☁️ ✅✅ upload COMPLETE session=" + session + " — " + std::to_string(confirmed.size()) +
                 " artifact(s) in cloud, queue drained, state=uploaded (" + std::to_string(ms.count()) + "ms)");
    }
}

bool UploadSessionArtifactsUseCase::deferIfOutage(const Uuid& sessionId, const std::exception& error,
                                                  const std::string& stage) {
    if (!BackendAvailabilityMonitor::isOutageError(error)) return false;
    config_.logger.warning("☁️ ⏸️ upload DEFERRED session=" + sessionId.toString() + " — " + stage +
                           " hit a backend outage: " + error.what() + "; queue kept intact, no attempt burned");
    writeState(sessionId, ArtifactSyncStatus::pending, "waiting for server");
    if (config_.noteBackendUnreachable) config_.noteBackendUnreachable(stage + ": " + error.what());
    return true;
}

void UploadSessionArtifactsUseCase::recordAttemptFailure(const UploadQueueItem& row, const std::string& text) {
    const auto attempts = std::max<std::int64_t>(0, row.attempts);
    const auto wait = backoffSeconds[static_cast<std::size_t>(std::min<std::int64_t>(attempts, 2))];
    try {
        config_.uploadQueueRepository.recordFailure(row.id, text, config_.clock.now() + std::chrono::seconds(wait));
    } catch (const std::exception&) {
    }
}

void UploadSessionArtifactsUseCase::rollbackOrphanSessionIfExhausted(const Uuid& sessionId, std::stop_token stop) {
    const auto rows = rowsOf(sessionId);
    if (rows.empty()) return;
    if (std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.attempts < maxAttempts; })) return;
    std::vector<TestSessionArtifact> artifacts;
    try {
        artifacts = config_.artifactRepository.fetchForSession(sessionId);
    } catch (const std::exception&) {
    }
    if (std::any_of(artifacts.begin(), artifacts.end(), [](const auto& a) { return a.syncStatusRaw == "uploaded"; }))
        return;
    config_.logger.info("🧹 rollback: unregistering orphan session " + sessionId.toString() +
                        " — retries exhausted, nothing uploaded");
    try {
        if (config_.unregisterSession) config_.unregisterSession(sessionId, std::move(stop));
    } catch (const std::exception&) {
    }
}

void UploadSessionArtifactsUseCase::runTransfers(const std::vector<Job>& jobs, std::vector<Uuid>& ready,
                                                 std::vector<Uuid>& failed, std::stop_token stop) {
    const auto width = static_cast<std::size_t>(config_.maxParallelUploads);
    for (std::size_t start = 0; start < jobs.size(); start += width) {
        const std::size_t end = std::min(jobs.size(), start + width);
        std::vector<char> succeeded(end - start, 0);
        {
            std::vector<std::jthread> batch;
            for (std::size_t i = start; i < end; ++i)
                batch.emplace_back([this, &jobs, &succeeded, i, start, stop] {
                    succeeded[i - start] = transfer(jobs[i], stop) ? 1 : 0;
                });
        } // the whole batch has ended here
        for (std::size_t i = start; i < end; ++i) (succeeded[i - start] ? ready : failed).push_back(jobs[i].id);
    }
}

bool UploadSessionArtifactsUseCase::transfer(const Job& job, std::stop_token stop) const {
    if (job.dedup) return true;
    if (!job.putURL) return false;
    try {
        config_.s3Uploader(job.fileURL, *job.putURL, job.headers, std::move(stop));
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace kelvora
