#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QSize>
#include <QString>

#include "domain/TestCase.h"
#include "domain/TestPlan.h"
#include "domain/TestedApplication.h"
#include "domain/TestSuite.h"
#include "support/Uuid.h"
#include "ui/shared/CatalogDetailSupport.h"

class QWidget;

namespace kelvora::ui {

class WindowRegistry;

// The suite window's actions, as the main window hands them to the suite's content; each
// completes with nothing or the error's text.
struct SuiteWindowHooks {
    DetailAction<const TestSuite&> onPromoteToReady;
    DetailAction<const Uuid&, const std::vector<Uuid>&> onReorderCases; // also the edit of the cases
    std::function<std::vector<TestCase>()> allCasesResolver;
    DetailAction<const Uuid&, const std::string&, const std::string&> onUpdateSuite;
    std::function<void(const TestSuite&)> runSuite;
    std::optional<std::string> currentUserID;
    std::optional<std::string> ownerName; // as the list shows it; none: the id's prefix
    // The content reports a new name; the window is retitled while it is open.
    std::function<void(const std::string& name)> onSuiteNameDidChange;
};

// The plan window's actions and the signed-in user, as the main window hands them on.
struct PlanWindowHooks {
    DetailAction<const TestPlan&> onPromoteToReady;
    DetailAction<const Uuid&, const std::vector<Uuid>&> onReorderSuites;
    DetailAction<const TestPlan&> onRunPlan;
    std::optional<std::string> currentUserID;
    std::optional<std::string> ownerName;
};

// One window per test suite and per test case, through the process's window registry: a
// second request raises the open one, a closed one is built anew on the next. Their contents
// come from the screens that own them (a placeholder until registered). UI thread only.
class DetailWindows {
public:
    static constexpr const char* suiteKind = "testSuite";
    static constexpr const char* testCaseKind = "testCase";
    static constexpr const char* planKind = "testPlan";
    static constexpr const char* applicationKind = "testedApplication";
    static constexpr QSize suiteSize{520, 600};
    static constexpr QSize suiteMinimumSize{420, 480};
    static constexpr QSize testCaseSize{480, 560};
    static constexpr QSize testCaseMinimumSize{540, 560};
    static constexpr QSize applicationSize{440, 520};
    static constexpr QSize applicationMinimumSize{380, 380};

    using SuiteContent = std::function<QWidget*(const TestSuite&, const std::vector<TestCase>&, SuiteWindowHooks)>;
    using PlanContent = std::function<QWidget*(const TestPlan&, const std::vector<TestSuite>&, PlanWindowHooks)>;
    using TestCaseContent = std::function<QWidget*(const TestCase&)>;
    using ApplicationContent = std::function<QWidget*(const TestedApplication&)>;

    explicit DetailWindows(WindowRegistry& registry) : registry_(registry) {}

    void setSuiteContent(SuiteContent content) { suiteContent_ = std::move(content); }
    void setPlanContent(PlanContent content) { planContent_ = std::move(content); }
    void setTestCaseContent(TestCaseContent content) { testCaseContent_ = std::move(content); }
    void setApplicationContent(ApplicationContent content) { applicationContent_ = std::move(content); }

    QWidget* openSuite(const TestSuite& suite, const std::vector<TestCase>& attachedCases, SuiteWindowHooks hooks);
    // Same size rules as a suite's window; the title stays as opened.
    QWidget* openPlan(const TestPlan& plan, const std::vector<TestSuite>& attachedSuites, PlanWindowHooks hooks);
    QWidget* openTestCase(const TestCase& testCase);
    QWidget* openApplication(const TestedApplication& application);
    // Retitles the suite's window when it is open.
    void retitleSuite(const Uuid& suiteId, const std::string& name);

    static QString suiteTitle(const std::string& name);
    static QString planTitle(const std::string& name);
    static QString testCaseTitle(const std::string& title);
    // "Application — <name>", the name as it was when the window opened.
    static QString applicationTitle(const std::string& name);

private:
    WindowRegistry& registry_;
    SuiteContent suiteContent_;
    PlanContent planContent_;
    TestCaseContent testCaseContent_;
    ApplicationContent applicationContent_;
};

} // namespace kelvora::ui
