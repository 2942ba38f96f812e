#include "preparation/ios/SimBrickContextBuilder.h"

namespace kelvora {

BrickExecutionContext SimBrickContextBuilder::build(
    const SimPreparationContext& context,
    std::shared_ptr<ScreenshotAnalysisRepositoryProtocol> screenshotAnalysisRepository) {
    BrickExecutionContext brick;
    brick.sessionId = context.sessionId;
    brick.adbPath = "";
    brick.logFileURL = context.logSetup.logFileURL;
    brick.logFolderURL = context.logSetup.folderURL;
    brick.platform = Platform::iOS;
    brick.serial.reset();
    brick.simulatorUDID = context.simulatorUDID;
    brick.lastScreenshotWidth.reset();
    brick.lastScreenshotHeight.reset();
    brick.screenshotAnalysisRepository = std::move(screenshotAnalysisRepository);
    brick.stepIndex = 0;
    brick.lastStepSucceeded = true;
    brick.permissionAutoHandle.reset();  // off
    brick.rootCompatible.reset();
    brick.gestureAgentInstalled = false;
    brick.deviceDriverOverride.reset();
    brick.simulatorControlOverride.reset();
    // runProcess stays the default process runner.
    return brick;
}

} // namespace kelvora
