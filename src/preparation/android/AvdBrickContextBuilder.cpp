/*
 * Turns the results of an emulator preparation into the context the script's first brick receives.
 * Session, paths and log targets are copied from the preparation context, while the serial and the
 * installed app come in as separate arguments.
 */
#include "preparation/android/AvdBrickContextBuilder.h"

namespace kelvora {

BrickExecutionContext AvdBrickContextBuilder::build(const AvdPreparationContext& context, const std::string& serial,
                                                    const std::optional<std::string>& installedApkPath,
                                                    const std::optional<std::string>& installedPackageName,
                                                    Repositories repositories) {
    // Every field not set here keeps the starting value a run begins with.
    BrickExecutionContext brick;
    brick.sessionId = context.sessionId;
    brick.adbPath = context.adbPath;
    brick.avdName = context.avdName;
    brick.logFileURL = context.logSetup.logFileURL;
    brick.logFolderURL = context.logSetup.folderURL;
    brick.platform = Platform::android;
    brick.serial = serial;
    // These two belong to simulator runs; an Android run leaves them empty.
    brick.simulatorUDID.reset();
    brick.installedBundleId.reset();
    brick.installedApkPath = installedApkPath;
    brick.installedPackageName = installedPackageName;
    // The argument was taken by value, so these moves empty only this method's own copy.
    brick.testFileInfoRepository = std::move(repositories.testFiles);
    brick.fileStorageService = std::move(repositories.fileStorage);
    brick.screenshotAnalysisRepository = std::move(repositories.screenshotAnalyses);
    brick.session = context.session;
    // With no step run yet, the last one counts as succeeded, so the first step does not start
    // from a failure.
    brick.stepIndex = 0;
    brick.lastStepSucceeded = true;
    brick.logcatWindowStart = 0;
    brick.logcatStepStartOffset = 0;
    brick.logcatAnchorSeeded = false;
    brick.runProcess = BrickExecutionContext::defaultRunProcess();
    return brick;
}

} // namespace kelvora
