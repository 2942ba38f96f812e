#pragma once

#include <atomic>

#include "team/sync/TeamOutboxDraining.h"

namespace kelvora::testing {

// Counts the passes asked for; runs none.
class CountingDrain final : public TeamOutboxDraining {
public:
    void requestDrain() override { ++requests; }
    void drainAndWait() override { ++requests; }
    std::atomic<int> requests{0};
};

}  // namespace kelvora::testing
