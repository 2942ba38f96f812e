#pragma once

// Server records onto local entities. A create builds a new "synced" entity that is not stored
// yet; an update writes onto the entity with the record's id and never touches its sync state,
// hidden flags or creation date. Neither looks anything up nor stores; callers do. Dates that
// the record does not carry readably come from `clock` where the entity needs one.
#include <optional>
#include <string>
#include <vector>

#include "domain/ChangeRecord.h"
#include "domain/SessionTag.h"
#include "domain/SharingScope.h"
#include "domain/TestCase.h"
#include "domain/TestEntityStatus.h"
#include "domain/TestFileInfo.h"
#include "domain/TestPlanEntity.h"
#include "domain/TestSession.h"
#include "domain/TestSessionArtifact.h"
#include "domain/TestSuiteEntity.h"
#include "domain/TestedApplication.h"
#include "domain/script/PresetStep.h"
#include "domain/script/ScriptPresetEntity.h"
#include "support/Clock.h"
#include "team/records/ArtifactSummaryDTO.h"
#include "team/records/CatalogueRecords.h"
#include "team/records/ChangeRecordRecords.h"
#include "team/records/TestSessionRecords.h"

namespace kelvora {

// --- Shared conversions ---
// Test cases and presets: "local" or "team" in any case; anything else is local.
SharingScope catalogueSharingScope(const std::string& serverText);
// Applications: "local" in any case is local; anything else is team.
SharingScope applicationSharingScope(const std::string& serverText);
// "DRAFT" or "READY" exactly; otherwise ready for team entities, draft for local ones.
TestEntityStatus testEntityStatus(const std::optional<std::string>& serverText, SharingScope scope);
// Suites and plans: "READY" exactly is ready; anything else draft.
TestEntityStatus suiteOrPlanStatus(const std::string& serverText);
// The names between commas, trimmed of blanks and tabs, empty ones dropped.
std::vector<std::string> parseArchitectureList(const std::string& text);
// The steps as compact JSON text; "[]" when they cannot be written.
std::string encodePresetStepsJSON(const std::vector<PresetStep>& steps);

// --- Catalogue ---
TestedApplication makeTestedApplication(const ApplicationDTO& dto, const Clock& clock = Clock::system());
// Writes nothing unless the record's version is higher than the entity's.
void updateTestedApplication(TestedApplication& entity, const ApplicationDTO& dto);
// Every field the update writes, whatever the versions (the answer to the entity's own create).
void writeTestedApplication(TestedApplication& entity, const ApplicationDTO& dto);

TestCase makeTestCase(const TestCaseDTO& dto, const Clock& clock = Clock::system());
void updateTestCase(TestCase& entity, const TestCaseDTO& dto);

TestFileInfo makeTestFileInfo(const TestFileInfoDTO& dto, const Clock& clock = Clock::system());
// Keeps the local file, its attachment time, the origin and the sharing scope.
void updateTestFileInfo(TestFileInfo& entity, const TestFileInfoDTO& dto);

ScriptPresetEntity makeScriptPresetEntity(const PresetDTO& dto, const Clock& clock = Clock::system());
void updateScriptPresetEntity(ScriptPresetEntity& entity, const PresetDTO& dto);

TestSuiteEntity makeTestSuiteEntity(const TestSuiteDTO& dto, const Clock& clock = Clock::system());
// The application and the case list only when the record carries them.
void updateTestSuiteEntity(TestSuiteEntity& entity, const TestSuiteDTO& dto);

TestPlanEntity makeTestPlanEntity(const TestPlanDTO& dto, const Clock& clock = Clock::system());
// The suite list only when the record carries one.
void updateTestPlanEntity(TestPlanEntity& entity, const TestPlanDTO& dto);

// --- Sessions, tags, artifacts, change records ---
TestSession makeTestSession(const TestSessionDTO& dto, const Clock& clock = Clock::system());
// Owner, snapshot, the three id lists and the archive fields; never the run itself.
void updateTestSession(TestSession& entity, const TestSessionDTO& dto);

SessionTag makeSessionTag(const SessionTagDTO& dto, const Clock& clock = Clock::system());
void updateSessionTag(SessionTag& entity, const SessionTagDTO& dto, const Clock& clock = Clock::system());

TestSessionArtifact makeTestSessionArtifact(const ArtifactSummaryDTO& dto, const Clock& clock = Clock::system());
// The descriptive fields of a stored artifact; its download state stays.
void updateTestSessionArtifact(TestSessionArtifact& entity, const ArtifactSummaryDTO& dto,
                               const Clock& clock = Clock::system());

ChangeRecord makeChangeRecord(const ChangeRecordDTO& dto, const Clock& clock = Clock::system());

} // namespace kelvora
