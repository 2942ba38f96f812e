#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelvora::backend {

// A canned answer given instead of the real one, before the route runs (so without effect).
struct Fault {
    std::string method;        // empty: any method
    std::string path;          // exact path without leading slash, or a prefix ending in "*"
    int status = 503;
    std::string body;          // sent as application/json when not empty
    std::chrono::milliseconds delay{0}; // waited on the backend's clock before answering
    int count = 1;             // how many requests it answers; negative: all of them
    double probability = 1.0;  // below 1: seeded random choice per matching request
};

// Scripted or seeded faults per route; thread-safe.
class FaultPlan {
public:
    void add(Fault fault);
    void clear();
    void seed(std::uint64_t seed);
    // The fault that answers this request, counting it down.
    std::optional<Fault> take(const std::string& method, const std::string& path);

private:
    std::mutex mutex_;
    std::vector<Fault> faults_;
    std::mt19937_64 random_{0};
};

} // namespace kelvora::backend
