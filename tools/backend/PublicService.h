#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <utility>

#include "ApiTypes.h"

namespace kelvora::backend {

class AuthService;
class BackendStore;
class Router;
struct BackendOptions;

// Health, maintenance schedule, public configuration, echo and the usage events intake.
class PublicService {
public:
    PublicService(BackendStore& store, AuthService& auth, const BackendOptions& options,
                  const std::atomic<bool>& databaseAsleep);
    void registerRoutes(Router& router);

private:
    ApiReply health(ApiRequest& request);
    ApiReply maintenance(ApiRequest& request);
    ApiReply publicConfig(ApiRequest& request);
    ApiReply echo(ApiRequest& request);
    ApiReply events(ApiRequest& request);

    BackendStore& store_;
    AuthService& auth_;
    const BackendOptions& options_;
    const std::atomic<bool>& databaseAsleep_;
    // Accepted events of the last minute, by the time they came in.
    std::deque<std::pair<std::chrono::system_clock::time_point, int>> recentEvents_;
};

} // namespace kelvora::backend
