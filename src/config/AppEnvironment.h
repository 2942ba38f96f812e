#pragma once

#include <optional>
#include <string>

#include "config/AppMode.h"
#include "config/AuthConfiguration.h"
#include "config/BundleInfo.h"
#include "config/SessionConfiguration.h"
#include "config/SessionStoreMode.h"
#include "support/ProcessInfo.h"

namespace kelvora {

// The per-deployment configuration of the process, read once at start-up from the
// information dictionary (the embedded configuration) and the process environment. Only text
// values count; a missing or bad value falls back to a default and never fails. URLs are kept
// as their texts, used as they are (no slash added or removed).
struct AppEnvironment {
    AppMode environment = AppMode::production;
    std::string bundleID;
    std::string displayName;
    std::string channel;
    std::string apiBaseURL;
    std::string authAPIBaseURL;
    std::string webBaseURL;
    std::string googleClientID;
    // Google's OAuth 2.0 endpoints: the information file, then the environment, then Google's
    // published ones. Only https, or http to a loopback host (a local identity provider).
    std::string googleAuthorizationEndpoint;
    std::string googleTokenEndpoint;
    bool isProduction = true;
    bool allowsAuthTestHarness = false;
    bool enableRealBackendAuth = true;
    SessionStoreMode sessionStoreMode = SessionStoreMode::memory;
    std::optional<std::string> crashReporterDSN;

    static AppEnvironment load(const BundleInfo& bundle, const ProcessInfo& process);
    static AppEnvironment load() { return load(BundleInfo::main(), ProcessInfo::current()); }

    AuthConfiguration authConfiguration() const;
    SessionConfiguration sessionConfiguration() const;

    // Built-in origins, the production ones whatever the deployment.
    static constexpr std::string_view defaultAPIBaseURL = "https://api.kelvora.app";
    static constexpr std::string_view defaultWebBaseURL = "https://kelvora.app";
    static constexpr std::string_view defaultBundleID = "com.kelvora.mac";
    static constexpr std::string_view defaultDisplayName = "Kelvora";
    // The information-file key of the crash reporter's address.
    static constexpr std::string_view crashReporterKey = "CRASH_REPORTER_DSN";
    static constexpr std::string_view googleAuthorizationEndpointKey = "KELVORA_GOOGLE_AUTHORIZATION_ENDPOINT";
    static constexpr std::string_view googleTokenEndpointKey = "KELVORA_GOOGLE_TOKEN_ENDPOINT";
    static constexpr std::string_view defaultGoogleAuthorizationEndpoint = "https://accounts.google.com/o/oauth2/v2/auth";
    static constexpr std::string_view defaultGoogleTokenEndpoint = "https://oauth2.googleapis.com/token";

    friend bool operator==(const AppEnvironment&, const AppEnvironment&) = default;
};

} // namespace kelvora
