#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/Clock.h"

namespace kelvora {

// Header fields in the order given; names compare without regard to letter case.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The value of the first field named `name` (letter case ignored), or nothing.
std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name);
// Replaces every field named `name` (letter case ignored) by one with `value`.
void setHeader(HttpHeaders& headers, std::string_view name, std::string value);

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    // Sent when not empty (or for POST/PUT/PATCH); ignored when `bodyFile` is set.
    std::string body;
    // Upload the body from this file instead.
    std::optional<std::filesystem::path> bodyFile;
    // Write the answer's body to this file (through "<file>.part", mode 0600, renamed when complete).
    std::optional<std::filesystem::path> downloadTo;
    // A request needs an end it cannot put off: a limit on the whole exchange, or a minimum
    // rate. Inactivity alone is not enough, since one byte now and then resets it.
    std::optional<Duration> timeout;
    std::optional<Duration> inactivityTimeout;
    struct MinimumRate {
        std::uint64_t bytesPerSecond = 0;
        Duration window{}; // averaged over this long (whole seconds, at least one)
    };
    // Slower than this over the window ends the exchange with timedOut.
    std::optional<MinimumRate> minimumRate;
    // Answers with a longer body fail with dataLengthExceedsMaximum.
    std::uint64_t maxResponseBytes = defaultMaxResponseBytes;

    static constexpr std::uint64_t defaultMaxResponseBytes = 32ull * 1024 * 1024;

    // A whole-exchange limit for moving `bytes`: `fixed` plus the time they take at
    // `bytesPerSecond` (whole seconds, rounded up).
    static Duration scaledTimeout(std::uint64_t bytes, Duration fixed, std::uint64_t bytesPerSecond);

    void setHeader(std::string_view name, std::string value) { kelvora::setHeader(headers, name, std::move(value)); }
    std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
};

struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    // Empty when the body went to a file.
    std::string body;

    std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
};

// Blocking HTTP over libcurl, on the caller's thread.
//
// TLS always verifies the peer and its host name against the system's certificates; there is
// no way to turn that off. Plain http:// goes only to a loopback host, so nothing crosses a
// network in clear. Redirects are returned as answers, never followed. Thread-safe: each send
// uses its own connection.
class HttpClient {
public:
    struct Options {
        // A certificate bundle trusted in place of the system's bundle file (the system's
        // certificate folder stays trusted): for a private certificate authority.
        std::optional<std::filesystem::path> caFile;
    };

    HttpClient() = default;
    explicit HttpClient(Options options) : options_(std::move(options)) {}

    static HttpClient& shared();

    // Any HTTP status is an answer. Throws UrlError for a transport failure (a stop request
    // gives cancelled, -999) and std::invalid_argument for a request with neither an overall
    // time-out nor a minimum rate.
    HttpResponse send(const HttpRequest& request, std::stop_token stop = {}) const;

    // True for "localhost", 127.0.0.0/8 and ::1.
    static bool isLoopbackHost(std::string_view host);

private:
    Options options_;
};

} // namespace kelvora
