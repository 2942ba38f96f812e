#include "runqueue/RunPlan.h"

#include "logs/RunText.h"
#include "logs/RunTextBundleCache.h"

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

RunPlan RunPlan::fromTestPlan(const TestPlan& testPlan, std::vector<TestCase> cases, const Uuid& applicationId,
                              const std::vector<TestFileInfo>& applicationTestFiles) {
    std::vector<TestFileInfo> live;
    for (const auto& file : applicationTestFiles)
        if (!file.isArchived) live.push_back(file);
    RunPlan plan;
    plan.id = Uuid::generate();
    plan.kind = testPlan;
    plan.cases = std::move(cases);
    plan.applicationId = applicationId;
    plan.availablePlatforms = platformsOf(live);
    return plan;
}

std::string RunPlan::displayName() const {
    if (const auto* s = suite()) return s->name;
    if (const auto* p = testPlan()) return p->name;
    static constexpr std::string_view key = "runPlan.adhoc.displayName";
    const auto& title = std::get<TestCase>(kind).title;
    auto& bundles = RunTextBundleCache::shared();
    const auto locale = RunText::currentLocale();
    const std::vector<RunTextArg> args{title};
    if (const auto format = RunText::localizedFormat(key, "Localizable", locale, bundles))
        if (auto text = RunText::formatArguments(*format, args, locale, bundles)) return *text;
    return "Ad hoc: " + title;
}

std::optional<Uuid> applicationIdOf(const RunTarget& target) {
    if (const auto* testCase = std::get_if<TestCase>(&target)) return testCase->applicationId;
    return std::get<TestSuite>(target).applicationId;
}

std::string titleOf(const RunTarget& target) {
    if (const auto* testCase = std::get_if<TestCase>(&target)) return testCase->title;
    return std::get<TestSuite>(target).name;
}

} // namespace kelvora
