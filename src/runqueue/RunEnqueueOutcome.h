#pragma once

namespace kelvora {

// How a request to queue a run ended: queued, or held up by a failed toolchain check after
// which the user chose to fix the tooling or cancelled.
enum class RunEnqueueOutcome { enqueued, blockedFixRequested, blockedCancelled };

} // namespace kelvora
