#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>

#include "artifacts/enqueue/UploadDecision.h"
#include "artifacts/upload/SessionUploadIconState.h"
#include "backend/BackendAvailability.h"
#include "domain/SessionListFilters.h"
#include "domain/SessionSearchHit.h"
#include "domain/SessionTag.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "domain/TestedApplication.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/sessions/SessionsCoordinatorPort.h"
#include "ui/upload/ServerUnavailablePopover.h"
#include "ui/upload/SyncActionRequest.h"

namespace kelvora {
class AppSignals;
class Clock;
class Scheduler;
class SessionSearchCoordinator;
class SessionTagRepositoryProtocol;
class SessionTimerService;
class TestCaseRepositoryProtocol;
class TestFileInfoRepositoryProtocol;
class TestSessionRepositoryProtocol;
class TestedApplicationRepositoryProtocol;
} // namespace kelvora

namespace kelvora::ui {

// The ownership filter of the sessions screen.
enum class SessionsFilter { all, mine, sharedWithMe };

// The model of the sessions screen: the stored sessions and the organization's tags, lookups
// of the files, cases and applications the rows show, each session's search text and upload
// icon, the hybrid search's local matches, the handler coordinator it owns, and the recovery
// of sessions stored as running without a live run.
//
// Threads: UI thread only. A load reads everything on the executor, one at a time (a request
// meanwhile folds into one more load), and applies it as one change; the use cases run there
// too. The coordinator's callbacks and the core signals are relayed to the UI thread. The
// search's pump reads the local matches from a snapshot under a lock, never the model.
class TestSessionsViewModel : public QObject {
    Q_OBJECT

public:
    // Blocking use cases; each throws its error.
    using SessionAction = std::function<void(const Uuid& sessionId, std::stop_token)>;
    using TagAction = std::function<void(const Uuid& sessionId, const Uuid& tagId, std::stop_token)>;
    using Enqueue = std::function<void(const Uuid&, bool manual, std::vector<BrickTraceEntry>, const UploadDecision&)>;

    static constexpr std::chrono::seconds staleRecoveryInterval{30};
    static constexpr const char* logcatFileName = "avd_logcat.log";

    struct Dependencies {
        std::function<std::vector<TestSession>(bool includeHidden)> listSessions;
        TestSessionRepositoryProtocol& repository;
        TestFileInfoRepositoryProtocol& testFileInfoRepository;
        TestCaseRepositoryProtocol& testCaseRepository;
        TestedApplicationRepositoryProtocol& testedApplicationRepository;
        std::unique_ptr<SessionsCoordinatorPort> coordinator;
        AppSignals& signals;
        WorkExecutor& executor;
        Scheduler& scheduler;

        // Optional: each operation that needs one does nothing without it.
        SessionTagRepositoryProtocol* sessionTagRepository = nullptr;
        std::function<SessionUploadIconState(const Uuid&)> computeIconState{};
        std::function<std::optional<UploadFailureDetail>(const Uuid&)> failureDetail{};
        // The reason text of the session's stored upload state.
        std::function<std::optional<std::string>(const Uuid&)> storedUploadReason{};
        Enqueue enqueue{};
        // The tester's upload of one session (the planner's manual upload). Blocking.
        std::function<void(const Uuid&)> uploadManually{};
        // Told of every completed run (the upload planner), from the lifecycle queue.
        SessionsCoordinatorPort::SessionCompleted sessionCompleted{};
        // The planner's news that a session's upload may have moved.
        Signal<const Uuid&>* uploadsChanged = nullptr;
        std::function<void(const Uuid&, const std::string& path)> exportArchive{};
        SessionAction archiveForMe{};
        SessionAction restoreForMe{};
        TagAction assignTag{};
        TagAction unassignTag{};
        SessionSearchCoordinator* searchCoordinator = nullptr;
        Signal<const BackendAvailability&>* availabilityChanged = nullptr;
        std::function<bool()> isBackendOnline{};
        std::optional<ServerStatusSource> serverStatus{};
    };

    explicit TestSessionsViewModel(Dependencies deps, QObject* parent = nullptr);
    ~TestSessionsViewModel() override;

    const std::vector<TestSession>& sessions() const { return sessions_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<std::string> message);
    bool showAddSheet() const { return showAddSheet_; }
    void setShowAddSheet(bool value);
    SessionsFilter filter() const { return filter_; }
    void setFilter(SessionsFilter filter);
    const SessionListFilters& listFilters() const { return listFilters_; }
    // The filters bar's value; a change restarts or cancels the search.
    void setListFilters(const SessionListFilters& filters);
    const SessionListFilters& searchFilters() const { return searchFilters_; }
    const std::map<Uuid, TestFileInfo>& filesById() const { return filesById_; }
    const std::map<Uuid, TestCase>& testCasesById() const { return testCasesById_; }
    const std::map<Uuid, TestedApplication>& applicationsById() const { return applicationsById_; }
    const std::map<Uuid, std::string>& sessionSearchTextById() const { return sessionSearchTextById_; }
    const std::vector<SessionTag>& sessionTags() const { return sessionTags_; }
    const std::map<Uuid, SessionUploadIconState>& uploadStates() const { return uploadStates_; }
    SessionUploadIconState uploadState(const Uuid& sessionId) const;
    const std::optional<SyncActionRequest>& activeSyncAction() const { return activeSyncAction_; }
    void setActiveSyncAction(std::optional<SyncActionRequest> request);
    const std::optional<TimePoint>& lastStaleRunningRecoveryAt() const { return lastStaleRunningRecoveryAt_; }
    bool isStaleRunningRecoveryRunning() const { return recoveryRunning_; }
    SessionsCoordinatorPort& coordinator() { return *deps_.coordinator; }
    SessionTimerService& timerService() { return *timer_; }
    SessionSearchCoordinator* searchCoordinator() const { return deps_.searchCoordinator; }
    const std::optional<ServerStatusSource>& serverStatus() const { return deps_.serverStatus; }

    // Reads the sessions and everything the rows need; a load while one runs folds into one more.
    void loadSessions();
    // The search text of a session: its case name and case description, normalized.
    std::string searchText(const TestSession& session) const;
    // The loaded sessions that pass the search filters and contain the search text.
    std::vector<SessionSearchHit> localSearchHits() const;
    void updateSearchFilters(const SessionListFilters& filters);

    void hideSession(const Uuid& sessionId);
    void unhideSession(const Uuid& sessionId);
    void assignTag(const Uuid& sessionId, const Uuid& tagId);
    void unassignTag(const Uuid& sessionId, const Uuid& tagId);
    void rerunSession(const Uuid& sessionId);
    void onAddCompleted();
    // Stops the recovery, the coordinator's activity and the timer; the model stays usable.
    void cleanup();
    // The factory's later requests: monitors and timer started again.
    void restartAfterTeardown();

    // Upload side.
    void refreshUploadIcons();
    void refreshUploadIcon(const std::optional<Uuid>& sessionId);
    std::optional<SyncActionRequest> makeSyncActionRequest(const Uuid& sessionId) const;
    void handleSyncIconClick(const Uuid& sessionId);
    std::vector<OversizedArtifactInfo> oversizedArtifacts(const Uuid& sessionId) const;
    std::optional<UploadFailureDetail> failureDetail(const Uuid& sessionId) const;
    // Each runs on the executor and calls `done` on the UI thread once it has returned.
    void uploadSessionManually(const Uuid& sessionId, std::function<void()> done = {});
    void applyUploadDecision(const Uuid& sessionId, const UploadDecision& decision, std::function<void()> done = {});
    void exportSessionArchive(const Uuid& sessionId, const std::string& path, std::function<void()> done = {});
    bool hasEnqueue() const { return static_cast<bool>(deps_.enqueue); }

    void handleTeamSyncDidComplete(int entitiesProcessed);

Q_SIGNALS:
    void sessionsChanged();
    void loadingChanged(bool loading);
    void errorMessageChanged();
    void showAddSheetChanged(bool shown);
    void filterChanged();
    void listFiltersChanged();
    void lookupsChanged();
    void sessionTagsChanged();
    void uploadStatesChanged();
    void activeSyncActionChanged();

private:
    struct LoadResult;
    struct HitsSnapshot {
        mutable std::mutex mutex;
        std::vector<SessionSearchHit> hits;
    };

    void startLoad();
    void applyLoad(LoadResult result);
    void publishLocalMatches();
    void scheduleStaleRunningRecoveryIfNeeded();
    void handleBackendAvailabilityChange(const BackendAvailability& availability);
    void setUploadStates(std::map<Uuid, SessionUploadIconState> states);
    void setLoading(bool loading);
    void visibilityChange(const Uuid& sessionId, bool hide);
    void tagChange(const Uuid& sessionId, const Uuid& tagId, bool assign);
    void afterUpload(std::function<void()> done);

    Dependencies deps_;
    Clock& clock_;
    AppLogger logger_{"TestSessionsViewModel"};
    std::unique_ptr<SessionTimerService> timer_;

    std::vector<TestSession> sessions_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    bool showAddSheet_ = false;
    SessionsFilter filter_ = SessionsFilter::all;
    SessionListFilters listFilters_{};
    SessionListFilters searchFilters_{};
    std::map<Uuid, TestFileInfo> filesById_;
    std::map<Uuid, TestCase> testCasesById_;
    std::map<Uuid, TestedApplication> applicationsById_;
    std::map<Uuid, std::string> sessionSearchTextById_;
    std::vector<SessionTag> sessionTags_;
    std::map<Uuid, SessionUploadIconState> uploadStates_;
    std::optional<SyncActionRequest> activeSyncAction_;
    std::optional<TimePoint> lastStaleRunningRecoveryAt_;
    std::optional<SteadyTime> lastStaleRunningRecoverySteady_;
    bool recoveryRunning_ = false;
    bool loadInFlight_ = false;
    bool reloadPending_ = false;

    std::shared_ptr<HitsSnapshot> hits_ = std::make_shared<HitsSnapshot>();
    RequestGenerations generations_;
    UiPoster poster_{this};
    std::vector<Connection> connections_;
};

} // namespace kelvora::ui
