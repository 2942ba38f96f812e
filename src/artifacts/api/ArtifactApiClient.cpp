/*
 * Sends the three artifact calls as JSON over HTTP and turns their outcomes into decoded answers
 * or exceptions. A public call builds its address and body and passes them to send, which adds the
 * headers, logs, and sorts the answer by status; the call then decodes the returned body. A 401
 * takes one detour through retryAfterUnauthorized with a refreshed token. The only state is the
 * configuration, whose references lead to the session store, token refresher, transport and clock.
 */
#include "artifacts/api/ArtifactApiClient.h"

#include <fmt/format.h>

#include "artifacts/api/ArtifactApiError.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/HTTPRequestDecorator.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlBuilder.h"
#include "platform/http/UrlError.h"
#include "support/DecodingError.h"
#include "support/Text.h"

namespace kelvora {

namespace {

constexpr std::string_view kSessionsPath = "api/v1/test-sessions";

// The path of a request address, without its query ("?" when there is none).
std::string pathOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return "?";
    const auto slash = url.find('/', scheme + 3);
    if (slash == std::string::npos) return "/";
    const auto end = url.find_first_of("?#", slash);
    return url.substr(slash, end == std::string::npos ? std::string::npos : end - slash);
}

// Whole milliseconds, cut rather than rounded, so 1.9 ms logs as 1. The steady start time keeps
// wall clock changes out of the figure.
long long millisecondsSince(const Clock& clock, SteadyTime start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsedSince(start)).count();
}

std::string trimmed(std::string_view s) {
    // Plain comparisons do not depend on the locale and accept negative char values, for which
    // std::isspace is undefined; UTF-8 bytes above 127 can be such values.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Runs reader at once and returns its result. Only DecodingError is turned into an
// ArtifactApiError; any other exception passes through.
template <class F>
auto decode(const AppLogger& logger, const std::string& label, F&& reader) -> decltype(reader()) {
    try {
        return reader();
    } catch (const DecodingError& e) {
        logger.error(fmt::format("Decode error ({}): {}", label, e.what()));
        throw ArtifactApiError::decodingFailed(e.what());
    }
}

std::string joinedKinds(const std::vector<PresignArtifactRequestDTO::Item>& items) {
    std::string out;
    for (const auto& item : items) {
        // A comma goes in once there is text, so kinds "a" and "b" give "a,b" and an empty list
        // gives an empty string.
        if (!out.empty()) out += ',';
        out += item.kind;
    }
    return out;
}

} // namespace

// Configuration holds references, and moving it copies only those, so the interceptor, session
// store, HTTP client and clock must outlive this object.
ArtifactApiClient::ArtifactApiClient(Configuration configuration) : config_(std::move(configuration)) {}

std::string ArtifactApiClient::bodySnippet(std::string_view body) {
    if (body.empty()) return {};
    // Validity is tested on the first 1024 bytes, but the placeholder gives the whole size: a
    // 5000-byte body whose start is not UTF-8 shows as " body=<5000 non-utf8 bytes>".
    const std::string_view head = body.substr(0, 1024);
    const std::string shown =
        text::isValidUtf8(head) ? trimmed(head) : "<" + std::to_string(body.size()) + " non-utf8 bytes>";
    // The leading space lets callers append the result straight to a log line; a body of blanks
    // alone adds nothing.
    return shown.empty() ? std::string() : " body=" + shown;
}

HttpRequest ArtifactApiClient::makeRequest(const std::string& method, const std::string& url) const {
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.inactivityTimeout = config_.inactivityTimeout;
    request.timeout = config_.requestTimeout;
    return request;
}

AuthSession ArtifactApiClient::storedSession() const {
    std::optional<AuthSession> session;
    try {
        session = config_.sessionStore.load();
    } catch (...) {
        throw ArtifactApiError::unauthorized();
    }
    if (!session) throw ArtifactApiError::unauthorized();
    return *session;
}

// Runs before send logs or sends anything, so without a stored session the call ends in
// unauthorized and no request leaves.
void ArtifactApiClient::applyHeaders(HttpRequest& request) {
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json");
    const AuthSession session = storedSession();
    std::string token = session.accessToken;
    // With 60 s left the token is refreshed first, with 61 s the stored one is used. An expired
    // session gives a negative value and so refreshes too.
    const auto remaining = session.expiresAt() - config_.clock.now();
    if (remaining <= std::chrono::duration_cast<TimePoint::duration>(refreshMargin))
        token = config_.interceptor.refreshAfterUnauthorized(session).accessToken; // its error passes unchanged
    request.setHeader("Authorization", "Bearer " + token);
    HTTPRequestDecorator::decorate(request, config_.appEnvironment);
}

std::string ArtifactApiClient::send(HttpRequest request, const std::string& label, std::stop_token stop) {
    applyHeaders(request);
    const std::string path = pathOf(request.url);
    config_.logger.info(fmt::format("➡️ REQUEST {} {} — {} bodyBytes={}", request.method.empty() ? "?" : request.method,
                                    label, path, request.body.size()));
    const SteadyTime start = config_.clock.steadyNow();
    HttpResponse response;
    try {
        response = config_.urlSession.send(request, stop);
    } catch (const UrlError& e) {
        config_.logger.error(
            fmt::format("❌ Network error ({}) after {}ms: {}", label, millisecondsSince(config_.clock, start), e.what()));
        // healthReporter is optional, and calling an empty std::function throws, so it is tested
        // first. The event carries the label, the thrown error does not.
        if (config_.healthReporter) config_.healthReporter(BackendHealthEvent::unreachable(label + ": " + e.what()));
        throw ArtifactApiError::networkError(e.what());
    }
    if (response.statusCode < 100) {
        config_.logger.error(fmt::format("❌ RESPONSE ({}): not an HTTP response", label));
        throw ArtifactApiError::invalidResponse();
    }
    // Placed ahead of the branches on status so that it gets error answers as well as successes.
    HTTPRequestDecorator::interceptUpgradeRequired(response);
    const int status = response.statusCode;
    if (status >= 200 && status <= 299) {
        config_.logger.info(fmt::format("✅ RESPONSE {} {} — {}ms bodyBytes={}", status, label,
                                        millisecondsSince(config_.clock, start), response.body.size()));
        return std::move(response.body);
    }
    if (status == 401) {
        config_.logger.warning(fmt::format("🔑 RESPONSE 401 {} — refreshing token and retrying once", label));
        // The request goes along with its headers and body, and the retry's result or error
        // becomes this call's own.
        return retryAfterUnauthorized(std::move(request), stop);
    }
    const std::string snippet = bodySnippet(response.body);
    if (status == 404) {
        config_.logger.error(
            fmt::format("❌ RESPONSE 404 {} — not found (session/artifact missing server-side){}", label, snippet));
        throw ArtifactApiError::notFound();
    }
    if (status == 403) {
        config_.logger.error(fmt::format("❌ RESPONSE 403 {} — forbidden (org/permission){}", label, snippet));
        throw ArtifactApiError::forbidden();
    }
    config_.logger.error(fmt::format("❌ RESPONSE {} {} bodyBytes={}{}", status, label, response.body.size(), snippet));
    // Only these three statuses are reported as outage signs; a 500 is thrown without a report.
    // For the label "presign", a 503 whose UTF-8 body contains DB_UNAVAILABLE reports
    // dbUnavailable, while a 502 reports unreachable with "presign: HTTP 502", as does a 503
    // without that marker under its own number.
    if (status == 502 || status == 503 || status == 504) {
        const bool readable = text::isValidUtf8(response.body);
        if (config_.healthReporter) {
            if (status == 503 && readable && response.body.find("DB_UNAVAILABLE") != std::string::npos)
                config_.healthReporter(BackendHealthEvent::dbUnavailable(status));
            else
                config_.healthReporter(BackendHealthEvent::unreachable(fmt::format("{}: HTTP {}", label, status)));
        }
    }
    throw ArtifactApiError::serverError(status);
}

// Sends the request a second and last time. It calls the HTTP client directly instead of send, so
// another 401 ends in unauthorized and cannot loop.
std::string ArtifactApiClient::retryAfterUnauthorized(HttpRequest request, std::stop_token stop) {
    const AuthSession session = storedSession();
    AuthSession fresh;
    try {
        // Unlike in applyHeaders, any refresh failure here becomes unauthorized, whatever its
        // type.
        fresh = config_.interceptor.refreshAfterUnauthorized(session);
    } catch (...) {
        throw ArtifactApiError::unauthorized();
    }
    // Only the token changes; the other headers set by applyHeaders stay as they are.
    request.setHeader("Authorization", "Bearer " + fresh.accessToken);
    HttpResponse response;
    try {
        response = config_.urlSession.send(request, stop);
    } catch (const UrlError& e) {
        throw ArtifactApiError::networkError(e.what());
    }
    const int status = response.statusCode;
    if (status < 100) throw ArtifactApiError::invalidResponse();
    if (status >= 200 && status <= 299) return std::move(response.body);
    if (status == 401) throw ArtifactApiError::unauthorized();
    if (status == 404) throw ArtifactApiError::notFound();
    if (status == 403) throw ArtifactApiError::forbidden();
    throw ArtifactApiError::serverError(status);
}

std::vector<PresignArtifactResponseDTO::Item> ArtifactApiClient::presign(
    const Uuid& sessionId, const std::vector<PresignArtifactRequestDTO::Item>& items, std::stop_token stop) {
    const std::string id = sessionId.toString();
    config_.logger.info(fmt::format("🔐 presign session={} — {} item(s): kinds=[{}]", id, items.size(), joinedKinds(items)));
    HttpRequest request = makeRequest(
        "POST", UrlBuilder(config_.baseURL).appendingPath(kSessionsPath).appendingPathSegment(id).appendingPath("artifacts/presign").url());
    request.body = PresignArtifactRequestDTO{items}.encode();
    const std::string body = send(std::move(request), "presign", stop);
    auto answer = decode(config_.logger, "presign", [&] { return PresignArtifactResponseDTO::decode(body); });
    // Items with an existing id count as needing no upload, the rest as needing one: 5 answers
    // with 2 such ids log 2 dedup-hit and 3 to-upload.
    std::size_t hits = 0;
    for (const auto& item : answer.items)
        if (item.existingArtifactId) ++hits;
    config_.logger.info(fmt::format("🔐 presign session={} → {} item(s) ({} dedup-hit, {} to-upload)", id,
                                    answer.items.size(), hits, answer.items.size() - hits));
    return std::move(answer.items);
}

std::vector<ArtifactSummaryDTO> ArtifactApiClient::registerArtifacts(
    const Uuid& sessionId, const std::vector<RegisterArtifactRequestDTO::Item>& items, std::stop_token stop) {
    const std::string id = sessionId.toString();
    config_.logger.info(fmt::format("📝 register session={} — {} artifact(s)", id, items.size()));
    HttpRequest request = makeRequest(
        "POST", UrlBuilder(config_.baseURL).appendingPath(kSessionsPath).appendingPathSegment(id).appendingPathSegment("artifacts").url());
    request.body = RegisterArtifactRequestDTO{items}.encode();
    const std::string body = send(std::move(request), "register", stop);
    // The count logged next is taken from the answer, not from the items sent.
    auto answer = decode(config_.logger, "register", [&] { return ArtifactSummaryDTO::decodeList(body); });
    config_.logger.info(fmt::format("📝 register session={} → {} artifact(s) confirmed", id, answer.size()));
    return answer;
}

ArtifactDownloadResponseDTO ArtifactApiClient::downloadURL(const Uuid& sessionId, const Uuid& artifactId,
                                                           std::stop_token stop) {
    // Unlike the other two calls, this one sets no body; its answer is a link with an expiry, not
    // the artifact's bytes.
    HttpRequest request = makeRequest("GET", UrlBuilder(config_.baseURL)
                                                 .appendingPath(kSessionsPath)
                                                 .appendingPathSegment(sessionId.toString())
                                                 .appendingPathSegment("artifacts")
                                                 .appendingPathSegment(artifactId.toString())
                                                 .appendingPathSegment("download")
                                                 .url());
    const std::string body = send(std::move(request), "download", stop);
    return decode(config_.logger, "download", [&] { return ArtifactDownloadResponseDTO::decode(body); });
}

} // namespace kelvora
