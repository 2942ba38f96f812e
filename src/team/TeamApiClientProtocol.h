/*
 * Gives callers an abstract view of the team operations, which TeamApiClient carries out over
 * HTTP. A caller passes record ids and request records, waits, and gets the decoded reply, or
 * nothing where the operation returns void. Because the interface extends AuthoringNotesApi, one
 * object also serves the notes operations. It holds no state of its own and sets no order between
 * calls. A default stop token has no stop source behind it, so a call made without one cannot be
 * stopped that way.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "domain/SessionSearchCursorDTO.h"
#include "domain/SessionSearchRequest.h"
#include "support/Uuid.h"
#include "team/AuthoringNotesApi.h"
#include "team/records/CatalogueRecords.h"
#include "team/records/CatalogueRequestRecords.h"
#include "team/records/SyncRecords.h"
#include "team/records/TestSessionRecords.h"

namespace kelvora {

// The team API as the services hold it: the catalogue, the sessions, the change history, the
// sync page and the authoring notes. Calls block on the caller's worker thread; failures are
// TeamApiError, an HTTP 426 refusal HTTPInterceptionError, a stop request CancellationError.
class TeamApiClientProtocol : public AuthoringNotesApi {
public:
    // --- Catalogue ---
    virtual ApplicationDTO createApplication(const CreateApplicationRequestDTO& body, std::stop_token stop = {}) = 0;
    // A default argument of a virtual call is taken from the static type, so an override has to
    // repeat `= {}` for callers who hold the concrete class, as TeamApiClient does.
    virtual ApplicationDTO updateApplication(const Uuid& id, const UpdateApplicationRequestDTO& body,
                                             std::stop_token stop = {}) = 0;
    // TeamApiClient sends this as a DELETE on the application's path and still decodes the reply,
    // so success needs a body that reads as an ApplicationDTO, not just a 2xx status.
    virtual ApplicationDTO archiveApplication(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual ApplicationDTO restoreApplication(const Uuid& id, std::stop_token stop = {}) = 0;

    virtual TestCaseDTO createTestCase(const CreateTestCaseRequestDTO& body, std::stop_token stop = {}) = 0;
    virtual TestCaseDTO updateTestCase(const Uuid& id, const UpdateTestCaseRequestDTO& body,
                                       std::stop_token stop = {}) = 0;
    // Sent as a PATCH, where the other changes of state here go out as POST, PUT or DELETE.
    virtual TestCaseDTO publishTestCase(const Uuid& id, std::stop_token stop = {}) = 0;
    // Unlike the archiving of applications, suites and plans, this returns nothing, so a caller
    // that needs the record's new state has to get it by another call.
    virtual void archiveTestCase(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual void restoreTestCase(const Uuid& id, std::stop_token stop = {}) = 0;

    virtual TestSuiteDTO createTestSuite(const CreateTestSuiteRequestDTO& body, std::stop_token stop = {}) = 0;
    virtual TestSuiteDTO updateTestSuite(const Uuid& id, const UpdateTestSuiteRequestDTO& body,
                                         std::stop_token stop = {}) = 0;
    // The cases of a suite are written through their own sub-path, apart from the fields that
    // updateTestSuite sends.
    virtual TestSuiteDTO setTestSuiteCases(const Uuid& id, const SetSuiteCasesRequestDTO& body,
                                           std::stop_token stop = {}) = 0;
    virtual TestSuiteDTO promoteTestSuite(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual TestSuiteDTO archiveTestSuite(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual TestSuiteDTO restoreTestSuite(const Uuid& id, std::stop_token stop = {}) = 0;

    virtual TestPlanDTO createTestPlan(const CreateTestPlanRequestDTO& body, std::stop_token stop = {}) = 0;
    virtual TestPlanDTO updateTestPlan(const Uuid& id, const UpdateTestPlanRequestDTO& body,
                                       std::stop_token stop = {}) = 0;
    // The same split as for suites: the plan's suites go to a sub-path of the plan, and
    // updateTestPlan writes to the plan itself.
    virtual TestPlanDTO setTestPlanSuites(const Uuid& id, const SetPlanSuitesRequestDTO& body,
                                          std::stop_token stop = {}) = 0;
    virtual TestPlanDTO promoteTestPlan(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual TestPlanDTO archiveTestPlan(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual TestPlanDTO restoreTestPlan(const Uuid& id, std::stop_token stop = {}) = 0;

    virtual TestFileInfoDTO createTestFileInfo(const CreateTestFileInfoRequestDTO& body, std::stop_token stop = {}) = 0;
    virtual void deleteTestFileInfo(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual void restoreTestFileInfo(const Uuid& id, std::stop_token stop = {}) = 0;

    virtual PresetDTO createPreset(const CreatePresetRequestDTO& body, std::stop_token stop = {}) = 0;
    virtual PresetDTO updatePreset(const Uuid& id, const UpdatePresetRequestDTO& body, std::stop_token stop = {}) = 0;
    // Takes no body: the preset's id in the path is all the request says about what to copy, and
    // the reply is read as a PresetDTO.
    virtual PresetDTO copyPresetToTeam(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual void deletePreset(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual void restorePreset(const Uuid& id, std::stop_token stop = {}) = 0;

    // --- Sync, change history, sessions ---
    // `since` is sent as given (an empty text as an empty value); absent leaves it out.
    virtual SyncResponseDTO fetchSyncPage(const std::optional<std::string>& since, std::int64_t limit,
                                          std::stop_token stop = {}) = 0;
    // TeamApiClient passes `offset` and `limit` on as decimal text with no range check, so a
    // negative or huge value reaches the backend as given.
    virtual ChangeRecordListResponseDTO fetchChangeRecords(const std::string& entityType, const Uuid& entityId,
                                                           std::int64_t offset, std::int64_t limit,
                                                           std::stop_token stop = {}) = 0;
    // An absent or empty `createdMax` is left out of the query, as is an absent `cursor`; `limit`
    // is sent each time.
    virtual SearchTestSessionResponseDTO searchTestSessions(const SessionSearchRequest& request,
                                                            const std::optional<SessionSearchCursorDTO>& cursor,
                                                            const std::optional<std::string>& createdMax,
                                                            std::int64_t limit, std::stop_token stop = {}) = 0;
    virtual TestSessionDTO createTestSession(const CreateTestSessionRequestDTO& body, std::stop_token stop = {}) = 0;
    virtual void deleteTestSession(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual void restoreTestSession(const Uuid& id, std::stop_token stop = {}) = 0;
    // Differs from deleteTestSession by path alone: this one addresses the session's "/permanent"
    // sub-path.
    virtual void deleteTestSessionPermanently(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual TestSessionDTO archiveSessionForMe(const Uuid& id, std::stop_token stop = {}) = 0;
    // Undoes archiveSessionForMe with a DELETE on the same path, not with the "/restore" path that
    // restoreTestSession uses.
    virtual TestSessionDTO restoreSessionForMe(const Uuid& id, std::stop_token stop = {}) = 0;
    virtual TestSessionDTO addTestSessionShare(const Uuid& id, const Uuid& recipientUserId,
                                               std::stop_token stop = {}) = 0;
    // The user is named in the path here, while addTestSessionShare names the recipient in the
    // body.
    virtual TestSessionDTO removeTestSessionShare(const Uuid& id, const Uuid& userId, std::stop_token stop = {}) = 0;
    virtual TestSessionDTO addSessionTag(const Uuid& id, const Uuid& tagId, std::stop_token stop = {}) = 0;
    virtual TestSessionDTO removeSessionTag(const Uuid& id, const Uuid& tagId, std::stop_token stop = {}) = 0;
};

} // namespace kelvora
