/*
 * Builds the deployment's configuration from the embedded information and the process environment,
 * replacing unusable values with defaults instead of failing. The mode is settled first because
 * later defaults for flags and the session store depend on it. Two methods then pass subsets of
 * the loaded values on as the authentication and session configurations.
 */
#include "config/AppEnvironment.h"

#include "platform/http/HttpClient.h"
#include "platform/http/UrlBuilder.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// An absolute URL with a scheme and a host, as libcurl's parser reads it.
bool parsesAsURL(const std::string& text) { return parseAbsoluteURL(text).has_value(); }

// The information file first (a text there wins, even empty), then the environment.
std::optional<std::string> lookup(const BundleInfo& bundle, const ProcessInfo& process, std::string_view key,
                                  std::string_view environmentKey) {
    if (auto v = bundle.string(key)) return v;
    return process.environmentValue(environmentKey);
}

// No value and an unrecognised one both give nullopt, so the caller's value_or covers both. " yes
// " becomes "YES" and reads as true, while "on" gives nullopt.
std::optional<bool> parseFlag(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    const std::string v = text::uppercased(text::trimWhitespaceAndNewlines(*value));
    if (v == "YES" || v == "TRUE" || v == "1") return true;
    if (v == "NO" || v == "FALSE" || v == "0") return false;
    return std::nullopt;
}

// An https address, or http to a loopback host; anything else falls back to `fallback`.
std::string endpoint(const std::optional<std::string>& value, std::string_view fallback) {
    if (value) {
        const auto trimmed = text::trimWhitespaceAndNewlines(*value);
        // The parsed parts only decide whether the address is accepted; what is returned is the
        // trimmed text, not one rebuilt from them.
        if (const auto parts = parseAbsoluteURL(trimmed)) {
            if (parts->scheme == "https" || (parts->scheme == "http" && HttpClient::isLoopbackHost(parts->host)))
                return trimmed;
        }
    }
    return std::string(fallback);
}

} // namespace

AppEnvironment AppEnvironment::load(const BundleInfo& bundle, const ProcessInfo& process) {
    AppEnvironment e;

    // Not trimmed: " staging" selects production.
    const auto mode = lookup(bundle, process, "APP_ENV", "KELVORA_APP_MODE");
    const std::string modeText = mode ? text::lowercased(*mode) : "production";
    // "Staging" selects staging because the text was lower-cased; a missing, empty or unknown text
    // selects production.
    e.environment = modeText == "local" ? AppMode::local : modeText == "staging" ? AppMode::staging : AppMode::production;
    e.isProduction = e.environment == AppMode::production;

    e.bundleID = bundle.bundleIdentifier().value_or(std::string(defaultBundleID));
    // value_or steps in only for an absent entry, so an APP_DISPLAY_NAME that is present but empty
    // is kept. The channel below differs: there an empty text counts as missing.
    e.displayName = bundle.string("APP_DISPLAY_NAME")
                        .value_or(bundle.string("CFBundleName").value_or(std::string(defaultDisplayName)));
    const auto channel = bundle.string("APP_CHANNEL");
    e.channel = channel && !channel->empty() ? *channel : "unknown";

    e.googleClientID = lookup(bundle, process, "KELVORA_GOOGLE_CLIENT_ID", "KELVORA_GOOGLE_CLIENT_ID").value_or("");
    e.googleAuthorizationEndpoint =
        endpoint(lookup(bundle, process, googleAuthorizationEndpointKey, googleAuthorizationEndpointKey),
                 defaultGoogleAuthorizationEndpoint);
    e.googleTokenEndpoint =
        endpoint(lookup(bundle, process, googleTokenEndpointKey, googleTokenEndpointKey), defaultGoogleTokenEndpoint);

    const auto api = lookup(bundle, process, "API_BASE_URL", "API_BASE_URL");
    // Checked but not trimmed, and the text is stored exactly as it was given.
    e.apiBaseURL = api && parsesAsURL(*api) ? *api : std::string(defaultAPIBaseURL);
    const std::string defaultAuth = std::string(defaultAPIBaseURL) + "/auth";
    // An explicit address that does not parse falls back to the built-in one, not to one derived
    // from API_BASE_URL. Derivation happens only when the key is absent from both sources.
    if (const auto auth = lookup(bundle, process, "AUTH_API_BASE_URL", "AUTH_API_BASE_URL")) {
        e.authAPIBaseURL = parsesAsURL(*auth) ? *auth : defaultAuth;
    } else {
        // Starts from the API text as it was read, not from the checked apiBaseURL, so the joined
        // text needs its own parse before it is used.
        const std::string derived = api.value_or(std::string(defaultAPIBaseURL)) + "/auth";
        e.authAPIBaseURL = parsesAsURL(derived) ? derived : defaultAuth;
    }
    const auto web = lookup(bundle, process, "WEB_BASE_URL", "WEB_BASE_URL");
    e.webBaseURL = web && parsesAsURL(*web) ? *web : std::string(defaultWebBaseURL);

    // The two flags default in opposite directions: without entries, production gets real backend
    // authentication and no test harness, and the other modes get the reverse. Both are read from
    // the information file only, so the environment cannot switch them.
    e.allowsAuthTestHarness =
        parseFlag(bundle.string("ENABLE_AUTH_TEST_HARNESS")).value_or(e.environment != AppMode::production);
    e.enableRealBackendAuth = parseFlag(bundle.string("ENABLE_REAL_BACKEND_AUTH")).value_or(e.isProduction);

    // A missing entry means memory in every mode, production included. An entry that names no
    // known mode means keychain in production and memory elsewhere.
    if (const auto store = bundle.string("SESSION_STORE_MODE")) {
        e.sessionStoreMode = fromRaw<SessionStoreMode>(*store).value_or(e.isProduction ? SessionStoreMode::keychain
                                                                                       : SessionStoreMode::memory);
    } else {
        e.sessionStoreMode = SessionStoreMode::memory;
    }

    if (const auto dsn = bundle.string(crashReporterKey)) {
        auto trimmed = text::trimWhitespaceAndNewlines(*dsn);
        // A blank entry leaves the optional empty, so a present value is never an empty text.
        if (!trimmed.empty()) e.crashReporterDSN = std::move(trimmed);
    }
    return e;
}

AuthConfiguration AppEnvironment::authConfiguration() const {
    return AuthConfiguration{googleClientID, enableRealBackendAuth, authAPIBaseURL, allowsAuthTestHarness, environment};
}

SessionConfiguration AppEnvironment::sessionConfiguration() const {
    return SessionConfiguration{sessionStoreMode, environment, isProduction,
                                SessionConfiguration::keychainServiceNameFor(environment)};
}

} // namespace kelvora
