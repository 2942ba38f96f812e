/*
 * Checks the small adapters that connect services at start-up, the UI-test switches and the guard
 * that ties the local store to one organisation. The adapters turn an auth state, a backend state
 * or a session id into the plain value a service asks for. The switches count only when the
 * environment allows the harness and is not production. The guard compares the active organisation
 * with the owner stored per mode, and wipes the store before it records a new owner, so the order
 * of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/LoginGoogleSignInUITestAuthProvider.h"
#include "app/ServiceClosures.h"
#include "app/StoreOwnershipGuard.h"
#include "auth/AuthFailure.h"
#include "config/AppEnvironment.h"
#include "control/DeviceLivenessRegistry.h"
#include "persistence/DataWipeServiceProtocol.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "support/FileUtil.h"
#include "support/ProcessInfo.h"
#include "support/UserDefaults.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

// Sets just the user fields the providers read and leaves the rest of the session at its defaults.
AuthState signedIn(std::string id, std::optional<std::string> displayName = std::nullopt,
                   std::optional<std::string> email = std::nullopt) {
    AuthSession session;
    session.user.id = std::move(id);
    session.user.displayName = std::move(displayName);
    session.user.email = std::move(email);
    return AuthState::authenticated(session);
}

TEST(ServiceClosuresTest, OnlineCheckIsTrueOnlyWhileOnline) {
    // A default-constructed availability means online, so a service that has heard nothing yet is
    // not held back.
    EXPECT_TRUE(closures::isOnline(BackendAvailability{}));
    for (const auto& down : {BackendAvailability::maintenance(), BackendAvailability::offline(),
                             BackendAvailability::dbAsleep(std::nullopt)})
        EXPECT_FALSE(closures::isOnline(down));
}

TEST(ServiceClosuresTest, SignedInUserProvidersFollowTheAuthState) {
    const auto uuid = Uuid::generate();
    const auto user = signedIn(uuid.toString());
    EXPECT_EQ(closures::signedInUserId(user), uuid.toString());
    EXPECT_EQ(closures::signedInUserUuid(user), uuid);

    // A session is being refreshed: nobody counts as signed in meanwhile.
    for (const auto& state : {AuthState{}, AuthState::refreshingSession()}) {
        EXPECT_EQ(closures::signedInUserId(state), std::nullopt);
        EXPECT_EQ(closures::signedInUserUuid(state), std::nullopt);
        EXPECT_EQ(closures::currentUser(state), std::nullopt);
    }

    // An id that is not a UUID still counts as signed in. Just the UUID form is empty, so the two
    // providers can disagree about the same state.
    const auto notUuid = signedIn("user-7");
    EXPECT_EQ(closures::signedInUserId(notUuid), "user-7");
    EXPECT_EQ(closures::signedInUserUuid(notUuid), std::nullopt);
}

TEST(ServiceClosuresTest, CurrentUserShowsTheDisplayNameElseTheEmail) {
    struct Case {
        std::optional<std::string> displayName, email, expected;
    };
    // The last case has neither name nor email: the user still exists with its id, and only the
    // shown name is empty.
    for (const auto& c : {Case{"Ada", "ada@example.com", "Ada"}, Case{std::nullopt, "ada@example.com", "ada@example.com"},
                          Case{std::nullopt, std::nullopt, std::nullopt}}) {
        const auto user = closures::currentUser(signedIn("u1", c.displayName, c.email));
        ASSERT_TRUE(user);
        EXPECT_EQ(user->id, "u1");
        EXPECT_EQ(user->displayName, c.expected);
    }
}

TEST(ServiceClosuresTest, OutageDetailsCarryTheirDirection) {
    std::vector<std::string> reported;
    const auto monitor = [&](const std::string& detail) { reported.push_back(detail); };
    // The prefix is joined as it stands, so the space between direction and detail has to be part
    // of it.
    closures::prefixedUnreachable("upload ", monitor)("presign timed out");
    closures::prefixedUnreachable("download ", monitor)("connection reset");
    EXPECT_EQ(reported, (std::vector<std::string>{"upload presign timed out", "download connection reset"}));
}

TEST(ServiceClosuresTest, FailedUnregisterIsLoggedButNotThrown) {
    const auto session = Uuid::generate();
    testing::LogCapture log;
    // Wraps a call that throws. The wrapper must catch the error and turn it into a warning that
    // names both the session and the cause, since the caller learns of the failure in no other
    // way.
    const auto unregister = closures::unregisterSession(
        [](const Uuid&, std::stop_token) { throw std::runtime_error("HTTP 503"); }, AppLogger("UploadSessionArtifacts"));
    EXPECT_NO_THROW(unregister(session, {}));
    const auto warnings = log.messages("WARN", "UploadSessionArtifacts");
    ASSERT_EQ(warnings.size(), 1u) << log.dump();
    EXPECT_NE(warnings[0].find(session.toString()), std::string::npos);
    EXPECT_NE(warnings[0].find("HTTP 503"), std::string::npos);

    // A second capture starts empty, so the warning from the failing call cannot count against the
    // successful one.
    testing::LogCapture quiet;
    int calls = 0;
    closures::unregisterSession([&](const Uuid&, std::stop_token) { ++calls; }, AppLogger("UploadSessionArtifacts"))(
        session, {});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(quiet.messages("WARN", "UploadSessionArtifacts").empty());
}

TEST(ServiceClosuresTest, DeviceLivenessOfASession) {
    TempDir dir;
    ModelStore store(dir / "default.store");
    TestSessionRepository sessions(store);
    DeviceLivenessRegistry registry;
    const auto platform = Platform::android;
    // The registry gets one device for each lifecycle state. Booting and running devices count as
    // alive; stopping, stopped, lost and failed ones are known but dead.
    registry.record(DeviceLifecycleEvent::appeared("booting-avd", "emulator-5554", platform));
    registry.record(DeviceLifecycleEvent::running("running-avd", "emulator-5556", platform));
    registry.record(DeviceLifecycleEvent::stopping("stopping-avd", "emulator-5558", platform));
    registry.record(DeviceLifecycleEvent::stopped("stopped-avd", platform));
    registry.record(DeviceLifecycleEvent::lost("lost-avd", std::nullopt, platform));
    registry.record(DeviceLifecycleEvent::failed("failed-avd", "boot failed", platform));
    // For the simulator the same text serves as the device name and as the serial, and a session
    // finds it through simulatorUdid.
    registry.record(DeviceLifecycleEvent::running("SIM-UDID", "SIM-UDID", Platform::iOS));

    struct Case {
        std::optional<std::string> avdName, simulatorUdid;
        // Three answers are possible: alive, known to be dead, and empty when nothing is known.
        // Callers must not read empty as dead.
        std::optional<bool> expected;
    };
    // The AVD name goes first whenever it is set, even if it is empty: with "" and SIM-UDID the
    // answer is empty although that simulator is running. The UDID is used only when there is no
    // AVD name at all.
    const Case cases[] = {
        {"booting-avd", std::nullopt, true},     {"running-avd", std::nullopt, true},
        {"stopping-avd", std::nullopt, false},   {"stopped-avd", std::nullopt, false},
        {"lost-avd", std::nullopt, false},       {"failed-avd", std::nullopt, false},
        {std::nullopt, "SIM-UDID", true},        {"", "SIM-UDID", std::nullopt},
        {"never-heard-of", std::nullopt, std::nullopt}, {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        TestSession session;
        session.id = Uuid::generate();
        session.avdName = c.avdName;
        session.simulatorUdid = c.simulatorUdid;
        // The closure gets nothing but the id, so the session has to be in the repository before
        // the lookup.
        sessions.insert(session);
        EXPECT_EQ(closures::deviceAliveForSession(sessions, registry, session.id), c.expected)
            << c.avdName.value_or("<none>") << " / " << c.simulatorUdid.value_or("<none>");
    }
    // This id was never inserted. An unknown session gives the same empty answer as an unknown
    // device.
    EXPECT_EQ(closures::deviceAliveForSession(sessions, registry, Uuid::generate()), std::nullopt);
}

// MARK: - UI-test launch arguments

AppEnvironment environmentFor(AppMode mode, bool harness) {
    AppEnvironment env;
    env.environment = mode;
    // Derived from the mode so that the two fields cannot contradict each other in a test.
    env.isProduction = mode == AppMode::production;
    env.allowsAuthTestHarness = harness;
    return env;
}

TEST(AuthTestHarnessArgumentsTest, HonouredOnlyWithTheHarnessOutsideProduction) {
    // All three switches are passed at once, so every case below differs only in its environment.
    const ProcessInfo process{{"kelvora", "UITEST_SIGNED_OUT", "UITEST_LOGIN_GOOGLE_CLICK", "UITEST_LOGIN_GOOGLE_SUCCESS"},
                              {}};
    const AppLogger logger("DIContainer");
    struct Case {
        AppMode mode;
        bool harness;
        bool honoured;
    };
    // Both conditions are needed: production refuses even with the harness allowed, and staging
    // refuses without it.
    for (const auto& c : {Case{AppMode::production, true, false}, Case{AppMode::production, false, false},
                          Case{AppMode::staging, false, false}, Case{AppMode::staging, true, true},
                          Case{AppMode::local, true, true}}) {
        testing::LogCapture log;
        const auto arguments = AuthTestHarnessArguments::read(process, environmentFor(c.mode, c.harness), logger);
        EXPECT_EQ(arguments.signedOutStore, c.honoured);
        EXPECT_EQ(arguments.googleScenario.has_value(), c.honoured);
        if (c.honoured) {
            EXPECT_EQ(arguments.googleScenario, LoginGoogleSignInUITestAuthProvider::Scenario::success);
        }
        // A refusal gives one warning for the whole set, not one for each of the three switches.
        EXPECT_EQ(log.messages("WARN", "DIContainer").size(), c.honoured ? 0u : 1u) << log.dump();
    }
}

TEST(AuthTestHarnessArgumentsTest, ArgumentsMatchWholeAndWarnOnlyWhenPresent) {
    testing::LogCapture log;
    const auto env = environmentFor(AppMode::production, false);
    const auto none =
        AuthTestHarnessArguments::read(ProcessInfo{{"kelvora", "UITEST_SIGNED_OUT_X"}, {}}, env, AppLogger("DIContainer"));
    EXPECT_FALSE(none.signedOutStore);
    EXPECT_TRUE(log.messages("WARN", "DIContainer").empty());

    // The click switch alone selects the failure scenario. The success switch has to be added to
    // it, as in the test above, to get a sign-in that works.
    const auto click = AuthTestHarnessArguments::read(ProcessInfo{{"kelvora", "UITEST_LOGIN_GOOGLE_CLICK"}, {}},
                                                      environmentFor(AppMode::staging, true), AppLogger("DIContainer"));
    EXPECT_EQ(click.googleScenario, LoginGoogleSignInUITestAuthProvider::Scenario::failure);
    EXPECT_FALSE(click.signedOutStore);
}

TEST(LoginGoogleSignInUITestAuthProviderTest, FixedSuccessOrAlwaysFailure) {
    LoginGoogleSignInUITestAuthProvider success(LoginGoogleSignInUITestAuthProvider::Scenario::success);
    const auto first = success.authenticate({});
    // Two calls must give equal results, so nothing in the credential may depend on the time or on
    // chance.
    EXPECT_EQ(first, success.authenticate({}));
    EXPECT_EQ(first.idToken, "zz-fake-oauth-jwt-value");
    EXPECT_EQ(first.providerUserID, "ui-test-google-user");
    EXPECT_EQ(first.accessToken, std::nullopt);
    EXPECT_EQ(success.kind(), AuthProviderKind::google);

    LoginGoogleSignInUITestAuthProvider failure(LoginGoogleSignInUITestAuthProvider::Scenario::failure);
    // Caught by hand because the kind and the provider of the error are checked as well as its
    // type. FAIL covers the case where nothing is thrown.
    try {
        failure.authenticate({});
        FAIL() << "expected a failure";
    } catch (const AuthFailure& e) {
        EXPECT_EQ(e.kind(), AuthFailure::Case::tokenExchangeFailed);
        EXPECT_EQ(e.provider(), AuthProviderKind::google);
    }
}

// MARK: - Store ownership

class FakeDataWipe final : public DataWipeServiceProtocol {
public:
    // Counts the call before it may throw, so failed attempts are included in calls.
    DataWipeResult wipeAllData() override {
        ++calls;
        if (fail) throw std::runtime_error("disk I/O error");
        return {{"TestCase", 3}, {"TestSession", 1}};
    }
    bool fail = false;
    int calls = 0;
};

// Gives each guard its own defaults, a fake wipe and a counter for the reset callback.
struct GuardFixture {
    explicit GuardFixture(std::string mode)
        : guard(defaults, std::move(mode), wipe, [this] { ++resets; }) {}
    // The guard is built from defaults and wipe, so these must be declared before it. Members are
    // built in this order and destroyed in reverse.
    UserDefaults defaults;
    FakeDataWipe wipe;
    int resets = 0;
    StoreOwnershipGuard guard;
};

TEST(StoreOwnershipGuardTest, OwnerKeyPerMode) {
    EXPECT_EQ(StoreOwnershipGuard::storeOwnerKey("production"), "store.ownerOrgID.production");
    // An empty mode gets a name of its own, so the key never ends in a bare dot.
    EXPECT_EQ(StoreOwnershipGuard::storeOwnerKey(""), "store.ownerOrgID.unknown");
}

TEST(StoreOwnershipGuardTest, AdoptsKeepsAndHandsOverPerMode) {
    using Outcome = StoreOwnershipGuard::Outcome;
    // The full sequence runs once per mode with a new fixture, so no owner is carried over from
    // one mode to the next.
    for (const std::string mode : {"local", "staging", "production"}) {
        GuardFixture f(mode);
        const auto key = "store.ownerOrgID." + mode;
        testing::LogCapture log;

        // Without an active organisation the guard does nothing. It must not write a key here, or
        // the next real organisation would look like a change and cause a wipe.
        EXPECT_EQ(f.guard.checkOwnership(std::nullopt), Outcome::unchanged);
        EXPECT_EQ(f.guard.checkOwnership(""), Outcome::unchanged);
        EXPECT_FALSE(f.defaults.contains(key));

        // The first organisation takes over the existing store without a wipe, because no earlier
        // owner is recorded.
        EXPECT_EQ(f.guard.checkOwnership("org-A"), Outcome::adopted);
        EXPECT_EQ(f.defaults.string(key), "org-A");
        EXPECT_EQ(log.messages("INFO", "StoreOwnershipGuard"),
                  std::vector<std::string>{"Store ownership adopted by org org-A (" + mode + ")"});

        EXPECT_EQ(f.guard.checkOwnership("org-A"), Outcome::unchanged);
        // Losing the organisation, as opposed to changing it, keeps both the owner and the data,
        // so the same organisation can come back without a wipe.
        EXPECT_EQ(f.guard.checkOwnership(std::nullopt), Outcome::unchanged);
        EXPECT_EQ(f.wipe.calls, 0);

        // A different organisation is the one case that wipes: one wipe, one reset, and the key
        // moves from org-A to org-B.
        EXPECT_EQ(f.guard.checkOwnership("org-B"), Outcome::wiped);
        EXPECT_EQ(f.defaults.string(key), "org-B");
        EXPECT_EQ(f.wipe.calls, 1);
        EXPECT_EQ(f.resets, 1);
        EXPECT_TRUE(log.contains("WARN", "StoreOwnershipGuard",
                                 "⚠️ Active org changed (org-A → org-B) — wiping local store to prevent cross-org "
                                 "data leakage"));
        EXPECT_TRUE(log.contains("INFO", "StoreOwnershipGuard",
                                 "Local store wiped on org change: [TestCase×3, TestSession×1]"));
        EXPECT_TRUE(StoreOwnershipGuard::allowsSync(Outcome::wiped));
    }
}

TEST(StoreOwnershipGuardTest, FailedWipeKeepsTheOwnerRetriesAndForbidsSync) {
    using Outcome = StoreOwnershipGuard::Outcome;
    GuardFixture f("staging");
    // Written straight to the defaults to stand for an owner recorded in an earlier run.
    f.defaults.setString("store.ownerOrgID.staging", "org-A");
    f.wipe.fail = true;
    testing::LogCapture log;

    EXPECT_EQ(f.guard.checkOwnership("org-B"), Outcome::wipeFailed);
    EXPECT_FALSE(StoreOwnershipGuard::allowsSync(Outcome::wipeFailed));
    // The old owner has to stay after a failed wipe. If org-B were recorded now, the next check
    // would answer unchanged and org-A's data would remain in the store.
    EXPECT_EQ(f.defaults.string("store.ownerOrgID.staging"), "org-A");
    // The reset callback runs for a failed attempt too.
    EXPECT_EQ(f.resets, 1);
    EXPECT_TRUE(log.contains("ERROR", "StoreOwnershipGuard", "Local store wipe on org change failed: disk I/O error"));

    // Since the owner did not change, the same call tries the wipe again: calls goes from 1 to 2,
    // and the third attempt succeeds.
    EXPECT_EQ(f.guard.checkOwnership("org-B"), Outcome::wipeFailed);
    EXPECT_EQ(f.wipe.calls, 2);
    f.wipe.fail = false;
    EXPECT_EQ(f.guard.checkOwnership("org-B"), Outcome::wiped);
    EXPECT_EQ(f.defaults.string("store.ownerOrgID.staging"), "org-B");
}

TEST(StoreOwnershipGuardTest, EmptyOwnerIsNoOwnerAndModesKeepTheirOwn) {
    UserDefaults defaults;
    FakeDataWipe wipe;
    // A key that exists with an empty value is treated like a missing key, so org-A adopts the
    // store instead of wiping it.
    defaults.setString("store.ownerOrgID.production", "");
    // Both guards share one set of defaults and one wipe service and differ only in their mode.
    // The reset callback is left empty, and the wipe below has to work without it.
    StoreOwnershipGuard production(defaults, "production", wipe, {});
    StoreOwnershipGuard staging(defaults, "staging", wipe, {});
    EXPECT_EQ(production.checkOwnership("org-A"), StoreOwnershipGuard::Outcome::adopted);
    EXPECT_EQ(staging.checkOwnership("org-A"), StoreOwnershipGuard::Outcome::adopted);
    EXPECT_EQ(staging.checkOwnership("org-B"), StoreOwnershipGuard::Outcome::wiped);
    // The handover in staging must leave production's owner alone. The single wipe counted below
    // is the one from staging.
    EXPECT_EQ(defaults.string("store.ownerOrgID.production"), "org-A");
    EXPECT_EQ(wipe.calls, 1);
}

} // namespace
} // namespace kelvora
