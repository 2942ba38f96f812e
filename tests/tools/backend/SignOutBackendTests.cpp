// A whole sign-out in a temporary home against the local backend: the purge, a live run
// stopped before anything is wiped, the store wiped, the folders emptied, the session cleared.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "SignedInTeamClient.h"
#include "auth/SessionStore.h"
#include "auth/SignOutMarker.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "persistence/DataWipeService.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "platform/keychain/KeychainStore.h"
#include "sessions/PurgeUnpublishedSessionsUseCase.h"
#include "signout/SignOutFileCleaner.h"
#include "signout/SignOutSessionTerminator.h"
#include "signout/SignOutTestSupport.h"
#include "signout/SignOutUseCase.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {
namespace {

namespace fs = std::filesystem;
using kelvora::testing::LogCapture;

// A run that has written one line and waits for its stop, then writes its last line and ends.
class HangingRun {
public:
    // The log's folder must exist beforehand, because append creates the file but not its
    // directories. The bridge is held by reference and must outlive the run.
    HangingRun(SessionControlBridge& bridge, fs::path log) : bridge_(bridge), log_(std::move(log)) {
        append("running\n");
        // Set before the thread starts, so the run counts as live from the moment the constructor
        // returns.
        bridge_.isExecuting.set(true);
        thread_ = std::jthread([this] {
            std::unique_lock lock(mutex_);
            // The predicate covers a stop that comes before the wait begins, as well as wake-ups
            // without a cause.
            wake_.wait(lock, [this] { return stop_; });
            append("stopped by sign-out\n");
        });
        // The stop ends the run before requestStop returns, so the wait finds it ended.
        onStop_ = bridge_.stopRequested.changed.connect([this](const bool& on) {
            // The signal reports changes in both directions; only a change to true is a request to
            // stop.
            if (!on) return;
            {
                // The flag is set under the lock so that the thread cannot miss it between its
                // check and its sleep. The lock must be released before the join: the thread needs
                // the mutex to wake up, and holding it here would deadlock.
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_all();
            // After the join the last line is in the file, so whoever sees isExecuting turn false
            // may delete the log.
            thread_.join();
            bridge_.isExecuting.set(false);
        });
    }
    // Lets the thread go when no stop was ever asked for. The jthread's own stop request would not
    // end this wait, which looks only at stop_, so its join would hang without the flag.
    ~HangingRun() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
    }

private:
    // The stream is a temporary that closes at the end of the statement, so each line is in the
    // file when append returns.
    void append(const std::string& text) { std::ofstream(log_, std::ios::app) << text; }

    SessionControlBridge& bridge_;
    fs::path log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    // Declared after the mutex, the condition variable and the flag, so it is joined before they
    // are destroyed.
    std::jthread thread_;
    Connection onStop_;
};

void put(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    writeFileAtomically(file, content);
}

TEST(SignOutBackendTest, RemovesTheAccountsDataInOrder) {
    BackendHarness backend;
    ManualClock clock;
    // The clock stands still, so the audit lines can be compared word for word, with equal start
    // and end times and a duration of 0 ms.
    clock.set(*parseIso8601("2025-03-14T09:26:53.589Z"));
    const auto seeded = backend.server().seed(nlohmann::json{{"users", {{{"email", "me@kelvora.local"}}}}}.dump());
    const Uuid me = Uuid::fromString(seeded.userIds[0]);
    SignedInTeamClient signedIn(backend, backend.signIn(seeded.userIds[0], seeded.orgId), clock);

    TempDir home{"kelvora-home"};
    // Everything lies under the temporary home, so the wipe and the cleaner touch no real user's
    // folders.
    const fs::path app = home / ".local" / "share" / "Kelvora";
    const fs::path cache = home / ".cache" / "Kelvora" / "artifacts";
    ModelStore store{ModelStore::storeFile("local", app)};
    TestSessionRepository sessions{store, clock};
    TestCaseRepository testCases{store};
    PersistentTestSessionArtifactRepository artifacts{store};

    // A running, unpublished session of mine, also on the backend, and an older finished one.
    const Uuid running = Uuid::generate();
    TestSession live(running, Platform::android, "Shop", "Shop.apk", Uuid::generate(), Uuid::generate(),
                     TestSessionStatus::running, clock.now());
    live.ownerID = me.toString();
    // Points at the same folder the run writes its log to and the cleaner empties.
    live.logFolderPath = (app / "SessionLogs" / running.toString()).string();
    sessions.insert(live);
    TestSession done(Uuid::generate(), Platform::iOS, "Shop", "Shop.ipa", Uuid::generate(), Uuid::generate(),
                     TestSessionStatus::completed, clock.now() - std::chrono::hours(1));
    // Another owner's finished session: the purge is expected to find one candidate, while the
    // wipe takes both rows.
    done.ownerID = Uuid::generate().toString();
    sessions.insert(done);
    // The same id on the backend gives the purge's DELETE a record to remove.
    backend.server().seed(nlohmann::json{{"organization", {{"id", seeded.orgId}}},
                                         {"testSessions",
                                          {{{"id", running.toString()}, {"ownerId", me.toString()},
                                            {"platform", "android"}, {"createdAt", "2025-03-14T09:00:00.000Z"}}}}}
                              .dump());

    // The deleted sizes add up to the audit line: 20 bytes here, 1000 in the cache and 28 in the
    // run's log make 1048 bytes in 3 files, reported as 1 KB. The file under Logs is kept and not
    // counted.
    put(app / "Files" / "build.apk", std::string(20, 'b'));
    put(cache / "a.bin", std::string(1000, 'c'));
    put(app / "Logs" / "app.log", "keep");
    // Must come before HangingRun is built, whose first write would otherwise find no folder.
    fs::create_directories(app / "SessionLogs" / running.toString());
    const fs::path runLog = app / "SessionLogs" / running.toString() / "session.log";

    SessionControlRegistry registry;
    auto bridge = std::make_shared<SessionControlBridge>(clock);
    // The terminator finds live runs through the registry, so the bridge has to be in it before
    // the sign-out begins.
    registry.registerBridge(running, bridge);
    HangingRun run(*bridge, runLog);

    // One shared list for the sync stopper and the terminator's callbacks, so their order relative
    // to each other can be checked.
    kelvora::testing::SignOutEvents events;
    kelvora::testing::RecordingSyncStopper syncStopper{events};
    InMemoryKeychainStore keychain;
    KeychainSessionStore sessionStore{keychain, "com.kelvora.auth.local", "backendSession"};
    // An empty session is enough: something must be stored for the later check to show that it was
    // cleared.
    sessionStore.save(AuthSession{});
    UserDefaults defaults;
    SignOutMarker marker{defaults};
    DataWipeService wipe{store};
    SignOutFileCleaner cleaner({app / "SessionLogs", app / "Files"}, cache, app / "Logs");
    SignOutSessionTerminator terminator(sessions, {[&] { events.add("suite driver stopped"); }, &registry,
                                                   [&] { events.add("captures ended"); }, &clock});
    // The deletion uses signedIn, whose tokens lie in its own store and not in the sessionStore
    // that this sign-out clears.
    PurgeUnpublishedSessionsUseCase purge({sessions, testCases, artifacts, [&] { return std::optional<Uuid>(me); },
                                           [&](const Uuid& id) { signedIn.client().deleteTestSessionPermanently(id); },
                                           [] { return true; }});
    SignOutUseCase useCase({sessions, terminator, wipe, cleaner, sessionStore, syncStopper, &purge, &marker, &clock});

    LogCapture log;
    std::vector<SignOutCleanupStep> steps;
    // Returns after the whole sign-out, so the checks below need no polling.
    useCase.execute([&](SignOutCleanupStep s) { steps.push_back(s); });

    using S = SignOutCleanupStep;
    EXPECT_EQ(steps, (std::vector<S>{S::stoppingRuns, S::database, S::files, S::cache}));
    EXPECT_EQ(bridge->stopInitiator.get(), StopInitiator::signOut);
    // The sync is stopped first, so that it cannot write into the store while the later steps are
    // emptying it.
    EXPECT_EQ(events.all(), (std::vector<std::string>{"stop sync", "suite driver stopped", "captures ended"}));
    // The run's last line was written before the folders were emptied, and nothing after.
    EXPECT_TRUE(fs::is_empty(app / "SessionLogs"));
    EXPECT_TRUE(fs::is_empty(app / "Files"));
    EXPECT_TRUE(fs::is_empty(cache));
    EXPECT_EQ(readFile(app / "Logs" / "app.log"), "keep");
    EXPECT_TRUE(sessions.fetchAll(true).empty());
    EXPECT_EQ(sessionStore.load(), std::nullopt);
    // Not set at the end, so a finished sign-out leaves no mark behind.
    EXPECT_FALSE(marker.isSet());
    // 8 bytes of "running" and 20 of "stopped by sign-out", each with its newline, make 28. A log
    // deleted before the run had ended would have been smaller.
    EXPECT_TRUE(log.contains("INFO", "SignOutCleanup", "deleted file: " + runLog.string() + " (28 bytes)"));

    // Builds the expected list from the service's own models, so a new model needs no change here.
    // Only the two sessions were stored, so every other count is 0.
    std::string wiped;
    for (const auto& model : DataWipeService::wipedModels())
        wiped += (wiped.empty() ? "" : ", ") + model + "×" + (model == "TestSession" ? "2" : "0");
    // Keeps the lines of four categories in the order they were logged, which turns the order of
    // the steps into one comparison.
    std::vector<std::string> trail;
    for (const auto& line : log.lines())
        for (const char* category : {"[SignOutAudit]", "[SignOutUseCase]", "[SignOutSessionTerminator]",
                                     "[PurgeUnpublishedSessions]"})
            if (line.find(category) != std::string::npos) trail.push_back(line);
    const std::string id = running.toString();
    // The purge removes the session on the backend only: its local row is still there to be marked
    // as completed, and the wipe then counts it as one of the two.
    EXPECT_EQ(trail, (std::vector<std::string>{
                         "INFO [SignOutAudit] 🔓 Sign-out started at 2025-03-14T09:26:53.589Z",
                         "INFO [SignOutUseCase] execute() — sync poll stopped, modelContext is now exclusive",
                         "INFO [PurgeUnpublishedSessions] 🧹 purged unpublished session " + id + " from backend",
                         "INFO [SignOutAudit] 🔓 purge unpublished: candidates=1 deleted=1 failed=0",
                         "INFO [SignOutSessionTerminator] asking 1 live run(s) to stop",
                         "INFO [SignOutUseCase] execute() — terminating 1 running session(s)",
                         "INFO [SignOutSessionTerminator] Session " + id + " marked as completed",
                         "INFO [SignOutUseCase] execute() — database wiped",
                         "INFO [SignOutAudit] 🔓 Sign-out complete at 2025-03-14T09:26:53.589Z — deleted 3 files, "
                         "freed 1 KB, wiped DB [" + wiped + "] in 0 ms",
                         "INFO [SignOutUseCase] execute() — auth session cleared, sign-out complete",
                     }))
        << log.dump();
    // Looks for the 204 in the server's journal, so the purge is proved by the backend's answer
    // and not just by a log line.
    bool onBackend = false;
    for (const auto& e : backend.server().journal())
        onBackend = onBackend || (e.method == "DELETE" && e.status == 204 &&
                                  e.path == "api/v1/test-sessions/" + id + "/permanent");
    EXPECT_TRUE(onBackend);
}

} // namespace
} // namespace kelvora::backend::testing
