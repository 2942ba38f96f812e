#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "artifacts/download/ResolveSessionArtifactsUseCase.h"
#include "artifacts/model/SessionArtifactBundle.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "sessions/OwnerGuard.h"
#include "support/AtomicObservable.h"
#include "support/NotifyingValue.h"
#include "support/Signal.h"

namespace kelvora {

class BackgroundTasks;
class ScreenshotAnalysisRepositoryProtocol;
class SessionArtifactLoading;
class TestSessionRepositoryProtocol;

// Loads one session for review: fetches it, resolves its artifacts (some may still be in cloud
// storage, for a loader to fetch) and then raises `showReviewSheet`. The load runs as a
// background task; a new review replaces one still loading, which then shows nothing.
class SessionReviewHandler {
public:
    using LocalResolution = ResolveSessionArtifactsUseCase::LocalResolution;
    using ResolveLocally = std::function<LocalResolution(const TestSession&)>;
    using ArtifactLoaderFactory =
        std::function<std::shared_ptr<SessionArtifactLoading>(const TestSession&, const LocalResolution&)>;

    struct Dependencies {
        TestSessionRepositoryProtocol& repository;
        ScreenshotAnalysisRepositoryProtocol& screenshotAnalysisRepository;
        BackgroundTasks& tasks;
        ResolveLocally resolveLocally;           // without it: the local analyses only
        ArtifactLoaderFactory makeArtifactLoader;  // without it: no loader for pending downloads
    };

    explicit SessionReviewHandler(Dependencies deps);
    ~SessionReviewHandler();
    SessionReviewHandler(const SessionReviewHandler&) = delete;
    SessionReviewHandler& operator=(const SessionReviewHandler&) = delete;

    AtomicObservable<bool> showReviewSheet{false};
    ObservableValue<std::optional<TestSession>> reviewSession;
    ObservableValue<std::vector<ScreenshotAnalysis>> reviewAnalyses;
    NotifyingValue<std::optional<SessionArtifactBundle>> reviewBundle;
    ObservableValue<std::shared_ptr<SessionArtifactLoading>> reviewLoader;
    AtomicObservable<bool> isReviewLoading{false};

    std::function<void(const std::string&)> onError;

    void review(const Uuid& sessionId);

private:
    void loadReview(const Uuid& sessionId, std::uint64_t generation, std::stop_token stop);
    bool isCurrent(std::uint64_t generation) const;
    void reportError(const std::string& text) const;

    Dependencies deps_;
    mutable std::mutex mutex_;
    std::uint64_t generation_ = 0;  // a load whose number is no longer this one was replaced
    OwnerGuard<SessionReviewHandler> guard_{this};
};

} // namespace kelvora
