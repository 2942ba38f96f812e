// Starting, cancelling and steering connector runs; the status lives in AppRunLauncherStatus.cpp.
#include "connector/runs/AppRunLauncher.h"

#include <algorithm>
#include <exception>

#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/RPCErrorBody.h"
#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/avd/AvdDiscovery.h"
#include "devices/ios/IosSimulatorCatalogProvider.h"
#include "domain/script/StepProgressRegistry.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"

namespace kelvora {

namespace {

} // namespace

AppRunLauncher::DeviceListing AppRunLauncher::DeviceListing::standard() {
    DeviceListing listing;
    listing.avds = [](std::stop_token stop) -> std::optional<std::vector<AvdInfo>> {
        const AndroidSDKLocator locator;
        const auto status = AvdDiscovery(locator).discoverAvds(locator.locateAdb().path, std::move(stop));
        // None means that no list could be had, which differs from a list with no entries:
        // resolveDevice keeps its previous liveAvds_ on none and replaces it on an empty list.
        if (!status.isFound()) return std::nullopt;
        return status.avds();
    };
    listing.simulators = [](std::stop_token stop) { return IosSimulatorCatalogProvider::discover(std::move(stop)); };
    return listing;
}

// The repositories and the session map are held by reference and must outlive the launcher. A null
// stepProgress selects the shared registry.
AppRunLauncher::AppRunLauncher(TestCaseRepositoryProtocol& testCases, TestFileInfoRepositoryProtocol& testFiles,
                               TestedApplicationRepositoryProtocol& applications,
                               TestSessionRepositoryProtocol& testSessions, ConnectorRunSessionMap& runSessionMap,
                               DeviceListing devices, StepProgressRegistry* stepProgress)
    : testCases_(testCases), testFiles_(testFiles), applications_(applications), testSessions_(testSessions),
      runSessionMap_(runSessionMap), devices_(std::move(devices)),
      stepProgress_(stepProgress ? *stepProgress : StepProgressRegistry::shared()) {}

// Returns a copy made under the lock, because a start on another thread may replace the list at
// any time.
std::vector<AvdInfo> AppRunLauncher::liveAvds() const {
    std::lock_guard lock(mutex_);
    return liveAvds_;
}

// Knows only ids that start entered in this object's memory. Cancel, pause and resume refuse other
// ids, and status answers those from the stored session.
bool AppRunLauncher::isKnownRun(const Uuid& runId) const {
    std::lock_guard lock(mutex_);
    return knownRunIds_.contains(runId);
}

// Runs its checks in order and leaves through failRequest, which throws, at the first that fails;
// nothing is queued before all have passed. The repository lookups come before device discovery,
// so an unknown scenario or file is reported without listing devices.
Uuid AppRunLauncher::start(const Uuid& scenarioId, const std::string& deviceId, const Uuid& fileId,
                           std::stop_token stop) {
    const std::string scenarioText = scenarioId.toString();
    const std::string fileText = fileId.toString();

    const auto testCase = testCases_.fetch(scenarioId);
    if (!testCase) failRequest(ConnectorErrorCode::notFound, "scenario " + scenarioText + " not found");
    const auto testFile = testFiles_.fetch(fileId);
    if (!testFile) failRequest(ConnectorErrorCode::notFound, "file " + fileText + " not found");
    if (!testFile->localFilePath || testFile->localFilePath->empty())
        failRequest(ConnectorErrorCode::invalidParams,
             "test file has no local binary attached on this device \u2014 attach the build before running");
    // The id on the file is not enough: the application must still be found in the repository.
    if (!testFile->applicationId || !applications_.fetch(*testFile->applicationId))
        failRequest(ConnectorErrorCode::notFound, "application for file " + fileText + " not found");

    const ResolvedDevice resolved = resolveDevice(deviceId, stop);
    // A build for the other platform, or of another application, could only fail once queued.
    if (const auto buildPlatform = testFile->platform(); buildPlatform && *buildPlatform != resolved.platform)
        failRequest(ConnectorErrorCode::invalidParams, "test file " + fileText + " is a " +
                                                    std::string(displayName(*buildPlatform)) +
                                                    " build \u2014 device '" + deviceId + "' is not");

    // The plan covers this one case with this one build.
    const auto plan = RunPlan::fromCase(*testCase, {*testFile});
    if (!plan)
        failRequest(ConnectorErrorCode::invalidScenario,
             "scenario " + scenarioText + " has no linked application \u2014 cannot run");
    // The file's application was found above, so equality also ties the scenario to a stored
    // application.
    if (testCase->applicationId != testFile->applicationId)
        failRequest(ConnectorErrorCode::invalidParams,
             "test file " + fileText + " belongs to another application than scenario " + scenarioText);

    if (!hooks.enqueueConnectorRun) failRequest(ConnectorErrorCode::internalError, "run queue is not available");
    // Called without holding mutex_, which is not recursive: a hook that came back into isKnownRun
    // or liveAvds would otherwise deadlock.
    const auto runId = hooks.enqueueConnectorRun(*plan, resolved.platform, resolved.device, *testFile);
    if (!runId) failRequest(ConnectorErrorCode::internalError, "failed to enqueue the run");

    {
        std::lock_guard lock(mutex_);
        // Entered only after the queue has returned an id, so a failed enqueue leaves no known run
        // behind.
        knownRunIds_.insert(*runId);
    }
    logger_.info("connector run.start \u2192 " + runId->toString() + " scenario=" + scenarioText +
                 " device=" + deviceId);
    return *runId;
}

// Tries the AVDs by name first and the simulators by udid second, so an id that fits both resolves
// to the AVD and the simulators are not listed at all. An id that fits neither ends the request
// with notFound.
AppRunLauncher::ResolvedDevice AppRunLauncher::resolveDevice(const std::string& deviceId, std::stop_token stop) {
    if (devices_.avds) {
        if (auto avds = devices_.avds(stop)) {
            const auto match = std::find_if(avds->begin(), avds->end(),
                                            [&](const AvdInfo& avd) { return avd.name == deviceId; });
            std::optional<AvdInfo> found;
            // Copied out before the list is moved into liveAvds_, whose elements other threads may
            // replace once the lock is released.
            if (match != avds->end()) found = *match;
            {
                std::lock_guard lock(mutex_);
                // Stored whether or not the id was in the list, so a start on a simulator
                // refreshes it as well.
                liveAvds_ = std::move(*avds);
            }
            if (found) return {Platform::android, RunQueueDevice::android(std::move(*found))};
        }
    }
    std::vector<SimulatorInfo> simulators;
    if (devices_.simulators) {
        try {
            simulators = devices_.simulators(stop);
        } catch (const std::exception&) {
            // No simulator listing on this host: only the AVDs count.
        }
    }
    // The list is local to this call, so the matching entry can be moved out of it.
    for (auto& simulator : simulators)
        if (simulator.udid == deviceId) return {Platform::iOS, RunQueueDevice::ios(std::move(simulator))};
    failRequest(ConnectorErrorCode::notFound, "device '" + deviceId + "' not found");
}

// True means that the hook accepted the request, not that the run has ended: status may report
// cancelling for a while. An unknown run, an unset hook and a refusal by the hook all give false,
// and only an accepted request is logged.
bool AppRunLauncher::cancel(const Uuid& runId) {
    if (!isKnownRun(runId) || !hooks.cancelExecution) return false;
    if (!hooks.cancelExecution(runId, std::string(cancelReason))) return false;
    logger_.info("connector run.cancel \u2192 " + runId.toString());
    return true;
}

bool AppRunLauncher::pause(const Uuid& runId) { return controlExecution(runId, hooks.pauseExecution); }

bool AppRunLauncher::resume(const Uuid& runId) { return controlExecution(runId, hooks.resumeExecution); }

// Shared by pause and resume. The hook comes by reference from the public hooks member, and an
// unset one gives false just as an unknown run does.
bool AppRunLauncher::controlExecution(const Uuid& runId, const std::function<bool(const Uuid&)>& hook) const {
    if (!isKnownRun(runId) || !hook) return false;
    return hook(runId);
}

} // namespace kelvora
