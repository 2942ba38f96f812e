/*
 * Declares the store-backed form of the screenshot analysis interface; it keeps only a reference
 * to the store, so the store must outlive it.
 */
#pragma once

#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class ScreenshotAnalysisRepository final : public ScreenshotAnalysisRepositoryProtocol {
public:
    explicit ScreenshotAnalysisRepository(ModelStore& store) : store_(store) {}
    std::vector<ScreenshotAnalysis> fetchForSession(const Uuid& sessionId) const override;
    void insert(const ScreenshotAnalysis& analysis) override;

private:
    ModelStore& store_;
};

} // namespace kelvora
