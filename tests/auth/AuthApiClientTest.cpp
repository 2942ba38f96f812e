/*
 * Covers how a device name is chosen and how the stub backend client and the Apple provider on
 * Linux turn callers away. Refusals arrive as AuthFailure, so most tests make the call in a try
 * block, fail if it returns, and compare the caught value or its text. The stub's exchange checks
 * the identity token first and the device name second, and the steps fill in one argument at a
 * time to reach each check.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "auth/AppleAuthProvider.h"
#include "auth/AuthApiClient.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

TEST(DeviceNameTest, PrettyHostNameThenHostNameThenLinuxText) {
    TempDir dir;
    const auto info = dir.path() / "machine-info";
    // A name that is blank once trimmed is passed over, but the chosen one is returned untrimmed:
    // " padded " keeps its spaces, while two spaces fall through to the host name.
    const struct {
        std::optional<std::string> machineInfo;
        std::string host;
        std::string expected;
    } rows[] = {
        {"PRETTY_HOSTNAME=\"Ana's Laptop\"\nCHASSIS=laptop\n", "ana-x1", "Ana's Laptop"},
        {"PRETTY_HOSTNAME= padded \n", "ana-x1", " padded "},
        {"PRETTY_HOSTNAME=\"  \"\n", "ana-x1", "ana-x1"},
        {std::nullopt, " ana-x1", " ana-x1"},
        {std::nullopt, " \n", "Linux Desktop"},
    };
    for (const auto& row : rows) {
        // Clears the previous row's file, so a row without machine info really finds none.
        std::filesystem::remove(info);
        if (row.machineInfo) std::ofstream(info) << *row.machineInfo;
        EXPECT_EQ(deviceName(info, row.host), row.expected);
    }
    EXPECT_FALSE(currentDeviceName().empty());
}

TEST(StubAuthApiClientTest, SignsNobodyInAndIsRefusedInProduction) {
    EXPECT_THROW(StubAuthApiClient(AppMode::production), std::logic_error);
    StubAuthApiClient stub(AppMode::local);
    ProviderAuthResult result{AuthProviderKind::apple, "", {}, {}, {}, {}, {}, {}, {}, {}};
    try {
        stub.exchange(result, "");
        FAIL();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f, AuthFailure::missingIdentityToken(AuthProviderKind::apple)); // checked before the name
    }
    result.idToken = "id";
    try {
        stub.exchange(result, " \n ");
        FAIL();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f.message(), "A non-empty device name is required for backend sign-in.");
    }
    try {
        // Both arguments are now acceptable, and the exchange still fails: the stub never produces
        // a session.
        stub.exchange(result, "box");
        FAIL();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f, AuthFailure::backendExchangeFailed(AuthProviderKind::apple));
    }
    try {
        stub.refresh("r", std::nullopt);
        FAIL();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f.message(), "Backend refresh is not implemented in MAC-01A scaffolding.");
    }
    EXPECT_NO_THROW(stub.logout("a", "r"));
    EXPECT_THROW(stub.logout("", "r"), AuthFailure);
}

TEST(AppleAuthProviderTest, NotConfiguredOnLinuxButRemembersAndForgets) {
    UserDefaults defaults;
    AppleAuthProvider apple(defaults);
    try {
        apple.authenticate({});
        FAIL();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f, AuthFailure::providerNotConfigured(AuthProviderKind::apple));
        EXPECT_EQ(f.errorDescription(), "Apple sign-in is not configured yet.");
    }
    apple.rememberUser("first", "First Name", std::nullopt);
    apple.rememberUser("second", "Other Name", "b@c.d");
    EXPECT_EQ(defaults.string("apple.auth.userID"), "second");
    // A stored name wins over a later one, even from another user id, while the email missing from
    // the first call is filled in by the second.
    EXPECT_EQ(defaults.string("apple.auth.displayName"), "First Name");
    EXPECT_EQ(defaults.string("apple.auth.email"), "b@c.d");
    // All the values must go; a name left behind would win over the one given for the third user.
    apple.forgetRememberedUser();
    EXPECT_TRUE(defaults.keys().empty());
    apple.rememberUser("third", "", std::nullopt);
    EXPECT_EQ(defaults.string("apple.auth.displayName"), "");
}

} // namespace
} // namespace kelvora
