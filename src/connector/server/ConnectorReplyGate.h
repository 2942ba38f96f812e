#pragma once

#include <atomic>

namespace kelvora {

// Lets exactly one of a request's handler and its time-out send the reply.
class ConnectorReplyGate {
public:
    // True for the first caller only.
    bool claim() { return !claimed_.exchange(true, std::memory_order_acq_rel); }

private:
    std::atomic<bool> claimed_{false};
};

} // namespace kelvora
