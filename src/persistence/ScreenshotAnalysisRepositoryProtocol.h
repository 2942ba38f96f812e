/*
 * Lets callers read the screenshot analyses of a session and add new ones without depending on the
 * store behind them.
 */
#pragma once

#include <vector>

#include "domain/ScreenshotAnalysis.h"

namespace kelvora {

class ScreenshotAnalysisRepositoryProtocol {
public:
    virtual ~ScreenshotAnalysisRepositoryProtocol() = default;
    // The session's screenshots, oldest first.
    virtual std::vector<ScreenshotAnalysis> fetchForSession(const Uuid& sessionId) const = 0;
    virtual void insert(const ScreenshotAnalysis& analysis) = 0;
};

} // namespace kelvora
