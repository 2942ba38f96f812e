#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/ios/SimPipelineStepRunning.h"
#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "support/AppLogger.h"

namespace kelvora {

// The device operations of the simulator preparation pipeline. Each talks to simctl, writes
// one application-log line (category "SimPipelineStepRunner", "[<step>] " in front) and one
// run-log line to the session log, and answers with a plain result; none throws. They block
// while simctl runs; a stop request ends the running simctl and counts as a failure.
class SimPipelineStepRunner final : public SimPipelineStepRunning {
public:
    using LogLevel = SessionLogService::LogLevel;
    using LogFile = std::optional<std::filesystem::path>;

    static constexpr Duration listTimeout = std::chrono::seconds(10);
    static constexpr Duration helpTimeout = std::chrono::seconds(15);
    static constexpr Duration probeTimeout = std::chrono::seconds(10);
    static constexpr Duration readinessWindow = std::chrono::seconds(30);
    static constexpr Duration probeInterval = std::chrono::seconds(2);
    static constexpr Duration deviceTimeout = std::chrono::seconds(30);  // shutdown, erase, boot
    static constexpr Duration installTimeout = std::chrono::seconds(60);
    static constexpr Duration launchTimeout = std::chrono::seconds(15);

    // `clock` stamps the run-log lines and paces the readiness probes.
    explicit SimPipelineStepRunner(Clock& clock = Clock::system());

    // A verbatim line without step marker; nothing without a log file.
    void appendRunLog(const LogFile& logFileURL, const std::string& text, LogLevel level) const;

    // The listed simulator whose UDID is exactly `udid`.
    std::optional<SimulatorInfo> checkDevice(const std::string& udid, const LogFile& logFileURL, int step,
                                             std::stop_token stop = {});
    // Whether "xcrun simctl help" answers.
    bool checkToolchain(const LogFile& logFileURL, int step, std::stop_token stop = {}) override;
    // Boot status within `timeoutSeconds`, then up to 30 s of probe rounds 2 s apart until
    // launchctl and SpringBoard answer. A stop ends the wait after the current round.
    bool waitForReadiness(const std::string& udid, double timeoutSeconds, const std::filesystem::path& logFileURL,
                          int step, std::stop_token stop = {});
    bool shutdownSimulator(const std::string& udid, const std::filesystem::path& logFileURL, int step,
                           std::stop_token stop = {});
    bool eraseSimulator(const std::string& udid, const std::filesystem::path& logFileURL, int step,
                        std::stop_token stop = {});
    bool bootSimulator(const std::string& udid, const std::filesystem::path& logFileURL, int step,
                       std::stop_token stop = {});
    bool installApp(const std::string& udid, const std::string& appPath, const std::filesystem::path& logFileURL,
                    int step, std::stop_token stop = {});
    // True when simctl reports the launched process id.
    bool launchApp(const std::string& udid, const std::string& bundleId, const std::filesystem::path& logFileURL,
                   int step, std::stop_token stop = {});

    // SimPipelineStepRunning, for the simulator control.
    std::optional<SimulatorInfo> preflightCheck(const std::string& udid, const LogFile& sessionLogFile, int stepIndex,
                                                std::stop_token stop) override;
    bool waitUntilReady(const std::string& udid, const std::filesystem::path& sessionLogFile, int stepIndex,
                        Duration timeout, std::stop_token stop) override;

private:
    struct DeviceCommand;
    bool runDeviceCommand(const DeviceCommand& command, const std::string& udid,
                          const std::filesystem::path& logFileURL, int step, std::stop_token stop);
    void writeRunLog(const std::filesystem::path& logFileURL, int step, LogLevel level, std::string key,
                     std::vector<RunTextArg> args) const;
    std::string stepMarker(int step) const;

    Clock& clock_;
    AppLogger log_{"SimPipelineStepRunner"};
};

} // namespace kelvora
