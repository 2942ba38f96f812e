/*
 * Builds real containers in a temporary home and checks what construction leaves on disk, which
 * objects are shared, and how stored values, arguments and signals affect them. Several tests
 * destroy a container and build another over the same folders, since that is how persistence and
 * repeated launches become visible. Construction failures that end the process are checked in
 * child processes. The sign-out tests drive both the cleanup use case and the hook, which must
 * stay callable after its container is gone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/DIContainer.h"
#include "app/DIContainerFixture.h"
#include "app/LoginGoogleSignInUITestAuthProvider.h"
#include "auth/AuthCoordinator.h"
#include "auth/GoogleAuthProvider.h"
#include "auth/SessionStore.h"
#include "auth/SignOutMarker.h"
#include "catalog/CatalogWritePath.h"
#include "catalog/CreateTestFileInfoUseCase.h"
#include "catalog/DuplicateTestCaseUseCase.h"
#include "catalog/PromoteLocalTestFileInfoUseCase.h"
#include "catalog/RegisterTestCaseUseCase.h"
#include "config/AppSignals.h"
#include "config/InvitationDeepLinkHandler.h"
#include "logs/FileLogManager.h"
#include "logs/SessionLogService.h"
#include "persistence/ModelStore.h"
#include "persistence/TeamOutboxRepository.h"
#include "persistence/TestCaseRepository.h"
#include "platform/keychain/KeychainStore.h"
#include "runqueue/RunTestPlanUseCase.h"
#include "runqueue/RunTestSuiteUseCase.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "signout/SignOutUseCase.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "team/outbox/TeamOutboxDrainService.h"
#include "team/sync/LastKnownTeamStore.h"
#include "team/sync/TeamSyncService.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"

namespace kelvora {
namespace {

using testing::environmentFor;
using DIContainerTest = testing::DIContainerTest;

TEST_F(DIContainerTest, FirstLaunchMakesTheFoldersAndTheStoreASecondMakesNothing) {
    // The three modes share one home, so just the first pass starts without application folders;
    // each mode still has to add its own store folder.
    for (const auto mode : {AppMode::local, AppMode::staging, AppMode::production}) {
        const std::string name(toRaw(mode));
        // Resetting at once destroys the container, so the second launch below meets the files of
        // a finished one rather than a store still in use.
        make(mode).reset();
        EXPECT_TRUE(std::filesystem::is_directory(appFolder() / "Files"));
        EXPECT_TRUE(std::filesystem::is_directory(appFolder() / "Logs"));
        EXPECT_TRUE(std::filesystem::is_regular_file(appFolder() / "Stores" / name / "default.store")) << name;
        EXPECT_TRUE(std::filesystem::is_directory(home / "cache" / "Kelvora" / "artifacts"));

        // The snapshot holds relative paths under the application folder. It detects added or
        // removed entries, but not changed contents or anything in the cache folder.
        const auto before = tree();
        make(mode).reset();
        EXPECT_EQ(tree(), before) << name;
    }
}

TEST_F(DIContainerTest, AFileNamedLogsCountsAsPresent) {
    std::filesystem::create_directories(appFolder());
    // The plain file takes the name before the container is built. Construction must accept it as
    // it is, and still create the Files folder beside it.
    std::ofstream(appFolder() / "Logs") << "not a folder";
    const auto container = make(AppMode::local);
    EXPECT_TRUE(std::filesystem::is_regular_file(appFolder() / "Logs"));
    EXPECT_TRUE(std::filesystem::is_directory(appFolder() / "Files"));
    EXPECT_EQ(container->logsDirectory, appFolder() / "Logs");
}

TEST_F(DIContainerTest, StagingAndProductionKeepSeparateStores) {
    TestCase testCase;
    testCase.id = Uuid::generate();
    testCase.title = "Login";
    {
        // Each container lives in its own block, so the staging store is released before the same
        // file is opened again at the end.
        const auto staging = make(AppMode::staging);
        EXPECT_EQ(staging->modelContainer->file(), appFolder() / "Stores" / "staging" / "default.store");
        staging->testCaseRepository->insert(testCase);
    }
    {
        const auto production = make(AppMode::production);
        EXPECT_EQ(production->modelContainer->file(), appFolder() / "Stores" / "production" / "default.store");
        EXPECT_EQ(production->testCaseRepository->fetch(testCase.id), std::nullopt);
    }
    const auto staging = make(AppMode::staging);
    // A newly built container finds the case, so it was read back from the staging file and not
    // from memory. Together with the failed production lookup this shows that the stores are
    // separate.
    EXPECT_TRUE(staging->testCaseRepository->fetch(testCase.id));
}

// Each fatal stop runs in a child process: its message and exit status are what is checked.
class DIContainerFatalTest : public DIContainerTest {
protected:
    // The threadsafe style starts the test binary anew for the child instead of only forking a
    // process that may have threads. The child repeats the test body up to EXPECT_EXIT, so the
    // preparation before it runs there too.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DIContainerFatalTest, TheApplicationFolderCannotBeMade) {
    // The application folder lies below "data"; with a plain file in that place no directory can
    // be created under it. The pattern's final .+ also requires a reason after the message.
    std::ofstream(home / "data") << "a file where the data folder should be";
    EXPECT_EXIT(make(AppMode::local), ::testing::ExitedWithCode(1),
                "Fatal error: Failed to create app storage directories: .+");
}

TEST_F(DIContainerFatalTest, TheStoreFolderCannotBeMade) {
    // The application folder is made in advance and is usable, so construction gets past the
    // storage directories and fails at the stores instead.
    std::filesystem::create_directories(appFolder());
    std::ofstream(appFolder() / "Stores") << "a file where the stores should be";
    EXPECT_EXIT(make(AppMode::staging), ::testing::ExitedWithCode(1), "Fatal error: Failed to create ModelContainer: .+");
}

TEST_F(DIContainerFatalTest, TheCacheFolderCannotBeMade) {
    // The data folder is left alone here, so the application folders and the store can be made and
    // the cache is the step that fails.
    std::ofstream(home / "cache") << "a file where the caches should be";
    EXPECT_EXIT(make(AppMode::local), ::testing::ExitedWithCode(1),
                "Fatal error: Failed to create DiskArtifactCacheStore: .+");
}

TEST_F(DIContainerTest, UseCasesShareTheirCollaborators) {
    const auto c = make(AppMode::local);
    // Addresses are compared throughout this test: two separate objects with equal contents would
    // not count as shared.
    EXPECT_EQ(&c->duplicateTestCaseUseCase->registerUseCase(), c->registerTestCaseUseCase.get());

    EXPECT_EQ(&c->promoteLocalTestFileInfoUseCase->createUseCase(), c->promotionCreateTestFileInfoUseCase.get());
    EXPECT_NE(c->promotionCreateTestFileInfoUseCase.get(), c->createTestFileInfoUseCase.get());
    // Promotion uses its own instance of the create use case, and the difference is that it has no
    // local write. The ordinary instance must have one, and that assertion is fatal because the
    // optional is dereferenced further down.
    EXPECT_FALSE(c->promotionCreateTestFileInfoUseCase->localWrite().has_value());
    ASSERT_TRUE(c->createTestFileInfoUseCase->localWrite().has_value());

    // One outbox repository and one drain behind every queued write.
    const auto& write = c->registerTestCaseUseCase->localWrite();
    EXPECT_EQ(&write.outbox(), c->teamOutboxRepository.get());
    EXPECT_EQ(&write.drain(), c->teamOutboxDrainService.get());
    EXPECT_EQ(&c->createTestFileInfoUseCase->localWrite()->outbox(), c->teamOutboxRepository.get());
    EXPECT_EQ(&c->catalogLocalWrite->outbox(), c->teamOutboxRepository.get());

    // The suite and plan runs read the container's repositories.
    ASSERT_TRUE(c->runTestSuiteUseCase && c->runTestPlanUseCase);
    EXPECT_EQ(&c->runTestSuiteUseCase->testSuiteRepository, &c->runTestPlanUseCase->testSuiteRepository);
    EXPECT_EQ(&c->runTestSuiteUseCase->testCaseRepository, &c->runTestPlanUseCase->testCaseRepository);
    EXPECT_EQ(c->runTestSuiteUseCase->logger.category(), "RunTestSuiteUseCase");
}

TEST_F(DIContainerTest, BackendRecoveryKicksTheOutboxDrain) {
    const auto container = make(AppMode::local);
    // Capturing begins after construction, so startup lines stay out and the list must hold
    // exactly the one line caused by the signal.
    testing::LogCapture log;
    signals.backendDidRecover.emit();
    EXPECT_EQ(log.messages("INFO", "TeamOutboxDrain"),
              std::vector<std::string>{"📤 backendDidRecover — kicking outbox drain"});
}

TEST_F(DIContainerTest, TheSyncCursorIsRestoredFromTheLegacyTimestamp) {
    struct Case {
        nlohmann::json stored;
        std::optional<std::string> cursor;
    };
    // The cursor is the stored time in seconds less one second: 1740824130.5 is 10:15:30.500 UTC,
    // which gives 10:15:29.500. Zero is a valid time and lands just before 1970. The same number
    // stored as a string is ignored.
    for (const auto& c : {Case{1740824130.5, "2025-03-01T10:15:29.500Z"}, Case{0, "1969-12-31T23:59:59.000Z"},
                          Case{"1740824130.5", std::nullopt}}) {
        // Every row gets its own data folder, so the container starts from an empty store and the
        // cursor can come only from the timestamp set below.
        TempDir other;
        testing::ScopedEnv otherData("XDG_DATA_HOME", (other / "data").string());
        defaults.setValue("teamSync.lastSyncTimestamp", c.stored);
        const auto container = make(AppMode::local);
        EXPECT_EQ(container->teamSyncService->serverCursorISO(), c.cursor) << c.stored.dump();
    }
}

TEST_F(DIContainerTest, UiTestArgumentsAreHonouredOnlyWithTheHarness) {
    const std::vector<std::string> arguments{"kelvora", "UITEST_SIGNED_OUT", "UITEST_LOGIN_GOOGLE_SUCCESS"};
    InMemoryKeychainStore keychain;
    // The default test environment already keeps sessions in memory. Asking for the keychain in
    // both modes makes the staging result meaningful: an in-memory store there must come from the
    // arguments.
    auto keychainEnv = [](AppMode mode) {
        auto env = environmentFor(mode);
        env.sessionStoreMode = SessionStoreMode::keychain;
        return env;
    };
    {
        const auto staging = make(AppMode::staging, arguments, keychainEnv(AppMode::staging), &keychain);
        const auto* provider = dynamic_cast<LoginGoogleSignInUITestAuthProvider*>(staging->googleAuthProvider.get());
        ASSERT_NE(provider, nullptr);
        EXPECT_EQ(provider->scenario(), LoginGoogleSignInUITestAuthProvider::Scenario::success);
        EXPECT_NE(dynamic_cast<InMemorySessionStore*>(staging->sessionStore.get()), nullptr);
    }
    // Created after the staging block, so the single expected warning belongs to the production
    // container. The arguments are the same in both cases, but environmentFor allows the harness
    // outside production only.
    testing::LogCapture log;
    const auto production = make(AppMode::production, arguments, keychainEnv(AppMode::production), &keychain);
    EXPECT_NE(dynamic_cast<GoogleAuthProvider*>(production->googleAuthProvider.get()), nullptr);
    EXPECT_NE(dynamic_cast<KeychainSessionStore*>(production->sessionStore.get()), nullptr);
    EXPECT_EQ(log.messages("WARN", "DIContainer").size(), 1u) << log.dump();
}

TEST_F(DIContainerTest, TheSignOutUseCaseClearsTheAccountsFilesAndKeepsTheLogFolder) {
    auto container = make(AppMode::local);
    const auto write = [](const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    };
    const auto sessionFile = SessionLogService::sessionLogsRoot() / "s1" / "session.log";
    const auto storedFile = container->filesDirectory / "app.apk";
    const auto logFile = container->logsDirectory / "kelvora.log";
    for (const auto& file : {sessionFile, storedFile, logFile}) write(file);

    std::vector<SignOutCleanupStep> steps;
    // The callback records each step as it is reported, so the comparison below checks the order
    // as well as the set of steps.
    container->signOutUseCase->execute([&](SignOutCleanupStep step) { steps.push_back(step); });

    EXPECT_EQ(steps, (std::vector<SignOutCleanupStep>{SignOutCleanupStep::stoppingRuns, SignOutCleanupStep::database,
                                                      SignOutCleanupStep::files, SignOutCleanupStep::cache}));
    EXPECT_FALSE(std::filesystem::exists(sessionFile));
    EXPECT_FALSE(std::filesystem::exists(storedFile));
    // The log file survives while the stored file and the session log are removed, so the cleanup
    // has to tell the folders apart.
    EXPECT_TRUE(std::filesystem::exists(logFile));
    // The sign-out marker must not remain set once the cleanup has completed.
    EXPECT_FALSE(SignOutMarker(defaults).isSet());
}

TEST_F(DIContainerTest, SignOutWithAnIdleSuiteDriver) {
    auto container = make(AppMode::staging);
    std::vector<SignOutCleanupStep> steps;
    container->authCoordinator->setOnSignOutProgress([&](SignOutCleanupStep step) { steps.push_back(step); });
    container->lastKnownTeamStore().remember("Team Rocket");
    EXPECT_EQ(container->lastKnownTeamKey(), "team.lastKnownName.staging");
    // Set to true, like the team name stored above, so that the hook has something to reset and
    // the checks after it cannot pass on initial values.
    container->teamSyncService->teamAccessRevoked.set(true);

    const auto hook = container->makeWillSignOutHook();
    hook();
    // With no run in progress the hook still reports the device shutdown, and reports it exactly
    // once.
    EXPECT_EQ(steps, std::vector<SignOutCleanupStep>{SignOutCleanupStep::shuttingDownDevices});
    EXPECT_FALSE(container->teamSyncService->teamAccessRevoked.get());
    EXPECT_FALSE(defaults.contains("team.lastKnownName.staging"));
    EXPECT_EQ(container->lastKnownTeamStore().lastKnownName(), std::nullopt);
    const auto pipeline = container->suiteDriverViewModel->pipeline();
    EXPECT_FALSE(pipeline.current);
    EXPECT_TRUE(pipeline.pending.empty());

    // The store stays built: a new name is remembered under the same key.
    container->lastKnownTeamStore().remember("Team Rocket");
    EXPECT_EQ(defaults.string("team.lastKnownName.staging"), "Team Rocket");

    // The name was stored again just before this, so the key would vanish if the hook still acted.
    // An unchanged key and an empty step list show that it does nothing once the container is
    // gone.
    container.reset();
    steps.clear();
    hook();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(defaults.string("team.lastKnownName.staging"), "Team Rocket");
}

TEST_F(DIContainerTest, ConfigurationWarningsAreLoggedAndChangeNothing) {
    auto env = environmentFor(AppMode::production);
    // Clearing the client ID causes the first warning. The second needs no further change, because
    // environmentFor selects the in-memory session store for production too.
    env.googleClientID.clear();
    testing::LogCapture log;
    const auto container = make(AppMode::production, {"kelvora"}, env);
    EXPECT_TRUE(log.contains("WARN", "DIContainer", "Auth configuration warning: Google client ID is empty"));
    EXPECT_TRUE(log.contains("WARN", "DIContainer",
                             "Session configuration warning: Production environment must not use in-memory session "
                             "store"));
    // The warning does not alter the configuration: the container still uses the in-memory store
    // it warned about.
    EXPECT_NE(dynamic_cast<InMemorySessionStore*>(container->sessionStore.get()), nullptr);
    EXPECT_EQ(container->storeOwnerKey("production"), "store.ownerOrgID.production");
}

TEST_F(DIContainerTest, AStoredInvitationIsHeldOnceTheContainerIsBuilt) {
    const InvitationDeepLinkHandler::PendingInvitation invitation{
        Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), std::nullopt};
    // A temporary handler writes the invitation to the defaults and is gone before the container
    // exists, so the container's own handler has to load it from there.
    InvitationDeepLinkHandler(defaults).persist(invitation);
    const auto container = make(AppMode::local);
    ASSERT_TRUE(container->invitationDeepLinkHandler);
    EXPECT_EQ(container->invitationDeepLinkHandler->pendingInvitation(), invitation);
}

} // namespace
} // namespace kelvora
