/*
 * Sends the team API's requests and turns what comes back into a response body or a typed error.
 * The verb helpers build a URL and a log label and meet in send(), where makeRequest() adds the
 * sign-in and other headers before perform() does the exchange. A 401 leads to one token refresh
 * and one repeat; other failed statuses go through throwFailedStatus(), which maps them and may
 * report a backend outage. Bodies and headers pass through the redaction helpers at the end before
 * they reach the log.
 */
#include "team/TeamApiClient.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "auth/AuthFailure.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/HTTPInterceptionError.h"
#include "backend/HTTPRequestDecorator.h"
#include "platform/http/UrlBuilder.h"
#include "platform/http/UrlError.h"
#include "support/Text.h"
#include "team/IdempotencyKey.h"
#include "team/records/RecordJson.h"

namespace kelvora {

namespace {

bool isSuccess(int status) { return status >= 200 && status <= 299; }

std::string headerLine(const std::map<std::string, std::string>& headers) { return describeHeaders(headers); }

// What a log line says of an error: a domain (its kind), a code and its description.
struct ErrorParts {
    std::string domain;
    int code = 0;
    std::string description;
};

// Tests the specific kinds before falling back to "Error" with code 0. An AuthFailure without a
// code of its own shows its kind as a number, and an interception error shows 426, the HTTP status
// for a required upgrade.
ErrorParts partsOf(const std::exception& e) {
    if (const auto* u = dynamic_cast<const UrlError*>(&e)) return {"UrlError", u->codeValue(), u->description()};
    if (const auto* a = dynamic_cast<const AuthFailure*>(&e))
        return {"AuthFailure", a->code().value_or(static_cast<int>(a->kind())), a->description()};
    if (dynamic_cast<const HTTPInterceptionError*>(&e)) return {"HTTPInterceptionError", 426, e.what()};
    return {"Error", 0, e.what()};
}

std::string partsText(const ErrorParts& p) {
    return "domain=" + p.domain + " code=" + std::to_string(p.code) + " desc=" + p.description;
}

std::string traceIdOf(const HttpResponse& response) { return response.header("X-Trace-Id").value_or("-"); }

// Bytes that are not valid UTF-8 give an empty text, so searches for error words in it find
// nothing and the general mapping for the status applies.
std::string bodyText(std::string_view bytes) { return text::isValidUtf8(bytes) ? std::string(bytes) : std::string(); }

// Keys whose values can hold what a test types (scripts, steps, notes) or a signed address.
constexpr std::array<std::string_view, 4> kSizeOnlyKeys{"testScript", "steps", "notes", "downloadUrl"};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The length of a size-only key name starting at `at` (just after a quote) when it is followed
// by its closing quote, else 0.
std::size_t sizeOnlyKeyAt(std::string_view body, std::size_t at) {
    // The closing quote must follow directly, which keeps longer names out: "notesCount" does not
    // match "notes". The returned length leaves out both quotes.
    for (const auto key : kSizeOnlyKeys)
        if (body.substr(at, key.size()) == key && at + key.size() < body.size() && body[at + key.size()] == '"')
            return key.size();
    return 0;
}

} // namespace

// The HTTP client, interceptor, session store and clock are kept as pointers and not owned, so
// they must outlive this object. The health reporter and the usability check may be empty; both
// are tested before they are called.
TeamApiClient::TeamApiClient(std::string baseURL, HttpClient& urlSession, AuthenticatedRequestInterceptor& interceptor,
                             SessionStore& sessionStore, AppEnvironment appEnvironment, HealthReporter healthReporter,
                             AppLogger logger, BackendUsable isBackendUsable, Clock& clock, Duration requestTimeout)
    : baseURL_(std::move(baseURL)), urlSession_(&urlSession), interceptor_(&interceptor), sessionStore_(&sessionStore),
      appEnvironment_(std::move(appEnvironment)), healthReporter_(std::move(healthReporter)), logger_(std::move(logger)),
      isBackendUsable_(std::move(isBackendUsable)), clock_(&clock), requestTimeout_(requestTimeout) {}

// --- Builders ---

std::string TeamApiClient::pathURL(const std::string& path) const { return UrlBuilder(baseURL_).appendingPath(path).url(); }

std::string TeamApiClient::url(std::string_view path, const QueryItems& items) const {
    UrlBuilder builder(baseURL_);
    builder.appendingPath(path);
    for (const auto& [name, value] : items) builder.addingQueryItem(name, value);
    return builder.url();
}

// The label is the last path segment without query or fragment: "/api/cases?page=2" gives "cases".
// It serves logs, health reports and error texts and does not affect the request.
std::string TeamApiClient::get(const std::string& url, std::stop_token stop) const {
    std::string_view path = url;
    path = path.substr(0, path.find_first_of("?#"));
    const auto slash = path.rfind('/');
    const std::string label(slash == std::string_view::npos ? path : path.substr(slash + 1));
    return send("GET", url, label, std::nullopt, std::move(stop));
}

std::string TeamApiClient::post(const std::string& path, std::stop_token stop) const {
    return send("POST", pathURL(path), path, std::nullopt, std::move(stop));
}

std::string TeamApiClient::patch(const std::string& path, std::stop_token stop) const {
    return send("PATCH", pathURL(path), path, std::nullopt, std::move(stop));
}

std::string TeamApiClient::remove(const std::string& url, const std::string& label, std::stop_token stop) const {
    return send("DELETE", url, label, std::nullopt, std::move(stop));
}

std::string TeamApiClient::remove(const std::string& path, std::stop_token stop) const {
    return send("DELETE", pathURL(path), path, std::nullopt, std::move(stop));
}

std::string TeamApiClient::RecipientBody::encode() const {
    teamrecords::FieldWriter writer;
    writer.required("recipientUserId", recipientUserId);
    return teamrecords::encodeObject(writer.object);
}

std::string TeamApiClient::TagBody::encode() const {
    teamrecords::FieldWriter writer;
    writer.required("tagId", tagId);
    return teamrecords::encodeObject(writer.object);
}

std::string TeamApiClient::send(const char* method, std::string url, const std::string& label,
                                std::optional<std::string> body, std::stop_token stop) const {
    HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    if (body) request.body = std::move(*body);
    // The headers come first, so a missing sign-in is thrown from here before perform() asks
    // whether the backend is usable.
    makeRequest(request);
    return perform(std::move(request), label, std::move(stop));
}

// --- Pipeline ---

TeamApiError TeamApiClient::sessionStoreUnreadable(const std::exception& error) {
    // Reported as a network error and not as forbidden, because forbidden would tell the caller
    // that the sign-in itself was refused.
    return TeamApiError::networkError(std::string("the stored sign-in could not be read (") + error.what() + ")");
}

// Gives the request its headers, with a bearer token from the stored session. It needs
// request.method to be set already, since the idempotency key is added only for methods other than
// GET. The key is read from the calling thread, so the scope must be open on the same thread that
// sends.
void TeamApiClient::makeRequest(HttpRequest& request) const {
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json");
    std::optional<AuthSession> session;
    try {
        session = sessionStore_->load();
    } catch (const std::exception& e) {
        // A locked keyring or a bus error is no verdict on the sign-in: the caller tries again.
        throw sessionStoreUnreadable(e);
    }
    if (!session) throw TeamApiError::forbidden();
    std::string token = session->accessToken;
    // Refreshes ahead of time, so that a token about to run out does not cost a 401 and a second
    // round trip. A token with exactly the margin left is refreshed too, as is one already
    // expired.
    if (session->remainingLifetime(clock_->now()) <= static_cast<double>(proactiveRefreshMargin.count()))
        token = interceptor_->refreshAfterUnauthorized(*session).accessToken;
    request.setHeader("Authorization", "Bearer " + token);
    HTTPRequestDecorator::decorate(request, appEnvironment_);
    // A write repeated under the same key gets the backend's stored answer.
    if (request.method != "GET")
        if (auto key = IdempotencyKeyScope::current()) request.setHeader(IdempotencyKeyScope::headerName, *key);
}

std::string TeamApiClient::perform(HttpRequest request, const std::string& label, std::stop_token stop) const {
    // Fails before anything is logged as a request or sent. The caller sees the same error as for
    // a real 503, but no health event is reported, as nothing new was learned about the backend.
    if (isBackendUsable_ && !isBackendUsable_()) {
        logger_.debug("⏸️ " + label + " refused — backend known unavailable (fail-fast)");
        throw TeamApiError::serverError(503);
    }
    // Set on the request itself, so the repeat after a 401, which copies this request, runs under
    // the same limits.
    request.timeout = requestTimeout_;
    request.inactivityTimeout.reset();
    const std::string urlText = request.url.empty() ? "unknown" : request.url;
    const std::string method = request.method.empty() ? "?" : request.method;

    // The body is redacted before it is cut to the preview limit. The other way round, the cut
    // could fall inside a key and leave the redaction nothing to recognise. bodyBytes is the size
    // really sent, while a "total=" in the preview counts the redacted text.
    logger_.info("REQUEST " + method + " " + urlText + "\n  headers=" + headerLine(redactRequestHeaders(request.headers)) +
                 "\n  bodyBytes=" + std::to_string(request.body.size()) + " bodyPreview=" +
                 bodyPreview(redactBodyForLog(request.body), requestPreviewLimit));

    const auto start = clock_->steadyNow();
    HttpResponse response;
    try {
        response = urlSession_->send(request, stop);
    } catch (const UrlError& e) {
        // A cancelled call is the caller's own wish, so it is neither logged as an error nor
        // reported as an unreachable backend.
        if (e.code() == UrlErrorCode::cancelled) throw CancellationError();
        const auto parts = partsOf(e);
        logger_.error("NETWORK ERROR " + method + " " + urlText + " (" + label + ")\n  " + partsText(parts) +
                      "\n  userInfo=" + headerLine({{"description", parts.description}}));
        report(BackendHealthEvent::unreachable(label + ": " + e.description()));
        throw TeamApiError::networkError(e.description());
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_->elapsedSince(start)).count();
    const std::string latency = "latencyMs=" + std::to_string(ms);

    // HTTP statuses start at 100, so a smaller number means that no usable answer arrived.
    if (response.statusCode < 100) {
        logger_.error("INVALID RESPONSE (not HTTPURLResponse) for " + method + " " + urlText + " — " + latency);
        throw TeamApiError::networkError("Invalid response");
    }
    const std::string traceId = traceIdOf(response);
    const std::string status = std::to_string(response.statusCode);
    const std::string size = "bodyBytes=" + std::to_string(response.body.size());
    if (isSuccess(response.statusCode)) {
        logger_.info("RESPONSE " + status + " " + method + " " + label + " — " + latency + " traceId=" + traceId + " " +
                     size);
    } else {
        logger_.error("RESPONSE " + status + " " + method + " " + urlText + " (" + label + ")\n  " + latency +
                      " traceId=" + traceId + " " + size + "\n  respHeaders=" +
                      headerLine(redactResponseHeaders(response)) + "\n  body=" +
                      bodyPreview(redactBodyForLog(response.body), responsePreviewLimit));
    }
    // Has to run before the status mapping, which would turn a 426 into an ordinary
    // serverError(426) and lose the upgrade notice.
    HTTPRequestDecorator::interceptUpgradeRequired(response);
    // Moving the body out is fine at this point: its size was taken for the log above and the
    // response is not used again.
    if (isSuccess(response.statusCode)) return std::move(response.body);
    if (response.statusCode == 401) return retryAfterUnauthorized(request, label, traceId, std::move(stop));
    throwFailedStatus(response, label);
}

std::string TeamApiClient::retryAfterUnauthorized(const HttpRequest& sent, const std::string& label,
                                                  const std::string& traceId, std::stop_token stop) const {
    // Handles a 401 by refreshing the session and sending the same request once more. It sends
    // directly and does not go back through perform(), so a second 401 cannot start another
    // refresh.
    logger_.info("401 → пробуем refresh + retry для " + sent.method + " " + label + " (traceId=" + traceId + ")");
    std::optional<AuthSession> stored;
    try {
        // The session is read again because only the sent request was handed over, and the refresh
        // needs the session that is stored now.
        stored = sessionStore_->load();
    } catch (const std::exception& e) {
        throw sessionStoreUnreadable(e);
    }
    if (!stored) {
        logger_.error("401 retry: нет персистед-сессии в Keychain — поднимаем .forbidden");
        throw TeamApiError::forbidden();
    }

    AuthSession fresh;
    try {
        fresh = interceptor_->refreshAfterUnauthorized(*stored);
    } catch (const CancellationError&) {
        // This handler and the next must stay ahead of the general one, which would log the error
        // as a failed refresh and end in forbidden.
        throw;
    } catch (const HTTPInterceptionError&) {
        throw; // the refresh was refused for the client's version: the upgrade notice stands
    } catch (const std::exception& e) {
        logger_.error("401 retry: refresh failed — " + partsText(partsOf(e)));
        // Trouble on the way is not a verdict on the session: the caller may try again later.
        if (const auto* f = dynamic_cast<const AuthFailure*>(&e); f && f->isTransient()) {
            // A known status is kept, so a refresh that failed with code 503 reaches the caller as
            // serverError(503). Without a code it becomes a network error.
            if (f->kind() == AuthFailure::Case::backendUnavailable && f->code()) throw TeamApiError::serverError(*f->code());
            throw TeamApiError::networkError(f->message().empty() ? f->description() : f->message());
        }
        if (const auto* u = dynamic_cast<const UrlError*>(&e); u && isTransientTransportCode(u->codeValue()))
            throw TeamApiError::networkError(u->description());
        // Reached when the failure is not transient: the session can no longer be renewed, so the
        // caller is told that access is refused.
        throw TeamApiError::forbidden();
    }

    // Only the Authorization header is set anew. Method, body and any Idempotency-Key stay as
    // first sent, so the backend can recognise both attempts as one write.
    HttpRequest retry = sent;
    retry.setHeader("Authorization", "Bearer " + fresh.accessToken);
    const auto start = clock_->steadyNow();
    HttpResponse response;
    try {
        response = urlSession_->send(retry, stop);
    } catch (const UrlError& e) {
        if (e.code() == UrlErrorCode::cancelled) throw CancellationError();
        logger_.error("401 retry: повторный запрос упал по сети — " + partsText(partsOf(e)));
        report(BackendHealthEvent::unreachable(label + " (401 retry): " + e.description()));
        throw TeamApiError::networkError(e.description());
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_->elapsedSince(start)).count();
    const std::string latency = "latencyMs=" + std::to_string(ms);
    if (response.statusCode < 100) {
        logger_.error("401 retry: ответ не HTTPURLResponse — " + latency);
        throw TeamApiError::forbidden();
    }
    const std::string retryTrace = traceIdOf(response);
    const std::string status = std::to_string(response.statusCode);
    const std::string size = "bodyBytes=" + std::to_string(response.body.size());
    if (isSuccess(response.statusCode)) {
        logger_.info("401 retry OK " + status + " " + label + " — " + latency + " traceId=" + retryTrace + " " + size);
        return std::move(response.body);
    }
    logger_.error("401 retry → " + status + " " + sent.method + " " + label + "\n  " + latency + " traceId=" +
                  retryTrace + " " + size + "\n  respHeaders=" + headerLine(redactResponseHeaders(response)) +
                  "\n  body=" + bodyPreview(redactBodyForLog(response.body), responsePreviewLimit));
    // The retried answer is an answer like the first one: the same 426 gate, mapping and reports.
    HTTPRequestDecorator::interceptUpgradeRequired(response);
    // Without this line a second 401 would fall to the default mapping and come out as
    // serverError(401).
    if (response.statusCode == 401) throw TeamApiError::forbidden(); // refused even with a fresh token
    throwFailedStatus(response, label);
}

void TeamApiClient::throwFailedStatus(const HttpResponse& response, const std::string& label) const {
    const int status = response.statusCode;
    // Mapped from the raw bytes before the outage report, and thrown after it, so the health
    // reporter has heard of the outage by the time the caller handles the error. This method
    // throws on every path, which is why its callers need no return after it.
    auto error = mapFailedStatus(status, response.body);
    if (status != 403 && status != 404 && status != 409)
        if (auto event = healthEvent(status, bodyText(response.body), label)) report(*event);
    throw error;
}

void TeamApiClient::report(const BackendHealthEvent& event) const {
    if (healthReporter_) healthReporter_(event);
}

TeamApiError TeamApiClient::decodeFailure(const std::string& label, const DecodingError& error) const {
    // Logs the problem and returns the error instead of throwing it, so the throw stays visible at
    // the place that decodes.
    const std::string description = reasonOf(error);
    logger_.error("Decode error for " + label + ": " + description);
    return TeamApiError::decodingFailed(description);
}

// --- Status mapping and body readers ---

const std::set<int>& TeamApiClient::outageStatuses() {
    static const std::set<int> statuses{502, 503, 504};
    return statuses;
}

std::optional<BackendHealthEvent> TeamApiClient::healthEvent(int status, std::string_view text, const std::string& label) {
    // Only the outage statuses say something about the backend's health. A 500 gives no event, a
    // 502 for the label "cases" gives unreachable with "cases: HTTP 502", and a 503 that names
    // DB_UNAVAILABLE gives the database event instead.
    if (!outageStatuses().contains(status)) return std::nullopt;
    if (status == 503 && text.find("DB_UNAVAILABLE") != std::string_view::npos)
        return BackendHealthEvent::dbUnavailable(503);
    return BackendHealthEvent::unreachable(label + ": HTTP " + std::to_string(status));
}

TeamApiError TeamApiClient::mapFailedStatus(int status, std::string_view bytes) {
    const std::string text = bodyText(bytes);
    // Looks for the error word anywhere in the body without parsing it, so the mapping works
    // whichever field carries the word and even if the body is not JSON. Where several words
    // occur, the order of the tests decides.
    const auto contains = [&](std::string_view word) { return text.find(word) != std::string::npos; };
    switch (status) {
    case 409:
        if (contains("VERSION_CONFLICT")) return TeamApiError::versionConflict();
        if (contains("DUPLICATE_CHECKSUM")) return TeamApiError::duplicateChecksum(extractExistingId(text));
        if (contains("ALREADY_TEAM")) return TeamApiError::alreadyTeam();
        if (contains("DRAFT_CHILD_BLOCKS_PROMOTE")) return TeamApiError::draftChildBlocksPromote(extractServerMessage(text));
        if (contains("CASE_APP_MISMATCH")) return TeamApiError::caseAppMismatch(extractServerMessage(text));
        // A 409 with none of the words above counts as a name already taken.
        return TeamApiError::duplicateName();
    case 404: return TeamApiError::notFound();
    case 403:
        if (contains("TEAM_PRESET_EDIT_FORBIDDEN")) return TeamApiError::teamPresetEditForbidden();
        if (contains("NOT_ORG_MEMBER")) return TeamApiError::notOrgMember();
        return TeamApiError::forbidden();
    case 413:
        // Reads the raw bytes, and uses the fixed fallback text when the body offers no message.
        return TeamApiError::payloadTooLarge(
            extractPayloadTooLargeMessage(bytes).value_or(TeamApiError::payloadTooLargeFallback));
    default: return TeamApiError::serverError(status);
    }
}

namespace {
bool isIdChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
}
} // namespace

std::optional<Uuid> TeamApiClient::extractExistingId(std::string_view text) {
    // First: the quoted key, optional blanks around the colon, then a quoted run of hex digits
    // and hyphens. Then the first run of exactly 36 such characters inside that match.
    static constexpr std::string_view key = "\"existingId\"";
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    // Tries each occurrence of the key until one is followed by a colon and a quoted id. In
    // {"existingId": null, "existingId": "..."} the first fails at the quote test and the search
    // goes on from the next character.
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        std::size_t p = at + key.size();
        while (p < text.size() && isSpace(text[p])) ++p;
        if (p >= text.size() || text[p] != ':') continue;
        ++p;
        while (p < text.size() && isSpace(text[p])) ++p;
        if (p >= text.size() || text[p] != '"') continue;
        const std::size_t valueStart = p + 1;
        std::size_t end = valueStart;
        while (end < text.size() && isIdChar(text[end])) ++end;
        // Rejects an empty value, a value cut off by the end of the text, and one with a character
        // other than hex digits and hyphens.
        if (end == valueStart || end >= text.size() || text[end] != '"') continue;
        // The match is text[at, end]; only the value can hold id characters in a row of 36
        // (the key and the separators hold none next to it that are not quotes).
        for (std::size_t s = valueStart; s + 36 <= end; ++s) {
            bool run = true;
            for (std::size_t i = s; i < s + 36 && run; ++i) run = isIdChar(text[i]);
            // The run may still be no identifier: 36 hex digits without hyphens pass the character
            // test but make parse() return nothing.
            if (run) return Uuid::parse(text.substr(s, 36));
        }
        // The first well-formed match decides. If its value has fewer than 36 characters, later
        // occurrences are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> TeamApiClient::extractServerMessage(std::string_view text) {
    // Parsing without exceptions gives a discarded value on malformed text. That is not an object,
    // so the next line covers broken JSON as well as arrays and plain values.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto it = json.find("message");
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::string> TeamApiClient::extractPayloadTooLargeMessage(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    // The order is the preference. Empty strings are passed over, so {"message": "", "detail":
    // "Too big"} gives "Too big".
    for (const char* key : {"message", "detail", "error_description", "error"}) {
        const auto it = json.find(key);
        if (it != json.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            return it->get<std::string>();
    }
    return std::nullopt;
}

// --- Log texts ---

std::map<std::string, std::string> TeamApiClient::redactRequestHeaders(const HttpHeaders& headers) {
    std::map<std::string, std::string> out;
    // Collects the redacted pairs in a map, which sorts them by name for the log; if a name
    // repeats, the last value stays.
    for (const auto& [name, value] : HTTPRequestDecorator::redactHeaders(headers)) out[name] = value;
    return out;
}

std::map<std::string, std::string> TeamApiClient::redactResponseHeaders(const HttpResponse& response) {
    return redactRequestHeaders(response.headers);
}

std::string TeamApiClient::bodyPreview(std::optional<std::string_view> bytes, std::size_t limit) {
    // Absent and empty bodies look the same in the log. With a limit of 4, "abcdef" gives "abcd"
    // followed by the truncation note with total=6B.
    if (!bytes || bytes->empty()) return "<empty>";
    const auto head = bytes->substr(0, limit);
    if (!text::isValidUtf8(head)) return "<binary " + std::to_string(bytes->size()) + " bytes>";
    std::string out;
    out.reserve(head.size());
    for (const char c : head) {
        if (c == '\n') out += "\\n";
        else out += c;
    }
    if (bytes->size() > limit) out += "…<truncated, total=" + std::to_string(bytes->size()) + "B>";
    return out;
}

// Replaces the string values of the size-only keys by their length, after the decorator's own
// redaction has run. The text is scanned as it is and not parsed, so it also works on a body that
// is cut off or not valid JSON. For example, {"notes": "abc"} becomes {"notes": "<3 bytes>"}.
std::string TeamApiClient::redactBodyForLog(std::string_view body) {
    const std::string tokensHidden = HTTPRequestDecorator::redactBody(body);
    const std::string_view s = tokensHidden;
    std::string out;
    out.reserve(s.size());
    // Everything before copied is already in out or replaced; p is where the search for the next
    // quote goes on. Text between the two is appended only when a value is replaced or at the end.
    std::size_t copied = 0;
    std::size_t p = 0;
    while ((p = s.find('"', p)) != std::string_view::npos) {
        const std::size_t keyLength = sizeOnlyKeyAt(s, p + 1);
        if (keyLength == 0) {
            ++p;
            continue;
        }
        // Skips the key name and its closing quote. The next tests require a colon and an opening
        // quote, so a key name that appears as a value, as in ["notes"], is left alone.
        std::size_t q = p + 1 + keyLength + 1;
        while (q < s.size() && isJsonSpace(s[q])) ++q;
        if (q >= s.size() || s[q] != ':') {
            ++p;
            continue;
        }
        ++q;
        while (q < s.size() && isJsonSpace(s[q])) ++q;
        if (q >= s.size() || s[q] != '"') {
            ++p;
            continue;
        }
        // A backslash skips the character after it, so an escaped quote does not end the value.
        // This step can land one past the end if the text stops at a backslash, hence the std::min
        // that follows.
        std::size_t end = q + 1;
        while (end < s.size() && s[end] != '"') end += s[end] == '\\' ? 2 : 1;
        // An unterminated value (a cut body) is hidden to the end as well.
        const std::size_t valueEnd = std::min(end, s.size());
        out.append(s.substr(copied, q - copied));
        // With q on the opening quote and valueEnd on the closing one, the difference less one is
        // the length: 10 and 14 give 3. Escapes count as written, so \n counts as 2 bytes.
        out += "\"<" + std::to_string(valueEnd - q - 1) + " bytes>\"";
        // Continues behind the closing quote, so quotes inside the hidden value are never taken
        // for keys. For an unterminated value both positions stop at the end of the text and the
        // final append adds nothing.
        copied = p = std::min(valueEnd + 1, s.size());
    }
    out.append(s.substr(copied));
    return out;
}

} // namespace kelvora
