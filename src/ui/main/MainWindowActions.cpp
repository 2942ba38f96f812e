/*
 * Runs the main window's changes to test cases, suites, plans and files on the executor, one at a
 * time per entity, and answers its look-ups. Each action packs its use case, optional success and
 * failure steps and the caller's completion into a job and passes it to run, which queues it under
 * the entity's key. startNext executes the front job on a worker and posts the result back, where
 * the job is removed, the next one started and the completion called. The look-ups at the end
 * bypass the queues and read the repositories directly on the calling thread.
 */
#include "ui/main/MainWindowActions.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

#include "config/AppSignals.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

namespace {

// The use case bound to its arguments; the copy keeps it callable after the window is gone.
template <class... Args>
std::function<void()> bound(const std::function<void(Args...)>& f, std::decay_t<Args>... args) {
    // An unset use case becomes a job that throws, so it takes the normal failure path: promoting
    // a test case then completes with "Failed to publish the test case: This action is not
    // available."
    if (!f) return [] { throw std::runtime_error("This action is not available."); };
    // The argument types come from the use case alone, and the values are stored decayed: a
    // parameter of type const Uuid& is kept as a Uuid copy, so the caller's object may be gone
    // when the job runs.
    return [f, args...] { f(args...); };
}

// The prefix keeps kinds apart, so a case and a suite with equal ids would still have separate
// queues. Actions on one entity must use the same key, or they could overlap.
std::string caseKey(const Uuid& id) { return "testCase:" + id.toString(); }
std::string suiteKey(const Uuid& id) { return "testSuite:" + id.toString(); }
std::string planKey(const Uuid& id) { return "testPlan:" + id.toString(); }
std::string fileKey(const Uuid& id) { return "testFile:" + id.toString(); }

} // namespace

MainWindowActions::MainWindowActions(QObject* owner, WorkExecutor& executor, const UiServices& services,
                                     CatalogActionServices& catalog)
    : poster_(owner), executor_(executor), services_(services), catalog_(catalog) {}

// Used as a success step by the actions that must tell the rest of the application at once,
// deleteTestCase and updateTestSuite; it therefore runs before their completion.
void MainWindowActions::announce() const {
    (services_.signals ? *services_.signals : AppSignals::shared()).teamSyncDidComplete.emit(1);
}

// A running job stays at the front of its queue, so a size of one after the push means the entity
// was idle. With A running, adding B makes the size two and B waits; when A is removed, startNext
// takes B. Jobs of different entities don't wait for each other here.
void MainWindowActions::run(const std::string& entity, Job job) {
    auto& queue = queues_[entity];
    queue.push_back(std::move(job));
    if (queue.size() == 1) startNext(entity);
}

void MainWindowActions::startNext(const std::string& entity) {
    const auto it = queues_.find(entity);
    if (it == queues_.end() || it->second.empty()) return;
    // Copied out, so the worker never reads the queues. They have no lock and are touched just by
    // run, by startNext and by the posted part.
    const auto work = it->second.front().work;
    const auto kind = it->second.front().kind;
    executor_.submit(kind, [this, target = poster_.handle(), work, entity] {
        std::optional<std::string> error;
        // Nothing may escape here: without the post below, the job would stay at the front and
        // block its entity for good.
        try {
            work();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "Unknown error";
        }
        // Posted even when the work ran inline, so a completion never runs inside the caller.
        target.post([this, entity, error] {
            auto& queue = queues_[entity];
            if (queue.empty()) return;
            // Moved out before the pop destroys the queue's element; its steps and completion are
            // still needed below.
            Job job = std::move(queue.front());
            queue.pop_front();
            std::optional<std::string> handedOn;
            if (error) {
                // The failure step may log and reword the error; without one, the raw text is
                // handed on. After a success handedOn stays empty, which tells the caller that all
                // went well.
                handedOn = job.onFailure ? job.onFailure(*error) : *error;
            } else if (job.onSuccess) {
                job.onSuccess();
            }
            // A failed job doesn't hold up those behind it: the next one starts either way. An
            // emptied queue is erased, so the map holds just the entities with work.
            if (queue.empty()) queues_.erase(entity);
            else startNext(entity);
            // Comes last, when the queue is settled: a completion may request another action on
            // the same entity, which starts at once if the queue was erased or lines up behind the
            // job just started.
            if (job.done) job.done(handedOn);
        });
    });
}

// The log and the caller get different texts: a use case failing with "offline" is logged as
// "promote to READY failed: offline" and completes with "Failed to publish the test case:
// offline".
void MainWindowActions::promoteTestCase(const TestCase& testCase, Completion done) {
    const auto id = testCase.id;
    run(caseKey(id), {"promoteTestCase", bound(catalog_.publishTestCase, id),
                      {},
                      [this](const std::string& error) {
                          logger_.error("promote to READY failed: " + error);
                          return "Failed to publish the test case: " + error;
                      },
                      std::move(done)});
}

void MainWindowActions::archiveTestCase(const TestCase& testCase, Completion done) {
    // No steps of its own: a failure reaches the completion as the use case's raw text.
    run(caseKey(testCase.id), {"archiveTestCase", bound(catalog_.softDeleteTestCase, testCase.id), {}, {}, std::move(done)});
}

void MainWindowActions::unarchiveTestCase(const TestCase& testCase, Completion done) {
    run(caseKey(testCase.id), {"unarchiveTestCase", bound(catalog_.restoreTestCase, testCase.id), {}, {}, std::move(done)});
}

void MainWindowActions::deleteTestCase(const TestCase& testCase, Completion done) {
    const auto id = testCase.id;
    run(caseKey(id), {"deleteTestCase", bound(catalog_.deleteTestCase, id),
                      [this] { announce(); }, {}, std::move(done)});
}

void MainWindowActions::duplicateTestCase(const TestCase& testCase, Completion done) {
    run(caseKey(testCase.id), {"duplicateTestCase", bound(catalog_.duplicateTestCase, testCase.id), {}, {}, std::move(done)});
}

void MainWindowActions::promoteTestSuite(const TestSuite& suite, Completion done) {
    run(suiteKey(suite.id), {"promoteTestSuite",
                             bound(catalog_.promoteTestSuite, suite),
                             {}, {}, std::move(done)});
}

// The list is copied into the job, so later changes by the caller have no effect. Sharing the
// suite's key with promoteTestSuite and updateTestSuite makes the three run in the order they were
// requested.
void MainWindowActions::setTestSuiteCases(const Uuid& suiteId, const std::vector<Uuid>& caseIds, Completion done) {
    run(suiteKey(suiteId),
        {"setTestSuiteCases",
         bound(catalog_.setTestSuiteCases, suiteId, caseIds),
         {}, {}, std::move(done)});
}

void MainWindowActions::updateTestSuite(const Uuid& suiteId, const std::string& name, const std::string& description,
                                        Completion done) {
    run(suiteKey(suiteId), {"updateTestSuite",
                            bound(catalog_.updateTestSuite, suiteId, name, description),
                            [this] { announce(); },
                            [this](const std::string& error) {
                                logger_.error("updateTestSuite failed: " + error);
                                // Logged, but handed on unchanged, without a prefix.
                                return error;
                            },
                            std::move(done)});
}

void MainWindowActions::promoteTestPlan(const TestPlan& plan, Completion done) {
    run(planKey(plan.id), {"promoteTestPlan",
                           bound(catalog_.promoteTestPlan, plan), {}, {},
                           std::move(done)});
}

void MainWindowActions::setTestPlanSuites(const Uuid& planId, const std::vector<Uuid>& suiteIds, Completion done) {
    run(planKey(planId),
        {"setTestPlanSuites",
         bound(catalog_.setTestPlanSuites, planId, suiteIds),
         {}, {}, std::move(done)});
}

// Uses the same key as promoteLocalFile, so a detach and a promotion of one file never run at the
// same time.
void MainWindowActions::detachLocalFile(const TestFileInfo& file, Completion done) {
    const auto id = file.id;
    run(fileKey(id), {"detachLocalFile",
                      bound(catalog_.detachLocalFile, id), {},
                      [this](const std::string& error) {
                          logger_.warning("launchedFileDetail detach failed: " + error);
                          return "Failed to detach local file: " + error;
                      },
                      std::move(done)});
}

void MainWindowActions::promoteLocalFile(const TestFileInfo& file, const std::string& url, Completion done) {
    const auto id = file.id;
    run(fileKey(id), {"promoteLocalFile",
                      bound(catalog_.promoteLocalFile, id, url), {},
                      [this](const std::string& error) {
                          logger_.warning("launchedFileDetail promote failed: " + error);
                          return "Failed to promote local file: " + error;
                      },
                      std::move(done)});
}

// A missing repository or a failed read gives an empty list, which the caller can't tell from
// having no cases.
std::vector<TestCase> MainWindowActions::allCases() const {
    if (!services_.testCaseRepository) return {};
    std::vector<TestCase> cases;
    try {
        cases = services_.testCaseRepository->fetchAll(false);
    } catch (const std::exception&) {
        return {};
    }
    std::erase_if(cases, [](const TestCase& c) { return c.isArchived; });
    // Newest first; cases created at the same moment keep the repository's order.
    std::stable_sort(cases.begin(), cases.end(),
                     [](const TestCase& a, const TestCase& b) { return a.createdAt > b.createdAt; });
    return cases;
}

// The result follows the suite's own order, not the newest-first order of allCases. Ids that are
// unknown or archived are skipped: for the ids C, X, A with X archived it returns C, A. An id
// listed twice appears twice.
std::vector<TestCase> MainWindowActions::attachedCases(const TestSuite& suite) const {
    const auto cases = allCases();
    std::unordered_map<std::string, const TestCase*> byId;
    // The map points into the local list, which must stay unchanged while it is used; the matches
    // are copied into the result.
    for (const auto& c : cases) byId.emplace(c.id.toString(), &c); // the first of an id wins
    std::vector<TestCase> attached;
    for (const auto& id : suite.caseIds)
        if (const auto it = byId.find(id.toString()); it != byId.end()) attached.push_back(*it->second);
    return attached;
}

// Same matching as attachedCases, for a plan's suites. Archived ones are left out of the map, and
// no sorting is needed because the order comes from the given ids.
std::vector<TestSuite> MainWindowActions::attachedSuites(const std::vector<Uuid>& suiteIds) const {
    if (!services_.testSuiteRepository) return {};
    std::vector<TestSuite> suites;
    try {
        suites = services_.testSuiteRepository->fetchAll(false);
    } catch (const std::exception&) {
        return {};
    }
    std::unordered_map<std::string, const TestSuite*> byId;
    for (const auto& s : suites)
        if (!s.isArchived) byId.emplace(s.id.toString(), &s);
    std::vector<TestSuite> attached;
    for (const auto& id : suiteIds)
        if (const auto it = byId.find(id.toString()); it != byId.end()) attached.push_back(*it->second);
    return attached;
}

// Returns nothing alike for a missing repository, an unknown id and a failed read, so a caller
// needs just one fallback.
std::optional<std::string> MainWindowActions::applicationName(const Uuid& applicationId) const {
    if (!services_.testedApplicationRepository) return std::nullopt;
    try {
        if (const auto app = services_.testedApplicationRepository->fetch(applicationId)) return app->appName;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace kelvora::ui
