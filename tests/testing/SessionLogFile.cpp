/*
 * Sets up an empty log and its events sidecar, then reads them back as plain lines or decoded
 * events. Log writes go through a shared queue, so both readers drain it before opening a file;
 * without that a test could miss lines still on their way.
 */
#include "testing/SessionLogFile.h"

#include <fstream>

#include "logs/SessionLogService.h"
#include "support/SerialWorkQueue.h"

namespace kelvora::testing {

SessionLogFile::SessionLogFile() : dir_("kelvora-session"), path_(dir_.path() / "session.log") {
    std::ofstream(path_).flush();
    std::ofstream(RunLogEvent::sidecarURL(path_)).flush();
}

std::vector<std::string> SessionLogFile::lines() const {
    SessionLogService::writeQueue().sync();
    std::vector<std::string> out;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
        // Cuts at the first "] " only, so "[09:30:00] {OK} [3] READY" gives "{OK} [3] READY" with
        // the step number intact. A line without it is kept whole.
        const auto at = line.find("] ");
        out.push_back(at == std::string::npos ? line : line.substr(at + 2));
    }
    return out;
}

std::vector<RunLogEvent> SessionLogFile::events() const { return eventsOf(path_); }

std::vector<std::string> SessionLogFile::eventTextsOf(const std::filesystem::path& logFile) {
    std::vector<std::string> out;
    for (const auto& event : eventsOf(logFile)) out.push_back(event.text.en());
    return out;
}

std::vector<RunLogEvent> SessionLogFile::eventsOf(const std::filesystem::path& logFile) {
    SessionLogService::writeQueue().sync();
    std::vector<RunLogEvent> out;
    std::ifstream in(RunLogEvent::sidecarURL(logFile));
    for (std::string line; std::getline(in, line);)
        if (auto event = RunLogEvent::decode(line)) out.push_back(std::move(*event));
    return out;
}

} // namespace kelvora::testing
