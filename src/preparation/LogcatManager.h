#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "control/LogcatHandover.h"
#include "devices/android/logcat/LogcatCaptureSink.h"
#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "sessions/SessionTerminationHandler.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/SerialWorkQueue.h"
#include "support/Uuid.h"

namespace kelvora {

class StreamingProcess;
struct TestSession;

// What a LogcatManager runs on; the defaults are the real ones.
struct LogcatManagerOptions {
    // Looks up the app's current process id (an all-digit text) on the device.
    using PidLookup = std::function<std::optional<std::string>(
        const std::string& adbPath, const std::optional<std::string>& serial, const std::string& packageName,
        std::stop_token stop)>;

    Clock* clock = &Clock::system();
    LogcatCaptureSink::Limits limits{};
    LogcatCaptureSink::Sync syncFile{};  // default: LogcatCaptureSink::syncToDisk
    PidLookup pidOf{};                   // default: the emulator preparation's pidof
};

// Records the device log of every running session: one `adb logcat` per stream, its output
// copied raw into the session's capture file by a copy thread the manager owns. Tells the
// session log how each stream ended and appends the "SESSION TERMINATED" footer when a session
// ends. Restart, re-scoping and pause of a capture follow the app's process and the device.
//
// Every operation may be called from any thread: the manager's state sits behind one lock.
// Copy threads hand their registration and their stream's end, in that order, to the manager's
// serial queue. Bricks and the connector reach the manager of a session through the
// process-wide registry (registeredManager, liveStreamSessions), which holds managers weakly:
// make managers with create().
class LogcatManager final : public LogcatHandover,
                            public LogcatStopping,
                            public std::enable_shared_from_this<LogcatManager> {
public:
    using LogLevel = SessionLogService::LogLevel;
    using Options = LogcatManagerOptions;

    struct CaptureParams {
        std::string adbPath;
        std::filesystem::path captureFileURL;
        std::optional<std::string> serial;
        bool filtered = false;  // true exactly when a pid was given
        std::optional<std::string> pid;

        friend bool operator==(const CaptureParams&, const CaptureParams&) = default;
    };

    static constexpr Duration pollInterval = std::chrono::milliseconds(50);
    static constexpr Duration pidLookupInterval = std::chrono::milliseconds(500);
    static constexpr int pidLookupAttempts = 6;
    static constexpr double restartStopTimeoutSeconds = 5;
    static constexpr double restartStreamingTimeoutSeconds = 3;

    static std::shared_ptr<LogcatManager> create(Options options = {});
    // Terminates its processes and joins its copy threads.
    ~LogcatManager() override;
    LogcatManager(const LogcatManager&) = delete;
    LogcatManager& operator=(const LogcatManager&) = delete;

    // Records the capture and starts its stream in the background. True when the capture file
    // (which must exist) was opened and the stream scheduled; the process is launched later.
    bool startLogcat(const Uuid& sessionId, const std::string& adbPath, const std::filesystem::path& captureFile,
                     const std::optional<std::string>& serial, const std::optional<std::string>& pid,
                     const std::optional<std::filesystem::path>& sessionLogURL);
    // Appends the footer to the session's log (when the session and its log are given) and ends
    // the capture.
    void stopLogcat(const Uuid& sessionId, const TestSession* session);
    void stopLogcat(const Uuid& sessionId) override { stopLogcat(sessionId, nullptr); }
    void stopLogcatWithFooter(const Uuid& sessionId, const TestSession& session) override {
        stopLogcat(sessionId, &session);
    }
    // Ends an open stream; returns once it has closed or after the time-out.
    void stopAndAwaitLogcat(const Uuid& sessionId, double timeoutSeconds, std::stop_token stop = {});
    void terminateAll() override;
    // True as soon as the session streams; else polls until the time-out or the stop request.
    bool waitUntilStreaming(const Uuid& sessionId, double timeoutSeconds, std::stop_token stop = {});

    // Re-scopes or restarts the capture after the device or the app process changed. True when a
    // capture runs as wanted afterwards.
    bool restartCapture(const Uuid& sessionId, const std::optional<std::string>& serial,
                        const std::optional<std::string>& packageName, const RunText& reason, std::stop_token stop);
    // Stops an open app-scoped stream and keeps its parameters for the next launch.
    void suspendFilteredCapture(const Uuid& sessionId, const RunText& reason, std::stop_token stop = {});

    // The process-wide registry.
    static std::shared_ptr<LogcatManager> registeredManager(const Uuid& sessionId);
    static void expectStop(const Uuid& sessionId);
    static void clearExpectedStop(const Uuid& sessionId);
    static bool isLiveStream(const Uuid& sessionId);
    static std::set<Uuid> liveStreamSessions();
    // The hand-over for code without a manager of its own (the bricks): routes every call
    // through the registry.
    static std::shared_ptr<LogcatHandover> registryHandover();

    // LogcatHandover, through the registry.
    bool hasCapture(const Uuid& sessionId) const override;
    bool isStreamLive(const Uuid& sessionId) const override;
    void expectStreamEnd(const Uuid& sessionId) override;
    void forgetExpectedStreamEnd(const Uuid& sessionId) override;
    void restartCapture(const Uuid& sessionId, const std::optional<std::string>& serial,
                        const std::optional<std::string>& packageName, const RunText& reason) override;
    void pauseAppScopedCapture(const Uuid& sessionId, const RunText& reason) override;

    // A snapshot of the state, for the owner's views and for tests.
    std::optional<CaptureParams> captureParams(const Uuid& sessionId) const;
    bool hasProcess(const Uuid& sessionId) const;
    std::optional<std::int32_t> processId(const Uuid& sessionId) const;
    bool isStreaming(const Uuid& sessionId) const;
    bool isStopExpected(const Uuid& sessionId) const;
    std::optional<std::uint64_t> capturedBytes(const Uuid& sessionId) const;
    std::optional<std::filesystem::path> sessionLogURL(const Uuid& sessionId) const;

    // Waits until the registrations, stream ends and exits handed over so far have been handled.
    void drainHandovers() { queue_.sync(); }

    // The arguments of `adb` for a capture.
    static std::vector<std::string> logcatArguments(const std::optional<std::string>& serial,
                                                    const std::optional<std::string>& pid);
    // The footer block; `timestamp` is the formatted current time.
    static std::string footerBlock(const Uuid& sessionId, const TestSession& session, TimePoint now,
                                   const std::string& timestamp);
    // The current time as the footer shows it: the user's locale and time zone.
    static std::string footerTimestamp(TimePoint now);

private:
    struct Passkey {};

public:
    LogcatManager(Passkey, Options options);

private:
    struct Stream;

    void runStream(std::stop_token stop, Uuid sessionId, CaptureParams params, int fd, std::uint64_t startingTotal);
    void registerProcess(const Uuid& sessionId, const std::shared_ptr<StreamingProcess>& process);
    void endStream(const Uuid& sessionId, std::uint64_t total, bool capped, std::uint64_t streamBytes);
    void processExited(const Uuid& sessionId, const std::shared_ptr<StreamingProcess>& process);
    void launchFailed(const Uuid& sessionId);
    void reapFinishedStreams();

    // Waits on the clock, 50 ms at a time, until `done` holds (checked under the lock); woken
    // early by every registration and stream end.
    bool waitFor(const std::function<bool()>& done, double timeoutSeconds, std::stop_token stop);
    void wakeWaiters();  // under the lock

    void writeEvent(const std::optional<std::filesystem::path>& logURL, LogLevel level, std::string key,
                    std::vector<RunTextArg> args) const;
    std::shared_ptr<std::mutex> restartLock(const Uuid& sessionId);

    Options options_;
    AppLogger log_{"LogcatManager"};

    mutable std::mutex mutex_;
    bool destroying_ = false;
    std::map<Uuid, std::shared_ptr<StreamingProcess>> processes_;
    std::set<Uuid> activeStreamSessions_;
    std::set<Uuid> expectedStops_;
    std::map<Uuid, std::filesystem::path> sessionLogURLs_;
    std::map<Uuid, CaptureParams> captureParams_;
    std::map<Uuid, std::uint64_t> capturedBytesBySession_;
    // Streams scheduled whose end has not been handled yet, per session.
    std::map<Uuid, int> streamsInFlight_;
    std::map<Uuid, std::shared_ptr<std::mutex>> restartLocks_;
    std::vector<std::shared_ptr<std::stop_source>> waiters_;
    std::vector<std::unique_ptr<Stream>> streams_;

    SerialWorkQueue queue_{"com.kelvora.logcat.manager"};
};

} // namespace kelvora
