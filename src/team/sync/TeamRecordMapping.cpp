/*
 * Turns decoded server records into local entities and writes later records onto entities already
 * held. Most make functions set identity, creation date and local state themselves and share the
 * remaining writes with the matching update, so a field added to the shared part reaches both
 * paths; suites, plans and change records are built by one constructor call instead. Missing text
 * becomes empty where the entity holds plain text, and sharing scope and status texts pass through
 * the conversions here before they are stored. Only updateTestedApplication compares versions; for
 * the other kinds the caller decides whether an update should run.
 */
#include "team/sync/TeamRecordMapping.h"

#include "domain/ArtifactKind.h"
#include "domain/ChangeType.h"
#include "domain/TestSessionStatus.h"
#include "domain/ArtifactSyncStatus.h"
#include "team/records/ISO8601Date.h"

namespace kelvora {

namespace {

// Changes ASCII letters only and leaves other bytes as they are, so the result does not depend on
// the locale.
std::string lowercased(const std::string& text) {
    std::string out = text;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<TimePoint> parsed(const std::optional<std::string>& text) { return parseISO8601Date(text); }

// For dates an entity must have: text that cannot be read gives the clock's time, so the same
// record mapped twice can get two different dates.
TimePoint parsedOrNow(const std::string& text, const Clock& clock) {
    return parseISO8601Date(text).value_or(clock.now());
}

std::string orEmpty(const std::optional<std::string>& text) { return text.value_or(std::string()); }

// The scope text is normalized before it picks the default: a missing status with scope "TEAM"
// gives ready, and with an unknown scope, which counts as local, gives draft.
std::string statusRawOf(const std::optional<std::string>& serverText, const std::string& sharingScope) {
    return std::string(toRaw(testEntityStatus(serverText, catalogueSharingScope(sharingScope))));
}

// The text is passed on without being parsed; only a missing or empty value is replaced, so that
// the field holds an array.
std::string stepsJSONOf(const std::optional<std::string>& steps) {
    return steps && !steps->empty() ? *steps : std::string("[]");
}

// Normalizes the list by splitting and joining it again: " arm64, ,x86_64" becomes "arm64,x86_64".
// A list with no names left, such as " , ", becomes none and not an empty string.
std::optional<std::string> joinedArchitectures(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto names = parseArchitectureList(*text);
    if (names.empty()) return std::nullopt;
    std::string joined;
    for (const auto& n : names) joined += (joined.empty() ? "" : ",") + n;
    return joined;
}

// The archive fields and the update time, written alike by every catalogue entity.
template <class Entity, class Record>
void writeArchiveAndUpdateTime(Entity& entity, const Record& record) {
    entity.isArchived = record.isArchived;
    // An absent or unreadable date clears the stored one, so a record that is no longer archived
    // and carries no date also removes the old archive time.
    entity.archivedAt = parsed(record.archivedAt);
    entity.archivedBy = record.archivedBy;
    entity.updatedAt = parsed(record.updatedAt);
}

} // namespace

// Leaves id, creation date and sync state alone. It has no version check, which lets
// makeTestedApplication use it on an entity it has just constructed and updateTestedApplication
// put its own check in front.
void writeTestedApplication(TestedApplication& entity, const ApplicationDTO& dto) {
    entity.appName = dto.appName;
    entity.tag = orEmpty(dto.tag);
    entity.appDescription = orEmpty(dto.appDescription);
    entity.ownerID = dto.ownerId;
    entity.sharingScopeRaw = toRaw(applicationSharingScope(dto.sharingScope));
    entity.version = dto.version;
    writeArchiveAndUpdateTime(entity, dto);
}

// The default is the opposite of applicationSharingScope: the text "shared" gives local here and
// team there, so the two cannot be swapped.
SharingScope catalogueSharingScope(const std::string& serverText) {
    return lowercased(serverText) == "team" ? SharingScope::team : SharingScope::local;
}

SharingScope applicationSharingScope(const std::string& serverText) {
    return lowercased(serverText) == "local" ? SharingScope::local : SharingScope::team;
}

// An empty optional equals neither literal, so a missing status falls through to the scope. So
// does "ready" in lower case, which gives draft for a local entity.
TestEntityStatus testEntityStatus(const std::optional<std::string>& serverText, SharingScope scope) {
    if (serverText == "DRAFT") return TestEntityStatus::draft;
    if (serverText == "READY") return TestEntityStatus::ready;
    return scope == SharingScope::team ? TestEntityStatus::ready : TestEntityStatus::draft;
}

// Takes no scope, so unlike testEntityStatus an unknown text is draft even for an entity shared
// with the team.
TestEntityStatus suiteOrPlanStatus(const std::string& serverText) {
    return serverText == "READY" ? TestEntityStatus::ready : TestEntityStatus::draft;
}

std::vector<std::string> parseArchitectureList(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The bound includes the end of the text so that a trailing comma still yields a last, empty
    // piece, which is then dropped: "arm64, x86_64," splits into "arm64", " x86_64" and "", and
    // gives two names.
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto end = comma == std::string::npos ? text.size() : comma;
        std::string piece = text.substr(start, end - start);
        const auto first = piece.find_first_not_of(" \t");
        // A piece of only blanks and tabs has no first character to keep, and the trimming below
        // relies on there being one.
        if (first != std::string::npos) {
            const auto last = piece.find_last_not_of(" \t");
            names.push_back(piece.substr(first, last - first + 1));
        }
        // Must come before the step to the next piece: npos + 1 wraps to 0, and the scan would
        // start again from the beginning.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

std::string encodePresetStepsJSON(const std::vector<PresetStep>& steps) {
    return PresetStep::encodeArray(steps).value_or("[]");
}

// --- Catalogue ---

TestedApplication makeTestedApplication(const ApplicationDTO& dto, const Clock& clock) {
    TestedApplication app(dto.id, dto.appName, orEmpty(dto.tag), orEmpty(dto.appDescription),
                          parsedOrNow(dto.createdAt, clock));
    // Writes what the constructor does not take, such as owner, scope, version and the archive
    // fields. The plain write is used because the version check of updateTestedApplication has no
    // meaning for a new entity.
    writeTestedApplication(app, dto);
    app.syncStateRaw = toRaw(EntitySyncState::synced);
    return app;
}

void updateTestedApplication(TestedApplication& entity, const ApplicationDTO& dto) {
    // An equal version is left alone too: an entity at version 3 ignores a record at version 3 and
    // takes one at version 4.
    if (entity.version >= dto.version) return;
    writeTestedApplication(entity, dto);
}

TestCase makeTestCase(const TestCaseDTO& dto, const Clock& clock) {
    TestCase tc(dto.id, dto.title, orEmpty(dto.testDescription), dto.testScript, dto.applicationId,
                orEmpty(dto.applicationName), parsedOrNow(dto.createdAt, clock));
    // Repeats the constructor's text fields and adds the rest, so a created test case and an
    // updated one end up with the same values for the same record.
    updateTestCase(tc, dto);
    tc.syncStateRaw = toRaw(EntitySyncState::synced);
    return tc;
}

// Overwrites whatever the versions are, so a caller that must not go back to an older record has
// to compare them first. The sync state is left for the caller as well.
void updateTestCase(TestCase& entity, const TestCaseDTO& dto) {
    entity.title = dto.title;
    entity.testDescription = orEmpty(dto.testDescription);
    entity.testScript = dto.testScript;
    entity.applicationId = dto.applicationId;
    entity.applicationName = orEmpty(dto.applicationName);
    entity.ownerID = dto.ownerId;
    entity.createdVia = dto.createdVia;
    entity.sharingScopeRaw = toRaw(catalogueSharingScope(dto.sharingScope));
    entity.statusRaw = statusRawOf(dto.status, dto.sharingScope);
    entity.version = dto.version;
    writeArchiveAndUpdateTime(entity, dto);
}

namespace {
// The fields that create and update write alike.
void writeSharedFileFields(TestFileInfo& f, const TestFileInfoDTO& dto) {
    f.ownerID = dto.ownerId;
    f.ownerDisplayName = dto.ownerDisplayName;
    f.applicationId = dto.applicationId;
    f.fileName = dto.fileName;
    f.fileDescription = dto.fileDescription;
    f.downloadURL = dto.downloadUrl;
    f.checksum = dto.checksum;
    // A missing size is stored as 0, so 0 can mean either an empty file or a size the server did
    // not give.
    f.fileSizeBytes = dto.fileSizeBytes.value_or(0);
    f.buildVersion = dto.buildVersion;
    f.metadataJSON = dto.metadataJson;
    f.platformRaw = dto.platform;
    f.bundleIdentifier = dto.bundleIdentifier;
    f.shortVersion = dto.shortVersion;
    f.buildNumber = dto.buildNumber;
    f.minimumOSVersion = dto.minimumOSVersion;
    f.isSimulatorCompatible = dto.isSimulatorCompatible;
    f.branchKindRaw = dto.branchKind;
    writeArchiveAndUpdateTime(f, dto);
}
} // namespace

TestFileInfo makeTestFileInfo(const TestFileInfoDTO& dto, const Clock& clock) {
    TestFileInfo f;
    f.id = dto.id;
    f.orgId = dto.orgId;
    writeSharedFileFields(f, dto);
    f.architecturesRaw = joinedArchitectures(dto.architectures);
    // The record describes the server's copy, so a new entity starts with no file on this machine,
    // and its origin is cloud whatever the record holds.
    f.localFilePath = std::nullopt;
    f.localFileAttachedAt = std::nullopt;
    f.originRaw = std::string(toRaw(TestFileOrigin::cloud));
    // The scope is fixed here and not read from the record; updateTestFileInfo does not write it
    // either.
    f.sharingScopeRaw = toRaw(SharingScope::team);
    f.createdAt = parsedOrNow(dto.createdAt, clock);
    f.syncStateRaw = toRaw(EntitySyncState::synced);
    return f;
}

void updateTestFileInfo(TestFileInfo& entity, const TestFileInfoDTO& dto) {
    writeSharedFileFields(entity, dto);
    entity.architecturesRaw = dto.architectures;
}

ScriptPresetEntity makeScriptPresetEntity(const PresetDTO& dto, const Clock& clock) {
    ScriptPresetEntity p;
    p.id = dto.id;
    p.createdAt = parsedOrNow(dto.createdAt, clock);
    p.syncStateRaw = toRaw(EntitySyncState::synced);
    // Fills every field not set above, including status and version. The update does not touch id,
    // creation date or sync state, so these keep the values just given.
    updateScriptPresetEntity(p, dto);
    return p;
}

void updateScriptPresetEntity(ScriptPresetEntity& entity, const PresetDTO& dto) {
    entity.name = dto.name;
    entity.presetDescription = orEmpty(dto.presetDescription);
    entity.stepsJSON = stepsJSONOf(dto.steps);
    // A record that does not say whether the preset is built in counts as one that is not.
    entity.isBuiltIn = dto.isBuiltIn.value_or(false);
    entity.ownerID = dto.ownerId;
    entity.sharingScopeRaw = toRaw(catalogueSharingScope(dto.sharingScope));
    entity.statusRaw = statusRawOf(dto.status, dto.sharingScope);
    entity.version = dto.version;
    writeArchiveAndUpdateTime(entity, dto);
}

// A missing case list becomes an empty one, since a new suite has no earlier list to keep;
// updateTestSuiteEntity treats the same gap differently.
TestSuiteEntity makeTestSuiteEntity(const TestSuiteDTO& dto, const Clock& clock) {
    return TestSuiteEntity(dto.id, dto.name, orEmpty(dto.suiteDescription), suiteOrPlanStatus(dto.status),
                           dto.ownerId, dto.applicationId, dto.caseIds.value_or(std::vector<Uuid>{}),
                           dto.isArchived, parsed(dto.archivedAt), dto.archivedBy, parsedOrNow(dto.createdAt, clock),
                           parsed(dto.updatedAt));
}

void updateTestSuiteEntity(TestSuiteEntity& entity, const TestSuiteDTO& dto) {
    entity.name = dto.name;
    entity.suiteDescription = orEmpty(dto.suiteDescription);
    entity.statusRaw = toRaw(suiteOrPlanStatus(dto.status));
    entity.ownerID = dto.ownerId;
    if (dto.applicationId) entity.applicationId = dto.applicationId;
    // Absent and empty differ: a record without a list keeps the stored cases, while one with an
    // empty list removes them all.
    if (dto.caseIds) entity.setCaseIds(*dto.caseIds);
    writeArchiveAndUpdateTime(entity, dto);
}

// Built like a suite, with suite ids in place of case ids and no application; missing suite ids
// give an empty plan.
TestPlanEntity makeTestPlanEntity(const TestPlanDTO& dto, const Clock& clock) {
    return TestPlanEntity(dto.id, dto.name, orEmpty(dto.planDescription), suiteOrPlanStatus(dto.status), dto.ownerId,
                          dto.suiteIds.value_or(std::vector<Uuid>{}), dto.isArchived, parsed(dto.archivedAt),
                          dto.archivedBy, parsedOrNow(dto.createdAt, clock), parsed(dto.updatedAt));
}

void updateTestPlanEntity(TestPlanEntity& entity, const TestPlanDTO& dto) {
    entity.name = dto.name;
    entity.planDescription = orEmpty(dto.planDescription);
    entity.statusRaw = toRaw(suiteOrPlanStatus(dto.status));
    entity.ownerID = dto.ownerId;
    // As with the cases of a suite, only a list that is present replaces the stored one, even when
    // it is empty.
    if (dto.suiteIds) entity.setSuiteIds(*dto.suiteIds);
    writeArchiveAndUpdateTime(entity, dto);
}

// --- Sessions, tags, artifacts, change records ---

TestSession makeTestSession(const TestSessionDTO& dto, const Clock& clock) {
    // The match is exact, so "Android" with a capital, like any other text, gives iOS.
    const Platform platform = dto.platform == std::string("android") ? Platform::android : Platform::iOS;
    // A session without a status is taken as completed, which is also the value handed to fromRaw
    // as its default.
    const auto status = dto.status ? fromRaw(*dto.status, TestSessionStatus::completed) : TestSessionStatus::completed;
    // Missing application and file ids are filled with newly generated ones. They refer to nothing
    // stored, and mapping the same record again gives different ids.
    TestSession s(dto.id, platform, orEmpty(dto.applicationName), orEmpty(dto.fileName),
                  dto.applicationId.value_or(Uuid::generate()), dto.fileId.value_or(Uuid::generate()), status,
                  parsedOrNow(dto.createdAt, clock));
    s.testCaseId = dto.testCaseId;
    s.testCaseName = dto.testCaseName;
    s.avdName = dto.avdName;
    s.avdDisplayName = dto.avdDisplayName;
    s.avdApiLevel = dto.avdApiLevel;
    s.avdAndroidVersion = dto.avdAndroidVersion;
    s.avdScreenWidth = dto.avdScreenWidth;
    s.avdScreenHeight = dto.avdScreenHeight;
    s.avdDensity = dto.avdDensity;
    s.avdAbi = dto.avdAbi;
    s.avdPath = dto.avdPath;
    s.simulatorUdid = dto.simulatorUdid;
    s.simulatorName = dto.simulatorName;
    s.simulatorRuntimeIdentifier = dto.simulatorRuntimeIdentifier;
    s.simulatorRuntimeVersion = dto.simulatorRuntimeVersion;
    s.simulatorDeviceTypeIdentifier = dto.simulatorDeviceTypeIdentifier;
    // Run settings the record leaves out take fixed values here: wipe on, keep-alive off, a
    // timeout of 120 and quiet logging. updateTestSession does not write them, so they stay as
    // created.
    s.wipeData = dto.wipeData.value_or(true);
    s.keepAlive = dto.keepAlive.value_or(false);
    s.sessionTimeout = dto.sessionTimeout.value_or(120);
    s.verboseLogcat = dto.verboseLogcat.value_or(false);
    s.reportPath = dto.reportPath;
    s.logFolderPath = dto.logFolderPath;
    s.logFilePath = dto.logFilePath;
    // Hiding is local state that the record has no part in, so a new session starts visible.
    s.isHidden = false;
    s.hiddenAt = std::nullopt;
    s.syncStateRaw = toRaw(EntitySyncState::synced);
    s.startedAt = parsed(dto.startedAt);
    s.finishedAt = parsed(dto.finishedAt);
    s.scriptSucceeded = dto.scriptSucceeded;
    s.originRaw = dto.origin;
    s.originSuiteId = dto.originSuiteId;
    s.originSuiteName = dto.originSuiteName;
    // Adds owner, snapshot, id lists and archive fields through the same code that later updates
    // use.
    updateTestSession(s, dto);
    return s;
}

void updateTestSession(TestSession& entity, const TestSessionDTO& dto) {
    entity.ownerID = dto.ownerId;
    entity.testCaseSnapshot = dto.testCaseSnapshot;
    // A list the record leaves out is stored as empty, here and for the next two lists, unlike a
    // suite's case list, which is kept when absent.
    entity.setSharedRecipientIds(dto.sharedRecipientIds.value_or(std::vector<Uuid>{}));
    entity.setArchivedByUserIds(dto.archivedByUserIds.value_or(std::vector<Uuid>{}));
    entity.setTagIds(dto.tagIds.value_or(std::vector<Uuid>{}));
    entity.isArchived = dto.isArchived;
    entity.archivedAt = parsed(dto.archivedAt);
    entity.archivedBy = dto.archivedBy;
}

// Sets no sync state; apart from the id, all fields come from the update.
SessionTag makeSessionTag(const SessionTagDTO& dto, const Clock& clock) {
    SessionTag tag;
    tag.id = dto.id;
    updateSessionTag(tag, dto, clock);
    return tag;
}

void updateSessionTag(SessionTag& entity, const SessionTagDTO& dto, const Clock& clock) {
    entity.orgId = dto.orgId;
    entity.name = dto.name;
    entity.color = dto.color;
    entity.createdBy = dto.createdBy;
    entity.createdAt = parsedOrNow(dto.createdAt, clock);
    // Falls back to the clock, where the catalogue entities leave an unreadable update time empty.
    entity.updatedAt = parsedOrNow(dto.updatedAt, clock);
}

TestSessionArtifact makeTestSessionArtifact(const ArtifactSummaryDTO& dto, const Clock& clock) {
    TestSessionArtifact a;
    a.id = dto.id;
    updateTestSessionArtifact(a, dto, clock);
    // Must follow the update, which puts the server's kind text into the same field.
    a.kindRaw = toRaw(artifactKindOrLog(dto.kind));
    a.localFilePath = std::nullopt;
    a.downloadedAt = std::nullopt;
    // The server already lists this artifact, so it starts as uploaded, with no local copy and no
    // download time.
    a.syncStatusRaw = toRaw(ArtifactSyncStatus::uploaded);
    a.isUnavailable = false;
    return a;
}

void updateTestSessionArtifact(TestSessionArtifact& entity, const ArtifactSummaryDTO& dto, const Clock& clock) {
    entity.sessionId = dto.sessionId;
    entity.kindRaw = dto.kind;
    entity.originalContentType = dto.originalContentType;
    entity.sizeBytes = dto.sizeBytes;
    entity.sha256 = dto.sha256;
    entity.createdAt = parsedOrNow(dto.createdAt, clock);
}

// The change type created is handed to fromRaw as the value for a text it does not know. The
// snapshot is passed on as received.
ChangeRecord makeChangeRecord(const ChangeRecordDTO& dto, const Clock& clock) {
    return ChangeRecord(dto.id, dto.orgId, dto.entityType, dto.entityId, dto.authorId, dto.authorName,
                        fromRaw(dto.changeType, ChangeType::created), dto.snapshot, parsedOrNow(dto.createdAt, clock));
}

} // namespace kelvora
