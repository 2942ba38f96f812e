#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "ApiTypes.h"
#include "BackendOptions.h"

namespace kelvora::backend {

class AuthService;
class BackendStore;
class Router;

// Feedback reports (counted per user and day, never stored or logged) and the update feed file.
class FeedbackService {
public:
    FeedbackService(BackendStore& store, AuthService& auth, const BackendOptions& options);
    void registerRoutes(Router& router);

    // Reports accepted so far (their count only).
    std::int64_t acceptedCount() const { return accepted_; }

private:
    ApiReply submit(ApiRequest& request);
    ApiReply updateFeed(ApiRequest& request);

    BackendStore& store_;
    AuthService& auth_;
    const BackendOptions& options_;
    std::map<std::pair<std::string, std::int64_t>, int> perUserDay_; // (user, day since 1970) -> count
    std::int64_t accepted_ = 0;
};

} // namespace kelvora::backend
