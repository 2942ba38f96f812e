/*
 * Holds the state behind the sessions screen and changes it only on the UI thread, while blocking
 * reads and use cases run on an executor through backgroundCall and hand their results back as
 * completions. A load gathers sessions, tags, lookup maps, search texts and icons into one
 * LoadResult, and applyLoad moves them into the members and emits the change signals. After each
 * load, the local search hits are copied to a mutex-guarded snapshot that the search coordinator
 * can read without touching the model. Use cases that change stored data end by requesting another
 * load, so the list follows the store. A load that finds running sessions may also start a
 * rate-limited recovery.
 */
#include "ui/sessions/TestSessionsViewModel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "config/AppSignals.h"
#include "domain/SessionSearchRequest.h"
#include "persistence/SessionTagRepositoryProtocol.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "sessions/SessionSearchCoordinator.h"
#include "sessions/SessionTimerService.h"
#include "support/Scheduler.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

// Records by id, newest first by `date`; the first of two records with one id keeps it.
template <class Record, class Date>
std::map<Uuid, Record> newestFirstById(std::vector<Record> records, Date date) {
    // With two records for one id, dated 10 and 20, the sort puts 20 first and the later emplace
    // of 10 is ignored, so the newest wins. Records with equal dates keep their input order
    // because the sort is stable. The sort only decides which duplicate survives; the map itself
    // is ordered by id.
    std::stable_sort(records.begin(), records.end(),
                     [&](const Record& a, const Record& b) { return date(a) > date(b); });
    std::map<Uuid, Record> byId;
    for (auto& record : records) byId.emplace(record.id, std::move(record));
    return byId;
}

// The description of the case a session ran, from its snapshot when that decodes.
std::optional<std::string> snapshotDescription(const std::optional<std::string>& snapshot) {
    if (!snapshot) return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which the is_object
    // check below rejects together with valid JSON that is no object.
    const auto json = nlohmann::json::parse(*snapshot, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    // All three keys must be strings, though only the description is used. A snapshot such as
    // {"title": "x", "testDescription": "y"} has no id, so it counts as undecodable and the caller
    // turns to the stored case.
    for (const char* key : {"id", "title", "testDescription"}) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) return std::nullopt;
    }
    return json.at("testDescription").get<std::string>();
}

// A decodable snapshot wins over the case in the map, even when its description is empty, so later
// edits to the case don't alter what the session is found by. Without a snapshot or a known case,
// only the session's case name is searched.
std::string sessionSearchText(const TestSession& session, const std::map<Uuid, TestCase>& cases) {
    std::string description;
    if (auto fromSnapshot = snapshotDescription(session.testCaseSnapshot)) {
        description = std::move(*fromSnapshot);
    } else if (session.testCaseId) {
        if (const auto it = cases.find(*session.testCaseId); it != cases.end()) description = it->second.testDescription;
    }
    const std::string joined = session.testCaseName.value_or("") + " " + description;
    // localSearchHits passes the query through the same normalize, so both sides of the substring
    // test have one form. Changing only one of them would lose matches.
    return SessionTag::normalize(std::string_view(joined));
}

std::string uuidText(const Uuid& id) { return id.toString(); }

// Turns an exception from compute into the default state, so one failing session doesn't stop the
// loop that builds the icons of the whole list.
SessionUploadIconState iconStateOf(const std::function<SessionUploadIconState(const Uuid&)>& compute,
                                   const TestSession& session) {
    SessionUploadIconState state;
    try {
        state = compute(session.id);
    } catch (const std::exception&) {
        state = {};
    }
    // A computed state of none is refined by the run's status: a completed, stopped or interrupted
    // session becomes localOnly, while any other status, such as running, stays none.
    if (state.kind == SessionUploadIconState::Case::none) {
        const auto status = session.status();
        if (status == TestSessionStatus::completed || status == TestSessionStatus::stopped ||
            status == TestSessionStatus::interrupted)
            state = SessionUploadIconState::of(SessionUploadIconState::Case::localOnly);
    }
    return state;
}

} // namespace

// Everything one load read, applied on the UI thread as one change.
struct TestSessionsViewModel::LoadResult {
    std::size_t oldCount = 0;
    // An empty optional in this struct means there is nothing new to apply, and applyLoad then
    // keeps the member it already has. If this one is empty, listError holds the reason.
    std::optional<std::vector<TestSession>> sessions;
    std::string listError;
    std::optional<std::vector<SessionTag>> tags;
    std::optional<std::map<Uuid, TestFileInfo>> files;
    std::optional<std::map<Uuid, TestCase>> cases;
    std::optional<std::map<Uuid, TestedApplication>> applications;
    // Not optional, because the texts are rebuilt on each load, from the previous sessions or
    // cases where a read failed.
    std::map<Uuid, std::string> searchTexts;
    std::optional<std::map<Uuid, SessionUploadIconState>> icons;
};

// The initializers read deps_ and not deps, which has been moved from by then. This relies on
// deps_ being declared before clock_ and timer_ in the class.
TestSessionsViewModel::TestSessionsViewModel(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), clock_(deps_.scheduler.clock()),
      timer_(std::make_unique<SessionTimerService>(deps_.scheduler, deps_.scheduler.clock())) {
    logger_.debug("TestSessionsViewModel.init -- instance created");
    timer_->start();

    const auto target = poster_.handle();
    // The reload and error callbacks only post, so the model is touched on the UI thread whichever
    // thread calls them. sessionCompleted is passed through unchanged and gets no such hop here.
    deps_.coordinator->wireCallbacks(
        [target, this] { target.post([this] { loadSessions(); }); },
        [target, this](const std::string& error) { target.post([this, error] { setErrorMessage(error); }); },
        deps_.sessionCompleted);
    deps_.coordinator->startDeviceMonitoring();

    connections_.push_back(poster_.relay(deps_.signals.teamSyncDidComplete,
                                         [this](int count) { handleTeamSyncDidComplete(count); }));
    connections_.push_back(poster_.relay(deps_.signals.testSessionsDidChange, [this] { loadSessions(); }));
    connections_.push_back(poster_.relay(deps_.signals.sessionUploadStateDidChange,
                                         [this](const Uuid& id) { refreshUploadIcon(id); }));
    if (deps_.uploadsChanged)
        connections_.push_back(poster_.relay(*deps_.uploadsChanged, [this](const Uuid& id) { refreshUploadIcon(id); }));
    if (deps_.availabilityChanged)
        connections_.push_back(poster_.relay(
            *deps_.availabilityChanged, [this](const BackendAvailability& a) { handleBackendAvailabilityChange(a); }));

    if (deps_.searchCoordinator) {
        // The callback holds a weak reference to the snapshot and not the model, so it may outlive
        // the model and then answers with no hits. It ignores the request, since
        // publishLocalMatches has already applied the current filters.
        deps_.searchCoordinator->setLocalMatches(
            [weak = std::weak_ptr<HitsSnapshot>(hits_)](const SessionSearchRequest&) {
                const auto snapshot = weak.lock();
                if (!snapshot) return std::vector<SessionSearchHit>{};
                std::lock_guard lock(snapshot->mutex);
                // The returned copy is made before the guard unlocks, so a publish on the UI
                // thread can't change the vector halfway through.
                return snapshot->hits;
            });
    }
}

TestSessionsViewModel::~TestSessionsViewModel() {
    logger_.debug("TestSessionsViewModel.deinit -- instance deallocating");
    // The body of a destructor runs before the members are destroyed, so the signal connections go
    // while the rest of the model is still whole.
    connections_.clear();
}

void TestSessionsViewModel::setErrorMessage(std::optional<std::string> message) {
    // An equal value emits nothing, so the actions that begin by clearing the message stay silent
    // when there was none. The other setters here follow the same pattern.
    if (message == errorMessage_) return;
    errorMessage_ = std::move(message);
    Q_EMIT errorMessageChanged();
}

void TestSessionsViewModel::setShowAddSheet(bool value) {
    if (value == showAddSheet_) return;
    showAddSheet_ = value;
    Q_EMIT showAddSheetChanged(value);
}

void TestSessionsViewModel::setFilter(SessionsFilter filter) {
    if (filter == filter_) return;
    filter_ = filter;
    Q_EMIT filterChanged();
}

void TestSessionsViewModel::setListFilters(const SessionListFilters& filters) {
    if (filters == listFilters_) return;
    listFilters_ = filters;
    Q_EMIT listFiltersChanged();
    // Runs after the signal, so a directly connected handler of listFiltersChanged sees the new
    // listFilters_ but still the old searchFilters_ and hits.
    updateSearchFilters(filters);
}

void TestSessionsViewModel::setActiveSyncAction(std::optional<SyncActionRequest> request) {
    if (request == activeSyncAction_) return;
    activeSyncAction_ = std::move(request);
    Q_EMIT activeSyncActionChanged();
}

SessionUploadIconState TestSessionsViewModel::uploadState(const Uuid& sessionId) const {
    const auto it = uploadStates_.find(sessionId);
    return it == uploadStates_.end() ? SessionUploadIconState{} : it->second;
}

void TestSessionsViewModel::setLoading(bool loading) {
    if (loading == isLoading_) return;
    isLoading_ = loading;
    Q_EMIT loadingChanged(loading);
}

// MARK: Loading

void TestSessionsViewModel::loadSessions() {
    // The running load may have read the store before the change behind this request, so the
    // request can't be dropped. Of four calls in a row, the first starts a load and the other
    // three set the same flag, which makes two loads in total.
    if (loadInFlight_) {
        reloadPending_ = true;
        return;
    }
    startLoad();
}

void TestSessionsViewModel::startLoad() {
    const bool showHidden = deps_.coordinator->showHidden();
    logger_.debug(std::string("loadSessions() -- showHidden=") + (showHidden ? "true" : "false"));
    loadInFlight_ = true;
    setLoading(true);
    setErrorMessage(std::nullopt);

    const auto& d = deps_;
    // The work gets copies of the sessions and cases, because the UI thread may replace the
    // members meanwhile. The repositories are captured by reference and must outlive the work.
    auto work = [list = d.listSessions, &files = d.testFileInfoRepository,
                 &cases = d.testCaseRepository, &apps = d.testedApplicationRepository, tags = d.sessionTagRepository,
                 icons = d.computeIconState, logger = logger_, previous = sessions_, previousCases = testCasesById_,
                 showHidden]() {
        LoadResult result;
        result.oldCount = previous.size();
        // Each read has its own try block, so a failure in one doesn't cost the results of the
        // others.
        try {
            result.sessions = list(showHidden);
        } catch (const std::exception& e) {
            result.listError = e.what();
        }
        // Tags are read only after the sessions were listed. A failed tag read gives an empty
        // list, which clears the shown tags, whereas a failed lookup read below keeps the previous
        // map.
        if (result.sessions && tags) {
            try {
                result.tags = tags->fetchAll();
            } catch (const std::exception&) {
                result.tags = std::vector<SessionTag>{};
            }
        }
        try {
            result.files = newestFirstById(files.fetchAll(true), [](const TestFileInfo& f) { return f.createdAt; });
        } catch (const std::exception& e) {
            logger.warning(std::string("rebuildLookupCaches() -- files fetch failed (keeping previous cache): ") +
                           e.what());
        }
        try {
            result.cases = newestFirstById(cases.fetchAll(true), [](const TestCase& c) { return c.createdAt; });
        } catch (const std::exception& e) {
            logger.warning(std::string("rebuildLookupCaches() -- test cases fetch failed (keeping previous cache): ") +
                           e.what());
        }
        try {
            result.applications =
                newestFirstById(apps.fetchAll(true), [](const TestedApplication& a) { return a.registrationDate; });
        } catch (const std::exception& e) {
            logger.warning(
                std::string("rebuildLookupCaches() -- applications fetch failed (keeping previous cache): ") + e.what());
        }
        // If the list failed but the cases were read, the previous sessions still get texts from
        // the new descriptions; if only the cases failed, the new sessions use the previous ones.
        const auto& listed = result.sessions ? *result.sessions : previous;
        const auto& caseLookup = result.cases ? *result.cases : previousCases;
        for (const auto& session : listed) result.searchTexts.emplace(session.id, sessionSearchText(session, caseLookup));
        // Icons are computed for a fresh list only; after a failed list, the current icons stay
        // with the current sessions.
        if (result.sessions && icons) {
            std::map<Uuid, SessionUploadIconState> states;
            for (const auto& session : *result.sessions) states.emplace(session.id, iconStateOf(icons, session));
            result.icons = std::move(states);
        }
        return result;
    };
    // No error handler is given: read failures travel inside LoadResult. Only applyLoad clears
    // loadInFlight_, so work that ended without reaching it would leave later requests just
    // setting reloadPending_.
    backgroundCall(deps_.executor, poster_, generations_, "loadSessions", std::move(work),
                   [this](LoadResult result) { applyLoad(std::move(result)); });
}

void TestSessionsViewModel::applyLoad(LoadResult result) {
    if (result.sessions) {
        sessions_ = std::move(*result.sessions);
        // The tags are replaced before sessionsChanged, so handlers of that signal already see the
        // matching tags.
        if (result.tags && *result.tags != sessionTags_) {
            sessionTags_ = std::move(*result.tags);
            Q_EMIT sessionTagsChanged();
        }
        logger_.debug("loadSessions() -- loaded " + std::to_string(sessions_.size()) + " session(s) (was " +
                      std::to_string(result.oldCount) + ")");
        // A directly connected handler still sees the old icons and lookup maps at this point;
        // those follow below with their own signals.
        Q_EMIT sessionsChanged();
        if (result.icons) setUploadStates(std::move(*result.icons));
    } else {
        setErrorMessage(result.listError);
        logger_.error("loadSessions() failed, keeping previous " + std::to_string(result.oldCount) +
                      " session(s): " + result.listError);
    }
    if (result.files) filesById_ = std::move(*result.files);
    if (result.cases) testCasesById_ = std::move(*result.cases);
    if (result.applications) applicationsById_ = std::move(*result.applications);
    sessionSearchTextById_ = std::move(result.searchTexts);
    // A count of 0 here can also mean that the read failed and the previous map was kept.
    logger_.debug("rebuildLookupCaches() -- files=" + std::to_string(result.files ? filesById_.size() : 0) +
                  ", cases=" + std::to_string(result.cases ? testCasesById_.size() : 0) +
                  ", apps=" + std::to_string(result.applications ? applicationsById_.size() : 0));
    Q_EMIT lookupsChanged();

    // The snapshot must be filled before the coordinator is told to refresh, or it could pick up
    // the hits of the previous load.
    publishLocalMatches();
    if (deps_.searchCoordinator) deps_.searchCoordinator->refreshLocalMatches();
    loadInFlight_ = false;
    // The loading flag stays true between the two loads, so observers see one unbroken loading
    // phase. The recovery check comes first because it needs only the sessions just applied.
    if (reloadPending_) {
        reloadPending_ = false;
        scheduleStaleRunningRecoveryIfNeeded();
        startLoad();
        return;
    }
    setLoading(false);
    scheduleStaleRunningRecoveryIfNeeded();
}

// MARK: Search

std::string TestSessionsViewModel::searchText(const TestSession& session) const {
    return sessionSearchText(session, testCasesById_);
}

std::vector<SessionSearchHit> TestSessionsViewModel::localSearchHits() const {
    const std::string query = SessionTag::normalize(std::string_view(searchFilters_.searchText));
    // One reading of the clock serves the whole pass, so a filter that depends on the time judges
    // all sessions against the same moment.
    const auto now = clock_.now();
    std::vector<SessionSearchHit> hits;
    for (const auto& session : sessions_) {
        if (!searchFilters_.matches(session, now)) continue;
        // An empty query skips the text test, so each session that passes the filters is a hit.
        // The hits keep the order of sessions_.
        if (!query.empty()) {
            const auto it = sessionSearchTextById_.find(session.id);
            // The cached text comes from the last load; a session without an entry has its text
            // computed here.
            const std::string text = it != sessionSearchTextById_.end() ? it->second : searchText(session);
            if (text.find(query) == std::string::npos) continue;
        }
        hits.push_back({session.id, session.createdAt});
    }
    return hits;
}

void TestSessionsViewModel::publishLocalMatches() {
    // The matching is done before the lock is taken, so a reader on another thread waits only for
    // the move.
    auto hits = localSearchHits();
    std::lock_guard lock(hits_->mutex);
    hits_->hits = std::move(hits);
}

void TestSessionsViewModel::updateSearchFilters(const SessionListFilters& filters) {
    searchFilters_ = filters;
    // Published before the search starts, so the local matches it asks for belong to the new
    // filters. This also happens without a coordinator.
    publishLocalMatches();
    if (!deps_.searchCoordinator) return;
    const SessionSearchRequest request(filters, clock_.now());
    // Filters that make no active request cancel the search instead of starting one.
    if (request.isActive()) deps_.searchCoordinator->start(request);
    else deps_.searchCoordinator->cancel();
}

// MARK: Stale running sessions

void TestSessionsViewModel::scheduleStaleRunningRecoveryIfNeeded() {
    if (recoveryRunning_) return;
    const bool anyRunning = std::any_of(sessions_.begin(), sessions_.end(),
                                        [](const TestSession& s) { return s.statusRaw == "running"; });
    if (!anyRunning) return;
    // The interval is measured on the steady clock, so setting the system time can't shorten or
    // stretch it. After a recovery begun at second 100, a load ending at 120 skips it, and one
    // ending at 130 may start another.
    if (lastStaleRunningRecoverySteady_ && clock_.elapsedSince(*lastStaleRunningRecoverySteady_) < staleRecoveryInterval)
        return;
    // Both times are taken at the start, so a failed attempt also uses up the interval. The
    // wall-clock value is only for the public getter.
    lastStaleRunningRecoveryAt_ = clock_.now();
    lastStaleRunningRecoverySteady_ = clock_.steadyNow();
    recoveryRunning_ = true;
    backgroundCall(
        deps_.executor, poster_, generations_, "staleRunningRecovery",
        [port = deps_.coordinator.get()] { return port->reconcileStaleRunningSessions(); },
        [this](int count) {
            // The flag is cleared on success and on failure, since otherwise no further recovery
            // could start. When sessions were reconciled, the reload comes back to this function,
            // and the interval keeps the two from chasing each other.
            recoveryRunning_ = false;
            if (count <= 0) return;
            logger_.info("scheduleStaleRunningRecoveryIfNeeded() -- reconciled " + std::to_string(count) +
                         " stale running session(s)");
            loadSessions();
        },
        [this](const WorkError&) { recoveryRunning_ = false; });
}

// MARK: Hiding, tags, re-run

void TestSessionsViewModel::hideSession(const Uuid& sessionId) { visibilityChange(sessionId, true); }

void TestSessionsViewModel::unhideSession(const Uuid& sessionId) { visibilityChange(sessionId, false); }

void TestSessionsViewModel::visibilityChange(const Uuid& sessionId, bool hide) {
    setErrorMessage(std::nullopt);
    const auto& action = hide ? deps_.archiveForMe : deps_.restoreForMe;
    // Without a use case the coordinator does the change at once, and no load is requested here;
    // the coordinator holds the reload callback wired in the constructor.
    if (!action) {
        if (hide) deps_.coordinator->hide(sessionId);
        else deps_.coordinator->unhide(sessionId);
        return;
    }
    // Hiding and unhiding one session share a key, while different sessions have their own. Errors
    // are caught inside the work, so the completion reloads after a success, a local fallback or a
    // failed fallback.
    backgroundCall(
        deps_.executor, poster_, generations_, "visibility." + uuidText(sessionId),
        [action, &repository = deps_.repository, &clock = clock_, logger = logger_, sessionId,
         hide](std::stop_token stop) {
            try {
                action(sessionId, stop);
            } catch (const std::exception& e) {
                logger.warning(std::string(hide ? "archive-for-me failed (" : "restore-for-me failed (") + e.what() +
                               (hide ? "); falling back to local hide" : "); falling back to local unhide"));
                try {
                    // Hiding stores the current time with the flag, and unhiding clears that time.
                    repository.setHidden(sessionId, hide, hide ? std::optional<TimePoint>(clock.now()) : std::nullopt);
                } catch (const std::exception&) {
                    // The reload shows what is stored.
                }
            }
        },
        [this] { loadSessions(); });
}

void TestSessionsViewModel::assignTag(const Uuid& sessionId, const Uuid& tagId) { tagChange(sessionId, tagId, true); }

void TestSessionsViewModel::unassignTag(const Uuid& sessionId, const Uuid& tagId) {
    tagChange(sessionId, tagId, false);
}

void TestSessionsViewModel::tagChange(const Uuid& sessionId, const Uuid& tagId, bool assign) {
    setErrorMessage(std::nullopt);
    const auto& action = assign ? deps_.assignTag : deps_.unassignTag;
    if (!action) return;
    // Unlike a visibility change, a failed tag change has no local fallback: the error is shown,
    // and the list isn't reloaded.
    backgroundCall(
        deps_.executor, poster_, generations_, "tag." + uuidText(sessionId) + "." + uuidText(tagId),
        [action, sessionId, tagId](std::stop_token stop) { action(sessionId, tagId, stop); },
        [this] { loadSessions(); },
        [this, assign](const WorkError& error) {
            setErrorMessage(
                (assign ? localized("Failed to assign tag") : localized("Failed to remove tag")).toStdString() + ": " +
                error.text());
        });
}

void TestSessionsViewModel::rerunSession(const Uuid& sessionId) {
    setErrorMessage(std::nullopt);
    logger_.debug("rerunSession() -- sessionId=" + uuidText(sessionId));
    std::optional<TestSession> session;
    try {
        // Fetched from the repository and not from sessions_, so the sheet gets the stored state,
        // even for a session the current list leaves out. The call blocks the UI thread.
        session = deps_.repository.fetch(sessionId);
    } catch (const std::exception& e) {
        setErrorMessage(localized("Failed to start session").toStdString() + ": " + e.what());
        logger_.error(std::string("rerunSession() failed: ") + e.what());
        return;
    }
    if (!session) {
        setErrorMessage(localized("Session not found.").toStdString());
        return;
    }
    deps_.coordinator->presentRerunSheet(*session);
}

void TestSessionsViewModel::handleTeamSyncDidComplete(int entitiesProcessed) {
    if (entitiesProcessed == 0) {
        logger_.debug("🔕 .teamSyncDidComplete -- entitiesProcessed=0, sessions reload skipped (no changes)");
        return;
    }
    logger_.info("🔔 .teamSyncDidComplete received -- entitiesProcessed=" + std::to_string(entitiesProcessed) +
                 ", reloading sessions");
    loadSessions();
}

void TestSessionsViewModel::handleBackendAvailabilityChange(const BackendAvailability& availability) {
    logger_.info("🔔 backend availability changed — refreshing upload icon states");
    // The icons are recomputed whether the backend came or went, but the search resumes only when
    // it is usable.
    refreshUploadIcons();
    if (availability.isUsable() && deps_.searchCoordinator) deps_.searchCoordinator->resumeAfterReconnect();
}

void TestSessionsViewModel::onAddCompleted() {
    logger_.debug("onAddCompleted()");
    setShowAddSheet(false);
    loadSessions();
}

void TestSessionsViewModel::cleanup() {
    logger_.debug("cleanup() called");
    // The recovery flag is reset by hand right after, so a later load can start a new recovery
    // without waiting for the outstanding call to report back.
    generations_.invalidate("staleRunningRecovery");
    recoveryRunning_ = false;
    deps_.coordinator->terminateAllActivity();
    timer_->stop();
    logger_.debug("cleanup() finished");
}

void TestSessionsViewModel::restartAfterTeardown() {
    // Only what cleanup stopped is started again. The callbacks and signal connections made in the
    // constructor are still in place and must not be added twice.
    deps_.coordinator->startDeviceMonitoring();
    logger_.debug("restartAfterTeardown() — restarting the session timer");
    timer_->start();
}

// MARK: Upload side

void TestSessionsViewModel::setUploadStates(std::map<Uuid, SessionUploadIconState> states) {
    // The whole map is compared, so a refresh that finds the same icons causes no signal.
    if (states == uploadStates_) return;
    uploadStates_ = std::move(states);
    Q_EMIT uploadStatesChanged();
}


void TestSessionsViewModel::refreshUploadIcons() {
    if (!deps_.computeIconState) return;
    backgroundCall(
        deps_.executor, poster_, generations_, "uploadIcons",
        [compute = deps_.computeIconState, sessions = sessions_] {
            std::map<Uuid, SessionUploadIconState> states;
            for (const auto& session : sessions) states.emplace(session.id, iconStateOf(compute, session));
            return states;
        },
        [this](std::map<Uuid, SessionUploadIconState> states) {
            // Keep only the sessions still listed.
            std::map<Uuid, SessionUploadIconState> listed;
            // A load may have replaced the list while the icons were computed. If A, B and C were
            // asked for and B has gone since, only A and C are kept.
            for (const auto& session : sessions_)
                if (const auto it = states.find(session.id); it != states.end()) listed.emplace(*it);
            setUploadStates(std::move(listed));
        });
}

void TestSessionsViewModel::refreshUploadIcon(const std::optional<Uuid>& sessionId) {
    if (!deps_.computeIconState) return;
    if (!sessionId) {
        refreshUploadIcons();
        return;
    }
    const auto it = std::find_if(sessions_.begin(), sessions_.end(),
                                 [&](const TestSession& s) { return s.id == *sessionId; });
    if (it == sessions_.end()) return;
    backgroundCall(
        deps_.executor, poster_, generations_, "uploadIcon." + uuidText(*sessionId),
        [compute = deps_.computeIconState, session = *it] { return iconStateOf(compute, session); },
        [this, id = *sessionId](SessionUploadIconState state) {
            // Checked again because the session may have left the list during the computation;
            // adding it now would leave an icon for a row that no longer exists.
            const bool listed =
                std::any_of(sessions_.begin(), sessions_.end(), [&](const TestSession& s) { return s.id == id; });
            if (!listed) return;
            // The change is made on a copy, so setUploadStates can compare it with the current map
            // and emit only on a difference.
            auto states = uploadStates_;
            states[id] = std::move(state);
            setUploadStates(std::move(states));
        });
}

std::optional<SyncActionRequest> TestSessionsViewModel::makeSyncActionRequest(const Uuid& sessionId) const {
    // Both callbacks capture by reference, so they may be used only while this call runs. A
    // failing reason lookup counts as no reason.
    return SyncActionRequest::make(
        sessionId, uploadState(sessionId),
        [&]() -> std::optional<std::string> {
            if (!deps_.computeIconState || !deps_.storedUploadReason) return std::nullopt;
            try {
                return deps_.storedUploadReason(sessionId);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        },
        [&] { return oversizedArtifacts(sessionId); });
}

void TestSessionsViewModel::handleSyncIconClick(const Uuid& sessionId) {
    // When no request can be made for the session's state, the click leaves the active action as
    // it was.
    if (auto request = makeSyncActionRequest(sessionId)) setActiveSyncAction(std::move(request));
}

// Reports the session's logcat file if it exists, without comparing its size to a limit. A missing
// session, folder or file, or a failed fetch, gives an empty list.
std::vector<OversizedArtifactInfo> TestSessionsViewModel::oversizedArtifacts(const Uuid& sessionId) const {
    std::optional<TestSession> session;
    try {
        session = deps_.repository.fetch(sessionId);
    } catch (const std::exception&) {
        return {};
    }
    if (!session || !session->logFolderPath) return {};
    const auto file = std::filesystem::path(*session->logFolderPath) / logcatFileName;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return {};
    const auto size = std::filesystem::file_size(file, error);
    // On failure file_size returns the largest unsigned value, which the cast would turn into -1,
    // so an error is reported as 0. The id is new on each call and can't be used to recognize the
    // same file.
    return {{Uuid::generate(), ArtifactKind::logcat, error ? 0 : static_cast<std::int64_t>(size)}};
}

std::optional<UploadFailureDetail> TestSessionsViewModel::failureDetail(const Uuid& sessionId) const {
    // Also requires computeIconState, as storedUploadReason does above, so without icon states no
    // upload details are given.
    if (!deps_.computeIconState || !deps_.failureDetail) return std::nullopt;
    try {
        return deps_.failureDetail(sessionId);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TestSessionsViewModel::afterUpload(std::function<void()> done) {
    // This only starts the refresh, so done usually runs before the new icons have arrived.
    refreshUploadIcons();
    if (done) done();
}

void TestSessionsViewModel::uploadSessionManually(const Uuid& sessionId, std::function<void()> done) {
    // Success and failure both end in afterUpload, and the error isn't passed on. Without an
    // uploadManually function the work does nothing, yet done is still called.
    backgroundCall(
        deps_.executor, poster_, generations_, "manualUpload." + uuidText(sessionId),
        [upload = deps_.uploadManually, sessionId] {
            if (upload) upload(sessionId);
        },
        [this, done] { afterUpload(done); }, [this, done](const WorkError&) { afterUpload(done); });
}

void TestSessionsViewModel::applyUploadDecision(const Uuid& sessionId, const UploadDecision& decision,
                                                std::function<void()> done) {
    backgroundCall(
        deps_.executor, poster_, generations_, "uploadDecision." + uuidText(sessionId),
        [enqueue = deps_.enqueue, sessionId, decision] {
            // The decision is queued as a manual upload with an empty trace.
            if (enqueue) enqueue(sessionId, true, {}, decision);
        },
        [this, done] { afterUpload(done); }, [this, done](const WorkError&) { afterUpload(done); });
}

void TestSessionsViewModel::exportSessionArchive(const Uuid& sessionId, const std::string& path,
                                                 std::function<void()> done) {
    // An export refreshes no icons. done is called after a failure too and gets no error, so it
    // can't tell the two outcomes apart.
    backgroundCall(
        deps_.executor, poster_, generations_, "exportArchive." + uuidText(sessionId),
        [exportArchive = deps_.exportArchive, sessionId, path] {
            if (exportArchive) exportArchive(sessionId, path);
        },
        [done] {
            if (done) done();
        },
        [done](const WorkError&) {
            if (done) done();
        });
}

} // namespace kelvora::ui
