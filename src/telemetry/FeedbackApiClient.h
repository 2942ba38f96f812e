#pragma once

#include <array>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "auth/BackendRequestAuthorizer.h"
#include "backend/AnyCodableValue.h"
#include "config/AppEnvironment.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {

class AuthenticatedRequestInterceptor;
class Clock;
class HttpClient;
class SessionStore;

enum class FeedbackCategory { bug, feature, ux, other };

inline constexpr std::array<FeedbackCategory, 4> allFeedbackCategories{
    FeedbackCategory::bug, FeedbackCategory::feature, FeedbackCategory::ux, FeedbackCategory::other};
std::string_view toRaw(FeedbackCategory category);
std::optional<FeedbackCategory> feedbackCategoryFromRaw(std::string_view raw);
std::string_view displayName(FeedbackCategory category);

// One feedback report; absent optionals are left out of the body (never null).
struct FeedbackSubmitRequest {
    FeedbackCategory category = FeedbackCategory::other;
    std::string body; // as typed, not trimmed
    std::optional<int> rating;
    std::optional<std::string> appVersion;
    std::optional<std::string> osVersion;
    std::optional<AnyCodableValue::Object> preflight;

    // The JSON body; throws AnyCodableEncodingError for an absent value inside `preflight`.
    std::string encode() const;
};

// The accepted report's identifier; a 200 to 204 with an empty body carries none.
struct FeedbackSubmitResponse {
    std::optional<Uuid> feedbackId;

    friend bool operator==(const FeedbackSubmitResponse&, const FeedbackSubmitResponse&) = default;
};

class FeedbackApiError : public KelvoraError {
public:
    enum class Case { validationFailed, serverError, notAuthenticated, invalidResponse, rateLimited };

    static FeedbackApiError validationFailed(std::string message);
    static FeedbackApiError serverError(int status);
    static FeedbackApiError notAuthenticated();
    static FeedbackApiError invalidResponse();
    static FeedbackApiError rateLimited();

    Case kind() const noexcept { return case_; }
    const std::optional<std::string>& message() const noexcept { return message_; }
    std::optional<int> status() const noexcept { return status_; }
    const std::string& errorDescription() const noexcept { return description(); }

    friend bool operator==(const FeedbackApiError& a, const FeedbackApiError& b) {
        return a.case_ == b.case_ && a.message_ == b.message_ && a.status_ == b.status_;
    }

private:
    FeedbackApiError(Case c, std::string description, std::optional<std::string> message = std::nullopt,
                     std::optional<int> status = std::nullopt)
        : KelvoraError(std::move(description)), case_(c), message_(std::move(message)), status_(status) {}
    Case case_;
    std::optional<std::string> message_;
    std::optional<int> status_;
};

// Posts a feedback report to "api/feedback" with the stored session's bearer token (refreshed
// first when 60 s or less are left; nothing is sent without a session). One request, 60 s
// time-out, never retried, nothing kept. Blocking; thread-safe.
//
// Failures: FeedbackApiError; AnyCodableEncodingError (nothing sent); the refresh's error;
// UrlError; HTTPInterceptionError for a 426; DecodingError for a success body that is neither
// empty nor {"feedback_id": <UUID>}.
class FeedbackApiClient {
public:
    FeedbackApiClient(std::string baseURL, AuthenticatedRequestInterceptor& interceptor, SessionStore& sessionStore,
                      AppEnvironment environment, HttpClient& http, Clock& clock,
                      AppLogger logger = AppLogger("FeedbackApiClient"));

    FeedbackSubmitResponse submit(const FeedbackSubmitRequest& request, std::stop_token stop = {}) const;

private:
    std::string baseURL_;
    BackendRequestAuthorizer authorizer_;
    AppEnvironment environment_;
    HttpClient& http_;
    AppLogger logger_;
};

} // namespace kelvora
