#pragma once

#include "support/AppLogger.h"

namespace kelvora {

class TestCaseRepositoryProtocol;
class TestSuiteRepositoryProtocol;

// The suite counterpart of RunTestPlanUseCase: the repositories a suite run is expanded from.
// Building it has no other effect and cannot fail; no screen runs a suite through it yet.
class RunTestSuiteUseCase {
public:
    RunTestSuiteUseCase(TestSuiteRepositoryProtocol& testSuiteRepository, TestCaseRepositoryProtocol& testCaseRepository)
        : testSuiteRepository(testSuiteRepository), testCaseRepository(testCaseRepository) {}

    TestSuiteRepositoryProtocol& testSuiteRepository;
    TestCaseRepositoryProtocol& testCaseRepository;
    AppLogger logger{"RunTestSuiteUseCase"};
};

} // namespace kelvora
