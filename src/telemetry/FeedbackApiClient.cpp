/*
 * Posts one feedback report to the backend and maps each outcome to a response or a typed error.
 * submit encodes the report, asks the authorizer for a token, sends the request and sorts the
 * status into validation, sign-in, rate-limit and server failures. A single table ties the
 * categories to their wire names in both directions, while the names shown to people are kept
 * apart from it. The error factories build the readable text and store the message or status
 * beside it for callers that need the detail.
 */
#include "telemetry/FeedbackApiClient.h"

#include <nlohmann/json.hpp>

#include "backend/HTTPRequestDecorator.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlBuilder.h"
#include "support/DecodingError.h"
#include "support/JsonFields.h"

namespace kelvora {

namespace {
// These strings go into the request body, so changing one changes what the backend receives. A new
// category needs a row here, or toRaw would send it as "other".
constexpr std::array<std::pair<FeedbackCategory, std::string_view>, 4> kCategories{{
    {FeedbackCategory::bug, "bug"},
    {FeedbackCategory::feature, "feature"},
    {FeedbackCategory::ux, "ux"},
    {FeedbackCategory::other, "other"},
}};
} // namespace

std::string_view toRaw(FeedbackCategory category) {
    for (const auto& [c, raw] : kCategories)
        if (c == category) return raw;
    return "other";
}

std::optional<FeedbackCategory> feedbackCategoryFromRaw(std::string_view raw) {
    // The match is exact, case included: "bug" is found, while "Bug" and an empty string give
    // nullopt.
    for (const auto& [c, r] : kCategories)
        if (r == raw) return c;
    return std::nullopt;
}

std::string_view displayName(FeedbackCategory category) {
    switch (category) {
    case FeedbackCategory::bug: return "Bug report";
    case FeedbackCategory::feature: return "Feature request";
    case FeedbackCategory::ux: return "UX feedback";
    case FeedbackCategory::other: return "Other";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Other";
}

std::string FeedbackSubmitRequest::encode() const {
    // Each inner pair starts with a string, which makes the library build an object and not an
    // array. Its keys come out sorted: a bug report with body "Hi" and rating 4 gives
    // {"body":"Hi","category":"bug","rating":4}.
    nlohmann::json j{{"category", std::string(toRaw(category))}, {"body", body}};
    if (rating) j["rating"] = *rating;
    if (appVersion) j["appVersion"] = *appVersion;
    if (osVersion) j["osVersion"] = *osVersion;
    if (preflight) j["preflight"] = AnyCodableValue(*preflight).toJson();
    return j.dump();
}

FeedbackApiError FeedbackApiError::validationFailed(std::string message) {
    // A braced list is evaluated from left to right, so the description is built from message
    // before the last element moves it away. In parentheses that order would not be guaranteed.
    return {Case::validationFailed, "Validation failed: " + message, std::move(message)};
}
FeedbackApiError FeedbackApiError::serverError(int status) {
    // The nullopt fills the message slot, so that status lands in the fourth parameter.
    return {Case::serverError, "Server error (" + std::to_string(status) + "). Please try again later.", std::nullopt,
            status};
}
FeedbackApiError FeedbackApiError::notAuthenticated() {
    return {Case::notAuthenticated, "Not authenticated. Please sign in again."};
}
FeedbackApiError FeedbackApiError::invalidResponse() { return {Case::invalidResponse, "Unexpected server response."}; }
FeedbackApiError FeedbackApiError::rateLimited() {
    return {Case::rateLimited, "You've sent too many feedback messages today. Please try again tomorrow."};
}

FeedbackApiClient::FeedbackApiClient(std::string baseURL, AuthenticatedRequestInterceptor& interceptor,
                                     SessionStore& sessionStore, AppEnvironment environment, HttpClient& http,
                                     Clock& clock, AppLogger logger)
    : baseURL_(std::move(baseURL)), authorizer_(interceptor, sessionStore, clock),
      environment_(std::move(environment)), http_(http), logger_(std::move(logger)) {}

FeedbackSubmitResponse FeedbackApiClient::submit(const FeedbackSubmitRequest& submission, std::stop_token stop) const {
    HttpRequest request;
    request.method = "POST";
    request.url = UrlBuilder(baseURL_).appendingPath("api/feedback").url();
    request.timeout = std::chrono::seconds(60);
    request.setHeader("Content-Type", "application/json");
    // Encoding comes before the token, so a preflight value that cannot be encoded fails without a
    // session refresh.
    request.body = submission.encode();
    const auto token = authorizer_.accessToken();
    if (!token) throw FeedbackApiError::notAuthenticated();
    request.setHeader("Authorization", "Bearer " + *token);
    HTTPRequestDecorator::decorate(request, environment_);

    const HttpResponse response = http_.send(request, std::move(stop));
    // Called before the status is sorted, because a 426 has its own error and would otherwise
    // become serverError.
    HTTPRequestDecorator::interceptUpgradeRequired(response);

    const int status = response.statusCode;
    // HTTP codes start at 100, so a lower value such as 0 is no server answer and is kept apart
    // from serverError.
    if (status < 100) throw FeedbackApiError::invalidResponse();
    if (status < 200 || status > 204) {
        if (status == 400) {
            const auto envelope = nlohmann::json::parse(response.body, nullptr, false);
            std::optional<std::string> message;
            // A body that failed to parse is no object either, so this one test covers both. An
            // answer {"message":"Too long"} yields the description "Validation failed: Too long".
            if (envelope.is_object()) message = jsonfields::readKey<std::string>(envelope, "message").value;
            throw FeedbackApiError::validationFailed(message.value_or("Validation failed"));
        }
        if (status == 401) throw FeedbackApiError::notAuthenticated();
        if (status == 429) throw FeedbackApiError::rateLimited();
        // Logged for the remaining statuses only; 400, 401 and 429 have thrown their own errors by
        // now.
        logger_.error("Submit feedback failed: " + std::to_string(status) + " — " +
                      loggedResponseBody(response.body));
        throw FeedbackApiError::serverError(status);
    }
    // The report was accepted: an empty body carries no identifier but is no failure.
    if (response.body.find_first_not_of(" \t\r\n") == std::string::npos) return FeedbackSubmitResponse{};
    // The body holds more than white space here, so it has to be JSON with a valid identifier,
    // although the backend has already taken the report.
    const auto j = nlohmann::json::parse(response.body, nullptr, false);
    if (j.is_discarded()) throw DecodingError("The answer is not valid JSON.");
    return FeedbackSubmitResponse{jsonfields::requiredKey<Uuid>(j, "feedback_id")};
}

} // namespace kelvora
