/*
 * Declares the shared test bed of the catalog tests: a fake team API, an outbox wrapper whose
 * insert can fail, and a fixture that joins them to a real model store in a temporary directory. A
 * test seeds entities through the fixture, hands its repositories and localWrite() to a use case,
 * then inspects the store, the queued rows, the drain counter and the recorded API requests. The
 * repositories and the outbox share one store, so an entity and its outbox row can be checked side
 * by side. Time moves only when the manual clock is advanced.
 */
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/CatalogWritePath.h"
#include "domain/TeamOutboxMutation.h"
#include "domain/TestedApplication.h"
#include "persistence/ModelStore.h"
#include "persistence/TeamOutboxRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "support/AppError.h"
#include "support/Clock.h"
#include "support/FileUtil.h"
#include "team/TeamApiClientProtocol.h"
#include "team/TeamApiError.h"
#include "team/sync/TeamOutboxDraining.h"
#include "testing/CountingDrain.h"

namespace kelvora::testing {

// The team API of the catalog tests: the calls the use cases make are hooks that record their
// requests; without a hook a call fails as with no network. Any other call fails the test.
class FakeTeamApiClient final : public TeamApiClientProtocol {
public:
    // Left empty, a hook makes its call throw the offline error; set, it supplies the answer or
    // throws an error of its own. Hooks are read without the mutex, so set them before code on
    // another thread can reach the fake.
    std::function<TestCaseDTO(const CreateTestCaseRequestDTO&)> onCreateTestCase;
    std::function<void(const Uuid&)> onArchiveTestCase;
    std::function<TestFileInfoDTO(const CreateTestFileInfoRequestDTO&)> onCreateTestFileInfo;

    // The getters return copies in the order the requests arrived, failed calls included. Compare
    // against a fresh call after the action, since an earlier copy doesn't grow.
    std::vector<CreateTestCaseRequestDTO> createdTestCases() const;
    std::vector<Uuid> archivedTestCases() const;
    std::vector<CreateTestFileInfoRequestDTO> createdTestFileInfos() const;
    // Every request made, of any kind.
    std::size_t requestCount() const;

    // These three calls ignore the stop token, so a requested stop doesn't interrupt them; a hook
    // isn't given the token either.
    TestCaseDTO createTestCase(const CreateTestCaseRequestDTO& body, std::stop_token) override;
    void archiveTestCase(const Uuid& id, std::stop_token) override;
    TestFileInfoDTO createTestFileInfo(const CreateTestFileInfoRequestDTO& body, std::stop_token) override;

    // The overrides from here on have no return statement even where they return a value. That is
    // valid only because unexpected() is marked noreturn and always throws. A new method of the
    // protocol needs such an override too if it is pure virtual, or this final class can't be
    // instantiated.
    AuthoringNotesTopicDTO getAuthoringNotesTopic(const Uuid&, const std::string&, std::stop_token) override { unexpected("getAuthoringNotesTopic"); }
    std::vector<AuthoringNotesIndexDTO> getAuthoringNotesIndexes(const std::vector<Uuid>&, std::stop_token) override { unexpected("getAuthoringNotesIndexes"); }
    AuthoringNotesTopicDTO updateAuthoringNotesTopic(const Uuid&, const std::string&, const UpdateAuthoringNotesRequestDTO&, std::stop_token) override { unexpected("updateAuthoringNotesTopic"); }
    DeleteNotesTopicResponseDTO deleteAuthoringNotesTopic(const Uuid&, const std::string&, const std::optional<Uuid>&, std::stop_token) override { unexpected("deleteAuthoringNotesTopic"); }
    ResetNotesResponseDTO resetAuthoringNotes(const Uuid&, std::stop_token) override { unexpected("resetAuthoringNotes"); }
    AuthoringNotesIndexDTO setAuthoringNotesLanguage(const Uuid&, const std::string&, std::stop_token) override { unexpected("setAuthoringNotesLanguage"); }
    ApplicationDTO createApplication(const CreateApplicationRequestDTO&, std::stop_token) override { unexpected("createApplication"); }
    ApplicationDTO updateApplication(const Uuid&, const UpdateApplicationRequestDTO&, std::stop_token) override { unexpected("updateApplication"); }
    ApplicationDTO archiveApplication(const Uuid&, std::stop_token) override { unexpected("archiveApplication"); }
    ApplicationDTO restoreApplication(const Uuid&, std::stop_token) override { unexpected("restoreApplication"); }
    TestCaseDTO updateTestCase(const Uuid&, const UpdateTestCaseRequestDTO&, std::stop_token) override { unexpected("updateTestCase"); }
    TestCaseDTO publishTestCase(const Uuid&, std::stop_token) override { unexpected("publishTestCase"); }
    void restoreTestCase(const Uuid&, std::stop_token) override { unexpected("restoreTestCase"); }
    TestSuiteDTO createTestSuite(const CreateTestSuiteRequestDTO&, std::stop_token) override { unexpected("createTestSuite"); }
    TestSuiteDTO updateTestSuite(const Uuid&, const UpdateTestSuiteRequestDTO&, std::stop_token) override { unexpected("updateTestSuite"); }
    TestSuiteDTO setTestSuiteCases(const Uuid&, const SetSuiteCasesRequestDTO&, std::stop_token) override { unexpected("setTestSuiteCases"); }
    TestSuiteDTO promoteTestSuite(const Uuid&, std::stop_token) override { unexpected("promoteTestSuite"); }
    TestSuiteDTO archiveTestSuite(const Uuid&, std::stop_token) override { unexpected("archiveTestSuite"); }
    TestSuiteDTO restoreTestSuite(const Uuid&, std::stop_token) override { unexpected("restoreTestSuite"); }
    TestPlanDTO createTestPlan(const CreateTestPlanRequestDTO&, std::stop_token) override { unexpected("createTestPlan"); }
    TestPlanDTO updateTestPlan(const Uuid&, const UpdateTestPlanRequestDTO&, std::stop_token) override { unexpected("updateTestPlan"); }
    TestPlanDTO setTestPlanSuites(const Uuid&, const SetPlanSuitesRequestDTO&, std::stop_token) override { unexpected("setTestPlanSuites"); }
    TestPlanDTO promoteTestPlan(const Uuid&, std::stop_token) override { unexpected("promoteTestPlan"); }
    TestPlanDTO archiveTestPlan(const Uuid&, std::stop_token) override { unexpected("archiveTestPlan"); }
    TestPlanDTO restoreTestPlan(const Uuid&, std::stop_token) override { unexpected("restoreTestPlan"); }
    void deleteTestFileInfo(const Uuid&, std::stop_token) override { unexpected("deleteTestFileInfo"); }
    void restoreTestFileInfo(const Uuid&, std::stop_token) override { unexpected("restoreTestFileInfo"); }
    PresetDTO createPreset(const CreatePresetRequestDTO&, std::stop_token) override { unexpected("createPreset"); }
    PresetDTO updatePreset(const Uuid&, const UpdatePresetRequestDTO&, std::stop_token) override { unexpected("updatePreset"); }
    PresetDTO copyPresetToTeam(const Uuid&, std::stop_token) override { unexpected("copyPresetToTeam"); }
    void deletePreset(const Uuid&, std::stop_token) override { unexpected("deletePreset"); }
    void restorePreset(const Uuid&, std::stop_token) override { unexpected("restorePreset"); }
    SyncResponseDTO fetchSyncPage(const std::optional<std::string>&, std::int64_t, std::stop_token) override { unexpected("fetchSyncPage"); }
    ChangeRecordListResponseDTO fetchChangeRecords(const std::string&, const Uuid&, std::int64_t, std::int64_t, std::stop_token) override { unexpected("fetchChangeRecords"); }
    SearchTestSessionResponseDTO searchTestSessions(const SessionSearchRequest&, const std::optional<SessionSearchCursorDTO>&, const std::optional<std::string>&, std::int64_t, std::stop_token) override { unexpected("searchTestSessions"); }
    TestSessionDTO createTestSession(const CreateTestSessionRequestDTO&, std::stop_token) override { unexpected("createTestSession"); }
    void deleteTestSession(const Uuid&, std::stop_token) override { unexpected("deleteTestSession"); }
    void restoreTestSession(const Uuid&, std::stop_token) override { unexpected("restoreTestSession"); }
    void deleteTestSessionPermanently(const Uuid&, std::stop_token) override { unexpected("deleteTestSessionPermanently"); }
    TestSessionDTO archiveSessionForMe(const Uuid&, std::stop_token) override { unexpected("archiveSessionForMe"); }
    TestSessionDTO restoreSessionForMe(const Uuid&, std::stop_token) override { unexpected("restoreSessionForMe"); }
    TestSessionDTO addTestSessionShare(const Uuid&, const Uuid&, std::stop_token) override { unexpected("addTestSessionShare"); }
    TestSessionDTO removeTestSessionShare(const Uuid&, const Uuid&, std::stop_token) override { unexpected("removeTestSessionShare"); }
    TestSessionDTO addSessionTag(const Uuid&, const Uuid&, std::stop_token) override { unexpected("addSessionTag"); }
    TestSessionDTO removeSessionTag(const Uuid&, const Uuid&, std::stop_token) override { unexpected("removeSessionTag"); }

private:
    // Reports a test failure that names the call, then throws the offline error. The failure is
    // recorded first, so the test fails even when the code under test catches the error and treats
    // it as a lost connection.
    [[noreturn]] static void unexpected(const char* call);

    // Mutable because the const getters lock it too. It guards the three vectors below and not the
    // hooks.
    mutable std::mutex mutex_;
    std::vector<CreateTestCaseRequestDTO> createdTestCases_;
    std::vector<Uuid> archivedTestCases_;
    std::vector<CreateTestFileInfoRequestDTO> createdTestFileInfos_;
};

// The store's outbox, with an insert that can be made to fail.
class BreakableOutbox final : public TeamOutboxRepositoryProtocol {
public:
    explicit BreakableOutbox(ModelStore& store) : real_(store) {}
    // Everything but enqueue() goes straight to the real repository, so rows can still be read
    // while inserts are set to fail.
    std::vector<TeamOutboxMutation> fetchDue(TimePoint now) const override { return real_.fetchDue(now); }
    std::vector<TeamOutboxMutation> resetParkedMutations() override { return real_.resetParkedMutations(); }
    void enqueue(const TeamOutboxMutation& mutation) override;
    void remove(const TeamOutboxMutation& mutation) override { real_.remove(mutation); }
    void save(const TeamOutboxMutation& mutation) override { real_.save(mutation); }

    // Atomic, so a test can switch it while another thread is in enqueue(). It stays on until
    // reset: with true, each enqueue() throws and stores nothing.
    std::atomic<bool> failEnqueue{false};

private:
    // Built on the store passed in, the same one the fixture's repositories use, so a queued row
    // and its entity end up in one database.
    TeamOutboxRepository real_;
};

// A fresh store with the catalog's repositories, a manual clock, a counting drain and a
// breakable outbox.
class CatalogTest : public ::testing::Test {
public:
    // The order of these members matters. They are constructed from top to bottom and destroyed in
    // reverse, so the directory exists before the store opens its file in it and outlives the
    // store, and the store in turn outlives the outbox and the repositories that refer to it.
    TempDir dir{"kelvora-catalog"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    ManualClock clock;
    // Stands in for the component that sends queued rows; the tests read its request counter to
    // see whether a write asked for a pass.
    CountingDrain drain;
    BreakableOutbox outbox{store};
    TestCaseRepository testCases{store};
    TestedApplicationRepository applications{store};
    TestFileInfoRepository testFiles{store};
    // Starts without hooks, so a test that doesn't set any runs as if offline.
    FakeTeamApiClient api;

    // Builds a new write path on each call from the fixture's own members. It gets the breakable
    // outbox, so failEnqueue also affects use cases that were created before it was set.
    CatalogLocalWrite localWrite() { return CatalogLocalWrite(store, outbox, drain, clock); }
    // Every queued row, parked ones included, oldest first.
    std::vector<TeamOutboxMutation> queuedRows() const { return outbox.fetchDue(TimePoint::max()); }
    // A stored, synced application.
    TestedApplication storedApplication(const std::string& name = "Shop", bool hidden = false, bool archived = false);
    // A stored test case; `change` adjusts it before the insert.
    TestCase storedTestCase(const std::string& title = "Login",
                            const std::function<void(TestCase&)>& change = nullptr);
    // Checks the one queued row and returns it.
    TeamOutboxMutation onlyRow(TeamOutboxEntityType kind, const Uuid& entityId, TeamOutboxOperation operation);
    // Nothing queued, no pass asked for.
    void expectNothingQueued();
};

// A backend test case record answering a create.
TestCaseDTO testCaseRecord(const CreateTestCaseRequestDTO& request, const std::string& ownerId = "owner-1");

// Runs `f` and returns the AppError it throws (fails the test when it throws none).
AppError appErrorOf(const std::function<void()>& f);

} // namespace kelvora::testing
