#include "runqueue/RunPlan.h"

namespace kelvora {

std::set<Platform> RunPlan::platformsOf(const std::vector<TestFileInfo>& testFiles) {
    std::set<Platform> platforms;
    for (const auto& file : testFiles) {
        if (!file.platformRaw) continue;
        if (*file.platformRaw == toRaw(Platform::android))
            platforms.insert(Platform::android);
        else if (*file.platformRaw == toRaw(Platform::iOS))
            platforms.insert(Platform::iOS);
    }
    return platforms;
}

std::optional<RunPlan> RunPlan::fromCase(const TestCase& testCase, const std::vector<TestFileInfo>& testFiles) {
    if (!testCase.applicationId) return std::nullopt;
    RunPlan plan;
    plan.id = Uuid::generate();
    plan.kind = testCase;
    plan.cases = {testCase};
    plan.applicationId = *testCase.applicationId;
    plan.availablePlatforms = platformsOf(testFiles);
    return plan;
}

std::optional<RunPlan> RunPlan::fromSuite(const TestSuite& suite, std::vector<TestCase> cases,
                                          const std::vector<TestFileInfo>& testFiles) {
    if (!suite.applicationId) return std::nullopt;
    RunPlan plan;
    plan.id = Uuid::generate();
    plan.kind = suite;
    plan.cases = std::move(cases);
    plan.applicationId = *suite.applicationId;
    plan.availablePlatforms = platformsOf(testFiles);
    return plan;
}

} // namespace kelvora
