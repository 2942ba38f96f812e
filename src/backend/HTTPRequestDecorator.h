#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/http/HttpClient.h"

namespace kelvora {

struct AppEnvironment;
class AppState;
class BundleInfo;

// The client headers of every backend API request, the HTTP 426 gate on every answer, and
// the redaction of logged HTTP traffic. Stateless; callable from any thread.
class HTTPRequestDecorator {
public:
    HTTPRequestDecorator() = delete;

    // Sets X-App-Version (the embedded configuration's "CFBundleVersion", "0" when absent),
    // X-App-Channel (the environment's channel) and X-App-OS (PRETTY_NAME of /etc/os-release).
    static void decorate(HttpRequest& request, const AppEnvironment& environment);
    static void decorate(HttpRequest& request, const AppEnvironment& environment, const BundleInfo& bundle,
                         const std::string& osName);

    // Returns for any status but 426. A 426 records its notice in `state` and throws
    // HTTPInterceptionError (upgradeRequired, channelClosed, or upgradeRequiredMalformed
    // after one WARN line when the body is unusable).
    static void interceptUpgradeRequired(std::string_view body, std::optional<int> httpStatus);
    static void interceptUpgradeRequired(std::string_view body, std::optional<int> httpStatus, AppState& state);
    static void interceptUpgradeRequired(const HttpResponse& response) {
        interceptUpgradeRequired(response.body, response.statusCode);
    }

    // Header values whose lower-cased name contains one of `sensitiveHeaderFragments` become "***".
    static std::map<std::string, std::string> redactHeaders(const std::map<std::string, std::string>& headers);
    static HttpHeaders redactHeaders(const HttpHeaders& headers);
    // Every JSON string value under one of `sensitiveBodyKeys` (letter case ignored, any
    // whitespace around the colon, escapes included) becomes "***"; names, spacing and other
    // values stay as written. A linear scan: bodies of any size are safe.
    static std::string redactBody(std::string_view body);
    // The same, with the values under `extraKeys` (letter case ignored) masked as well.
    static std::string redactBody(std::string_view body, std::span<const std::string_view> extraKeys);

    static constexpr std::array<std::string_view, 10> sensitiveBodyKeys{
        "accessToken", "refreshToken", "idToken",           "id_token",      "access_token",
        "refresh_token", "token",      "authorizationCode", "code_verifier", "client_secret"};
    static constexpr std::array<std::string_view, 5> sensitiveHeaderFragments{"authorization", "token", "cookie",
                                                                              "api-key", "secret"};

    // The operating system's name for X-App-OS: PRETTY_NAME of the os-release file, else "Linux".
    static std::string currentOSName();
    static std::string osName(const std::filesystem::path& osRelease);
};

// A header dictionary as a log shows it: ["Name": "value", ...].
std::string describeHeaders(const std::map<std::string, std::string>& headers);

} // namespace kelvora
