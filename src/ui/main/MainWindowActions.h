#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestPlan.h"
#include "domain/TestSuite.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/UiServices.h"
#include "ui/main/WorkspaceServices.h"

class QObject;

namespace kelvora::ui {

class WorkExecutor;

// The hooks the catalogue screens and detail windows act through. Each action runs its use
// case on a worker and calls its completion on the UI thread with nothing or the error's
// text, so a screen can revert what it showed. One record's actions run one after another in
// the order asked (two quick reorders of a suite land in that order); records do not wait on
// each other. A deleted test case and an updated suite are announced as a team sync of one
// entity. Resolvers read the store and turn a failure into an empty answer. UI thread.
class MainWindowActions {
public:
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    MainWindowActions(QObject* owner, WorkExecutor& executor, const UiServices& services,
                      CatalogActionServices& catalog);

    // Test cases.
    void promoteTestCase(const TestCase& testCase, Completion done = {});
    void archiveTestCase(const TestCase& testCase, Completion done = {});
    void unarchiveTestCase(const TestCase& testCase, Completion done = {});
    void deleteTestCase(const TestCase& testCase, Completion done = {});
    void duplicateTestCase(const TestCase& testCase, Completion done = {});

    // Suites (the list's hooks and the suite window's).
    void promoteTestSuite(const TestSuite& suite, Completion done = {});
    // Reorder and edit of a suite's cases are the same operation.
    void setTestSuiteCases(const Uuid& suiteId, const std::vector<Uuid>& caseIds, Completion done = {});
    void updateTestSuite(const Uuid& suiteId, const std::string& name, const std::string& description,
                         Completion done = {});

    // Plans.
    void promoteTestPlan(const TestPlan& plan, Completion done = {});
    void setTestPlanSuites(const Uuid& planId, const std::vector<Uuid>& suiteIds, Completion done = {});

    // Test files: the error texts are those the list shows.
    void detachLocalFile(const TestFileInfo& file, Completion done = {});
    void promoteLocalFile(const TestFileInfo& file, const std::string& url, Completion done = {});

    // Resolvers.
    // The suite's cases in its order (an id listed twice gives its case twice), leaving out
    // archived and deleted cases.
    std::vector<TestCase> attachedCases(const TestSuite& suite) const;
    // Every test case that is not archived, newest first.
    std::vector<TestCase> allCases() const;
    // The suites of the ids, in their order, leaving out archived and missing ones.
    std::vector<TestSuite> attachedSuites(const std::vector<Uuid>& suiteIds) const;
    std::optional<std::string> applicationName(const Uuid& applicationId) const;

private:
    struct Job {
        std::string kind;
        std::function<void()> work;
        std::function<void()> onSuccess;
        std::function<std::string(const std::string& error)> onFailure; // the text handed on
        Completion done;
    };

    void run(const std::string& entity, Job job);
    void startNext(const std::string& entity);
    void announce() const;

    UiPoster poster_;
    WorkExecutor& executor_;
    UiServices services_;
    CatalogActionServices& catalog_;
    AppLogger logger_{"ContentView"};
    std::map<std::string, std::deque<Job>> queues_;
};

} // namespace kelvora::ui
