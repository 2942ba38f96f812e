/*
 * Reads the sync page, the change-history page and the session search page from JSON. Each decode
 * parses the body once, and the page's from_json then walks its lists, handing every element to
 * that element type's own from_json. An exception from any element passes straight up, so no
 * partly read page is returned.
 */
#include "team/records/SyncRecords.h"

#include "team/records/RecordJson.h"

namespace kelvora {

using namespace teamrecords;

void from_json(const Json& j, NotesRevisionDTO& d) {
    d.appId = requiredKey<Uuid>(j, "appId");
    d.notesRevision = requiredKey<std::int64_t>(j, "notesRevision");
}

// A missing or null required list throws, while [] gives an empty vector. For the optional lists,
// "sessionTags": [] gives an engaged optional holding an empty vector, which differs from an
// absent key. Positions in errors count from zero: a fault in the third change record is reported
// as In "changeRecords"[2].
void from_json(const Json& j, SyncResponseDTO& d) {
    d.applications = requiredList<ApplicationDTO>(j, "applications");
    d.testCases = requiredList<TestCaseDTO>(j, "testCases");
    d.testFileInfos = requiredList<TestFileInfoDTO>(j, "testFileInfos");
    d.presets = requiredList<PresetDTO>(j, "presets");
    d.testSessions = requiredList<TestSessionDTO>(j, "testSessions");
    d.changeRecords = requiredList<ChangeRecordDTO>(j, "changeRecords");
    d.testSuites = optionalList<TestSuiteDTO>(j, "testSuites");
    d.testPlans = optionalList<TestPlanDTO>(j, "testPlans");
    d.sessionTags = optionalList<SessionTagDTO>(j, "sessionTags");
    d.syncTimestamp = optionalKey<std::string>(j, "syncTimestamp");
    d.cursor = optionalKey<std::string>(j, "cursor");
    d.hasMore = optionalKey<bool>(j, "hasMore");
    d.nextSince = optionalKey<std::string>(j, "nextSince");
    d.notesRevisions = optionalList<NotesRevisionDTO>(j, "notesRevisions");
}

void from_json(const Json& j, ChangeRecordListResponseDTO& d) {
    d.content = requiredList<ChangeRecordDTO>(j, "content");
    d.totalElements = requiredKey<std::int64_t>(j, "totalElements");
}

// Called through optionalRecord below, which puts In "nextCursor" in front of the error when
// createdAt or id does not fit.
void from_json(const Json& j, SessionSearchCursorDTO& d) {
    d.createdAt = requiredKey<std::string>(j, "createdAt");
    d.id = requiredKey<Uuid>(j, "id");
}

void from_json(const Json& j, SearchTestSessionResponseDTO& d) {
    d.items = requiredList<TestSessionDTO>(j, "items");
    d.nextCursor = optionalRecord<SessionSearchCursorDTO>(j, "nextCursor");
    d.hasMore = requiredKey<bool>(j, "hasMore");
    d.searchStartedAt = optionalKey<std::string>(j, "searchStartedAt");
}

SyncResponseDTO SyncResponseDTO::decode(std::string_view json) { return decodeBody<SyncResponseDTO>(json); }
ChangeRecordListResponseDTO ChangeRecordListResponseDTO::decode(std::string_view json) {
    return decodeBody<ChangeRecordListResponseDTO>(json);
}
SearchTestSessionResponseDTO SearchTestSessionResponseDTO::decode(std::string_view json) {
    return decodeBody<SearchTestSessionResponseDTO>(json);
}

} // namespace kelvora
