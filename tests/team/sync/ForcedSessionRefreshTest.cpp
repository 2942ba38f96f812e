/*
 * Builds an AuthCoordinator over a fake API, a manual clock and an in-memory keychain, then runs
 * the callable made by forcedSessionRefresh twice: with the coordinator alive and after it is
 * released. The API's refresh counter shows the effect.
 */
#include <gtest/gtest.h>

#include "auth/AuthCoordinator.h"
#include "auth/SessionStore.h"
#include "config/AppSettings.h"
#include "platform/keychain/KeychainStore.h"
#include "support/UserDefaults.h"
#include "team/sync/ForcedSessionRefresh.h"
#include "testing/AuthFakes.h"

namespace kelvora {
namespace {

TEST(ForcedSessionRefreshTest, RefreshesAFreshTokenAndDoesNothingOnceTheCoordinatorIsGone) {
    ManualClock clock;
    UserDefaults defaults;
    AppSettings settings{defaults};
    testing::FakeAuthProvider google{AuthProviderKind::google};
    AppleAuthProvider apple{defaults};
    testing::FakeAuthApiClient api{clock};
    InMemoryKeychainStore keychain;
    KeychainSessionStore store{keychain, "com.kelvora.auth.local", "backendSession"};
    store.save(testing::testSession("u1", "a", clock.now(), 3600));
    auto coordinator = std::make_shared<AuthCoordinator>(
        AuthCoordinator::Services{google, apple, api, store, settings, clock});
    coordinator->bootstrap();
    // Without this wait the startup refresh could still be counted after the starting value is
    // read.
    coordinator->waitForStartupRefresh();

    const auto refresh = forcedSessionRefresh(coordinator);
    clock.advance(std::chrono::seconds(10));
    const int before = api.refreshCalls;
    refresh();
    EXPECT_EQ(api.refreshCalls, before + 1) << "a token seconds old is refreshed all the same";

    // A callable that kept the coordinator alive would refresh again here and raise the count.
    coordinator.reset();
    refresh();
    EXPECT_EQ(api.refreshCalls, before + 1);
}

} // namespace
} // namespace kelvora
