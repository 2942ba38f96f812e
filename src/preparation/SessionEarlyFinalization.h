#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "domain/TestSession.h"
#include "logs/RunText.h"
#include "preparation/android/AvdPipelineTools.h"
#include "support/Uuid.h"

namespace kelvora {

class ScreenshotAnalysisRepositoryProtocol;
class SessionControlRegistry;
class TestSessionRepositoryProtocol;

// What an early finish works with: the emulator tools, the clock of its pause and run-log
// stamps, the settings read at each use, and the registry of run-control bridges.
struct EarlyFinalizationTools {
    AvdPipelineTools device{};
    SessionControlRegistry* controls = nullptr;  // the process-wide registry when null
};

// Ends a running emulator session whose preparation stops before any script step: stops the
// emulator (`emu kill`, its outcome not examined), pauses `emulatorStopWait` seconds, removes
// the session's run-control bridge, marks the session completed with `scriptSucceeded` false
// and writes its report. A session that is absent or not running is left as it is. Blocking;
// a stop request only cuts the pause short. Never throws.
void finalizeEarly(const std::optional<TestSession>& session, const Uuid& sessionId, const std::string& adbPath,
                   const std::string& serial, const std::filesystem::path& logFolder,
                   const std::filesystem::path& logFile, TestSessionRepositoryProtocol& sessions,
                   ScreenshotAnalysisRepositoryProtocol& screenshotAnalyses, const RunText& reason,
                   std::stop_token stop = {}, const EarlyFinalizationTools& tools = {});

} // namespace kelvora
