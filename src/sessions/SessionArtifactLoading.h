#pragma once

namespace kelvora {

class SessionArtifactLoader;

// The loader of a reviewed session's artifacts that are still to be downloaded. The review
// only keeps it and stops its download.
class SessionArtifactLoading {
public:
    virtual ~SessionArtifactLoading() = default;
    // Cancels the running download, if any, and forgets it.
    virtual void cancelLoadTask() = 0;
    // The loader itself, for a review window that shows its progress; none when it has none.
    virtual SessionArtifactLoader* artifactLoader() { return nullptr; }
};

} // namespace kelvora
