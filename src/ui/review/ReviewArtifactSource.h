#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "artifacts/model/SessionArtifactBundle.h"
#include "artifacts/review/SessionArtifactLoader.h"
#include "support/Signal.h"

namespace kelvora {
class SessionArtifactLoading;
}

namespace kelvora::ui {

// The artifact download of a reviewed session as its window shows it: the phase, the bundle
// as far as it is resolved, the screenshots still coming, and retry and cancel. `changed` may
// be emitted on any thread.
class ReviewArtifactSource {
public:
    using Phase = SessionArtifactLoader::Phase;

    virtual ~ReviewArtifactSource() = default;
    virtual Phase phase() const = 0;
    virtual SessionArtifactBundle bundle() const = 0;
    virtual std::vector<std::string> pendingScreenshotNames() const = 0;
    virtual std::int64_t pendingScreenshotCount() const = 0;
    virtual void load() = 0;
    virtual void retry() = 0;
    // Stops the running download, if any, and forgets it; harmless when it has ended.
    virtual void cancel() = 0;

    Signal<> changed;

    // The review's source over what the session review handler hands over; null when the
    // loader shows no progress (the window then only cancels it on close).
    static std::shared_ptr<ReviewArtifactSource> of(std::shared_ptr<SessionArtifactLoading> loader);
};

} // namespace kelvora::ui
