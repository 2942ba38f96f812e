#pragma once

#include <filesystem>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "control/StopInitiator.h"
#include "logs/SessionLogService.h"
#include "support/AtomicObservable.h"
#include "support/Clock.h"
#include "support/NotifyingValue.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

class RunText;
class ScreenshotAnalysisRepositoryProtocol;
class SessionControlRegistry;
class LogcatHandover;

// The run-control object of one session. The screens, the suite driver and the connector write
// requests into it; the engine (on its worker thread) and the preparation pipeline read them and
// publish the run's state back. Flags are atomic, the other fields sit behind their own locks;
// every field tells its observers, on the writing thread, when it changes.
class SessionControlBridge {
public:
    using Callback = std::function<void()>;
    // Cancels a running forced-stop watcher; cancelling ends its wait without forcing anything.
    using ForceTask = std::function<void()>;
    // Starts the forced-stop watcher for the bridge and hands back its cancel action.
    using ForcedStopStarter = std::function<ForceTask(SessionControlBridge&)>;
    using SimulatorShutdown = std::function<void(const std::string& udid)>;
    using EmulatorKill = std::function<void(const std::string& adbPath, const std::string& serial)>;

    explicit SessionControlBridge(Clock& clock = Clock::system());
    SessionControlBridge(const SessionControlBridge&) = delete;
    SessionControlBridge& operator=(const SessionControlBridge&) = delete;

    AtomicObservable<bool> pauseRequested{false};
    AtomicObservable<bool> resumeRequested{false};
    // Set by requestStop and never cleared by it; the engine clears it once it has acted on it.
    AtomicObservable<bool> abortRequested{false};
    NotifyingValue<Callback> interruptPreparation;
    NotifyingValue<Callback> onScriptWillStart;
    AtomicObservable<bool> deviceLostDuringRun{false};
    AtomicObservable<bool> stopRequested{false};
    AtomicObservable<bool> isPaused{false};
    AtomicObservable<bool> isExecuting{false};
    AtomicObservable<bool> isRunInFlight{false};
    AtomicObservable<bool> selfManagedEmulatorCycle{false};
    ObservableValue<std::optional<std::string>> serial;
    ObservableValue<std::optional<std::string>> adbPath;
    ObservableValue<std::optional<std::string>> simulatorUDID;
    ObservableValue<std::optional<std::filesystem::path>> logFolderURL;
    ObservableValue<std::optional<std::filesystem::path>> logFileURL;
    ObservableValue<std::optional<Uuid>> sessionId;
    NotifyingValue<std::shared_ptr<ScreenshotAnalysisRepositoryProtocol>> screenshotAnalysisRepository;
    AtomicObservable<bool> advanceQueueOnStop{false};
    AtomicObservable<StopInitiator> stopInitiator{StopInitiator::operator_};
    AtomicObservable<bool> deviceStopsAfterStop{false};
    NotifyingValue<ForceTask> forceTask;
    AtomicObservable<bool> forcedStopApplied{false};
    AtomicObservable<double> forcedStopTimeout{20.0};

    // How a stop request arms the forced-stop watcher; without one no watcher is armed.
    NotifyingValue<ForcedStopStarter> forcedStopStarter;
    // How requestDeviceStop stops the session's device (simctl shutdown within 30 s, and the
    // emulator controller's kill, by default). Their outcome is not examined.
    SimulatorShutdown shutdownSimulator;
    EmulatorKill killEmulator;
    // The session's logcat capture, told before requestDeviceStop kills the emulator that the
    // stream's end is expected. Set before the bridge is registered.
    std::weak_ptr<LogcatHandover> logcatCapture;

    // Records who asks and how the run is to go on, raises the stop flags, writes the stop
    // request line, interrupts a preparation that has no run yet, and arms the forced stop.
    void requestStop(bool advanceQueueOnStop, bool deviceStopsAfterStop, StopInitiator initiator);
    // Asks a paused script to continue.
    void requestResume();
    // Stops the session's device (blocking until the tool returns), forgets its identity and
    // unregisters the session. Does not end a running script by itself.
    void requestDeviceStop(SessionLogService::LogOrigin origin);

    // True while the engine's loop or the pipeline's script-run step is in progress.
    bool isRunning() const { return isExecuting.get() || isRunInFlight.get(); }

    // The English run text of a stop request by `initiator` ("STOP REQUESTED — by operator").
    static RunText stopRequestText(StopInitiator initiator);

private:
    friend class SessionControlRegistry;
    void appendRunLog(SessionLogService::LogOrigin origin, const RunText& text) const;

    Clock& clock_;
    // The registry that holds the bridge (set when registered): a device stop leaves that one.
    std::atomic<SessionControlRegistry*> registry_{nullptr};
};

} // namespace kelvora
