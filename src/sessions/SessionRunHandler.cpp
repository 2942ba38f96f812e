#include "sessions/SessionRunHandler.h"

#include <exception>

#include "domain/TestSession.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& sessionRunHandlerLog() {
    static const AppLogger logger("SessionRunHandler");
    return logger;
}

} // namespace

SessionRunHandler::SessionRunHandler(TestSessionRepositoryProtocol& repository, TrackUsageEvent trackUsage)
    : repository_(repository), trackUsage_(std::move(trackUsage)) {}

void SessionRunHandler::trackSessionRun(const TrackUsageEvent& track) {
    if (track) track("feature_used", {{"feature_name", "session_run"}});
}

void SessionRunHandler::reportError(const std::string& text) const {
    if (onError) onError(text);
}

void SessionRunHandler::run(const Uuid& sessionId) {
    const auto id = sessionId.toString();
    sessionRunHandlerLog().debug("▶️ run() called — sessionId=" + id);
    std::optional<TestSession> session;
    try {
        session = repository_.fetch(sessionId);
    } catch (const std::exception& e) {
        sessionRunHandlerLog().error(std::string("▶️ run() failed: ") + e.what());
        reportError(std::string("Failed to start session: ") + e.what());
        return;
    }
    if (!session) {
        sessionRunHandlerLog().warning("▶️ run() — session not found: " + id);
        reportError("Session not found.");
        return;
    }
    if (session->status() == TestSessionStatus::created) {
        sessionRunHandlerLog().info("▶️ run() — opening driver window for created session " + id);
        if (onOpenDriverWindow) onOpenDriverWindow(*session);
        return;
    }
    sessionRunHandlerLog().info("▶️ run() — re-run requested for session " + id + " (status=" + session->statusRaw + ")");
    if (onPresentRerunSheet) onPresentRerunSheet(*session);
}

void SessionRunHandler::startSession(const Uuid& sessionId) {
    const auto id = sessionId.toString();
    sessionRunHandlerLog().debug("▶️ startSession() called — sessionId=" + id);
    try {
        const auto session = repository_.fetch(sessionId);
        if (!session) {
            sessionRunHandlerLog().warning("▶️ startSession() — session not found: " + id);
            reportError("Session not found.");
            return;
        }
        if (session->status() != TestSessionStatus::created) {
            sessionRunHandlerLog().warning("▶️ startSession() — skipped, session " + id + " status " + session->statusRaw +
                          " (expected created)");
            reportError("Session cannot be started — current status is " +
                        std::string(displayName(session->status())) + ".");
            return;
        }
        sessionRunHandlerLog().info("▶️ startSession() — starting session " + id + ", platform=" + session->platformRaw);
        repository_.updateStatus(sessionId, TestSessionStatus::running);
    } catch (const std::exception& e) {
        sessionRunHandlerLog().error(std::string("▶️ startSession() failed: ") + e.what());
        reportError(std::string("Failed to start session: ") + e.what());
        return;
    }
    trackSessionRun(trackUsage_);
    if (onSessionsChanged) onSessionsChanged();
    if (onLaunchPreparation) onLaunchPreparation(sessionId);
}

} // namespace kelvora
