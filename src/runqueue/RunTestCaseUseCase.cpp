#include "runqueue/RunTestCaseUseCase.h"

#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/AppError.h"

namespace kelvora {

RunOrigin RunOrigin::of(const RunPlanKind& kind) {
    if (const auto* suite = std::get_if<TestSuite>(&kind)) return {TargetKind::suite, suite->id, suite->name};
    if (std::holds_alternative<TestCase>(kind)) return {TargetKind::testCase, std::nullopt, std::nullopt};
    return {};
}

TestSession RunTestCaseUseCase::execute(const TestCase& testCase, const TestFileInfo& testFile,
                                        const RunQueueDevice& device, const RunSessionOptions& options,
                                        const RunOrigin& origin) const {
    if (!testCase.applicationId) throw AppError::validation("Test case has no associated application.");
    const auto application = testedApplicationRepository.fetch(*testCase.applicationId);
    if (!application) throw AppError::validation("Associated application not found.");
    if (testFile.applicationId != testCase.applicationId)
        throw AppError::validation("Selected test file belongs to a different application.");
    if (!testFile.localFilePath || testFile.localFilePath->empty())
        throw AppError::validation("Selected test file has no local copy attached on this device.");
    const auto platform = testFile.platform();
    if (!platform)
        throw AppError::validation(
            "Selected test file has no platform recorded — cannot determine how to install it.");

    CreateTestSessionUseCase::Request request;
    request.platform = *platform;
    request.application = *application;
    request.testFile = testFile;
    request.testCase = testCase;
    if (const auto* avd = device.avd()) request.avd = *avd;
    if (const auto* simulator = device.simulator()) request.simulator = *simulator;
    request.wipeData = options.wipeData;
    request.keepAlive = options.keepAlive;
    request.sessionTimeout = options.sessionTimeout;
    request.verboseLogcat = options.verboseLogcat;
    request.origin = origin.origin;
    request.originSuiteId = origin.suiteId;
    request.originSuiteName = origin.suiteName;
    return createTestSessionUseCase.execute(request);
}

} // namespace kelvora
