/*
 * Provides the bed on which the list model and page tests run: a fresh store in a temporary home,
 * real repositories over it and a TestingViewModel wired to them. Tests add records through the
 * add helpers, call load() and then read the model. Failures are switched on by flags and optional
 * messages that the wrapped repositories and the model's callbacks look at on every call. Work
 * runs either at once or only when finish() lets it, as chosen when the bed is built.
 */
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/ListTestCasesUseCase.h"
#include "config/AppSignals.h"
#include "domain/TestCase.h"
#include "domain/TestSession.h"
#include "domain/TestSuite.h"
#include "domain/TestedApplication.h"
#include "organization/OrganizationRecords.h"
#include "persistence/ModelStore.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/testcases/TestingViewModel.h"

namespace kelvora::testing {

// The real suite repository, whose reads can be made to fail.
class BreakableSuites final : public TestSuiteRepositoryProtocol {
public:
    explicit BreakableSuites(ModelStore& store) : real(store) {}
    std::vector<TestSuite> fetchAll(bool includeArchived) const override {
        // Only fetchAll looks at the flag. The single fetch and the writes still reach the store,
        // so a test can add a suite while the list of suites can't be read.
        if (failReads) throw std::runtime_error("The suites could not be read.");
        return real.fetchAll(includeArchived);
    }
    std::optional<TestSuiteEntity> fetchEntity(const Uuid& id) const override { return real.fetchEntity(id); }
    void insert(const TestSuite& suite) override { real.insert(suite); }
    void update(const TestSuite& suite) override { real.update(suite); }
    void updateSyncState(const Uuid& id, EntitySyncState state) override { real.updateSyncState(id, state); }
    void remove(const TestSuiteEntity& entity) override { real.remove(entity); }

    TestSuiteRepository real;
    bool failReads = false;
};

// The real session repository, whose reads can be made to fail.
class BreakableSessions final : public TestSessionRepositoryProtocol {
public:
    explicit BreakableSessions(ModelStore& store) : real(store) {}
    std::vector<TestSession> fetchAll(bool includeHidden) const override {
        // As with the suites, only the full list fails; sessions can still be inserted while the
        // flag is set.
        if (failReads) throw std::runtime_error("The sessions could not be read.");
        return real.fetchAll(includeHidden);
    }
    std::optional<TestSession> fetch(const Uuid& id) const override { return real.fetch(id); }
    void insert(const TestSession& session) override { real.insert(session); }
    void save(const TestSession& session) override { real.save(session); }
    void updateStatus(const Uuid& id, TestSessionStatus status) override { real.updateStatus(id, status); }
    void updateReportPath(const Uuid& id, const std::string& path) override { real.updateReportPath(id, path); }
    void setHidden(const Uuid& id, bool isHidden, std::optional<TimePoint> hiddenAt) override {
        real.setHidden(id, isHidden, hiddenAt);
    }
    void updateLogPaths(const Uuid& id, const std::string& folderPath, const std::string& filePath) override {
        real.updateLogPaths(id, folderPath, filePath);
    }

    TestSessionRepository real;
    bool failReads = false;
};

// The list model over a fresh store and the real repositories; work runs inline, or waits on
// `held` when the bed is built holding.
struct TestCaseListBed {
    explicit TestCaseListBed(bool holdWork = false) : holding(holdWork) {}

    // Members are initialised in the order they are declared, and the model's initialiser below
    // reads this flag to pick its executor, so it must stay above the model. In the same way, desk
    // must come before the store, whose path it supplies.
    bool holding;
    TestUiContext desk;
    HeldExecutor held;
    ModelStore store{desk.home.path() / "default.store"};
    TestCaseRepository cases{store};
    TestedApplicationRepository applications{store};
    BreakableSuites suites{store};
    BreakableSessions sessions{store};
    ListTestCasesUseCase listUseCase{cases};
    AppSignals signals;
    // While set, loading the list throws this text as the error; resetting it makes the next load
    // succeed.
    std::optional<std::string> listError;
    std::vector<OrganizationMemberResponse> members;
    std::optional<std::string> memberError;
    // Records each organization asked for, even when the request then fails, because the callback
    // notes the id before it throws.
    std::vector<Uuid> memberRequests;
    int migrations = 0;
    std::function<void()> duringMigration;
    // A fixed day, 20000 days after the epoch, from which the add helpers count their minutes.
    // Tests can thus compare exact times.
    TimePoint start = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));

    // Declared after everything it points to, so it is destroyed first and never outlives a
    // repository, the signals or an executor. Its callbacks capture this, so the bed must stay
    // where it was built.
    ui::TestingViewModel model{
        [this] {
            if (listError) throw std::runtime_error(*listError);
            return listUseCase.execute(true);
        },
        &suites,
        &applications,
        &sessions,
        [this](const Uuid& organization, std::stop_token) {
            memberRequests.push_back(organization);
            if (memberError) throw std::runtime_error(*memberError);
            return members;
        },
        [this](std::stop_token) {
            ++migrations;
            if (duringMigration) duringMigration();
        },
        &signals,
        holding ? static_cast<ui::WorkExecutor&>(held) : desk.executor};

    TimePoint at(int minutes) const { return start + std::chrono::minutes(minutes); }

    // The returned object is a separate copy of what was stored. Changing it afterwards has no
    // effect on the store until it is saved again, which holds for the other add helpers too.
    TestedApplication addApplication(const std::string& name, int minutes, bool hidden = false, bool archived = false) {
        TestedApplication a(Uuid::generate(), name, "", "", at(minutes));
        a.isHidden = hidden;
        a.isArchived = archived;
        applications.insert(a);
        return a;
    }
    TestCase addCase(const std::string& title, int minutes, std::optional<Uuid> applicationId = std::nullopt,
                     const std::string& statusRaw = "draft", bool archived = false) {
        TestCase c(Uuid::generate(), title, "", std::nullopt, applicationId, "", at(minutes));
        c.statusRaw = statusRaw;
        c.isArchived = archived;
        cases.insert(c);
        return c;
    }
    // Only the times that are given are set, so a session that never started or finished can be
    // stored. The application and device details are fixed or random because the list tests look
    // only at the case, the times and the outcome.
    TestSession addSession(const TestCase& testCase, int createdMinutes, std::optional<int> startedMinutes,
                           std::optional<int> finishedMinutes, std::optional<bool> succeeded) {
        TestSession s(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, at(createdMinutes));
        s.testCaseId = testCase.id;
        if (startedMinutes) s.startedAt = at(*startedMinutes);
        if (finishedMinutes) s.finishedAt = at(*finishedMinutes);
        s.scriptSucceeded = succeeded;
        sessions.insert(s);
        return s;
    }
    // The ids are stored as given, repeats included, which lets a test put one case in a suite
    // twice.
    TestSuite addSuite(const std::string& name, int minutes, std::vector<Uuid> caseIds) {
        TestSuite suite;
        suite.id = Uuid::generate();
        suite.name = name;
        suite.caseIds = std::move(caseIds);
        suite.createdAt = at(minutes);
        suites.insert(suite);
        return suite;
    }
    // Loads and delivers the results.
    void load() {
        // This only starts the load. With a holding bed the work would wait in the queue if
        // finish() did not follow.
        model.loadTestCases();
        finish();
    }
    void finish() {
        // The work has to run before the events are processed, because its results are delivered
        // to the model as events. Work queued by those events waits for the next call, so a chain
        // of two steps needs finish() twice.
        held.runAll();
        processEvents();
    }
};

} // namespace kelvora::testing
