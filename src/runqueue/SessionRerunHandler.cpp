#include "runqueue/SessionRerunHandler.h"

#include "config/AppSettings.h"
#include "devices/android/avd/AvdDiscovery.h"
#include "sessions/AppDefaultDeviceStore.h"
#include "support/AppLogger.h"
#include "support/BackgroundTasks.h"

namespace kelvora {

namespace {

const AppLogger& sessionRerunHandlerLog() {
    static const AppLogger logger("SessionRerunHandler");
    return logger;
}

const char* boolText(bool value) { return value ? "true" : "false"; }


} // namespace

SessionRerunHandler::SessionRerunHandler(Dependencies deps) : deps_(std::move(deps)) {
    if (!deps_.discoverAvds)
        deps_.discoverAvds = [locator = deps_.locator](std::stop_token stop) {
            return AvdDiscovery(locator).discoverAvds(locator.locateAdb().path, stop).avds();
        };
    sessionTimeout.set(deps_.settings.defaultSessionTimeout.get());
    scriptNeedsAdbRootProvider = [](const std::optional<Uuid>&) { return false; };
    availableAvdsProvider = [] { return std::vector<AvdInfo>(); };
    availableSimulatorsProvider = [] { return std::vector<SimulatorInfo>(); };
}

SessionRerunHandler::~SessionRerunHandler() { guard_.reset(); }

void SessionRerunHandler::reportError(const std::string& text) const {
    if (onError) onError(text);
}

std::optional<std::string> SessionRerunHandler::defaultDevice(const std::string& platformKey,
                                                              const Uuid& applicationId) const {
    const auto defaults = AppDefaultDeviceStore::storedDefaults(deps_.defaults);
    const auto it = defaults.find(platformKey + "|" + applicationId.toString());
    if (it == defaults.end()) return std::nullopt;
    return it->second;
}

void SessionRerunHandler::setScriptNeedsAdbRootProvider(ScriptNeedsAdbRootProvider provider) {
    scriptNeedsAdbRootProvider = std::move(provider);
}

void SessionRerunHandler::setAvailableAvdsProvider(AvailableAvdsProvider provider) {
    availableAvdsProvider = std::move(provider);
}

void SessionRerunHandler::setAvailableSimulatorsProvider(AvailableSimulatorsProvider provider) {
    availableSimulatorsProvider = std::move(provider);
}

void SessionRerunHandler::setReporters(std::function<void(const std::string&)> errorReporter,
                                       std::function<void()> sessionsChanged) {
    onError = std::move(errorReporter);
    onSessionsChanged = std::move(sessionsChanged);
}

void SessionRerunHandler::presentRerunSheet(const TestSession& session) {
    sessionRerunHandlerLog().debug("🔁 presentRerunSheet() — session=" + session.id.toString() + ", platform=" + session.platformRaw);
    rerunSession.set(session);
    wipeData.set(session.wipeData);
    keepAlive.set(session.keepAlive);
    sessionTimeout.set(session.sessionTimeout);
    if (session.platform() == Platform::iOS) {
        const auto simulators = availableSimulatorsProvider ? availableSimulatorsProvider() : std::vector<SimulatorInfo>();
        const auto byUdid = [&](const std::string& udid) -> std::optional<SimulatorInfo> {
            for (const auto& simulator : simulators)
                if (simulator.udid == udid) return simulator;
            return std::nullopt;
        };
        std::optional<SimulatorInfo> found;
        if (session.simulatorUdid) found = byUdid(*session.simulatorUdid);
        if (!found)
            if (const auto udid = defaultDevice("iOS", session.applicationId)) found = byUdid(*udid);
        selectedSimulator.set(found);
        selectedAvd.set(std::nullopt);
    } else {
        availableAvds.set(availableAvdsProvider ? availableAvdsProvider() : std::vector<AvdInfo>());
        preselectAvd(session);
        selectedSimulator.set(std::nullopt);
        if (availableAvds.get().empty()) {
            isDiscoveringAvds.set(true);
            startFallbackDiscovery();
        }
    }
    showRerunSheet.set(true);
}

void SessionRerunHandler::preselectAvd(const TestSession& session) {
    const auto avds = availableAvds.get();
    const auto byName = [&](const std::string& name) -> std::optional<AvdInfo> {
        for (const auto& avd : avds)
            if (avd.name == name) return avd;
        return std::nullopt;
    };
    if (session.avdName)
        if (auto found = byName(*session.avdName)) {
            selectedAvd.set(std::move(found));
            return;
        }
    const auto name = defaultDevice("android", session.applicationId);
    selectedAvd.set(name ? byName(*name) : std::nullopt);
}

void SessionRerunHandler::startFallbackDiscovery() {
    deps_.tasks.post([weak = guard_.weak(), discover = deps_.discoverAvds](std::stop_token stop) {
        std::vector<AvdInfo> found;
        try {
            found = discover(stop);
        } catch (const std::exception& e) {
            sessionRerunHandlerLog().warning(std::string("🔁 presentRerunSheet() — fallback discovery failed: ") + e.what());
        }
        weak.with([&](SessionRerunHandler& handler) { handler.discoveryFinished(std::move(found)); });
    });
}

void SessionRerunHandler::discoveryFinished(std::vector<AvdInfo> found) {
    isDiscoveringAvds.set(false);
    if (found.empty()) return;
    if (!availableAvds.get().empty()) return;  // another presentation filled the list meanwhile
    sessionRerunHandlerLog().info("🔁 presentRerunSheet() — fallback discovery found " + std::to_string(found.size()) + " AVD(s)");
    availableAvds.set(std::move(found));
    if (selectedAvd.get()) return;
    if (const auto session = rerunSession.get()) preselectAvd(*session);
}

bool SessionRerunHandler::scriptNeedsAdbRoot() const {
    const auto session = rerunSession.get();
    return scriptNeedsAdbRootProvider && scriptNeedsAdbRootProvider(session ? session->testCaseId : std::nullopt);
}

void SessionRerunHandler::confirmRerun() {
    const auto session = rerunSession.get();
    if (!session) {
        sessionRerunHandlerLog().warning("🔁 confirmRerun() — no rerunSession set");
        return;
    }
    const auto id = session->id.toString();
    std::optional<TestCase> testCase;
    if (session->testCaseId && findTestCase) testCase = findTestCase(*session->testCaseId);
    if (!testCase) {
        sessionRerunHandlerLog().warning("🔁 confirmRerun() — test case missing for session " + id);
        reportError("Cannot re-run: the original test case no longer exists.");
        return;
    }
    std::optional<TestFileInfo> testFile;
    if (findTestFile) testFile = findTestFile(session->fileId);
    if (!testFile || !testFile->localFilePath || testFile->localFilePath->empty()) {
        sessionRerunHandlerLog().warning("🔁 confirmRerun() — build file missing/unattached for session " + id);
        reportError("Cannot re-run: the build file is not attached on this device.");
        return;
    }
    std::optional<RunQueueDevice> device;
    if (session->platform() == Platform::iOS) {
        const auto simulator = selectedSimulator.get();
        if (!simulator) {
            reportError("Select a simulator to re-run on.");
            return;
        }
        device = RunQueueDevice::ios(*simulator);
    } else {
        const auto avd = selectedAvd.get();
        if (!avd) {
            reportError("Select an emulator to re-run on.");
            return;
        }
        device = RunQueueDevice::android(*avd);
    }
    const auto plan = RunPlan::fromCase(*testCase, {*testFile});
    if (!plan) {
        reportError("Cannot re-run: the test case has no linked application.");
        return;
    }
    const RunSessionOptions options{wipeData.get(), keepAlive.get(), sessionTimeout.get(), session->verboseLogcat};
    sessionRerunHandlerLog().info("🔁 confirmRerun() — enqueueing '" + testCase->title + "' on " + device->label() +
               ", wipe=" + boolText(options.wipeData) + ", keepAlive=" + boolText(options.keepAlive) +
               ", timeout=" + std::to_string(options.sessionTimeout));
    if (!enqueueRun) {
        sessionRerunHandlerLog().error("🔁 confirmRerun() — enqueue bridge unavailable");
        reportError("Failed to start session: the run queue is not available.");
        return;
    }
    switch (enqueueRun(*plan, session->platform(), *device, *testFile, options)) {
    case RunEnqueueOutcome::blockedCancelled:
        sessionRerunHandlerLog().info("🔁 confirmRerun() — blocked on toolchain, user cancelled");
        return;
    case RunEnqueueOutcome::blockedFixRequested:
        sessionRerunHandlerLog().info("🔁 confirmRerun() — blocked on toolchain, user chose Fix");
        break;
    case RunEnqueueOutcome::enqueued: break;
    }
    reset();
    if (onSessionsChanged) onSessionsChanged();
}

void SessionRerunHandler::cancelRerun() {
    sessionRerunHandlerLog().debug("🔁 cancelRerun()");
    reset();
}

void SessionRerunHandler::reset() {
    showRerunSheet.set(false);
    rerunSession.set(std::nullopt);
    selectedAvd.set(std::nullopt);
    selectedSimulator.set(std::nullopt);
    keepAlive.set(false);
    sessionTimeout.set(deps_.settings.defaultSessionTimeout.get());
}

} // namespace kelvora
