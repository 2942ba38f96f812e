#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "domain/TestCase.h"
#include "domain/TestSession.h"
#include "runqueue/RunPlanExecution.h"
#include "support/Uuid.h"

namespace kelvora {

class RunTestCaseUseCase;
class SessionHandlerCoordinator;

// The sessions screen as the case runner needs it: its error line and its coordinator's start
// of a queued case.
class QueuedCaseHost {
public:
    virtual ~QueuedCaseHost() = default;
    virtual void clearErrorMessage() = 0;
    // Saves the session, marks it running and launches its preparation; false when that failed
    // (the coordinator reports the failure itself).
    virtual bool runQueuedCase(const TestSession& session) = 0;
};

// A host over the session handler coordinator; `clearError` clears the screen's error line.
class CoordinatorQueuedCaseHost final : public QueuedCaseHost {
public:
    CoordinatorQueuedCaseHost(SessionHandlerCoordinator& coordinator, std::function<void()> clearError)
        : coordinator_(coordinator), clearError_(std::move(clearError)) {}
    void clearErrorMessage() override {
        if (clearError_) clearError_();
    }
    bool runQueuedCase(const TestSession& session) override;

private:
    SessionHandlerCoordinator& coordinator_;
    std::function<void()> clearError_;
};

// Starts one queued case: builds its session with the run use case (the origin from the plan's
// kind, the test file's platform) and has the host save and start it. The session's id, or
// none when the host is gone (silently), the use case refused (one ERROR line under
// "ContentView") or the start failed.
std::optional<Uuid> runCase(const TestCase& testCase, const RunPlanExecution& execution,
                            const RunTestCaseUseCase& useCase, const std::weak_ptr<QueuedCaseHost>& host);

// The case runner to install as the suite driver's onRunCase.
std::function<std::optional<Uuid>(const TestCase&, const RunPlanExecution&)> makeCaseRunner(
    const RunTestCaseUseCase& useCase, std::weak_ptr<QueuedCaseHost> host);

} // namespace kelvora
