#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "domain/Platform.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestPlan.h"
#include "domain/TestSuite.h"
#include "support/Uuid.h"

namespace kelvora {

// What a plan was built from: a suite, one test case on its own, or a test plan.
using RunPlanKind = std::variant<TestSuite, TestCase, TestPlan>;

// What the run queue runs: the test cases in run order, their application and the platforms
// the plan can run on.
struct RunPlan {
    Uuid id{};
    RunPlanKind kind{};
    std::vector<TestCase> cases;
    Uuid applicationId{};
    std::set<Platform> availablePlatforms;

    // The ad hoc plan of one test case; none when the test case has no application.
    static std::optional<RunPlan> fromCase(const TestCase& testCase, const std::vector<TestFileInfo>& testFiles);
    // The plan of a suite with its resolved cases; none when the suite has no application.
    static std::optional<RunPlan> fromSuite(const TestSuite& suite, std::vector<TestCase> cases,
                                            const std::vector<TestFileInfo>& testFiles);
    // The plan of an expanded test plan; its platforms are those of the application's test
    // files that are not archived.
    static RunPlan fromTestPlan(const TestPlan& testPlan, std::vector<TestCase> cases, const Uuid& applicationId,
                                const std::vector<TestFileInfo>& applicationTestFiles);
    // The platforms recorded on the files; texts other than "android" and "iOS" are skipped.
    static std::set<Platform> platformsOf(const std::vector<TestFileInfo>& testFiles);

    bool isAdhocCase() const { return std::holds_alternative<TestCase>(kind); }
    const TestSuite* suite() const { return std::get_if<TestSuite>(&kind); }
    const TestPlan* testPlan() const { return std::get_if<TestPlan>(&kind); }

    // The plan's title in lists, sheets and log lines: the suite's or test plan's name, or the
    // localized "runPlan.adhoc.displayName" with the test case's title.
    std::string displayName() const;
};

// What the new test session wizard is opened with: one test case or a suite.
using RunTarget = std::variant<TestCase, TestSuite>;
// The test case's or the suite's application.
std::optional<Uuid> applicationIdOf(const RunTarget& target);
// The test case's title or the suite's name.
std::string titleOf(const RunTarget& target);

} // namespace kelvora
