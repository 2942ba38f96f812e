#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "domain/Platform.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "runqueue/RunEnqueueOutcome.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunQueueDevice.h"
#include "runqueue/RunSessionOptions.h"
#include "sessions/OwnerGuard.h"
#include "sessions/SessionRerunning.h"
#include "support/AtomicObservable.h"
#include "support/Signal.h"

namespace kelvora {

class AppSettings;
class BackgroundTasks;
class UserDefaults;

// The state of the "Run Again" sheet and the re-run of a finished session: the old session's
// test case runs again, as an ad-hoc plan handed to the run queue, on the device and with the
// options the user picks. The old record is never changed. The fallback AVD discovery runs as
// a background task.
class SessionRerunHandler final : public SessionRerunning {
public:
    using AvdDiscoverer = std::function<std::vector<AvdInfo>(std::stop_token)>;
    using EnqueueRun = std::function<RunEnqueueOutcome(const RunPlan&, Platform, const RunQueueDevice&,
                                                       const TestFileInfo&, const RunSessionOptions&)>;

    struct Dependencies {
        AppSettings& settings;     // defaultSessionTimeout
        UserDefaults& defaults;    // the applications' default devices
        BackgroundTasks& tasks;    // the fallback discovery
        AndroidSDKLocator locator{};  // where the fallback discovery finds adb and the emulator tool
        AvdDiscoverer discoverAvds{};  // AvdDiscovery over `locator` when empty
    };

    explicit SessionRerunHandler(Dependencies deps);
    ~SessionRerunHandler() override;
    SessionRerunHandler(const SessionRerunHandler&) = delete;
    SessionRerunHandler& operator=(const SessionRerunHandler&) = delete;

    AtomicObservable<bool> showRerunSheet{false};
    ObservableValue<std::optional<TestSession>> rerunSession;
    ObservableValue<std::optional<AvdInfo>> selectedAvd;
    ObservableValue<std::optional<SimulatorInfo>> selectedSimulator;
    AtomicObservable<bool> wipeData{true};
    AtomicObservable<bool> keepAlive{false};
    AtomicObservable<std::int64_t> sessionTimeout;
    ObservableValue<std::vector<AvdInfo>> availableAvds;
    AtomicObservable<bool> isDiscoveringAvds{false};

    std::function<bool(const std::optional<Uuid>&)> scriptNeedsAdbRootProvider;
    std::function<std::vector<AvdInfo>()> availableAvdsProvider;
    std::function<std::vector<SimulatorInfo>()> availableSimulatorsProvider;
    std::function<void(const std::string&)> onError;
    std::function<void()> onSessionsChanged;
    std::function<std::optional<TestCase>(const Uuid&)> findTestCase;
    std::function<std::optional<TestFileInfo>(const Uuid&)> findTestFile;
    EnqueueRun enqueueRun;

    // SessionRerunning: the providers and reporters land in the members above.
    void setScriptNeedsAdbRootProvider(ScriptNeedsAdbRootProvider provider) override;
    void setAvailableAvdsProvider(AvailableAvdsProvider provider) override;
    void setAvailableSimulatorsProvider(AvailableSimulatorsProvider provider) override;
    void setReporters(std::function<void(const std::string&)> onError, std::function<void()> onSessionsChanged) override;
    void presentRerunSheet(const TestSession& session) override;
    // Checks what the re-run needs, hands it to the run queue and closes the sheet; a failed
    // check is reported through onError and leaves the sheet open.
    void confirmRerun();
    void cancelRerun();
    // Whether the session's test case uses a brick that needs adb root.
    bool scriptNeedsAdbRoot() const;

private:
    void preselectAvd(const TestSession& session);
    void startFallbackDiscovery();
    void discoveryFinished(std::vector<AvdInfo> found);
    std::optional<std::string> defaultDevice(const std::string& platformKey, const Uuid& applicationId) const;
    void reset();
    void reportError(const std::string& text) const;

    Dependencies deps_;
    OwnerGuard<SessionRerunHandler> guard_{this};
};

} // namespace kelvora
