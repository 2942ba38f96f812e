#pragma once

#include <memory>

#include "engine/bricks/BrickExecutionContext.h"
#include "preparation/ios/SimPreparationContext.h"

namespace kelvora {

class ScreenshotAnalysisRepositoryProtocol;

// The brick context with which a simulator run's script starts: the run's session, log and
// simulator, the app's bundle id, and every per-run state field at its starting value.
class SimBrickContextBuilder {
public:
    SimBrickContextBuilder() = delete;

    static BrickExecutionContext build(const SimPreparationContext& context,
                                       std::shared_ptr<ScreenshotAnalysisRepositoryProtocol> screenshotAnalysisRepository);
};

} // namespace kelvora
