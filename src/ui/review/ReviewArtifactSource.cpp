/*
 * Adapts a session's artifact loader to the interface the review window reads, merging three
 * loader signals into one changed signal that carries no data, so listeners query the source
 * again.
 */
#include "ui/review/ReviewArtifactSource.h"

#include <utility>

#include "sessions/SessionArtifactLoading.h"

namespace kelvora::ui {

namespace {

// A source over the loader the handler made; the handler's holder keeps it alive.
class LoaderArtifactSource final : public ReviewArtifactSource {
public:
    // loader_ is read from the member holder_, as the parameter has already been moved from; this
    // relies on holder_ being declared before loader_.
    explicit LoaderArtifactSource(std::shared_ptr<SessionArtifactLoading> holder)
        : holder_(std::move(holder)), loader_(holder_->artifactLoader()) {
        connections_.push_back(loader_->phaseChanged.connect([this](const Phase&) { changed.emit(); }));
        connections_.push_back(loader_->bundleChanged.connect([this](const SessionArtifactBundle&) { changed.emit(); }));
        connections_.push_back(loader_->pendingScreenshotsChanged.connect([this] { changed.emit(); }));
    }

    Phase phase() const override { return loader_->phase(); }
    SessionArtifactBundle bundle() const override { return loader_->bundle(); }
    std::vector<std::string> pendingScreenshotNames() const override { return loader_->pendingScreenshotNames(); }
    std::int64_t pendingScreenshotCount() const override { return loader_->pendingScreenshotCount(); }
    void load() override { loader_->load(); }
    void retry() override { loader_->retry(); }
    // Goes to the holder, unlike load and retry, which go to the loader.
    void cancel() override { holder_->cancelLoadTask(); }

private:
    std::shared_ptr<SessionArtifactLoading> holder_;
    SessionArtifactLoader* loader_;
    std::vector<Connection> connections_;
};

} // namespace

std::shared_ptr<ReviewArtifactSource> ReviewArtifactSource::of(std::shared_ptr<SessionArtifactLoading> loader) {
    // The constructor dereferences both pointers untested, so null must be turned away here.
    if (!loader || !loader->artifactLoader()) return nullptr;
    return std::make_shared<LoaderArtifactSource>(std::move(loader));
}

} // namespace kelvora::ui
