#include "runqueue/RunTestPlanUseCase.h"

#include <set>
#include <unordered_map>

#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestPlanRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "support/AppError.h"

namespace kelvora {

namespace {

// Every record not archived, by id; a failing fetch reads as none.
template <class Record, class Fetch>
std::unordered_map<Uuid, Record> indexById(Fetch fetch) {
    std::unordered_map<Uuid, Record> index;
    try {
        for (auto& record : fetch()) index.emplace(record.id, std::move(record));
    } catch (const std::exception&) {
        index.clear();
    }
    return index;
}

} // namespace

PlanRunPlan RunTestPlanUseCase::execute(const Uuid& testPlanId) const {
    const auto entity = testPlanRepository.fetchEntity(testPlanId);
    if (!entity) throw AppError::validation("Test Plan not found.");
    const auto plan = entity->toDomain();
    if (plan.isArchived) throw AppError::validation("Cannot run an archived test plan. Restore it first.");
    if (plan.suiteIds.empty())
        throw AppError::validation("This test plan has no suites attached. Attach one or more suites first.");

    const auto suites = indexById<TestSuite>([&] { return testSuiteRepository.fetchAll(false); });
    const auto cases = indexById<TestCase>([&] { return testCaseRepository.fetchAll(false); });

    PlanRunPlan result;
    for (const auto& suiteId : plan.suiteIds) {
        const auto suite = suites.find(suiteId);
        if (suite == suites.end()) {
            logger.warning("Plan " + plan.name + " references unknown suite " + suiteId.toString() + " — skipping");
            continue;
        }
        for (const auto& caseId : suite->second.caseIds)
            if (const auto found = cases.find(caseId); found != cases.end())
                result.items.push_back({suite->second.name, found->second});
    }
    if (result.items.empty())
        throw AppError::validation("All suites in this plan are empty. Add cases to at least one suite first.");

    std::set<Uuid> applications;
    for (const auto& item : result.items)
        if (item.testCase.applicationId) applications.insert(*item.testCase.applicationId);
    if (applications.empty()) throw AppError::validation("Cases in this plan have no application set — cannot run.");
    if (applications.size() > 1)
        throw AppError::validation(
            "This plan spans multiple applications. Run each suite individually, or refactor the plan to a single app.");

    result.applicationId = *applications.begin();
    logger.info("Plan " + plan.name + " run plan — " + std::to_string(result.items.size()) + " case(s) across " +
                std::to_string(plan.suiteIds.size()) + " suite(s)");
    return result;
}

} // namespace kelvora
