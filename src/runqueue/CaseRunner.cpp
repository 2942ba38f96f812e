/*
 * Turns a queued case into a started session and hands back its id only once the host has accepted
 * it. runCase does the work in a fixed order, and makeCaseRunner binds it to a use case and a host
 * for later calls.
 */
#include "runqueue/CaseRunner.h"

#include <exception>

#include "runqueue/RunTestCaseUseCase.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "support/AppLogger.h"

namespace kelvora {

bool CoordinatorQueuedCaseHost::runQueuedCase(const TestSession& session) {
    return coordinator_.runQueuedCase(session);
}

std::optional<Uuid> runCase(const TestCase& testCase, const RunPlanExecution& execution,
                            const RunTestCaseUseCase& useCase, const std::weak_ptr<QueuedCaseHost>& host) {
    // Locking first means no session is built for a host that is gone, and keeps the host alive
    // until the start returns.
    const auto screen = host.lock();
    if (!screen) return std::nullopt;
    TestSession session;
    try {
        session = useCase.execute(testCase, execution.testFileInfo, execution.device, execution.options,
                                  RunOrigin::of(execution.plan.kind));
    } catch (const std::exception& e) {
        AppLogger("ContentView").error(std::string("SuiteDriver onRunCase — runTestCaseUseCase failed: ") + e.what());
        return std::nullopt;
    }
    // Reached only after the session was built, so a refused case leaves the host's earlier error
    // message standing.
    screen->clearErrorMessage();
    if (!screen->runQueuedCase(session)) return std::nullopt;
    return session.id;
}

std::function<std::optional<Uuid>(const TestCase&, const RunPlanExecution&)> makeCaseRunner(
    const RunTestCaseUseCase& useCase, std::weak_ptr<QueuedCaseHost> host) {
    // The use case is held by reference and must outlive the returned function; the host is held
    // weakly, so the function does not keep it alive.
    return [&useCase, host = std::move(host)](const TestCase& testCase, const RunPlanExecution& execution) {
        return runCase(testCase, execution, useCase, host);
    };
}

} // namespace kelvora
