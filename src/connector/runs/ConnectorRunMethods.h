#pragma once

#include <memory>

#include "support/Clock.h"

namespace kelvora {

class AppConnectorBackend;
class ConnectorLogReader;
class ConnectorRunLauncher;
class TestSessionRepositoryProtocol;

// What the run methods (run.start, run.get, run.wait, run.log.get, run.cancel, run.pause,
// run.resume) and session.stopDevice reach beyond the backend's hooks.
struct ConnectorRunServices {
    ConnectorRunServices(std::shared_ptr<ConnectorRunLauncher> runLauncher, TestSessionRepositoryProtocol& testSessions,
                         ConnectorLogReader& logReader, Clock& clock = Clock::system())
        : runLauncher(std::move(runLauncher)), testSessions(testSessions), logReader(logReader), clock(clock) {}

    std::shared_ptr<ConnectorRunLauncher> runLauncher;
    TestSessionRepositoryProtocol& testSessions;
    ConnectorLogReader& logReader;
    // run.wait's polls and the logcat flush wait sleep on it.
    Clock& clock;
};

// Registers the run methods and session.stopDevice on `backend`. session.stopDevice uses the
// backend's hooks (stopSessionDevice, isExternallyDrivenSession, driverHasActiveWork,
// closeDriverWindowIfIdle, deviceAliveForSession, logcatStreamingForSession).
void registerRunMethods(AppConnectorBackend& backend, std::shared_ptr<ConnectorRunServices> services);

} // namespace kelvora
