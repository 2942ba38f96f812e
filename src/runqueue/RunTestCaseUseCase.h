#pragma once

#include <optional>
#include <string>

#include "domain/TargetKind.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "runqueue/CreateTestSessionUseCase.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunQueueDevice.h"
#include "runqueue/RunSessionOptions.h"
#include "support/Uuid.h"

namespace kelvora {

class TestedApplicationRepositoryProtocol;

// Where a queued case comes from, as its session records it: a suite (with its id and name), a
// test case on its own, or a test plan (no origin at all).
struct RunOrigin {
    std::optional<TargetKind> origin;
    std::optional<Uuid> suiteId;
    std::optional<std::string> suiteName;

    static RunOrigin of(const RunPlanKind& kind);
    friend bool operator==(const RunOrigin&, const RunOrigin&) = default;
};

// Prepares the run of one queued case: checks that the case, its application and the test file
// fit together and can be installed, then builds the case's unsaved session. Every refusal is
// AppError::validation; a failing application fetch passes through unchanged.
class RunTestCaseUseCase {
public:
    RunTestCaseUseCase(TestedApplicationRepositoryProtocol& testedApplicationRepository,
                       CreateTestSessionUseCase& createTestSessionUseCase)
        : testedApplicationRepository(testedApplicationRepository), createTestSessionUseCase(createTestSessionUseCase) {}

    TestSession execute(const TestCase& testCase, const TestFileInfo& testFile, const RunQueueDevice& device,
                        const RunSessionOptions& options, const RunOrigin& origin) const;

    TestedApplicationRepositoryProtocol& testedApplicationRepository;
    CreateTestSessionUseCase& createTestSessionUseCase;
};

} // namespace kelvora
