#include "sessions/SessionCompletionService.h"

#include "artifacts/upload/ExecutionMetadataBuilder.h"
#include "logs/AppLogger.h"
#include "sessions/DeviceLivenessRegistry.h"

namespace kelvora {

namespace {

RunText logString(const char* key) { return RunText(key, std::string(RunText::logStrings)); }

} // namespace

RunText SessionCompletionService::stopReason(StopInitiator initiator) {
    switch (initiator) {
    case StopInitiator::connector: return logString("stopped from the connector");
    case StopInitiator::skip: return logString("skipped to the next script by operator");
    case StopInitiator::signOut: return logString("stopped — signing out");
    case StopInitiator::operator_: break;
    }
    return logString("stopped by operator");
}

SessionCompletionService::RunOutcome SessionCompletionService::makeOutcome(bool stopped, bool succeeded,
                                                                           StopInitiator initiator, bool deviceLost) {
    using Level = SessionLogService::LogLevel;
    if (deviceLost) return {TestSessionStatus::interrupted, std::nullopt, logString("device lost"), Level::error};
    if (stopped && succeeded) return {TestSessionStatus::stopped, std::nullopt, stopReason(initiator), Level::warn};
    if (stopped)
        return {TestSessionStatus::stopped, false, logString("script failed, then stopped by operator"), Level::error};
    if (succeeded) return {TestSessionStatus::completed, true, logString("script completed"), Level::ok};
    return {TestSessionStatus::completed, false, logString("script finished with errors"), Level::error};
}

bool SessionCompletionService::isSessionDeviceAlive(const TestSession& session) {
    return isSessionDeviceAlive(session, DeviceLivenessRegistry::shared());
}

bool SessionCompletionService::isSessionDeviceAlive(const TestSession& session,
                                                    const DeviceLivenessRegistry& registry) {
    const auto& name = session.avdName ? session.avdName : session.simulatorUdid;
    if (!name || name->empty()) return true;
    return registry.isAlive(*name).value_or(true);
}

void SessionCompletionService::writeExecutionMetadata(const Uuid& sessionId, const std::filesystem::path& folder,
                                                      const std::vector<AnalysisSnapshot>& analyses,
                                                      std::vector<BrickTraceEntry> trace, const Clock& clock) {
    std::vector<AnalysisSnapshotDTO> dtos;
    dtos.reserve(analyses.size());
    for (const auto& a : analyses)
        dtos.push_back({a.imageName, a.analysisResultMessage, a.analysisSuccess, a.screenshotTakenAt,
                        a.analysisDoneAt, a.analysisError, std::nullopt, a.comment});
    // The builder's writer logs the WARN line itself.
    ExecutionMetadataBuilder::writeAtRunEnd(folder, sessionId, std::move(dtos), std::move(trace), clock);
}

void SessionCompletionService::logPreparationCompleted(const Uuid& sessionId,
                                                       const std::filesystem::path& logcatFile) {
    const AppLogger log("SessionCompletionService");
    log.info("Session preparation completed -- logcat capturing to " + logcatFile.filename().string());
    log.info("[Task] preparation sequence completed for session " + sessionId.toString());
}

} // namespace kelvora
