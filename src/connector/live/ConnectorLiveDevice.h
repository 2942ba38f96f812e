#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <unordered_map>

#include "connector/live/AdhocDeviceSeed.h"
#include "connector/protocol/JSONValue.h"
#include "engine/bricks/BrickExecutionContext.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class AppConnectorBackend;
class BrickExecuting;
class FileStorageServiceProtocol;
class ScreenTextFinding;
class ScreenshotAnalysisRepositoryProtocol;
class TestFileInfoRepositoryProtocol;
class TestSessionRepositoryProtocol;
struct ScreenTextCandidateInfo;

// device.readScreen and brick.execute: the connector's look at and probes of a live session
// device. Besides the backend's hooks (sessionHasControlBridge, captureSessionScreen,
// driverHasActiveWork) it uses the services below. Its state (the read throttle, the probe
// contexts, the one-probe flag) sits behind one lock that is never held while blocking.
class ConnectorLiveDevice {
public:
    struct Services {
        Services(TestSessionRepositoryProtocol& testSessions, Clock& clock = Clock::system())
            : testSessions(testSessions), clock(clock) {}

        TestSessionRepositoryProtocol& testSessions;
        Clock& clock;
        // The recognizer of device.readScreen; the bricks' shared finder when null.
        std::shared_ptr<ScreenTextFinding> screenReader;
        // What runs a probe; a BrickExecutor with the process-wide services when null.
        std::shared_ptr<BrickExecuting> brickExecutor;
        // Handed to the probe contexts.
        std::shared_ptr<TestFileInfoRepositoryProtocol> testFiles;
        std::function<std::optional<AdhocDeviceSeed>(const Uuid& sessionId)> adhocSeedForSession;
        std::shared_ptr<FileStorageServiceProtocol> adhocFileStorage;
        std::shared_ptr<ScreenshotAnalysisRepositoryProtocol> adhocScreenshotRepository;
    };

    static constexpr Duration throttleInterval = std::chrono::seconds(1);
    static constexpr Duration longestProbe = std::chrono::seconds(30);

    explicit ConnectorLiveDevice(Services services);

    JSONValue readScreen(const AppConnectorBackend& backend, const std::optional<JSONValue>& params,
                         std::stop_token stop);
    JSONValue executeBrick(const AppConnectorBackend& backend, const std::optional<JSONValue>& params,
                           std::stop_token stop);

    // The probe context kept for the session, if any.
    std::optional<BrickExecutionContext> adhocContext(const Uuid& sessionId) const;
    bool adhocInFlight() const;

    // A recognized block: text, confidence, the box rounded half away from zero, the centre.
    static JSONValue textBlockJSON(const ScreenTextCandidateInfo& candidate);

private:
    // Holds the one-probe flag for the length of a probe, whichever way it ends.
    class InFlight;

    BrickExecutionContext newContext(const TestSession& session, const AdhocDeviceSeed& seed) const;
    void dropContext(const Uuid& sessionId);

    Services services_;

    mutable std::mutex mutex_;
    std::optional<SteadyTime> lastReadScreenAt_;
    std::unordered_map<Uuid, BrickExecutionContext> adhocContexts_;
    bool adhocInFlight_ = false;
};

// Registers device.readScreen and brick.execute on `backend`.
void registerLiveDeviceMethods(AppConnectorBackend& backend, std::shared_ptr<ConnectorLiveDevice> liveDevice);

} // namespace kelvora
