#include "artifacts/review/SessionArtifactLoader.h"

#include <algorithm>
#include <condition_variable>
#include <memory>

#include <fmt/format.h>

#include "artifacts/download/ArtifactPinSet.h"
#include "artifacts/download/DownloadArtifactUseCase.h"
#include "artifacts/transfer/S3TransferError.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "platform/http/UrlError.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

bool isCancellation(const std::exception& e) {
    if (dynamic_cast<const CancellationError*>(&e)) return true;
    if (const auto* url = dynamic_cast<const UrlError*>(&e)) return url->codeValue() == static_cast<int>(UrlErrorCode::cancelled);
    const auto* transfer = dynamic_cast<const S3TransferError*>(&e);
    return transfer && transfer->kind() == S3TransferError::Case::cancelled;
}

} // namespace

SessionArtifactLoader::SessionArtifactLoader(Dependencies dependencies, const LocalResolution& resolution)
    : deps_(std::move(dependencies)),
      bundle_(resolution.bundle),
      pendingScreenshotNames_(resolution.pendingScreenshotNames),
      pendingScreenshotCount_(resolution.pendingScreenshotCount),
      pendingIds_(resolution.pendingArtifactIds),
      totalPlanned_(static_cast<std::int64_t>(resolution.pendingArtifactIds.size())) {}

SessionArtifactLoader::~SessionArtifactLoader() {
    std::list<std::jthread> threads;
    {
        std::lock_guard lock(mutex_);
        cancelLocked();
        threads.swap(finished_);
    }
    threads.clear(); // joins
}

SessionArtifactLoader::Phase SessionArtifactLoader::phase() const {
    std::lock_guard lock(mutex_);
    return phase_;
}
SessionArtifactBundle SessionArtifactLoader::bundle() const {
    std::lock_guard lock(mutex_);
    return bundle_;
}
std::vector<std::string> SessionArtifactLoader::pendingScreenshotNames() const {
    std::lock_guard lock(mutex_);
    return pendingScreenshotNames_;
}
std::int64_t SessionArtifactLoader::pendingScreenshotCount() const {
    std::lock_guard lock(mutex_);
    return pendingScreenshotCount_;
}
std::vector<Uuid> SessionArtifactLoader::pendingIds() const {
    std::lock_guard lock(mutex_);
    return pendingIds_;
}
std::int64_t SessionArtifactLoader::totalPlanned() const {
    std::lock_guard lock(mutex_);
    return totalPlanned_;
}
bool SessionArtifactLoader::isLoading() const {
    std::lock_guard lock(mutex_);
    return loadTask_.has_value();
}

void SessionArtifactLoader::load() {
    std::size_t pending = 0;
    {
        std::lock_guard lock(mutex_);
        if (loadTask_ || pendingIds_.empty()) return;
        pending = pendingIds_.size();
        deps_.logger.info(fmt::format("⬇️ loader START session={} — {} artifact(s) to download",
                                      deps_.session.id.toString(), pending));
        loadTask_.emplace([this](std::stop_token stop) { run(stop); });
    }
    loadTaskChanged.emit(true);
}

void SessionArtifactLoader::cancelLocked() {
    if (!loadTask_) return;
    loadTask_->request_stop();
    finished_.push_back(std::move(*loadTask_));
    loadTask_.reset();
}

void SessionArtifactLoader::cancel() {
    bool wasLoading = false;
    {
        std::lock_guard lock(mutex_);
        wasLoading = loadTask_.has_value();
        cancelLocked();
    }
    if (wasLoading) loadTaskChanged.emit(false);
}

void SessionArtifactLoader::retry() {
    cancel();
    refreshFromResolution(true);
    std::int64_t pending = 0;
    {
        std::lock_guard lock(mutex_);
        pending = static_cast<std::int64_t>(pendingIds_.size());
    }
    setTotalPlanned(pending);
    if (pending > 0) {
        setPhase(Phase::idle());
        load();
    } else {
        setPhase(Phase::done());
    }
}

bool SessionArtifactLoader::setPhase(const Phase& phase, const std::stop_token* stop) {
    {
        std::lock_guard lock(mutex_);
        if (stop && stop->stop_requested()) return false;
        if (phase_ == phase) return true;
        phase_ = phase;
    }
    phaseChanged.emit(phase);
    return true;
}

void SessionArtifactLoader::setTotalPlanned(std::int64_t total) {
    {
        std::lock_guard lock(mutex_);
        if (totalPlanned_ == total) return;
        totalPlanned_ = total;
    }
    totalPlannedChanged.emit(total);
}

bool SessionArtifactLoader::refreshFromResolution(bool replan) {
    LocalResolution resolution;
    try {
        resolution = deps_.resolveLocally(deps_.session);
    } catch (const std::exception&) {
        return false;
    }
    bool screenshotsChanged = false;
    bool idsChanged = false;
    std::vector<Uuid> ids;
    {
        std::lock_guard lock(mutex_);
        bundle_ = resolution.bundle;
        screenshotsChanged = pendingScreenshotNames_ != resolution.pendingScreenshotNames ||
                             pendingScreenshotCount_ != resolution.pendingScreenshotCount;
        pendingScreenshotNames_ = resolution.pendingScreenshotNames;
        pendingScreenshotCount_ = resolution.pendingScreenshotCount;
        std::vector<Uuid> kept;
        if (replan) {
            kept = resolution.pendingArtifactIds;
        } else {
            const auto& listed = resolution.pendingArtifactIds;
            for (const auto& id : pendingIds_)
                if (std::find(listed.begin(), listed.end(), id) != listed.end()) kept.push_back(id);
        }
        idsChanged = kept != pendingIds_;
        pendingIds_ = std::move(kept);
        ids = pendingIds_;
    }
    bundleChanged.emit(resolution.bundle);
    if (screenshotsChanged) pendingScreenshotsChanged.emit();
    if (idsChanged) pendingIdsChanged.emit(ids);
    return true;
}

void SessionArtifactLoader::waitForServer(std::stop_token stop) {
    // The recovery is listened for before the availability is read, so a recovery between
    // the two is not missed.
    struct Waiter {
        std::mutex mutex;
        std::condition_variable_any recovered;
        bool signalled = false;
    };
    const auto waiter = std::make_shared<Waiter>();
    Connection connection = deps_.backendDidRecover.connect([waiter] {
        std::lock_guard lock(waiter->mutex);
        waiter->signalled = true;
        waiter->recovered.notify_all();
    });
    if (deps_.isBackendAvailable()) {
        connection.disconnect();
        try {
            deps_.clock.sleepFor(outagePause, stop);
        } catch (const CancellationError&) {
        }
        return;
    }
    std::unique_lock lock(waiter->mutex);
    waiter->recovered.wait(lock, stop, [&] { return waiter->signalled; });
}

void SessionArtifactLoader::applyResult(const Uuid& id, std::exception_ptr error, RunState& state) {
    bool remove = !error;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            if (isCancellation(e)) {
                // stays pending
            } else if (BackendAvailabilityMonitor::isOutageError(e)) {
                state.outage = e.what();
            } else {
                ++state.failures;
                state.lastFailure = e.what();
                deps_.logger.error("⬇️ artifact " + id.toString() + " failed permanently: " + e.what());
                remove = true;
            }
        } catch (...) {
            ++state.failures;
            state.lastFailure = "download failed";
            remove = true;
        }
    }
    if (!remove) return;
    std::vector<Uuid> ids;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find(pendingIds_.begin(), pendingIds_.end(), id);
        if (it == pendingIds_.end()) return;
        pendingIds_.erase(it);
        ids = pendingIds_;
    }
    pendingIdsChanged.emit(ids);
}

void SessionArtifactLoader::downloadBatch(const std::vector<Uuid>& batch, RunState& state, std::stop_token stop) {
    std::mutex resultsMutex; // results are applied one at a time, in the order they finish
    std::vector<std::jthread> downloads;
    downloads.reserve(batch.size());
    for (const auto& id : batch) {
        downloads.emplace_back([&, id] {
            std::exception_ptr error;
            try {
                deps_.downloadUseCase.execute(id, deps_.session.id, stop);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(resultsMutex);
            applyResult(id, error, state);
        });
    }
    downloads.clear(); // waits for every download of the batch
}

void SessionArtifactLoader::run(std::stop_token stop) {
    ArtifactPinSet::Pin pin;
    if (deps_.pins) pin = deps_.pins->pin(deps_.session.id);
    const std::string id = deps_.session.id.toString();
    RunState state;
    for (;;) {
        std::vector<Uuid> pending;
        std::int64_t planned = 0;
        {
            std::lock_guard lock(mutex_);
            pending = pendingIds_;
            planned = totalPlanned_;
        }
        if (pending.empty()) break;
        if (stop.stop_requested()) return;
        if (!deps_.isBackendAvailable()) {
            if (!setPhase(Phase::waitingForServer(), &stop)) return;
            deps_.logger.info(fmt::format("⬇️ ⏸️ loader WAITING session={} — backend unavailable, {} artifact(s) left",
                                          id, pending.size()));
            waitForServer(stop);
            if (stop.stop_requested()) return;
            continue;
        }
        if (!setPhase(Phase::downloading(planned - static_cast<std::int64_t>(pending.size()), planned), &stop)) return;
        const std::size_t size = std::min<std::size_t>(pending.size(), static_cast<std::size_t>(std::max<std::int64_t>(1, deps_.maxParallel)));
        state.outage.reset();
        downloadBatch({pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(size)}, state, stop);
        if (stop.stop_requested()) return;
        refreshFromResolution(false);
        if (state.outage) {
            if (deps_.noteBackendUnreachable) deps_.noteBackendUnreachable("download: " + *state.outage);
            if (!setPhase(Phase::waitingForServer(), &stop)) return;
            deps_.logger.warning("⬇️ ⏸️ loader WAITING session=" + id + " — outage during download: " + *state.outage);
            waitForServer(stop);
            if (stop.stop_requested()) return;
        }
    }

    try {
        if (deps_.evict) deps_.evict(deps_.session.id);
    } catch (const std::exception&) {
    }
    if (state.failures == 0) {
        if (!setPhase(Phase::done(), &stop)) return;
        deps_.logger.info("⬇️ ✅ loader DONE session=" + id);
    } else {
        const std::string reason = state.lastFailure.value_or("download failed");
        if (!setPhase(Phase::failed(fmt::format("{} artifact(s) could not be downloaded: {}", state.failures, reason)), &stop))
            return;
        deps_.logger.warning(fmt::format("⬇️ loader DONE WITH FAILURES session={} — {} failed", id, state.failures));
    }
    {
        std::lock_guard lock(mutex_);
        if (stop.stop_requested() || !loadTask_) return;
        finished_.push_back(std::move(*loadTask_));
        loadTask_.reset();
    }
    loadTaskChanged.emit(false);
}

} // namespace kelvora
