#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "artifacts/model/SessionArtifactBundle.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "ui/review/SessionReviewViewModel.h"

namespace kelvora {
class SessionArtifactLoading;
enum class SessionExportFormat;
} // namespace kelvora

namespace kelvora::ui {

class TestSessionDetailView;
class UiContext;

// Opens session review windows: a new window for every `open`, even for a session already
// shown, listed in `openWindows` (and in the window registry under "sessionReview", so the
// sign-out closer finds it) until it closes; closing cancels the window's artifact loader.
// The sessions screen sets the actions, then calls `open` with what its review handler
// prepared. UI thread only.
class ReviewWindowCoordinator {
public:
    static constexpr int defaultWidth = 1000;
    static constexpr int defaultHeight = 700;
    static constexpr int minimumWidth = 800;
    static constexpr int minimumHeight = 500;

    // The window's session actions; each may be empty, which leaves the matching control out.
    struct Actions {
        std::function<void(const Uuid&)> onRerun;
        std::function<void(const Uuid&)> onShare;
        std::function<std::optional<std::string>(const TestSession&)> shareDisabledReasonProvider;
        std::function<void(const TestSession&, SessionExportFormat)> onExport;
        std::function<void(const TestSession&)> onToggleArchive;
        std::function<std::optional<SessionReviewUploadControl>(const TestSession&)> uploadControlProvider;
        std::optional<Uuid> currentUserId;
    };

    // The actions bound to one session; the providers are asked once, now.
    ReviewActions bind(const TestSession& session) const;

    // `services` are the store look-ups and the log importer every window reads through.
    ReviewWindowCoordinator(UiContext& context, SessionReviewServices services);

    Actions actions;

    // Opens a new review window and returns it. `artifactLoader` (may be null) is taken over:
    // the window starts it, shows its progress and cancels it when it closes. Without a loader
    // the paths given here (else the session's own) and `cloudAvailabilityNotice` are shown.
    QWidget* open(const TestSession& session, std::vector<ScreenshotAnalysis> screenshotAnalyses,
                  std::optional<std::filesystem::path> overrideLogPath = std::nullopt,
                  std::optional<std::filesystem::path> overrideLogcatPath = std::nullopt,
                  std::optional<TimePoint> overrideFinishedAt = std::nullopt,
                  std::optional<QString> cloudAvailabilityNotice = std::nullopt,
                  std::shared_ptr<SessionArtifactLoading> artifactLoader = nullptr);
    // The same over a review source of its own (tests, or a caller with its own loader); the
    // window's actions are this coordinator's, bound to the session.
    QWidget* open(SessionReviewInputs inputs, std::function<void()> cancelLoader = {});

    // Every open window is told that sessions changed in the store: each re-reads its own.
    void notifySessionsChanged();

    static std::optional<QString> unavailableMessage(const SessionArtifactBundle::Availability& availability) {
        return ui::unavailableMessage(availability);
    }
    // "Session Review — " and the application name.
    static QString windowTitle(const TestSession& session);

    // The review windows open now, in the order they were opened.
    static std::vector<QWidget*> openWindows();

private:
    UiContext& context_;
    SessionReviewServices services_;
    AppLogger logger_{"ReviewWindowCoordinator"};
};

} // namespace kelvora::ui
