/*
 * Polls a condition about every 10 ms against the steady clock, testing it before the deadline, so
 * even a zero limit checks it once.
 */
#include "testing/Eventually.h"

#include <thread>

namespace kelvora::testing {

bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace kelvora::testing
