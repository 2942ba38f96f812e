#pragma once

#include <chrono>
#include <functional>

namespace kelvora::testing {

// Waits (really) until `pred` holds, at most `limit`; only for outcomes of real processes and
// threads, which no injected clock controls.
bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace kelvora::testing
