#pragma once

#include <cstdint>

namespace kelvora {

// The options of the sessions a queued execution creates; every enqueue supplies all four.
struct RunSessionOptions {
    bool wipeData;
    bool keepAlive;
    std::int64_t sessionTimeout;
    bool verboseLogcat;

    friend bool operator==(const RunSessionOptions&, const RunSessionOptions&) = default;
};

} // namespace kelvora
