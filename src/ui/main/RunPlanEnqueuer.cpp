/*
 * Turns a test plan into a run plan by expanding it through the three stores, and hands run plans
 * to the suite driver's hooks. Building and queueing are separate steps: the sheet's submit and
 * the re-run both take a finished RunPlan, pass preflight, show the driver window and then
 * enqueue. Every hook is optional and is tested before its call. Failures while building end as a
 * logged refusal, whereas an exception from the toolchain check reaches the caller.
 */
#include "ui/main/RunPlanEnqueuer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestPlanRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "runqueue/RunTestPlanUseCase.h"

namespace kelvora::ui {

namespace {

std::string platformName(Platform platform) { return std::string(toRaw(platform)); }

} // namespace

RunPlanEnqueuer::RunPlanEnqueuer(const UiServices& services, SuiteDriverServices& suiteDriver)
    : services_(services), suiteDriver_(suiteDriver) {}

std::optional<RunPlan> RunPlanEnqueuer::buildRunPlan(const TestPlan& plan, std::string* refusal) const {
    try {
        // Thrown inside the try so that a missing store takes the same way out as a failed
        // expansion: logged, copied to `refusal`, no plan.
        if (!services_.testPlanRepository || !services_.testSuiteRepository || !services_.testCaseRepository)
            throw std::runtime_error("The test plan store is not available.");
        const RunTestPlanUseCase expand(*services_.testPlanRepository, *services_.testSuiteRepository,
                                        *services_.testCaseRepository);
        const auto expanded = expand.execute(plan.id);
        std::vector<TestCase> cases;
        cases.reserve(expanded.items.size());
        for (const auto& item : expanded.items) cases.push_back(item.testCase);
        RunPlan runPlan;
        runPlan.id = Uuid::generate();
        runPlan.kind = plan;
        runPlan.cases = std::move(cases);
        runPlan.applicationId = expanded.applicationId;
        // An application without unarchived files, or a failed read of them, does not refuse the
        // plan: the platforms are then worked out from an empty list.
        runPlan.availablePlatforms = RunPlan::platformsOf(testFilesForApplication(expanded.applicationId));
        return runPlan;
    } catch (const std::exception& e) {
        logger_.error(std::string("startRunPlan failed: ") + e.what());
        if (refusal) *refusal = e.what();
        return std::nullopt;
    }
}

std::vector<TestFileInfo> RunPlanEnqueuer::testFilesForApplication(const Uuid& applicationId) const {
    std::vector<TestFileInfo> files;
    if (!services_.testFileInfoRepository) return files;
    try {
        files = services_.testFileInfoRepository->fetchAll(false);
    } catch (const std::exception&) {
        // To the caller a failed read looks the same as an application without files.
        return {};
    }
    std::erase_if(files, [&](const TestFileInfo& f) { return f.isArchived || f.applicationId != applicationId; });
    // Stable, so files created at the same moment keep the order the store gave them.
    std::stable_sort(files.begin(), files.end(),
                     [](const TestFileInfo& a, const TestFileInfo& b) { return a.createdAt > b.createdAt; });
    return files;
}

std::optional<RunEnqueueOutcome> RunPlanEnqueuer::preflight(Platform platform) {
    // The check may ask the user and wait; nothing is queued behind an open question.
    if (preflighting_) return RunEnqueueOutcome::blockedCancelled;
    if (!suiteDriver_.preflightToolchain) return std::nullopt;
    // Set for the length of the check and cleared on both ways out; left set after an exception,
    // it would turn away every later enqueue.
    preflighting_ = true;
    std::optional<RunEnqueueOutcome> outcome;
    try {
        outcome = suiteDriver_.preflightToolchain(platform);
    } catch (...) {
        preflighting_ = false;
        throw;
    }
    preflighting_ = false;
    return outcome;
}

void RunPlanEnqueuer::enqueueRunPlan(const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                     const TestFileInfo& testFile) {
    // Any value means blocked, so the sheet's path ends here without showing the driver window.
    if (preflight(platform)) return;
    if (suiteDriver_.showWindow) suiteDriver_.showWindow(true);
    if (suiteDriver_.enqueue) suiteDriver_.enqueue(plan, platform, device, testFile, RunInitiator::user, sheetOptions);
    driverLogger_.info("🪟 SuiteDriver enqueue — plan=" + plan.displayName() + ", platform=" + platformName(platform) +
                       ", device=" + device.label() + ", file=" + testFile.fileName);
}

RunEnqueueOutcome RunPlanEnqueuer::enqueueRerun(const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                                const TestFileInfo& testFile, const RunSessionOptions& options) {
    if (const auto blocked = preflight(platform)) return *blocked;
    if (suiteDriver_.showWindow) suiteDriver_.showWindow(true);
    if (suiteDriver_.enqueue) suiteDriver_.enqueue(plan, platform, device, testFile, RunInitiator::user, options);
    driverLogger_.info("🪟 SuiteDriver enqueue (re-run) — plan=" + plan.displayName() + ", device=" + device.label() +
                       ", file=" + testFile.fileName);
    return RunEnqueueOutcome::enqueued;
}

} // namespace kelvora::ui
