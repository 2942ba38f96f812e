#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "logs/FileLogManager.h"
#include "logs/RunLogEvent.h"
#include "support/SerialWorkQueue.h"
#include "logs/SessionLogService.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"
#include "testing/AppLog.h"
#include "testing/AppLogMark.h"

namespace kelvora::testing {

// A session log file and its event sidecar in a fresh folder, read back as events.
class RunLogCapture {
public:
    RunLogCapture() {
        logFile = dir.path() / "session.log";
        writeTextFile(logFile, "");
        writeTextFile(RunLogEvent::sidecarURL(logFile), "");
    }

    std::vector<RunLogEvent> events() const {
        SessionLogService::writeQueue().sync();
        std::vector<RunLogEvent> out;
        std::istringstream in(readFile(RunLogEvent::sidecarURL(logFile)).value_or(""));
        for (std::string line; std::getline(in, line);)
            if (auto event = RunLogEvent::decode(line)) out.push_back(*event);
        return out;
    }
    // The English texts with their line prefixes, as the log file shows them.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : events()) out.push_back(e.linePrefix() + e.text.en());
        return out;
    }
    std::string logText() const {
        SessionLogService::writeQueue().sync();
        return readFile(logFile).value_or("");
    }

    // What the application log received since this capture was made: the test's own lines.
    std::string appLog() const { return appLogMark.since(); }

    TempDir dir;
    std::filesystem::path logFile;
    AppLogMark appLogMark;
};

} // namespace kelvora::testing
