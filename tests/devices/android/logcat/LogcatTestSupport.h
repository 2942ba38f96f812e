#pragma once

// The logcat manager against the test bed's fake adb: a session log, an empty capture file, a
// stepped clock (the manager's waits end on its own hand-overs, or when the test moves the time)
// and readers for what the capture and the logs received.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "preparation/LogcatManager.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "testing/Eventually.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/SessionLogFile.h"
#include "testing/SteppedClock.h"

namespace kelvora::testing {

using Args = std::vector<std::string>;

// Device emulator-5554 running, with com.example.app installed and in front (pid 4100), and
// with `twoDevices` emulator-5556 beside it; `rules` answer before the simulation.
inline std::string logcatScenario(const std::string& rules = "[]", bool twoDevices = false) {
    return R"({"rules": )" + rules + R"(, "android": {"devices": [
        {"serial": "emulator-5554", "avd": "Pixel_7", "running": true,
         "installed": ["com.example.app"], "foreground": "com.example.app"})" +
           (twoDevices ? R"(, {"serial": "emulator-5556", "avd": "Pixel_8", "running": true})" : "") + "]}}";
}

// A line logged on the simulated device by the process `pid`.
inline void appendLogcatFrom(std::string_view serial, int pid, std::string_view message) {
    const auto r = FakeToolBed::runProcess(FakeToolBed::binDir().parent_path() / "kelvora-simdevice",
                                           {"control", "append-logcat", std::string(serial), std::string(message), "Test",
                                            std::to_string(pid)},
                                           std::chrono::seconds(30));
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

class LogcatFixture : public ::testing::Test {
protected:
    LogcatFixture() { writeFileAtomically(captureFile_, ""); }
    ~LogcatFixture() override {
        // The manager joins its copy threads before the test bed's folder goes.
        manager_.reset();
    }

    std::shared_ptr<LogcatManager> makeManager(LogcatManager::Options options = {}) {
        options.clock = &clock_;
        return LogcatManager::create(std::move(options));
    }
    LogcatManager& manager() {
        if (!manager_) manager_ = makeManager();
        return *manager_;
    }

    static std::string adb() { return FakeToolBed::toolPath("adb").string(); }
    bool start(const std::optional<std::string>& serial = std::nullopt,
               const std::optional<std::string>& pid = std::nullopt) {
        return manager().startLogcat(session_, adb(), captureFile_, serial, pid, log_.path());
    }
    // Starts the capture and waits until the fake adb follows the device's log.
    bool follow(const FakeToolBed& bed, const std::optional<std::string>& serial = std::nullopt,
                const std::optional<std::string>& pid = std::nullopt) {
        const auto before = logcatCalls(bed).size();
        return start(serial, pid) && streaming() && logcatCalls(bed, before + 1).size() == before + 1;
    }
    bool streaming() { return eventually([&] { return manager().isStreaming(session_); }); }
    bool captured(const std::string& text) const {
        return eventually([&] { return readFile(captureFile_).value_or("").find(text) != std::string::npos; });
    }
    std::string capture() const { return readFile(captureFile_).value_or("<missing>"); }
    // The session log's lines once the stream's end has been handled.
    std::vector<std::string> linesAfterStreamEnd() {
        eventually([&] { return !manager().isStreaming(session_); });
        manager().drainHandovers();
        return log_.lines();
    }
    // The logcat calls once `count` of them are in the call log (a call is logged as it starts).
    std::vector<Args> logcatCalls(const FakeToolBed& bed, std::size_t count) const {
        eventually([&] { return logcatCalls(bed).size() >= count; });
        return logcatCalls(bed);
    }
    std::vector<Args> logcatCalls(const FakeToolBed& bed) const {
        std::vector<Args> out;
        for (const auto& c : bed.callsTo("adb"))
            if (std::find(c.args.begin(), c.args.end(), "logcat") != c.args.end()) out.push_back(c.args);
        return out;
    }
    std::size_t pidofCalls(const FakeToolBed& bed) const {
        const auto calls = bed.callsTo("adb");
        return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& c) {
            return std::find(c.args.begin(), c.args.end(), "pidof") != c.args.end();
        }));
    }
    std::string readLogText() const {
        SessionLogService::writeQueue().sync();
        return readFile(log_.path()).value_or("");
    }
    std::string closedLine() const { return "LOGCAT CAPTURE CLOSED — " + std::to_string(capture().size()) + " bytes captured"; }

    SteppedClock clock_;
    SessionLogFile log_;
    LogCapture appLog_;
    std::filesystem::path captureFile_ = log_.folder() / "avd_logcat.log";
    Uuid session_ = Uuid::generate();
    std::shared_ptr<LogcatManager> manager_;
};

} // namespace kelvora::testing
