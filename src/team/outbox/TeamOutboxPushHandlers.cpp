// The push handlers of the outbox drain: each makes the one server call of its row and returns
// the local steps that bring the entity into line with the answer. The drain runs those steps
// in the transaction that deletes the row, so the local entity is looked up only after the
// answer and never held across the call.
#include "team/outbox/TeamOutboxDrainService.h"

#include "persistence/ModelStore.h"
#include "persistence/ScriptPresetRepositoryProtocol.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestPlanRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "team/TeamApiClientProtocol.h"
#include "team/TeamApiError.h"
#include "team/outbox/OutboxPayloads.h"
#include "team/records/ISO8601Date.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

using outbox::decodePayload;
using outbox::refuseOperation;
using outbox::refuseWithoutRepository;
using Op = TeamOutboxOperation;

namespace {
// Raw text of the synced state, for the handlers that assign syncStateRaw on an entity themselves;
// the others pass the enum to a repository call.
const std::string syncedRaw(toRaw(EntitySyncState::synced));
} // namespace

// Picks the handler by entity type. A returned Settle means the server call succeeded but nothing
// is written locally yet; an exception means there is nothing to settle, and the drain then
// retries or parks the row.
TeamOutboxDrainService::Settle TeamOutboxDrainService::push(const TeamOutboxMutation& row, std::stop_token stop) {
    const auto type = row.entityType();
    // An entity type text that is not known raises a decoding error, which the drain counts as
    // terminal, so the row is parked instead of being sent again and again.
    if (!type) throw TeamApiError::decodingFailed("Unknown outbox entityType " + row.entityTypeRaw);
    switch (*type) {
    case TeamOutboxEntityType::testedApplication:
        return pushApplication(row, stop);
    case TeamOutboxEntityType::testCase:
        return pushTestCase(row, stop);
    case TeamOutboxEntityType::testFileInfo:
        return pushTestFileInfo(row, stop);
    case TeamOutboxEntityType::scriptPreset:
        return pushPreset(row, stop);
    case TeamOutboxEntityType::testSuite:
        return pushTestSuite(row, stop);
    case TeamOutboxEntityType::testPlan:
        return pushTestPlan(row, stop);
    case TeamOutboxEntityType::testSession:
        // Sessions leave the switch so that their repository can be checked below. With no default
        // label, a compiler can warn when a new entity type has no case here.
        break;
    }
    // pushTestSession uses this repository without a check of its own, so it must be entered only
    // through this test.
    if (!deps_.testSessionRepository) {
        logger_.error("📤 push — unsupported entityType " + row.entityTypeRaw + ", parking row");
        throw TeamApiError::decodingFailed("Unsupported outbox entityType " + row.entityTypeRaw);
    }
    return pushTestSession(row, stop);
}

// --- Applications and test files ---

TeamOutboxDrainService::Settle TeamOutboxDrainService::pushApplication(const TeamOutboxMutation& row,
                                                                       std::stop_token stop) {
    // The id and the answer are captured by value in the settles below, because those run after
    // this function has returned.
    auto& api = deps_.apiClient;
    const Uuid id = row.entityId;
    ApplicationDTO dto;
    switch (row.operation()) {
    case Op::create: {
        // The payload is decoded before the call, so a body that cannot be read fails without a
        // request being sent.
        const auto body = decodePayload<CreateApplicationRequestDTO>(row);
        dto = api.createApplication(body, stop);
        // Create has a settle of its own because the answer may carry another id than the queued
        // entity; the remaining operations share the one at the end.
        return [this, id, dto] { settleCreatedApplication(id, dto); };
    }
    case Op::update: {
        const auto body = decodePayload<UpdateApplicationRequestDTO>(row);
        dto = api.updateApplication(id, body, stop);
        // If the body was based on version 3 and the answer says 4, later queued updates of this
        // application based on 3 are moved to 4. Without that they would still name a version the
        // server has already moved past.
        noteRebase(row, body.version, dto.version);
        break;
    }
    case Op::archive:
        dto = api.archiveApplication(id, stop);
        break;
    case Op::restore:
        dto = api.restoreApplication(id, stop);
        break;
    default:
        refuseOperation("application", row);
    }
    return [this, id, dto] { applyApplicationRecord(dto, id); };
}

// Brings the local application under the server's id. Say it was queued as A and the answer says
// B: if B is already stored, B takes the answer and A is removed; if not, A is removed and the
// same entity is inserted as B. If the answer says A, the entity is rewritten under its own id.
void TeamOutboxDrainService::settleCreatedApplication(const Uuid& entityId, const ApplicationDTO& dto) {
    auto& apps = deps_.applicationRepository;
    auto queued = apps.fetch(entityId);
    // The queued application was deleted locally while the call ran. The record is still inserted,
    // unless a copy under the server's id is already there, which is then left untouched.
    if (!queued) {
        if (!apps.fetch(dto.id)) apps.insert(makeTestedApplication(dto, deps_.clock));
        return;
    }
    if (dto.id != entityId) {
        if (auto pulled = apps.fetch(dto.id)) {
            updateTestedApplication(*pulled, dto);
            pulled->syncStateRaw = syncedRaw;
            apps.save(*pulled);
            apps.remove(entityId);
            return;
        }
        // The old id goes first and the entity is then renamed, so the insert below leaves one
        // application, not one under each id.
        apps.remove(entityId);
        queued->id = dto.id;
    }
    // The answer to our own create: owner, scope and version are the server's whatever the
    // local version says.
    writeTestedApplication(*queued, dto);
    queued->syncStateRaw = syncedRaw;
    // When the id did not change nothing was removed, so this insert meets the entity still in the
    // store and counts on replacing it.
    apps.insert(*queued);
}

void TeamOutboxDrainService::applyApplicationRecord(const ApplicationDTO& dto, const Uuid& entityId) {
    auto& apps = deps_.applicationRepository;
    auto app = apps.fetch(entityId);
    // An application deleted locally meanwhile is not brought back. Returning without an error
    // lets the row be deleted as pushed.
    if (!app) return;
    updateTestedApplication(*app, dto);
    // Assigned after updateTestedApplication, so that the archive fields and the version are those
    // of the answer whatever that call did with them.
    app->isArchived = dto.isArchived;
    app->archivedAt = parseISO8601Date(dto.archivedAt);
    app->archivedBy = dto.archivedBy;
    app->version = dto.version;
    app->syncStateRaw = syncedRaw;
    apps.save(*app);
}

// Create, archive and restore are the operations test files know. Archive and restore use no
// record from the server, so their settle writes the sync state alone; create settles the full
// record.
TeamOutboxDrainService::Settle TeamOutboxDrainService::pushTestFileInfo(const TeamOutboxMutation& row,
                                                                        std::stop_token stop) {
    auto* files = deps_.testFileInfoRepository;
    if (!files) refuseWithoutRepository("testFileInfo");
    const Uuid id = row.entityId;
    const auto markSynced = [files, id] { outbox::writeSyncState(files, id, EntitySyncState::synced); };
    // Only the eight known texts count: any other is refused under its own name.
    const auto op = fromRaw<TeamOutboxOperation>(row.operationRaw);
    // A text that is not known equals neither archive nor restore, so it falls through both tests
    // and is refused with everything else that is not create.
    if (op == Op::archive) {
        deps_.apiClient.deleteTestFileInfo(id, stop);
        return markSynced;
    }
    if (op == Op::restore) {
        deps_.apiClient.restoreTestFileInfo(id, stop);
        return markSynced;
    }
    if (op != Op::create) refuseOperation("testFileInfo", row);

    const auto body = decodePayload<CreateTestFileInfoRequestDTO>(row);
    const auto dto = deps_.apiClient.createTestFileInfo(body, stop);
    // Differs from applications when the server's id is already stored: the queued copy is dropped
    // and the pulled one is not updated from the answer. If the queued file is gone, the record is
    // inserted only when no copy has the server's id.
    return [this, files, id, dto] {
        auto queued = files->fetch(id);
        if (!queued) {
            if (!files->fetch(dto.id)) files->insert(makeTestFileInfo(dto, deps_.clock));
            return;
        }
        if (dto.id != id) {
            files->remove(id);
            if (files->fetch(dto.id)) return; // the pulled copy stays as it is
            queued->id = dto.id;
        }
        updateTestFileInfo(*queued, dto);
        queued->syncStateRaw = syncedRaw;
        files->insert(*queued);
    };
}

// --- Test cases, suites and plans ---

TeamOutboxDrainService::Settle TeamOutboxDrainService::pushTestCase(const TeamOutboxMutation& row,
                                                                    std::stop_token stop) {
    auto* cases = deps_.testCaseRepository;
    if (!cases) refuseWithoutRepository("testCase");
    auto& api = deps_.apiClient;
    const Uuid id = row.entityId;
    const auto markSynced = [cases, id] { outbox::writeSyncState(cases, id, EntitySyncState::synced); };
    // Takes the answer and returns the settle for it. The inner function holds its own copy of the
    // record and looks the case up when it runs, so a case deleted meanwhile is skipped, not
    // recreated.
    const auto applyRecord = [cases, id](const TestCaseDTO& dto) {
        return [cases, id, dto] {
            if (auto testCase = cases->fetch(id)) {
                updateTestCase(*testCase, dto);
                testCase->syncStateRaw = syncedRaw;
                cases->save(*testCase);
            }
        };
    };

    switch (row.operation()) {
    case Op::create: {
        const auto body = decodePayload<CreateTestCaseRequestDTO>(row);
        const auto dto = api.createTestCase(body, stop);
        // Three outcomes for a case queued as A and answered as B: without a stored B, A is
        // removed and inserted again as B; with a stored B, A is just removed; with A already
        // gone, B is inserted if missing. An unchanged id rewrites the case in place.
        return [this, cases, id, dto, type = row.entityTypeRaw] {
            if (auto queued = cases->fetch(id)) {
                if (dto.id == id || !cases->fetch(dto.id)) {
                    if (dto.id != id) cases->remove(id);
                    queued->id = dto.id;
                    updateTestCase(*queued, dto);
                    queued->syncStateRaw = syncedRaw;
                    cases->insert(*queued);
                } else {
                    cases->remove(id); // a pulled copy already holds the server's id
                }
            } else if (!cases->fetch(dto.id)) {
                cases->insert(makeTestCase(dto, deps_.clock));
            }
            // Set whichever branch ran, even if the local case is gone, since later rows of the
            // snapshot may still name the old id. It is left empty when the server kept the id.
            if (dto.id != id) pendingIdRemap_ = IdRemap{id, dto.id, type};
        };
    }
    case Op::update: {
        const auto body = decodePayload<UpdateTestCaseRequestDTO>(row);
        const auto dto = api.updateTestCase(id, body, stop);
        noteRebase(row, body.version, dto.version);
        return applyRecord(dto);
    }
    case Op::publish:
        // The try covers the server call, not the settle, which runs later. alreadyTeam counts as
        // success, as when an earlier publish got through but its answer was lost. That error
        // brings no record, so only the sync state is written; other errors go on to the drain.
        try {
            return applyRecord(api.publishTestCase(id, stop));
        } catch (const TeamApiError& e) {
            if (e.kind() != TeamApiError::Case::alreadyTeam) throw;
            logger_.info("📤 push — publish " + id.toString() + " was already applied server-side; settling as synced");
            return markSynced;
        }
    case Op::archive:
        api.archiveTestCase(id, stop);
        return markSynced;
    case Op::restore:
        api.restoreTestCase(id, stop);
        return markSynced;
    default:
        refuseOperation("testCase", row);
    }
}

TeamOutboxDrainService::Settle TeamOutboxDrainService::pushTestSuite(const TeamOutboxMutation& row,
                                                                     std::stop_token stop) {
    auto* suites = deps_.testSuiteRepository;
    if (!suites) refuseWithoutRepository("testSuite");
    auto& api = deps_.apiClient;
    const Uuid id = row.entityId;
    TestSuiteDTO dto;
    switch (row.operation()) {
    case Op::create: {
        dto = api.createTestSuite(decodePayload<CreateTestSuiteRequestDTO>(row), stop);
        // The entity under the old id is removed before the record is written, so a changed id
        // does not leave two suites behind. With the same id the stored suite is kept and updated.
        return [this, suites, id, dto] {
            if (dto.id != id)
                if (auto queued = suites->fetchEntity(id)) suites->remove(*queued);
            settleSuiteRecord(dto);
        };
    }
    case Op::update:
        dto = api.updateTestSuite(id, decodePayload<UpdateTestSuiteRequestDTO>(row), stop);
        break;
    case Op::setLinks:
        dto = api.setTestSuiteCases(id, decodePayload<SetSuiteCasesRequestDTO>(row), stop);
        break;
    case Op::archive:
        dto = api.archiveTestSuite(id, stop);
        break;
    case Op::restore:
        dto = api.restoreTestSuite(id, stop);
        break;
    default:
        refuseOperation("testSuite", row);
    }
    // Update, setLinks, archive and restore each answer with the whole suite record, so one settle
    // serves them all.
    return [this, dto] { settleSuiteRecord(dto); };
}

TeamOutboxDrainService::Settle TeamOutboxDrainService::pushTestPlan(const TeamOutboxMutation& row,
                                                                    std::stop_token stop) {
    auto* plans = deps_.testPlanRepository;
    if (!plans) refuseWithoutRepository("testPlan");
    auto& api = deps_.apiClient;
    const Uuid id = row.entityId;
    TestPlanDTO dto;
    switch (row.operation()) {
    case Op::create: {
        dto = api.createTestPlan(decodePayload<CreateTestPlanRequestDTO>(row), stop);
        // Same order as for suites: the plan under the old id goes first, then the record is
        // stored under the server's id.
        return [this, plans, id, dto] {
            if (dto.id != id)
                if (auto queued = plans->fetchEntity(id)) plans->remove(*queued);
            settlePlanRecord(dto);
        };
    }
    case Op::update:
        dto = api.updateTestPlan(id, decodePayload<UpdateTestPlanRequestDTO>(row), stop);
        break;
    case Op::setLinks:
        dto = api.setTestPlanSuites(id, decodePayload<SetPlanSuitesRequestDTO>(row), stop);
        break;
    case Op::archive:
        dto = api.archiveTestPlan(id, stop);
        break;
    case Op::restore:
        dto = api.restoreTestPlan(id, stop);
        break;
    default:
        refuseOperation("testPlan", row);
    }
    return [this, dto] { settlePlanRecord(dto); };
}

// Works by the record's id, not the row's, which is why a create can use it after the server chose
// another id. A suite that is no longer stored is inserted again here, unlike an application in
// applyApplicationRecord.
void TeamOutboxDrainService::settleSuiteRecord(const TestSuiteDTO& dto) {
    auto& suites = *deps_.testSuiteRepository;
    const auto value = makeTestSuiteEntity(dto, deps_.clock).toDomain();
    suites.update(value); // the stored suite takes the record, or the record is inserted
    // Must follow the update: for a suite that was just inserted there is no stored entity to mark
    // before it.
    suites.updateSyncState(value.id, EntitySyncState::synced);
}

void TeamOutboxDrainService::settlePlanRecord(const TestPlanDTO& dto) {
    auto& plans = *deps_.testPlanRepository;
    const auto value = makeTestPlanEntity(dto, deps_.clock).toDomain();
    plans.update(value);
    plans.updateSyncState(value.id, EntitySyncState::synced);
}

// --- Presets and test sessions ---

TeamOutboxDrainService::Settle TeamOutboxDrainService::pushPreset(const TeamOutboxMutation& row,
                                                                  std::stop_token stop) {
    auto* presets = deps_.scriptPresetRepository;
    if (!presets) refuseWithoutRepository("preset");
    auto& api = deps_.apiClient;
    const Uuid id = row.entityId;
    // Stores the record under the server's id and marks it synced, in that order, because the
    // preset may not exist before the upsert. Create and update both end here.
    const auto applyRecord = [this, presets](const PresetDTO& dto) {
        const auto value = makeScriptPresetEntity(dto, deps_.clock).toDomain();
        presets->upsertFromSync(value);
        presets->updateSyncState(value.id, EntitySyncState::synced);
    };
    // A preset deleted locally meanwhile has nothing left to settle.
    const auto markSynced = [presets, id] {
        if (presets->fetchEntity(id)) presets->updateSyncState(id, EntitySyncState::synced);
    };

    switch (row.operation()) {
    case Op::create: {
        const auto dto = api.createPreset(decodePayload<CreatePresetRequestDTO>(row), stop);
        return [presets, id, dto, applyRecord] {
            // Only a preset whose id changed is removed; if a copy with the server's id is already
            // stored, the upsert that follows lands on it.
            if (dto.id != id && presets->fetchEntity(id)) presets->remove(id);
            applyRecord(dto);
        };
    }
    case Op::update: {
        const auto body = decodePayload<UpdatePresetRequestDTO>(row);
        const auto dto = api.updatePreset(id, body, stop);
        // Recorded as soon as the call succeeds, so later queued updates can be based on the
        // version the server returned.
        noteRebase(row, body.version, dto.version);
        return [dto, applyRecord] { applyRecord(dto); };
    }
    case Op::archive:
        api.deletePreset(id, stop);
        return markSynced;
    case Op::restore:
        api.restorePreset(id, stop);
        return markSynced;
    default:
        refuseOperation("preset", row);
    }
}

// Handles two pairs of operations: archive and restore, whose calls give no record here, and the
// ForMe pair, which answers with one. A session the backend does not know is settled locally
// instead of failing.
TeamOutboxDrainService::Settle TeamOutboxDrainService::pushTestSession(const TeamOutboxMutation& row,
                                                                       std::stop_token stop) {
    auto* sessions = deps_.testSessionRepository;
    auto& api = deps_.apiClient;
    const Uuid id = row.entityId;
    // Only the eight known texts count: any other is refused under its own name.
    const auto op = fromRaw<TeamOutboxOperation>(row.operationRaw);
    if (op != Op::archive && op != Op::restore && op != Op::archiveForMe && op != Op::restoreForMe)
        refuseOperation("testSession", row);
    // Read only on the notFound path, where the local hidden flag has to be set without an answer
    // from the server.
    const bool hides = op == Op::archive || op == Op::archiveForMe;
    try {
        // Stays empty after archive and restore; the settle then leaves the session's other fields
        // alone and writes just the sync state.
        std::optional<TestSessionDTO> dto;
        if (op == Op::archive) api.deleteTestSession(id, stop);
        else if (op == Op::restore) api.restoreTestSession(id, stop);
        else if (op == Op::archiveForMe) dto = api.archiveSessionForMe(id, stop);
        else dto = api.restoreSessionForMe(id, stop);
        return [sessions, id, dto] {
            if (auto session = sessions->fetch(id)) {
                if (dto) updateTestSession(*session, *dto);
                session->syncStateRaw = syncedRaw;
                sessions->save(*session);
            }
        };
    } catch (const TeamApiError& e) {
        // Only notFound is turned into a local settle; other errors reach the drain. The settle
        // takes a copy of the row because it runs after this call has returned.
        if (e.kind() != TeamApiError::Case::notFound) throw;
        // The backend has no row for this session: the change is the local one alone.
        return [this, hides, row] { settleSessionLocally(hides, row); };
    }
}

// Applies the hide or show without a server record, then marks the session synced so that it does
// not stay pending for a row that is about to be deleted.
void TeamOutboxDrainService::settleSessionLocally(bool hidden, const TeamOutboxMutation& row) {
    auto& sessions = *deps_.testSessionRepository;
    try {
        // Hiding stores the current time with the flag, showing passes no time. An exception here
        // is swallowed, so the row can still be settled.
        sessions.setHidden(row.entityId, hidden, hidden ? std::optional(deps_.clock.now()) : std::nullopt);
    } catch (const std::exception&) {
        // The session is gone locally: nothing to hide or show.
    }
    // Fetched after setHidden, so that saving the whole session keeps the flag just written.
    if (auto session = sessions.fetch(row.entityId)) {
        session->syncStateRaw = syncedRaw;
        sessions.save(*session);
    }
    logger_.info("📤 push — session " + row.entityId.toString() + " has no backend row; settled " + row.operationRaw +
                 " locally (isHidden=" + (hidden ? "true" : "false") + ")");
}

} // namespace kelvora
