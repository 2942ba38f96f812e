/*
 * Sends a batch of usage events to the backend in one blocking POST and returns the number it
 * accepted. ingest takes its body from encodeBatch and its bearer token from authorize, then turns
 * the status into a typed error or a decoded response. requireSession lets a caller test for a
 * stored session beforehand, through the same lookup that reports an unreadable store as not
 * authenticated. The members are set in the constructor and not reassigned, so calls leave nothing
 * behind for each other.
 */
#include "telemetry/EventsApiClient.h"

#include "auth/BackendRequestAuthorizer.h"

#include <nlohmann/json.hpp>

#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/HTTPRequestDecorator.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlBuilder.h"
#include "support/DecodingError.h"
#include "support/JsonFields.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Payload values are strings, numbers, Booleans, objects and arrays of such; nothing else.
bool encodable(const nlohmann::json& v) {
    if (v.is_null() || v.is_binary() || v.is_discarded()) return false;
    // Iterating an object visits its values, so nesting is checked to the bottom: {"a":[1,null]}
    // fails at the null, while an empty object or array passes.
    if (v.is_structured())
        for (const auto& e : v)
            if (!encodable(e)) return false;
    return true;
}

[[noreturn]] void encodingFailure(const std::string& detail) {
    throw DecodingError("The data couldn’t be written because it isn’t in the correct format.", detail);
}

} // namespace

EventsApiClient::EventsApiClient(std::string baseURL, AuthenticatedRequestInterceptor& interceptor,
                                 SessionStore& sessionStore, AppEnvironment environment, HttpClient& http, Clock& clock,
                                 AppLogger logger)
    : baseURL_(std::move(baseURL)), interceptor_(interceptor), sessionStore_(sessionStore),
      environment_(std::move(environment)), http_(http), clock_(clock), logger_(std::move(logger)) {}

std::string EventsApiClient::encodeBatch(const std::vector<EventDTO>& events) {
    // The ordered type writes keys in the order they are added and keeps each payload's own key
    // order. An empty batch gives {"events":[]}.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& e : events) {
        auto payload = nlohmann::ordered_json::parse(e.payloadJson, nullptr, false);
        // One bad payload throws for the whole batch; the events before it are not sent on their
        // own.
        if (payload.is_discarded() || !payload.is_object()) encodingFailure("An event payload is not a JSON object.");
        if (!encodable(payload)) encodingFailure("An event payload holds a value that cannot be encoded.");
        nlohmann::ordered_json o;
        o["eventUid"] = e.eventUid.toString();
        o["eventType"] = e.eventType;
        o["payload"] = std::move(payload);
        o["occurredAt"] = e.occurredAt;
        o["sessionUid"] = e.sessionUid.toString();
        // An absent optional leaves its key out, so the body holds no null for it.
        if (e.appVersion) o["appVersion"] = *e.appVersion;
        o["channel"] = e.channel;
        if (e.osVersion) o["osVersion"] = *e.osVersion;
        list.push_back(std::move(o));
    }
    nlohmann::ordered_json body;
    body["events"] = std::move(list);
    return body.dump();
}

namespace {
// The stored session; notAuthenticated when there is none or the store cannot be read.
AuthSession storedSession(SessionStore& store) {
    std::optional<AuthSession> session;
    try {
        session = store.load();
    } catch (const std::exception&) {
        // A store that cannot be read looks to callers like one without a session, so they have a
        // single case to handle.
        throw EventsApiError::notAuthenticated();
    }
    if (!session) throw EventsApiError::notAuthenticated();
    return *session;
}
} // namespace

void EventsApiClient::requireSession() { storedSession(sessionStore_); }

std::string EventsApiClient::authorize() {
    // The authorizer may refresh the session first, so this call can block and can throw the
    // refresh's own error as well.
    auto token = BackendRequestAuthorizer(interceptor_, sessionStore_, clock_).accessToken();
    if (!token) throw EventsApiError::notAuthenticated();
    return std::move(*token);
}

EventsIngestResponse EventsApiClient::ingest(const std::vector<EventDTO>& events, std::stop_token stop) {
    HttpRequest request;
    request.method = "POST";
    request.url = UrlBuilder(baseURL_).appendingPath("api/events").url();
    request.timeout = std::chrono::seconds(60);
    request.setHeader("Content-Type", "application/json");
    // Encoded before authorize is called, so a payload that cannot be encoded fails without
    // costing a token refresh.
    request.body = encodeBatch(events);
    request.setHeader("Authorization", "Bearer " + authorize());
    HTTPRequestDecorator::decorate(request, environment_);

    const HttpResponse response = http_.send(request, std::move(stop));
    // Has to precede the status checks: a 426 raises its own error here and would otherwise end as
    // a plain serverError.
    HTTPRequestDecorator::interceptUpgradeRequired(response);

    const int status = response.statusCode;
    if (status == 429) throw EventsApiError::rateLimited();
    if (status == 401) throw EventsApiError::notAuthenticated();
    // Success is 200 to 204, so 205 or a redirect such as 302 is logged and thrown as serverError.
    // The 429 and 401 above skip the log.
    if (status < 200 || status > 204) {
        // Bytes that are not valid UTF-8 are kept out of the log line.
        const std::string body = text::isValidUtf8(response.body) ? response.body : "unknown";
        logger_.error("Events ingest failed: " + std::to_string(status) + " — " + body);
        throw EventsApiError::serverError(status);
    }
    const auto j = nlohmann::json::parse(response.body, nullptr, false);
    // An empty body does not parse either, so a success status alone is not enough for a response.
    if (j.is_discarded()) throw DecodingError("The answer is not valid JSON.");
    return EventsIngestResponse{jsonfields::requiredKey<std::int64_t>(j, "accepted")};
}

} // namespace kelvora
