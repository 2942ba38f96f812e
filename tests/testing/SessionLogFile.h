#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "logs/RunLogEvent.h"
#include "support/FileUtil.h"

namespace kelvora::testing {

// An empty session log ("session.log") with its events sidecar in a private session folder,
// read back after the queued writes have landed.
class SessionLogFile {
public:
    SessionLogFile();

    const std::filesystem::path& folder() const { return dir_.path(); }
    const std::filesystem::path& path() const { return path_; }
    // The lines without their timestamps: "{OK} [3] DEVICE READY — …".
    std::vector<std::string> lines() const;
    std::vector<RunLogEvent> events() const;

    // The events of any session log's sidecar, and their English texts.
    static std::vector<RunLogEvent> eventsOf(const std::filesystem::path& logFile);
    static std::vector<std::string> eventTextsOf(const std::filesystem::path& logFile);

private:
    TempDir dir_;
    std::filesystem::path path_;
};

} // namespace kelvora::testing
