#pragma once

#include <optional>
#include <vector>

#include "domain/TestFileInfo.h"
#include "domain/TestPlan.h"
#include "runqueue/RunEnqueueOutcome.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunQueueDevice.h"
#include "runqueue/RunSessionOptions.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"
#include "ui/base/UiServices.h"
#include "ui/main/WorkspaceServices.h"

namespace kelvora::ui {

// The main window's side of handing run plans to the suite driver: the plan of a test plan,
// the test files of an application, the enqueue sheet's submit and the re-run hook. Each
// enqueue passes the toolchain check first, which may ask the user and waits for the answer;
// an enqueue asked for while that question is open answers `blockedCancelled`. UI thread.
class RunPlanEnqueuer {
public:
    // What every run from the enqueue sheet gets, whatever the user set elsewhere.
    static constexpr RunSessionOptions sheetOptions{true, false, 120, false};

    RunPlanEnqueuer(const UiServices& services, SuiteDriverServices& suiteDriver);

    // Expands a test plan into its run plan; a refusal is logged ("startRunPlan failed: ") and
    // gives none, its text in `refusal` when given. Blocking (store reads).
    std::optional<RunPlan> buildRunPlan(const TestPlan& plan, std::string* refusal = nullptr) const;
    // The application's test files that are not archived, newest first. Blocking.
    std::vector<TestFileInfo> testFilesForApplication(const Uuid& applicationId) const;

    void enqueueRunPlan(const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                        const TestFileInfo& testFile);
    RunEnqueueOutcome enqueueRerun(const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                   const TestFileInfo& testFile, const RunSessionOptions& options);

private:
    // The toolchain check; a value is a blocked outcome.
    std::optional<RunEnqueueOutcome> preflight(Platform platform);

    UiServices services_;
    SuiteDriverServices& suiteDriver_;
    AppLogger logger_{"ContentView"};
    AppLogger driverLogger_{"SuiteDriverWindowCoordinator"};
    bool preflighting_ = false;
};

} // namespace kelvora::ui
