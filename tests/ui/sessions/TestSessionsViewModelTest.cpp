/*
 * Tests the sessions view model over the bed's store, clock, signals and recording coordinator.
 * Loads and other work go to an executor and their results return through the event loop, so
 * checks on them follow settle(); tests that need the moment in between swap in a HeldExecutor and
 * run its work by hand. Dependencies are changed in the function passed to make(), because the
 * model takes them when it is built. Counters such as listCalls and coordinator->reconciles show
 * how often something really ran, and several tests compare them with a value taken before the
 * action.
 */
#include <algorithm>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "domain/SessionSearchRequest.h"
#include "sessions/SessionSearchCoordinator.h"
#include "sessions/SessionTimerService.h"
#include "support/AppError.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/sessions/SessionsModelBed.h"

namespace kelvora::ui {
namespace {

using testing::settle;

// The test framework builds a new fixture for each test, so the store, clock and counters start
// fresh every time.
class SessionsModelTest : public ::testing::Test, protected testing::SessionsModelBed {};

// Keeps the order of the hits, so a comparison checks the ranking as well as the matches.
std::vector<Uuid> idsOf(const std::vector<SessionSearchHit>& hits) {
    std::vector<Uuid> ids;
    for (const auto& hit : hits) ids.push_back(hit.id);
    return ids;
}

TEST_F(SessionsModelTest, AFailedListingKeepsTheRowsShowsTheErrorAndStillRebuildsTheLookups) {
    // The second argument is the session's age: 120 s ago is older than 60 s ago, so the later one
    // must be listed first.
    const auto older = addSession(TestSessionStatus::completed, std::chrono::seconds(120));
    const auto newer = addSession(TestSessionStatus::completed, std::chrono::seconds(60));
    auto model = make();
    model->loadSessions();
    settle();
    ASSERT_EQ(model->sessions().size(), 2u);
    EXPECT_EQ(model->sessions().front().id, newer.id); // newest first
    EXPECT_FALSE(model->isLoading());

    // Added between the two loads. Finding it in testCasesById() afterwards proves that the failed
    // load still rebuilt the lookups, since the first load could not have seen it.
    const TestCase added(Uuid::generate(), "Checkout", "Pays by card", std::nullopt, std::nullopt, "Shop", clock.now());
    cases.insert(added);
    failList = true;
    testing::LogCapture log;
    model->loadSessions();
    settle();
    EXPECT_EQ(model->sessions().size(), 2u);
    // The message is the store's own text, while the log line adds how many rows were kept.
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("The store is locked."));
    EXPECT_TRUE(log.contains("ERROR", "TestSessionsViewModel",
                             "loadSessions() failed, keeping previous 2 session(s): The store is locked."))
        << log.dump();
    EXPECT_TRUE(model->testCasesById().count(added.id));
    EXPECT_FALSE(model->isLoading());

    failList = false;
    model->loadSessions();
    settle();
    EXPECT_EQ(model->errorMessage(), std::nullopt); // a load starts by clearing it
    static_cast<void>(older);
}

TEST_F(SessionsModelTest, TeamSyncReloadsUnlessNothingWasProcessed) {
    auto model = make();
    struct Case {
        int count;
        bool reloads;
        std::string line;
    };
    // Only a count of exactly 0 skips the reload. A negative count does not mean "nothing
    // changed", so -1 reloads just like 4.
    for (const auto& c : std::vector<Case>{
             {0, false, "DEBUG 🔕 .teamSyncDidComplete -- entitiesProcessed=0, sessions reload skipped (no changes)"},
             {-1, true, "INFO 🔔 .teamSyncDidComplete received -- entitiesProcessed=-1, reloading sessions"},
             {4, true, "INFO 🔔 .teamSyncDidComplete received -- entitiesProcessed=4, reloading sessions"}}) {
        SCOPED_TRACE(c.count);
        testing::LogCapture log;
        // listCalls keeps growing over the cases, so each one is judged by the difference.
        const int before = listCalls;
        signals.teamSyncDidComplete.emit(c.count);
        settle();
        EXPECT_EQ(listCalls - before, c.reloads ? 1 : 0);
        const auto lines = log.category("TestSessionsViewModel");
        // Compares the whole line, level included, so a change of wording or level in the model
        // needs a change here.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << log.dump();
    }
}

// A run from the Test Driver's queue stores its session through another coordinator: the news
// reloads the list, so the session shows without a Refresh.
TEST_F(SessionsModelTest, SessionsChangedElsewhereReloadTheList) {
    auto model = make();
    settle();
    const int before = listCalls;
    signals.testSessionsDidChange.emit();
    settle();
    EXPECT_EQ(listCalls - before, 1);
}

TEST_F(SessionsModelTest, SearchTextIgnoresCaseDiacriticsAndBlanksAndTakesTheSnapshotBeforeTheLookup) {
    const TestCase stored(Uuid::generate(), "Checkout", "Pays by card", std::nullopt, std::nullopt, "Shop", clock.now());
    cases.insert(stored);
    auto fromSnapshot = addSession(TestSessionStatus::completed, std::chrono::seconds(30), "Login Flow");
    // In a raw string the \t stays two characters, which the JSON parser turns into a tab. The
    // double blank and the tab each become one blank and Ç becomes c, giving "ca marche bien". The
    // snapshot's title stays out of the text; "login flow" is the session's name.
    fromSnapshot.testCaseSnapshot = R"({"id":"a","title":"Login","testDescription":"Ça  marche\tbien"})";
    fromSnapshot.testCaseId = stored.id; // the snapshot wins
    // addSession already stored the session, so later changes to this copy reach the model only
    // after another save.
    sessions.save(fromSnapshot);
    auto fromLookup = addSession(TestSessionStatus::completed, std::chrono::seconds(40), "Pay");
    // A snapshot that cannot be parsed counts as none. The description then comes from the stored
    // case, found through testCaseId.
    fromLookup.testCaseSnapshot = "not json";
    fromLookup.testCaseId = stored.id;
    sessions.save(fromLookup);
    // Neither a snapshot nor a case id: the name alone is searchable.
    const auto nameOnly = addSession(TestSessionStatus::completed, std::chrono::seconds(50), "Logout");

    auto model = make();
    model->loadSessions();
    settle();
    EXPECT_EQ(model->sessionSearchTextById().at(fromSnapshot.id), "login flow ca marche bien");
    EXPECT_EQ(model->sessionSearchTextById().at(fromLookup.id), "pay pays by card");
    EXPECT_EQ(model->sessionSearchTextById().at(nameOnly.id), "logout");

    struct Case {
        std::string query;
        std::vector<Uuid> hits;
    };
    // An empty query returns every session, newest first (30, 40, 50 s old). "log" finds both
    // "login flow" and "logout", so a part of a word is enough. "by card" misses the first session
    // although it points to the same stored case, because its snapshot hides that description.
    for (const auto& c : std::vector<Case>{
             {"", {fromSnapshot.id, fromLookup.id, nameOnly.id}},
             {"LOGIN   flow", {fromSnapshot.id}},
             {"  ÇA MARCHE ", {fromSnapshot.id}},
             {"by card", {fromLookup.id}},
             {"log", {fromSnapshot.id, nameOnly.id}},
             {"refund", {}}}) {
        SCOPED_TRACE(c.query);
        SessionListFilters filters;
        filters.searchText = c.query;
        model->updateSearchFilters(filters);
        EXPECT_EQ(idsOf(model->localSearchHits()), c.hits);
    }

    // The other filters apply before the text.
    SessionListFilters iosOnly;
    iosOnly.platform = SessionListFilters::PlatformChoice::iOS;
    model->updateSearchFilters(iosOnly);
    EXPECT_TRUE(model->localSearchHits().empty());
}

TEST_F(SessionsModelTest, StaleRunningRecoveryRunsAtMostOnceEveryThirtySeconds) {
    addSession(TestSessionStatus::running);
    auto model = make();
    model->loadSessions();
    settle();
    EXPECT_EQ(coordinator->reconciles, 1);
    // The time comes from the bed's clock, which moves only when the test advances it, so the
    // window can be checked to the second.
    EXPECT_EQ(model->lastStaleRunningRecoveryAt(), clock.now());

    // One second short of the window: the load itself runs, but without a recovery.
    clock.advance(std::chrono::seconds(29));
    model->loadSessions();
    settle();
    EXPECT_EQ(coordinator->reconciles, 1);

    // 29 + 1 = 30 s since the recovery, and the limit itself is enough. The load at 29 s did not
    // start the window again, otherwise this one would come too early.
    clock.advance(std::chrono::seconds(1));
    model->loadSessions();
    settle();
    EXPECT_EQ(coordinator->reconciles, 2);
}

TEST_F(SessionsModelTest, AReconciliationThatFixedSessionsReloadsOnceAndCleanupDropsAPendingOne) {
    addSession(TestSessionStatus::running);
    testing::HeldExecutor held;
    // Has to be set before make(), since the model is built with the executor. From here on
    // background work waits until runAll().
    executor = &held;
    auto model = make();
    // The number of sessions the coordinator claims to have fixed. Anything above zero makes the
    // model load again, to show the new statuses.
    coordinator->reconciled = 2;
    testing::LogCapture log;
    model->loadSessions();
    held.runAll(); // the load
    settle();
    EXPECT_EQ(listCalls, 1);
    EXPECT_EQ(coordinator->reconciles, 0) << "the recovery waits on the held executor";
    ASSERT_TRUE(model->isStaleRunningRecoveryRunning());
    held.runAll(); // the recovery
    settle();
    EXPECT_EQ(coordinator->reconciles, 1);
    EXPECT_TRUE(log.contains("INFO", "TestSessionsViewModel",
                             "scheduleStaleRunningRecoveryIfNeeded() -- reconciled 2 stale running session(s)"));
    held.runAll(); // the reload it asked for, within the 30 s window: no second recovery
    settle();
    EXPECT_EQ(listCalls, 2);
    // Nothing is left waiting, so the reload did not start another round of recovery and reload.
    EXPECT_TRUE(held.held.empty());

    // Opens the window again, so this load brings a second recovery, which is then still waiting
    // when cleanup() comes.
    clock.advance(std::chrono::seconds(30));
    model->loadSessions();
    held.runAll();
    settle();
    ASSERT_TRUE(model->isStaleRunningRecoveryRunning());
    model->cleanup();
    EXPECT_EQ(coordinator->terminations, 1);
    EXPECT_FALSE(model->timerService().isRunning());
    held.runAll();
    settle();
    // The held work still runs and raises the count to 2, but its result is dropped. The three
    // listings are the first load, the reload after the first recovery and the load just above.
    EXPECT_EQ(coordinator->reconciles, 2);
    EXPECT_EQ(listCalls, 3) << "a recovery cancelled by cleanup reloads nothing";
}

TEST_F(SessionsModelTest, LoadsDuringALoadFoldIntoOneMore) {
    addSession(TestSessionStatus::completed);
    testing::HeldExecutor held;
    executor = &held;
    auto model = make();
    std::vector<bool> loading;
    QObject::connect(model.get(), &TestSessionsViewModel::loadingChanged, [&](bool value) { loading.push_back(value); });
    model->loadSessions();
    model->loadSessions();
    model->loadSessions();
    // Only the first call puts work on the executor; the other two are remembered as one request
    // for a further load.
    EXPECT_EQ(held.held.size(), 1u);
    held.runAll();
    settle();
    EXPECT_TRUE(model->isLoading()) << "the folded load follows at once";
    // One follow-up for the two calls, not two: three requests end in two listings.
    EXPECT_EQ(held.held.size(), 1u);
    held.runAll();
    settle();
    EXPECT_EQ(listCalls, 2);
    EXPECT_FALSE(model->isLoading());
    // The flag stays up between the first load and the follow-up, so listeners see one busy period
    // without a flicker.
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
}

TEST_F(SessionsModelTest, HidingFallsBackToALocalHideWhenTheArchiveFails) {
    const auto session = addSession(TestSessionStatus::completed);
    auto model = make([](TestSessionsViewModel::Dependencies& d) {
        // Stands for an archive request that fails. The exception must end inside the model, which
        // hides the session locally instead.
        d.archiveForMe = [](const Uuid&, std::stop_token) { throw std::runtime_error("Offline."); };
    });
    model->loadSessions();
    settle();
    testing::LogCapture log;
    const int before = listCalls;
    model->hideSession(session.id);
    settle();
    EXPECT_TRUE(log.contains("WARN", "TestSessionsViewModel", "archive-for-me failed (Offline.); falling back to local hide"))
        << log.dump();
    // Read from the store, since the fallback must last beyond the model's own list.
    EXPECT_TRUE(sessions.fetch(session.id)->isHidden);
    EXPECT_EQ(listCalls - before, 1);
    EXPECT_TRUE(model->sessions().empty());
    // The fallback writes the hidden state without going through the coordinator, so no hide is
    // recorded there.
    EXPECT_TRUE(coordinator->hides.empty());

    // Without the use case the visibility handler hides.
    auto plain = make();
    // The request reaches the coordinator within the call, so no settle() is needed before the
    // check.
    plain->unhideSession(session.id);
    EXPECT_EQ(coordinator->unhides, std::vector<Uuid>{session.id});
}

TEST_F(SessionsModelTest, TagFailuresAndTheRerunOfAMissingSessionSayWhatWentWrong) {
    const auto session = addSession(TestSessionStatus::completed);
    // Assigning and removing a tag take the same arguments, so one failing function serves for
    // both. The model puts its own prefix before the exception's text, which tells the two apart.
    const auto fail = [](const Uuid&, const Uuid&, std::stop_token) { throw std::runtime_error("No access."); };
    auto model = make([&](TestSessionsViewModel::Dependencies& d) {
        d.assignTag = fail;
        d.unassignTag = fail;
    });
    model->assignTag(session.id, Uuid::generate());
    settle();
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Failed to assign tag: No access."));
    model->unassignTag(session.id, Uuid::generate());
    settle();
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Failed to remove tag: No access."));

    // An id that is not stored stops at the model: the message is set during the call and the
    // coordinator is not asked.
    model->rerunSession(Uuid::generate());
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Session not found."));
    EXPECT_TRUE(coordinator->reruns.empty());
    model->rerunSession(session.id);
    // A rerun that goes through also clears the message of the one before.
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(coordinator->reruns, std::vector<Uuid>{session.id});

    // Without a function for assigning tags the call reports no failure, but it still clears the
    // old message.
    auto without = make();
    without->setErrorMessage("old");
    without->assignTag(session.id, Uuid::generate());
    EXPECT_EQ(without->errorMessage(), std::nullopt);
}

TEST_F(SessionsModelTest, CompletionsGoToThePlannerAndThePlannersNewsRefreshesThatRow) {
    const auto first = addSession(TestSessionStatus::completed);
    const auto second = addSession(TestSessionStatus::completed);
    // Declared before the model, which receives only its address, so the signal outlives the
    // model.
    Signal<const Uuid&> uploadsChanged;
    // The callbacks below can run on other threads than the test, so the containers they share are
    // guarded.
    std::mutex mutex;
    std::vector<Uuid> planned;
    std::map<Uuid, SessionUploadIconState> stored;
    // Counts the computations for each session, to show which rows were refreshed.
    std::map<Uuid, int> computed;
    auto model = make([&](TestSessionsViewModel::Dependencies& d) {
        d.sessionCompleted = [&](const Uuid& id, const std::vector<BrickTraceEntry>&) {
            std::lock_guard lock(mutex);
            planned.push_back(id);
        };
        d.uploadsChanged = &uploadsChanged;
        d.computeIconState = [&](const Uuid& id) {
            std::lock_guard lock(mutex);
            ++computed[id];
            return stored.count(id) ? stored[id] : SessionUploadIconState{};
        };
    });
    model->loadSessions();
    settle();
    EXPECT_EQ(model->uploadState(first.id).kind, SessionUploadIconState::Case::localOnly); // finished, nothing stored
    const int loads = listCalls;

    // The report comes from another thread. Joining first makes sure that whatever it posted is
    // waiting when settle() runs the event loop.
    std::thread lifecycle([&] { coordinator->completed(first.id, {}); });
    lifecycle.join();
    settle();
    EXPECT_EQ(planned, std::vector<Uuid>{first.id});
    EXPECT_EQ(listCalls, loads) << "the model does not hear of completions";

    {
        std::lock_guard lock(mutex);
        stored[first.id] = SessionUploadIconState::of(SessionUploadIconState::Case::uploaded);
        // Forgets the computations made while loading, so that only those caused by the signal
        // below are counted.
        computed.clear();
    }
    std::thread planner([&] { uploadsChanged.emit(first.id); });
    planner.join();
    settle();
    EXPECT_EQ(model->uploadState(first.id).kind, SessionUploadIconState::Case::uploaded);
    EXPECT_EQ(computed[first.id], 1);
    // Uses count() because operator[] would add an entry. The other row must not be computed at
    // all: the signal names one session, and only that one is refreshed.
    EXPECT_EQ(computed.count(second.id), 0u);

    // The coordinator's own reports arrive on the UI thread too.
    std::thread reports([&] { coordinator->error("Device lost."); });
    reports.join();
    settle();
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Device lost."));
}

TEST_F(SessionsModelTest, SyncRequestsFollowTheIconAndListTheLogcatWithItsExactSize) {
    auto emulator = addSession(TestSessionStatus::completed);
    const auto folder = desk.home.path() / "logs";
    std::filesystem::create_directories(folder);
    {
        // The temporary stream is destroyed at the end of the statement, which closes the file, so
        // all 1234 bytes are on disk before the model measures it.
        std::ofstream(folder / "avd_logcat.log") << std::string(1234, 'x');
    }
    emulator.logFolderPath = folder.string();
    sessions.save(emulator);
    // Has no log folder, so its request must come with an empty list of artifacts.
    const auto simulator = addSession(TestSessionStatus::completed);
    std::map<Uuid, SessionUploadIconState> icons{
        {emulator.id, SessionUploadIconState::of(SessionUploadIconState::Case::awaitingDecision)},
        {simulator.id, SessionUploadIconState::of(SessionUploadIconState::Case::awaitingDecision)}};
    auto model = make([&](TestSessionsViewModel::Dependencies& d) {
        // at() throws for an unknown id, so every session in the store needs an entry in icons.
        d.computeIconState = [&](const Uuid& id) { return icons.at(id); };
    });
    model->loadSessions();
    settle();

    const auto request = model->makeSyncActionRequest(emulator.id);
    ASSERT_TRUE(request);
    // A session that awaits a decision gives a request of that kind, while a state such as
    // uploaded gives none.
    EXPECT_EQ(request->kind, SyncActionRequest::Kind::decision);
    ASSERT_EQ(request->oversizedArtifacts.size(), 1u);
    EXPECT_EQ(request->oversizedArtifacts[0].kind, ArtifactKind::logcat);
    EXPECT_EQ(request->oversizedArtifacts[0].sizeBytes, 1234);
    EXPECT_TRUE(model->makeSyncActionRequest(simulator.id)->oversizedArtifacts.empty());

    model->handleSyncIconClick(emulator.id);
    const auto first = model->activeSyncAction();
    model->handleSyncIconClick(emulator.id);
    ASSERT_TRUE(first && model->activeSyncAction());
    // Each click makes a new request with its own id, even for the same session, so a repeated
    // click can be told from the one before.
    EXPECT_NE(first->id, model->activeSyncAction()->id);
    EXPECT_EQ(first->sessionId, emulator.id);

    // A state that offers nothing leaves the request as it was.
    icons[emulator.id] = SessionUploadIconState::of(SessionUploadIconState::Case::uploaded);
    // Has the icon states computed again; without it the model would go on with the state from the
    // last load.
    model->refreshUploadIcons();
    settle();
    const auto kept = model->activeSyncAction();
    model->handleSyncIconClick(emulator.id);
    EXPECT_EQ(model->activeSyncAction(), kept);
}

TEST_F(SessionsModelTest, EveryChangeOfTheFiltersRestartsTheSearchOnceAndABlankOneCancelsIt) {
    // Counts server pages. It is atomic because the search may fetch on another thread.
    std::atomic<int> pages{0};
    SessionSearchCoordinator search({[&](const SessionSearchRequest&, const std::optional<SessionSearchCursorDTO>&,
                                         const std::optional<std::string>&, std::int64_t, std::stop_token) {
                                         ++pages;
                                         return SearchTestSessionResponseDTO{};
                                     },
                                     [](const std::vector<TestSessionDTO>&) {}, [] { return true; },
                                     [] { return true; }, clock});
    const auto session = addSession(TestSessionStatus::completed, std::chrono::seconds(10), "Checkout");
    auto model = make([&](TestSessionsViewModel::Dependencies& d) { d.searchCoordinator = &search; });
    model->loadSessions();
    settle();

    auto filters = model->listFilters();
    filters.searchText = "check";
    model->setListFilters(filters);
    model->setListFilters(filters); // unchanged: no new search
    // The second call passed equal filters, so the counter stays at 1: a new epoch stands for a
    // changed filter, not for a call.
    EXPECT_EQ(search.epochCounter(), 1);
    EXPECT_TRUE(search.isActive.get());
    // The match is there without settle(), since the local search over the loaded rows runs within
    // the call.
    EXPECT_EQ(search.matchedIds.get(), std::set<Uuid>{session.id});
    filters.searchText = "checkx";
    model->setListFilters(filters);
    // One more letter starts a new search. No name contains "checkx", and the earlier match must
    // not linger.
    EXPECT_EQ(search.epochCounter(), 2);
    EXPECT_TRUE(search.matchedIds.get().empty());
    filters.searchText = "   ";
    model->setListFilters(filters);
    // Blanks alone count as no query: the search is switched off, and the epoch stays at 2 because
    // none was started.
    EXPECT_FALSE(search.isActive.get());
    EXPECT_EQ(search.epochCounter(), 2);
    EXPECT_EQ(pages, 0) << "the sync is complete: the search stays local";
}

TEST_F(SessionsModelTest, TheSearchReadsTheLocalMatchesFromAnotherThreadWhileLoadsRun) {
    // The page function throws, so the matches checked at the end can come only from the local
    // rows.
    SessionSearchCoordinator search({[](const SessionSearchRequest&, const std::optional<SessionSearchCursorDTO>&,
                                        const std::optional<std::string>&, std::int64_t,
                                        std::stop_token) -> SearchTestSessionResponseDTO { throw std::runtime_error("x"); },
                                     [](const std::vector<TestSessionDTO>&) {}, [] { return false; },
                                     [] { return true; }, clock});
    for (int i = 0; i < 20; ++i) addSession(TestSessionStatus::completed, std::chrono::seconds(10 + i), "Case");
    auto model = make([&](TestSessionsViewModel::Dependencies& d) { d.searchCoordinator = &search; });
    SessionListFilters filters;
    filters.searchText = "case";
    model->setListFilters(filters);
    std::atomic<bool> stop{false};
    // Asks for the local matches without pause while the main thread replaces the rows 20 times.
    // The model must therefore guard the data that both threads touch.
    std::jthread reader([&] {
        while (!stop) search.refreshLocalMatches();
    });
    for (int i = 0; i < 20; ++i) {
        model->loadSessions();
        settle();
    }
    stop = true;
    // Joined before the last refresh, so the final result comes from this thread alone, with all
    // loads finished.
    reader.join();
    search.refreshLocalMatches();
    EXPECT_EQ(search.matchedIds.get().size(), 20u);
}

TEST_F(SessionsModelTest, TheModelStartsItsCoordinatorAndRestartsItAfterTeardown) {
    testing::LogCapture log;
    auto model = make();
    // Building the model is enough: it wires the coordinator, starts monitoring and starts the
    // timer without a further call.
    EXPECT_EQ(coordinator->wirings, 1);
    EXPECT_EQ(coordinator->monitoringStarts, 1);
    EXPECT_TRUE(model->timerService().isRunning());
    EXPECT_TRUE(log.contains("DEBUG", "TestSessionsViewModel", "TestSessionsViewModel.init -- instance created"));
    model->cleanup();
    EXPECT_FALSE(model->timerService().isRunning());
    // cleanup() is not final: the same model can be used again after this call, which starts
    // monitoring for a second time and sets the timer going.
    model->restartAfterTeardown();
    EXPECT_EQ(coordinator->monitoringStarts, 2);
    EXPECT_TRUE(model->timerService().isRunning());
    EXPECT_TRUE(log.contains("DEBUG", "TestSessionsViewModel", "restartAfterTeardown() — restarting the session timer"));

    model->setShowAddSheet(true);
    model->onAddCompleted();
    settle();
    EXPECT_FALSE(model->showAddSheet());
    // The only listing in this test, so neither building nor restarting the model loads by itself;
    // finishing an add does.
    EXPECT_EQ(listCalls, 1);
}

TEST_F(SessionsModelTest, AServerSearchThatNeverEndsStopsAfterAThousandPages) {
    // Both counters live outside the block, so they can still be read after the search has been
    // destroyed.
    std::atomic<int> pages{0};
    std::atomic<int> stored{0};
    {
        SessionSearchCoordinator search(
            {[&](const SessionSearchRequest&, const std::optional<SessionSearchCursorDTO>&,
                 const std::optional<std::string>&, std::int64_t, std::stop_token) {
                 ++pages;
                 SearchTestSessionResponseDTO page;
                 page.hasMore = true;
                 // Every page promises another one, and the new random id makes each cursor
                 // different, so the server never gives a reason to stop. Only the page limit ends
                 // the run.
                 page.nextCursor = SessionSearchCursorDTO{"2025-03-01T09:00:00Z", Uuid::generate()};
                 page.searchStartedAt = "2025-03-01T10:00:00Z";
                 return page;
             },
             [&](const std::vector<TestSessionDTO>&) { ++stored; }, [] { return true; }, [] { return false; }, clock});
        auto model = make([&](TestSessionsViewModel::Dependencies& d) { d.searchCoordinator = &search; });
        SessionListFilters filters;
        filters.searchText = "anything";
        model->setListFilters(filters);
        ASSERT_TRUE(testing::waitFor([&] { return pages.load() >= SessionSearchCoordinator::maxPagesPerRun; },
                                     std::chrono::seconds(60)));
        // A page is stored after it was fetched, so the fetch count alone could be reached while
        // the last page is still being handled.
        ASSERT_TRUE(testing::waitFor([&] { return stored.load() >= SessionSearchCoordinator::maxPagesPerRun; },
                                     std::chrono::seconds(60)));
    } // joins the pump
    // Compared for equality only now: the waits above would also accept more pages, and with the
    // worker finished no late page can arrive. One fetch over the limit would show here.
    EXPECT_EQ(pages, SessionSearchCoordinator::maxPagesPerRun);
}

} // namespace
} // namespace kelvora::ui
