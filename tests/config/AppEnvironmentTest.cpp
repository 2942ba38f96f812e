/*
 * Loads an AppEnvironment from a hand-made information dictionary and a set of environment
 * variables, and checks the settings that result. Texts such as the mode and the addresses are
 * looked up in the dictionary first, then in the environment, and end in a built-in fallback,
 * while ENABLE_REAL_BACKEND_AUTH counts only in the dictionary. The mode then decides the defaults
 * for the test harness and real authentication, and whether a request for the Keychain is
 * honoured. The last two tests load the embedded and the shipped configuration instead of made-up
 * input.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/AppEnvironment.h"

namespace kelvora {
namespace {

// Builds the process information by hand, so variables set on the machine running the tests cannot
// reach the result. With env omitted, only the dictionary and the fallbacks count.
AppEnvironment load(const nlohmann::json& info, std::map<std::string, std::string, std::less<>> env = {}) {
    ProcessInfo p;
    p.arguments = {"kelvora"};
    p.environment = std::move(env);
    return AppEnvironment::load(BundleInfo(info), p);
}

// With no input the mode is production, so a missing setting leaves the test harness off and real
// authentication on.
TEST(AppEnvironmentTest, EmptyDictionaryAndEnvironmentGiveTheFallbacks) {
    const auto e = load(nlohmann::json::object());
    EXPECT_EQ(e.environment, AppMode::production);
    EXPECT_TRUE(e.isProduction);
    EXPECT_EQ(e.bundleID, "com.kelvora.mac");
    EXPECT_EQ(e.displayName, "Kelvora");
    EXPECT_EQ(e.channel, "unknown");
    EXPECT_EQ(e.apiBaseURL, "https://api.kelvora.app");
    // Derived by adding /auth to the API base address, here the fallback one.
    EXPECT_EQ(e.authAPIBaseURL, "https://api.kelvora.app/auth");
    EXPECT_EQ(e.webBaseURL, "https://kelvora.app");
    EXPECT_EQ(e.googleClientID, "");
    EXPECT_EQ(e.googleAuthorizationEndpoint, "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(e.googleTokenEndpoint, "https://oauth2.googleapis.com/token");
    EXPECT_FALSE(e.allowsAuthTestHarness);
    EXPECT_TRUE(e.enableRealBackendAuth);
    EXPECT_EQ(e.sessionStoreMode, SessionStoreMode::memory);
    EXPECT_EQ(e.crashReporterDSN, std::nullopt);
    // An empty client id does not stop the load; it shows up as this warning.
    EXPECT_EQ(e.authConfiguration().validationWarning(), "Google client ID is empty");
    // The last member, the Keychain service name, ends in the mode, so each mode has a name of its
    // own.
    EXPECT_EQ(e.sessionConfiguration(),
              (SessionConfiguration{SessionStoreMode::memory, AppMode::production, true, "com.kelvora.auth.production"}));
}

// Covers the mode and what follows from it: staging and local turn the harness on and real
// authentication off, production does the reverse, and a flag with a recognised text overrides the
// default.
TEST(AppEnvironmentTest, DeploymentAndItsDefaults) {
    // info and env are the input, and either may be empty; the members after them are the expected
    // results.
    struct Row {
        const char* name;
        nlohmann::json info;
        std::map<std::string, std::string, std::less<>> env;
        AppMode environment;
        bool harness;
        bool realAuth;
        SessionStoreMode store;
    };
    // Mode names ignore case but not blanks: "Staging" is staging, while " staging" is unknown and
    // ends as production. Flags are trimmed as well, so " yes\n" is true. The text "on" is not
    // recognised and leaves the staging default of false, a JSON false is not text and is ignored,
    // and "0" does switch the harness off. The Keychain is granted in production and local; in
    // staging the request yields memory. Empty braces for info make a JSON null, which loads like
    // a dictionary without entries.
    const Row rows[] = {
        {"Staging", {{"APP_ENV", "Staging"}}, {}, AppMode::staging, true, false, SessionStoreMode::memory},
        {"leading blank not trimmed", {{"APP_ENV", " staging"}}, {}, AppMode::production, false, true, SessionStoreMode::memory},
        {"variable when no APP_ENV", {}, {{"KELVORA_APP_MODE", "LOCAL"}}, AppMode::local, true, false, SessionStoreMode::memory},
        {"APP_ENV wins", {{"APP_ENV", "production"}}, {{"KELVORA_APP_MODE", "local"}}, AppMode::production, false, true,
         SessionStoreMode::memory},
        {"non-text APP_ENV passes on", {{"APP_ENV", 3}}, {{"KELVORA_APP_MODE", "staging"}}, AppMode::staging, true, false,
         SessionStoreMode::memory},
        {"flags with blanks and case", {{"APP_ENV", "staging"}, {"ENABLE_REAL_BACKEND_AUTH", " yes\n"}}, {}, AppMode::staging,
         true, true, SessionStoreMode::memory},
        {"unknown flag text", {{"APP_ENV", "staging"}, {"ENABLE_REAL_BACKEND_AUTH", "on"}, {"ENABLE_AUTH_TEST_HARNESS", "0"}},
         {}, AppMode::staging, false, false, SessionStoreMode::memory},
        {"Boolean flag ignored", {{"APP_ENV", "local"}, {"ENABLE_AUTH_TEST_HARNESS", false}}, {}, AppMode::local, true, false,
         SessionStoreMode::memory},
        {"flags only from the file", {}, {{"ENABLE_REAL_BACKEND_AUTH", "NO"}}, AppMode::production, false, true,
         SessionStoreMode::memory},
        {"Keychain in production", {{"SESSION_STORE_MODE", "Keychain"}}, {}, AppMode::production, false, true,
         SessionStoreMode::keychain},
        {"Keychain in staging", {{"APP_ENV", "staging"}, {"SESSION_STORE_MODE", "Keychain"}}, {}, AppMode::staging, true, false,
         SessionStoreMode::memory},
        {"keychain in local", {{"APP_ENV", "local"}, {"SESSION_STORE_MODE", "keychain"}}, {}, AppMode::local, true, false,
         SessionStoreMode::keychain},
        {"memory in production", {{"SESSION_STORE_MODE", "memory"}}, {}, AppMode::production, false, true,
         SessionStoreMode::memory},
    };
    for (const auto& r : rows) {
        // Adds the row's name to a failure below, as the checks themselves do not mention it.
        SCOPED_TRACE(r.name);
        const auto e = load(r.info, r.env);
        EXPECT_EQ(e.environment, r.environment);
        // isProduction must agree with the mode, so it needs no column of its own.
        EXPECT_EQ(e.isProduction, r.environment == AppMode::production);
        EXPECT_EQ(e.allowsAuthTestHarness, r.harness);
        EXPECT_EQ(e.enableRealBackendAuth, r.realAuth);
        EXPECT_EQ(e.sessionStoreMode, r.store);
    }
}

// Checks the three addresses side by side, because an invalid one falls back on its own and leaves
// the valid ones as they were given.
TEST(AppEnvironmentTest, UrlsFromFileThenEnvironmentWithFallbacks) {
    struct Row {
        const char* name;
        nlohmann::json info;
        std::map<std::string, std::string, std::less<>> env;
        std::string api, auth, web;
    };
    // An absent auth address is made from the API one by plain appending, so a trailing slash
    // there leads to a double slash. An auth address that is present but invalid takes the fixed
    // default instead, even beside a local API. An empty text in the file counts as present: it
    // hides the environment variable, then fails as an address and gives the fallback.
    const Row rows[] = {
        {"api from file, auth derived", {{"API_BASE_URL", "http://localhost:8080"}}, {}, "http://localhost:8080",
         "http://localhost:8080/auth", "https://kelvora.app"},
        {"trailing slash kept", {{"API_BASE_URL", "https://staging.example/"}}, {}, "https://staging.example/",
         "https://staging.example//auth", "https://kelvora.app"},
        {"environment second", {}, {{"API_BASE_URL", "https://env.example"}, {"WEB_BASE_URL", "https://web.example"}},
         "https://env.example", "https://env.example/auth", "https://web.example"},
        {"file wins", {{"WEB_BASE_URL", "https://file.example"}}, {{"WEB_BASE_URL", "https://env.example"}},
         "https://api.kelvora.app", "https://api.kelvora.app/auth", "https://file.example"},
        {"auth not a URL", {{"API_BASE_URL", "http://localhost:8080"}, {"AUTH_API_BASE_URL", "not a url"}}, {},
         "http://localhost:8080", "https://api.kelvora.app/auth", "https://kelvora.app"},
        {"api not a URL", {{"API_BASE_URL", "::"}, {"WEB_BASE_URL", ""}}, {}, "https://api.kelvora.app",
         "https://api.kelvora.app/auth", "https://kelvora.app"},
        {"empty file text wins over environment", {{"API_BASE_URL", ""}}, {{"API_BASE_URL", "https://env.example"}},
         "https://api.kelvora.app", "https://api.kelvora.app/auth", "https://kelvora.app"},
        {"auth set", {{"AUTH_API_BASE_URL", "https://auth.example/v1"}}, {}, "https://api.kelvora.app",
         "https://auth.example/v1", "https://kelvora.app"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto e = load(r.info, r.env);
        EXPECT_EQ(e.apiBaseURL, r.api);
        EXPECT_EQ(e.authAPIBaseURL, r.auth);
        EXPECT_EQ(e.webBaseURL, r.web);
    }
}

TEST(AppEnvironmentTest, IdentityChannelAndCrashReporter) {
    // An empty channel turns into unknown, and a reporter address made of blanks alone counts as
    // not set.
    auto e = load({{"CFBundleIdentifier", "org.example.kelvora"},
                   {"CFBundleName", "Bundle"},
                   {"APP_CHANNEL", ""},
                   {"CRASH_REPORTER_DSN", " \n "}});
    EXPECT_EQ(e.bundleID, "org.example.kelvora");
    EXPECT_EQ(e.displayName, "Bundle");
    EXPECT_EQ(e.channel, "unknown");
    EXPECT_EQ(e.crashReporterDSN, std::nullopt);

    // Loads anew, so nothing carries over from the first dictionary. APP_DISPLAY_NAME wins over
    // CFBundleName, and the blanks around the reporter address are trimmed.
    e = load({{"APP_DISPLAY_NAME", "Kelvora Beta"}, {"CFBundleName", "Bundle"}, {"APP_CHANNEL", "beta"},
              {"CRASH_REPORTER_DSN", " https://key@crash.example/1\n"}});
    EXPECT_EQ(e.displayName, "Kelvora Beta");
    EXPECT_EQ(e.channel, "beta");
    EXPECT_EQ(e.crashReporterDSN, "https://key@crash.example/1");
}

TEST(AppEnvironmentTest, GoogleClientIdAndWarning) {
    // Any client id will do for a desktop client: only an empty one is worth a warning.
    for (const std::string id : {"123-abc.apps.googleusercontent.com", "x.y.z", "kelvora-local"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(load({{"KELVORA_GOOGLE_CLIENT_ID", id}}).authConfiguration().validationWarning(), std::nullopt);
    }
    // The dictionary has no entry for the id, so the lookup goes on to the environment.
    EXPECT_EQ(load({}, {{"KELVORA_GOOGLE_CLIENT_ID", "env.id"}}).googleClientID, "env.id");
    // Called without a loaded environment: the mode passed in is the only input.
    EXPECT_EQ(SessionConfiguration::keychainServiceNameFor(AppMode::local), "com.kelvora.auth.local");
}

// Plain http is accepted only for the local machine, since authorization codes and tokens would
// otherwise cross the network unencrypted.
TEST(AppEnvironmentTest, GoogleEndpointsAreHttpsOrLoopback) {
    // Expected results for rows in which an endpoint is absent or refused. They repeat the values
    // in the fallback test, so a changed default has to be updated in both places.
    const std::string authDefault = "https://accounts.google.com/o/oauth2/v2/auth";
    const std::string tokenDefault = "https://oauth2.googleapis.com/token";
    struct Row {
        const char* name;
        nlohmann::json info;
        std::map<std::string, std::string, std::less<>> env;
        std::string authorization;
        std::string token;
    };
    // The two endpoints are judged separately. Loopback http is accepted by number or by name, and
    // outer blanks are trimmed. A private network address is not loopback, so http is refused
    // there. A refused or malformed value gives the built-in endpoint rather than an error.
    const Row rows[] = {
        {"loopback identity provider from the environment", {},
         {{"KELVORA_GOOGLE_AUTHORIZATION_ENDPOINT", "http://127.0.0.1:8080/dev/oauth/authorize"},
          {"KELVORA_GOOGLE_TOKEN_ENDPOINT", " http://localhost:8080/dev/oauth/token\n"}},
         "http://127.0.0.1:8080/dev/oauth/authorize", "http://localhost:8080/dev/oauth/token"},
        {"information file wins", {{"KELVORA_GOOGLE_TOKEN_ENDPOINT", "https://idp.example/token"}},
         {{"KELVORA_GOOGLE_TOKEN_ENDPOINT", "https://other.example/token"}}, authDefault, "https://idp.example/token"},
        {"plain http elsewhere is refused", {},
         {{"KELVORA_GOOGLE_AUTHORIZATION_ENDPOINT", "http://idp.example/auth"},
          {"KELVORA_GOOGLE_TOKEN_ENDPOINT", "http://10.0.0.1/token"}},
         authDefault, tokenDefault},
        {"not a URL", {}, {{"KELVORA_GOOGLE_AUTHORIZATION_ENDPOINT", "accounts"}}, authDefault, tokenDefault},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto e = load(r.info, r.env);
        EXPECT_EQ(e.googleAuthorizationEndpoint, r.authorization);
        EXPECT_EQ(e.googleTokenEndpoint, r.token);
    }
}

// The identity depends on the build, so the test asks only that it is there, not what it is. The
// empty ProcessInfo keeps the machine's variables out.
TEST(AppEnvironmentTest, TheEmbeddedConfigurationIsAnObjectWithTheBuildsIdentity) {
    const auto& info = BundleInfo::main();
    EXPECT_TRUE(info.bundleIdentifier().has_value());
    const auto e = AppEnvironment::load(info, ProcessInfo{});
    EXPECT_FALSE(e.displayName.empty());
}

// Keeps the shipped file free of entries that would shut out the environment, as an empty text
// does in the address table above.
TEST(AppEnvironmentTest, TheShippedConfigurationLetsTheEnvironmentSpeak) {
    // The path starts from a directory macro, so the working directory does not matter as long as
    // that macro is absolute. A file that cannot be opened makes the parse throw, which fails the
    // test.
    std::ifstream file(std::filesystem::path(KELVORA_TESTS_SOURCE_DIR) / "../src/app/config/default.json");
    const auto shipped = nlohmann::json::parse(file);
    // Looks at top-level entries only; an empty text inside a nested object would not be noticed.
    for (const auto& [key, value] : shipped.items())
        EXPECT_FALSE(value.is_string() && value.get<std::string>().empty()) << key << " is empty";

    // First without variables: the file alone must still mean production.
    const auto plain = load(shipped);
    EXPECT_EQ(plain.environment, AppMode::production);
    EXPECT_EQ(plain.bundleID, "com.kelvora.mac");

    // These values can get through only if the file holds no text under the same keys, because the
    // dictionary is asked first.
    const auto e = load(shipped, {{"KELVORA_APP_MODE", "local"},
                                  {"KELVORA_GOOGLE_CLIENT_ID", "123-abc.apps.example"},
                                  {"API_BASE_URL", "http://127.0.0.1:8080"},
                                  {"WEB_BASE_URL", "http://127.0.0.1:8081"}});
    EXPECT_EQ(e.environment, AppMode::local);
    EXPECT_EQ(e.googleClientID, "123-abc.apps.example");
    EXPECT_EQ(e.apiBaseURL, "http://127.0.0.1:8080");
    // Derived from the API variable, which also requires that the file set no auth address of its
    // own.
    EXPECT_EQ(e.authAPIBaseURL, "http://127.0.0.1:8080/auth");
    EXPECT_EQ(e.webBaseURL, "http://127.0.0.1:8081");
    // A client id that is set must clear the empty-id warning; a different warning would still
    // pass here.
    EXPECT_NE(e.authConfiguration().validationWarning(), "Google client ID is empty");
}

} // namespace
} // namespace kelvora
