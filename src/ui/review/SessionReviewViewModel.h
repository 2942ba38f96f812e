#pragma once

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "domain/ScreenshotAnalysis.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "report/SessionRunSummary.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/review/ExecutionLogContent.h"
#include "ui/review/LogParsingController.h"
#include "ui/review/ReviewArtifactSource.h"
#include "ui/sessions/SessionReviewUploadControl.h"

namespace kelvora {
class AppSettings;
class AppSignals;
enum class SessionExportFormat;
} // namespace kelvora

namespace kelvora::ui {

enum class ReviewTab { overview, executionLog, screenshots };
inline constexpr ReviewTab allReviewTabs[] = {ReviewTab::overview, ReviewTab::executionLog, ReviewTab::screenshots};
std::string_view toRaw(ReviewTab tab);
std::optional<ReviewTab> reviewTabFromRaw(std::string_view raw);
QString title(ReviewTab tab);

// A path as text; none stays none.
std::optional<std::string> pathText(const std::optional<std::filesystem::path>& path);

// The notice for how much of a session's cloud artifacts could be had; none when all.
std::optional<QString> unavailableMessage(const SessionArtifactBundle::Availability& availability);

// The session actions of a review window, bound to its session; an empty one leaves its
// control out.
struct ReviewActions {
    std::function<void()> onRerun;
    std::function<void()> onShare;
    std::function<void(SessionExportFormat)> onExport;
    std::function<void()> onToggleArchive;
    std::optional<std::string> shareDisabledReason; // set: sharing is disabled, for this reason
    std::optional<Uuid> currentUserId;
    std::optional<SessionReviewUploadControl> uploadControl;
};

// What a review window is opened with.
struct SessionReviewInputs {
    TestSession session;
    std::vector<ScreenshotAnalysis> screenshotAnalyses; // used without a loader
    std::optional<std::string> overrideLogPath;
    std::optional<std::string> overrideLogcatPath;
    std::optional<TimePoint> overrideFinishedAt;
    std::optional<QString> cloudAvailabilityNotice; // used without a loader
    std::shared_ptr<ReviewArtifactSource> artifactLoader;
    ReviewActions actions = {};
};

// The store and the process as a review window reads them. Every function may be empty.
struct SessionReviewServices {
    std::function<std::optional<TestSession>(const Uuid&)> fetchSession;
    std::function<std::optional<TestFileInfo>(const Uuid&)> fetchFileInfo;
    std::function<bool(const Uuid&)> testCaseExists;
    std::function<bool(const Uuid&)> testSuiteExists;
    std::function<std::optional<std::string>(const Uuid&)> testCaseScript; // none: no such test case
    // Whether a run still holds the session's device (a control bridge is registered).
    std::function<bool(const Uuid&)> isDeviceHeld;
    // Stops the device a run still holds for the session (blocking); none: nothing to stop.
    std::function<void(const Uuid&)> stopDevice;
    // SessionRunSummary::load without a trace when empty.
    std::function<std::optional<SessionRunSummary>(const TestSession&)> loadSummary;
    LogParsingController::Services parsing;
    AppSignals* signals = nullptr; // sessionReportPathCopied
    const AppSettings* settings = nullptr; // the language of run texts
};

// The state of one review window: the session (read again from the store on every tick and
// when told the sessions changed), the effective paths and analyses of its artifact loader,
// the run summary, the device-alive tick and the log parsing. UI thread only.
class SessionReviewViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr auto deviceAliveInterval = std::chrono::seconds(2);

    SessionReviewViewModel(SessionReviewInputs inputs, SessionReviewServices services, WorkExecutor& executor,
                           Scheduler& scheduler, QObject* parent = nullptr);
    ~SessionReviewViewModel() override;

    // Starts parsing, the tick and the summary load (the window's first showing).
    void appear();
    // Re-reads the session from the store (the sessions changed, or the tick).
    void refreshSession();
    void refreshDeviceAlive();

    const TestSession& session() const { return session_; }
    LogParsingController& logParsing() { return *logParsing_; }
    ReviewArtifactSource* artifactLoader() const { return inputs_.artifactLoader.get(); }

    ReviewTab selectedTab() const { return selectedTab_; }
    void setSelectedTab(ReviewTab tab);

    bool deviceAlive() const { return deviceAlive_; }
    // The device banner: a run holds the device and the session itself is not running.
    bool showsDeviceBanner() const;

    std::optional<std::string> effectiveLogPath() const;
    std::optional<std::string> effectiveLogcatPath() const;
    std::optional<TimePoint> effectiveFinishedAt() const;
    std::optional<QString> effectiveCloudNotice() const;
    std::vector<ScreenshotAnalysis> analyses() const;
    std::vector<std::string> pendingScreenshotNames() const;
    std::int64_t pendingScreenshotCount() const;
    // The analyses shown plus the screenshots still downloading.
    std::int64_t screenshotCount() const;
    std::optional<ReviewArtifactSource::Phase> loaderPhase() const;
    void retryDownload();

    // Look-ups of the overview.
    std::optional<TestFileInfo> fileInfo() const;
    bool testCaseExists(const Uuid& id) const;
    bool testSuiteExists(const Uuid& id) const;
    std::optional<std::int64_t> localPlannedStepCount(const Uuid& testCaseId) const;

    const std::optional<SessionRunSummary>& summary() const { return summary_; }
    const std::optional<std::int64_t>& plannedTotal() const { return plannedTotal_; }

    TimePoint now() const;

    // Session actions and the export gate.
    enum class ExportGateChoice { stopDeviceAndExport, exportAsIs, cancel };
    const ReviewActions& actions() const { return inputs_.actions; }
    // Exports at once, or opens the gate while a run still holds the device.
    void requestExport(SessionExportFormat format);
    const std::optional<SessionExportFormat>& pendingExportFormat() const { return pendingExportFormat_; }
    // A choice with no export waiting does nothing.
    void chooseExportGate(ExportGateChoice choice);
    // Stops the held device on the executor, then refreshes the device state and runs `then`.
    void stopDevice(std::function<void()> then = {});
    bool isStoppingDevice() const { return isStoppingDevice_; }
    // Archived for the signed-in user, else hidden.
    bool isArchivedForCurrentUser() const;
    // "🖱️ User tapped '<control>' in session detail — session=<id>".
    void logTap(const std::string& control) const;
    const AppLogger& logger() const { return logger_; }

    // The execution log tab's rows, read again from the log on every call.
    const execlog::Entries& logTail() const { return logTail_; }
    void loadLogTail();

Q_SIGNALS:
    void sessionChanged();
    void tabChanged();
    void deviceAliveChanged();
    void artifactsChanged();
    void summaryChanged();
    void logTailChanged();
    void exportGateChanged();
    void stoppingDeviceChanged();
    void toastRequested(const QString& text);

private:
    void loadSummary();
    void handleArtifactsChanged();
    void checkLogPathArrival();

    SessionReviewInputs inputs_;
    SessionReviewServices services_;
    WorkExecutor& executor_;
    TestSession session_;
    std::unique_ptr<LogParsingController> logParsing_;
    ModelTimer timer_;
    ReviewTab selectedTab_ = ReviewTab::overview;
    bool deviceAlive_ = false;
    bool appeared_ = false;
    std::optional<std::string> lastLogPath_;
    std::string summaryKey_;
    std::optional<SessionRunSummary> summary_;
    std::optional<std::int64_t> plannedTotal_;
    execlog::Entries logTail_;
    std::optional<SessionExportFormat> pendingExportFormat_;
    bool isStoppingDevice_ = false;
    AppLogger logger_{"TestSessionDetailView"};
    RequestGenerations generations_;
    UiPoster poster_{this};
    std::vector<Connection> connections_;
};

} // namespace kelvora::ui
