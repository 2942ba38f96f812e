#pragma once

#include <string>
#include <vector>

#include "domain/TestCase.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class TestCaseRepositoryProtocol;
class TestPlanRepositoryProtocol;
class TestSuiteRepositoryProtocol;

// One case of an expanded test plan, with the name of the suite it was taken from.
struct PlanRunItem {
    std::string suiteName;
    TestCase testCase;
};

// A test plan expanded into the cases to run, all of one application.
struct PlanRunPlan {
    Uuid applicationId{};
    std::vector<PlanRunItem> items;
};

// Expands a test plan suite after suite into its runnable cases. Refuses, with
// AppError::validation, plans that are missing, archived, without suites or runnable cases,
// without an application, or spanning several applications.
class RunTestPlanUseCase {
public:
    RunTestPlanUseCase(TestPlanRepositoryProtocol& testPlanRepository,
                       TestSuiteRepositoryProtocol& testSuiteRepository,
                       TestCaseRepositoryProtocol& testCaseRepository)
        : testPlanRepository(testPlanRepository),
          testSuiteRepository(testSuiteRepository),
          testCaseRepository(testCaseRepository) {}

    PlanRunPlan execute(const Uuid& testPlanId) const;

    TestPlanRepositoryProtocol& testPlanRepository;
    TestSuiteRepositoryProtocol& testSuiteRepository;
    TestCaseRepositoryProtocol& testCaseRepository;
    AppLogger logger{"RunTestPlanUseCase"};
};

} // namespace kelvora
