/*
 * Takes feedback reports and serves the update feed file. A report passes authentication, then the
 * checks of category, text and optional rating, and last the caller's quota for the day, so a
 * malformed report uses none of it. An accepted report leaves only two raised counters, both kept
 * in memory, and is answered with a newly generated id.
 */
#include "FeedbackService.h"

#include <nlohmann/json.hpp>

#include "AuthService.h"
#include "BackendStore.h"
#include "Router.h"
#include "support/Clock.h"
#include "support/FileUtil.h"
#include "support/Text.h"
#include "support/Uuid.h"

namespace kelvora::backend {

using nlohmann::json;

FeedbackService::FeedbackService(BackendStore& store, AuthService& auth, const BackendOptions& options)
    : store_(store), auth_(auth), options_(options) {}

void FeedbackService::registerRoutes(Router& router) {
    router.add("POST", "api/feedback", [this](ApiRequest& r) { return submit(r); });
    router.add("GET", "api/v1/public/update-feed", [this](ApiRequest& r) { return updateFeed(r); },
               Router::Options{false, false});
}

ApiReply FeedbackService::submit(ApiRequest& request) {
    auto who = auth_.authenticate(request);
    if (auto* reply = std::get_if<ApiReply>(&who)) return *reply;
    const auto& caller = std::get<Caller>(who);
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) return ApiReply::error(400, "VALIDATION_ERROR", "The body is not a JSON object.");
    const std::string category = body.value("category", json()).is_string() ? body["category"].get<std::string>() : "";
    if (category != "bug" && category != "feature" && category != "ux" && category != "other")
        return ApiReply::error(400, "VALIDATION_ERROR", "Unknown category.");
    const auto& text = body.value("body", json());
    // Trimming only decides whether the text is empty; the limit of 2000 applies to the untrimmed
    // text, so surrounding spaces count.
    if (!text.is_string() || text::trimWhitespaceAndNewlines(text.get<std::string>()).empty() ||
        text::graphemeCount(text.get<std::string>()) > 2000)
        return ApiReply::error(400, "VALIDATION_ERROR", "The message must hold 1 to 2000 characters.");
    if (body.contains("rating")) {
        const auto& rating = body["rating"];
        // A rating may be left out, but one that is present must be a whole number: null and 4.5
        // are refused.
        if (!rating.is_number_integer() || rating.get<std::int64_t>() < 1 || rating.get<std::int64_t>() > 5)
            return ApiReply::error(400, "VALIDATION_ERROR", "The rating must be 1 to 5.");
    }
    const auto day = std::chrono::duration_cast<std::chrono::hours>(store_.clock().now().time_since_epoch()).count() / 24;
    // The first report of a day creates the entry at 0. With a limit of 3, counts 0, 1 and 2 pass
    // and the fourth report is refused without raising the count.
    int& count = perUserDay_[{caller.userId, day}];
    if (count >= options_.feedbackPerDay)
        return ApiReply::error(429, "RATE_LIMITED", "Too many feedback reports today.");
    ++count;
    ++accepted_;
    return ApiReply::json(201, json{{"feedback_id", Uuid::generate().toString()}}.dump());
}

ApiReply FeedbackService::updateFeed(ApiRequest&) {
    if (!options_.updateFeedFile) return ApiReply::error(404, "NOT_FOUND", "No update feed is served.");
    auto text = readFile(*options_.updateFeedFile);
    if (!text) return ApiReply::error(404, "NOT_FOUND", "The update feed file cannot be read.");
    return ApiReply::json(200, *text);
}

} // namespace kelvora::backend
