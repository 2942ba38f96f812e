#include "sessions/SessionReviewHandler.h"

#include <exception>

#include "artifacts/transfer/S3TransferError.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "sessions/SessionArtifactLoading.h"
#include "support/AppLogger.h"
#include "support/BackgroundTasks.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

const AppLogger& sessionReviewHandlerLog() {
    static const AppLogger logger("SessionReviewHandler");
    return logger;
}

} // namespace

SessionReviewHandler::SessionReviewHandler(Dependencies deps) : deps_(std::move(deps)) {}

SessionReviewHandler::~SessionReviewHandler() { guard_.reset(); }

void SessionReviewHandler::reportError(const std::string& text) const {
    if (onError) onError(text);
}

bool SessionReviewHandler::isCurrent(std::uint64_t generation) const {
    std::lock_guard lock(mutex_);
    return generation == generation_;
}

void SessionReviewHandler::review(const Uuid& sessionId) {
    sessionReviewHandlerLog().debug("review() -- session=" + sessionId.toString());
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        generation = ++generation_;  // the load in progress, if any, is cancelled
    }
    if (const auto loader = reviewLoader.get()) loader->cancelLoadTask();
    reviewLoader.set(nullptr);
    deps_.tasks.post([weak = guard_.weak(), sessionId, generation](std::stop_token stop) {
        weak.with([&](SessionReviewHandler& handler) { handler.loadReview(sessionId, generation, stop); });
    });
}

void SessionReviewHandler::loadReview(const Uuid& sessionId, std::uint64_t generation, std::stop_token stop) {
    const auto cancelled = [&] { return stop.stop_requested() || !isCurrent(generation); };
    if (cancelled()) return;
    const auto id = sessionId.toString();
    isReviewLoading.set(true);
    std::optional<TestSession> session;
    try {
        session = deps_.repository.fetch(sessionId);
    } catch (const std::exception&) {
    }
    if (!session) {
        sessionReviewHandlerLog().warning("review() -- session not found: " + id);
        reportError("Session not found.");
    } else if (deps_.resolveLocally) {
        std::optional<LocalResolution> resolution;
        try {
            resolution = deps_.resolveLocally(*session);
        } catch (const CancellationError&) {
        } catch (const S3DirectDownloaderError& e) {
            if (e.kind() != S3TransferError::Case::cancelled && !cancelled()) {
                sessionReviewHandlerLog().error(std::string("review() failed: ") + e.what());
                reportError(std::string("Failed to load session: ") + e.what());
            }
        } catch (const std::exception& e) {
            if (!cancelled()) {
                sessionReviewHandlerLog().error(std::string("review() failed: ") + e.what());
                reportError(std::string("Failed to load session: ") + e.what());
            }
        }
        if (resolution && !cancelled()) {
            reviewSession.set(session);
            reviewAnalyses.set(resolution->bundle.screenshotAnalyses);
            reviewBundle.set(resolution->bundle);
            const bool pending = !resolution->pendingArtifactIds.empty();
            reviewLoader.set(pending && deps_.makeArtifactLoader ? deps_.makeArtifactLoader(*session, *resolution)
                                                                  : nullptr);
            showReviewSheet.set(true);
            sessionReviewHandlerLog().info("review() -- session " + id + " opened (shared=" +
                       (resolution->bundle.isShared ? "true" : "false") +
                       ", analyses=" + std::to_string(resolution->bundle.screenshotAnalyses.size()) +
                       ", pendingDownloads=" + std::to_string(resolution->pendingArtifactIds.size()) + ")");
        }
    } else {
        reviewSession.set(session);
        std::vector<ScreenshotAnalysis> analyses;
        try {
            analyses = deps_.screenshotAnalysisRepository.fetchForSession(sessionId);
        } catch (const std::exception&) {
        }
        reviewAnalyses.set(std::move(analyses));
        reviewBundle.set(std::nullopt);
        showReviewSheet.set(true);
    }
    isReviewLoading.set(false);
}

} // namespace kelvora
