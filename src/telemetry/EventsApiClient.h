#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "config/AppEnvironment.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {

class AuthenticatedRequestInterceptor;
class Clock;
class HttpClient;
class SessionStore;

// One usage event as the events API takes it.
struct EventDTO {
    Uuid eventUid{};
    std::string eventType;
    std::string payloadJson = "{}"; // a compact JSON object
    std::string occurredAt;         // yyyy-MM-ddTHH:mm:ss.SSSZ
    Uuid sessionUid{};
    std::optional<std::string> appVersion;
    std::string channel;
    std::optional<std::string> osVersion;

    friend bool operator==(const EventDTO&, const EventDTO&) = default;
};

struct EventsIngestResponse {
    std::int64_t accepted = 0;
};

class EventsApiError : public KelvoraError {
public:
    enum class Case { serverError, notAuthenticated, invalidResponse, rateLimited };

    static EventsApiError serverError(int code) {
        return EventsApiError(Case::serverError, "Events ingest: server error " + std::to_string(code), code);
    }
    static EventsApiError notAuthenticated() { return EventsApiError(Case::notAuthenticated, "Events ingest: not authenticated"); }
    static EventsApiError invalidResponse() {
        return EventsApiError(Case::invalidResponse, "Events ingest: unexpected server response");
    }
    static EventsApiError rateLimited() { return EventsApiError(Case::rateLimited, "Events ingest: rate limited"); }

    Case kind() const noexcept { return case_; }
    std::optional<int> code() const { return code_; }
    friend bool operator==(const EventsApiError& a, const EventsApiError& b) {
        return a.case_ == b.case_ && a.code_ == b.code_;
    }

private:
    EventsApiError(Case c, std::string text, std::optional<int> code = std::nullopt)
        : KelvoraError(std::move(text)), case_(c), code_(code) {}
    Case case_;
    std::optional<int> code_;
};

// The backend's usage-events endpoint "api/events", with the bearer token of the stored
// session (refreshed first when it expires within 60 s). Blocking; thread-safe; never retries.
class EventsApiClient {
public:
    EventsApiClient(std::string baseURL, AuthenticatedRequestInterceptor& interceptor, SessionStore& sessionStore,
                    AppEnvironment environment, HttpClient& http, Clock& clock,
                    AppLogger logger = AppLogger("EventsApiClient"));

    // Throws EventsApiError, the refresh's failure, UrlError, HTTPInterceptionError, or
    // DecodingError for an answer that is not {"accepted": <integer>} (and for a payload
    // holding a null, before anything is sent).
    EventsIngestResponse ingest(const std::vector<EventDTO>& events, std::stop_token stop = {});
    // Throws notAuthenticated unless a backend session is stored.
    void requireSession();

    // The request body of a batch.
    static std::string encodeBatch(const std::vector<EventDTO>& events);

private:
    std::string authorize();

    std::string baseURL_;
    AuthenticatedRequestInterceptor& interceptor_;
    SessionStore& sessionStore_;
    AppEnvironment environment_;
    HttpClient& http_;
    Clock& clock_;
    AppLogger logger_;
};

} // namespace kelvora
