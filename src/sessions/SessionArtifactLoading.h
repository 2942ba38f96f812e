#pragma once

namespace kelvora {

// The loader of a reviewed session's artifacts that are still to be downloaded. The review
// only keeps it and stops its download.
class SessionArtifactLoading {
public:
    virtual ~SessionArtifactLoading() = default;
    // Cancels the running download, if any, and forgets it.
    virtual void cancelLoadTask() = 0;
};

} // namespace kelvora
