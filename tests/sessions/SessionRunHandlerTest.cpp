/*
 * Checks how a session is opened, re-run or started, and what is reported when that is not
 * possible. The handler works on a repository wrapper that can be told to fail, while the tests
 * add sessions and read results through the plain repository beneath it. Each callback of the
 * handler writes to its own list or counter, so a test sees both what happened and what did not.
 * run() picks between the driver window and the re-run sheet without changing the status, whereas
 * startSession() moves a created session to running and then launches it.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/TestSession.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/SessionRunHandler.h"
#include "support/FileUtil.h"
#include "testing/CoordinatorFakes.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

class SessionRunHandlerTest : public ::testing::Test {
protected:
    // The members are already initialised when this body runs, so handler can be used here
    // although it is declared further down.
    SessionRunHandlerTest() {
        handler.onError = [this](const std::string& text) { errors.push_back(text); };
        handler.onSessionsChanged = [this] { ++reloads; };
        handler.onOpenDriverWindow = [this](const TestSession& s) { windows.push_back(s.id); };
        handler.onLaunchPreparation = [this](const Uuid& id) { launches.push_back(id); };
        handler.onPresentRerunSheet = [this](const TestSession& s) { reruns.push_back(s.id); };
    }
    // Inserts through the plain repository, so adding a session works even while the wrapper is
    // set to fail.
    Uuid add(TestSessionStatus status) {
        TestSession s(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                      status, clock.now());
        sessions.insert(s);
        return s.id;
    }

    // Keep this order: each member is built from earlier ones, and handler takes the repository
    // wrapper and writes to tracked.
    TempDir dir{"kelvora-run-handler"};
    ManualClock clock;
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    // Passes calls on to sessions unless a failure flag is set. The flags stay set until a test
    // clears them.
    testing::FailingSessionRepository repository{sessions};
    std::vector<std::map<std::string, std::string>> tracked;
    SessionRunHandler handler{repository, [this](const std::string& type, const auto& payload) {
                                  // Checked inside the callback, so an event of another type fails
                                  // whichever test triggers it.
                                  EXPECT_EQ(type, "feature_used");
                                  tracked.push_back(payload);
                              }};
    std::vector<std::string> errors;
    int reloads = 0;
    std::vector<Uuid> windows, launches, reruns;
    testing::LogCapture log;
};

// The status decides the path: created opens the driver window, completed asks for a re-run.
// Neither may launch or alter the stored status, since starting is left to startSession().
TEST_F(SessionRunHandlerTest, RunOpensTheWindowOfACreatedSessionAndReRunsAnyOther) {
    const auto created = add(TestSessionStatus::created);
    const auto completed = add(TestSessionStatus::completed);
    handler.run(created);
    handler.run(completed);

    EXPECT_EQ(windows, std::vector<Uuid>{created});
    EXPECT_EQ(reruns, std::vector<Uuid>{completed});
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(sessions.fetch(created)->status(), TestSessionStatus::created);
    EXPECT_EQ(sessions.fetch(completed)->status(), TestSessionStatus::completed);
    EXPECT_TRUE(log.contains("INFO", "SessionRunHandler",
                             "▶️ run() — re-run requested for session " + completed.toString() + " (status=completed)"));
}

TEST_F(SessionRunHandlerTest, RunReportsAMissingSessionAndAFailedFetch) {
    const auto missing = Uuid::generate();
    handler.run(missing);
    // From here the lookup itself throws, so the created session added next never gets as far as
    // opening a window.
    repository.failFetch = true;
    handler.run(add(TestSessionStatus::created));

    EXPECT_EQ(errors, (std::vector<std::string>{"Session not found.", "Failed to start session: disk full during fetch"}));
    EXPECT_TRUE(log.contains("WARN", "SessionRunHandler", "▶️ run() — session not found: " + missing.toString()));
    EXPECT_TRUE(log.contains("ERROR", "SessionRunHandler", "▶️ run() failed: disk full during fetch"));
    EXPECT_TRUE(windows.empty());
}

TEST_F(SessionRunHandlerTest, StartSessionStartsACreatedSessionOnce) {
    const auto id = add(TestSessionStatus::created);
    handler.startSession(id);
    // The first call has already saved the status running, so this one is refused with an error
    // and a warning.
    handler.startSession(id);

    const auto stored = sessions.fetch(id);
    EXPECT_EQ(stored->status(), TestSessionStatus::running);
    EXPECT_TRUE(stored->startedAt);
    // One event with a single name and value pair, although startSession() was called twice. The
    // reload and launch checks below rest on the same reasoning.
    EXPECT_EQ(tracked, (std::vector<std::map<std::string, std::string>>{{{"feature_name", "session_run"}}}));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(launches, std::vector<Uuid>{id});
    EXPECT_EQ(errors, std::vector<std::string>{"Session cannot be started — current status is Running."});
    EXPECT_TRUE(log.contains("WARN", "SessionRunHandler",
                             "▶️ startSession() — skipped, session " + id.toString() +
                                 " status running (expected created)"));
}

// Saving the new status comes before every other effect of a start. When it fails, the session
// stays created and there is no launch, no usage event and no reload.
TEST_F(SessionRunHandlerTest, StartSessionWhoseStatusCannotBeSavedLaunchesNothing) {
    const auto id = add(TestSessionStatus::created);
    repository.failUpdateStatus = true;
    handler.startSession(id);
    // An unknown id is reported as not found even though the update flag is still set, because the
    // lookup comes before the update.
    handler.startSession(Uuid::generate());

    EXPECT_EQ(sessions.fetch(id)->status(), TestSessionStatus::created);
    EXPECT_EQ(errors, (std::vector<std::string>{"Failed to start session: disk full during update status",
                                                "Session not found."}));
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(tracked.empty());
    EXPECT_EQ(reloads, 0);
}

} // namespace
} // namespace kelvora
