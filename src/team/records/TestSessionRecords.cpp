/*
 * Maps test sessions to and from the backend's JSON, in one direction for each record. Each record
 * has one visitFields template that names its keys; a FieldReader passed to it fills the server's
 * record, and a FieldWriter passed to it builds the registration body. The registration record is
 * first copied from a local session by its constructor, then encode walks the list and turns the
 * result into text. The JSON type accepted or written for a key follows from the C++ type of the
 * member, so changing a member's type also changes the wire format.
 */
#include "team/records/TestSessionRecords.h"

#include "domain/TestSession.h"
#include "team/records/ISO8601Date.h"
#include "team/records/RecordJson.h"

namespace kelvora {

using namespace teamrecords;

namespace {

// RecordOf compares R with its const removed, which lets a list take both a mutable record for
// reading and a const one for writing. It also tells the two visitFields templates apart; without
// it they would have the same signature. A member with no line here keeps its default after
// decoding, with no error, except artifacts, which from_json reads separately.
template <class V, RecordOf<TestSessionDTO> R>
void visitFields(V& v, R& d) {
    v.required("id", d.id);
    v.required("orgId", d.orgId);
    v.required("ownerId", d.ownerId);
    v.optional("platform", d.platform);
    v.optional("applicationName", d.applicationName);
    v.optional("fileName", d.fileName);
    v.optional("applicationId", d.applicationId);
    v.optional("fileId", d.fileId);
    v.optional("testCaseId", d.testCaseId);
    v.optional("testCaseName", d.testCaseName);
    v.optional("testCaseSnapshot", d.testCaseSnapshot);
    v.optional("avdName", d.avdName);
    v.optional("avdDisplayName", d.avdDisplayName);
    v.optional("avdApiLevel", d.avdApiLevel);
    v.optional("avdAndroidVersion", d.avdAndroidVersion);
    v.optional("avdScreenWidth", d.avdScreenWidth);
    v.optional("avdScreenHeight", d.avdScreenHeight);
    v.optional("avdDensity", d.avdDensity);
    v.optional("avdAbi", d.avdAbi);
    v.optional("avdPath", d.avdPath);
    v.optional("simulatorUdid", d.simulatorUdid);
    v.optional("simulatorName", d.simulatorName);
    v.optional("simulatorRuntimeIdentifier", d.simulatorRuntimeIdentifier);
    v.optional("simulatorRuntimeVersion", d.simulatorRuntimeVersion);
    v.optional("simulatorDeviceTypeIdentifier", d.simulatorDeviceTypeIdentifier);
    v.optional("origin", d.origin);
    v.optional("originSuiteId", d.originSuiteId);
    v.optional("originSuiteName", d.originSuiteName);
    v.optional("wipeData", d.wipeData);
    v.optional("keepAlive", d.keepAlive);
    v.optional("sessionTimeout", d.sessionTimeout);
    v.optional("verboseLogcat", d.verboseLogcat);
    v.optional("status", d.status);
    v.optional("reportPath", d.reportPath);
    v.optional("logFolderPath", d.logFolderPath);
    v.optional("logFilePath", d.logFilePath);
    v.optional("scriptSucceeded", d.scriptSucceeded);
    v.optional("sharingScope", d.sharingScope);
    // The element type comes from the member, so this is read as a list of Uuid values, as are
    // archivedByUserIds and tagIds below.
    v.optional("sharedRecipientIds", d.sharedRecipientIds);
    v.required("isArchived", d.isArchived);
    v.optional("archivedAt", d.archivedAt);
    v.optional("archivedBy", d.archivedBy);
    v.required("createdAt", d.createdAt);
    v.optional("startedAt", d.startedAt);
    v.optional("finishedAt", d.finishedAt);
    v.optional("archivedByUserIds", d.archivedByUserIds);
    v.optional("tagIds", d.tagIds);
}

// The order of these calls is the order in which members are added to the request object. A member
// added to the struct but not listed here would still count in operator== yet would not be sent.
template <class V, RecordOf<CreateTestSessionRequestDTO> R>
void visitFields(V& v, R& d) {
    v.required("id", d.id);
    v.required("platform", d.platform);
    v.required("applicationName", d.applicationName);
    v.required("fileName", d.fileName);
    // With no value the writer adds no key at all, rather than a null.
    v.optional("applicationId", d.applicationId);
    v.optional("fileId", d.fileId);
    v.optional("testCaseId", d.testCaseId);
    v.optional("testCaseName", d.testCaseName);
    v.optional("testCaseSnapshot", d.testCaseSnapshot);
    v.required("status", d.status);
    v.optional("reportPath", d.reportPath);
    v.optional("logFolderPath", d.logFolderPath);
    v.optional("logFilePath", d.logFilePath);
    v.required("createdAt", d.createdAt);
    v.optional("startedAt", d.startedAt);
    v.optional("finishedAt", d.finishedAt);
    v.optional("scriptSucceeded", d.scriptSucceeded);
    // Required fields are written whatever their value, so a timeout of 0 and flags that are false
    // still appear in the body.
    v.required("sessionTimeout", d.sessionTimeout);
    v.required("wipeData", d.wipeData);
    v.required("keepAlive", d.keepAlive);
    v.required("verboseLogcat", d.verboseLogcat);
    v.optional("avdName", d.avdName);
    v.optional("avdDisplayName", d.avdDisplayName);
    v.optional("avdApiLevel", d.avdApiLevel);
    v.optional("avdAndroidVersion", d.avdAndroidVersion);
    v.optional("simulatorUdid", d.simulatorUdid);
    v.optional("simulatorName", d.simulatorName);
    // The server's record reads the same identifier under "simulatorRuntimeIdentifier", so the two
    // key lists cannot be merged as they stand.
    v.optional("simulatorRuntime", d.simulatorRuntime);
    v.optional("avdScreenWidth", d.avdScreenWidth);
    v.optional("avdScreenHeight", d.avdScreenHeight);
    v.optional("avdDensity", d.avdDensity);
    v.optional("avdAbi", d.avdAbi);
    v.optional("avdPath", d.avdPath);
    v.optional("simulatorRuntimeVersion", d.simulatorRuntimeVersion);
    v.optional("simulatorDeviceTypeIdentifier", d.simulatorDeviceTypeIdentifier);
    v.optional("origin", d.origin);
    v.optional("originSuiteId", d.originSuiteId);
    v.optional("originSuiteName", d.originSuiteName);
}

} // namespace

void from_json(const Json& j, TestSessionDTO& d) {
    // decodeBody and listElement already make this check; repeating it covers a direct call to
    // from_json as well.
    if (!j.is_object()) throw DecodingError("Expected an object.");
    // The reader holds a reference to j and copies nothing, so it must not outlive this call.
    FieldReader reader{j};
    visitFields(reader, d);
    // Read outside the visitor because each artifact is a nested record: optionalList runs its
    // from_json and adds the list name and position to any error. The visitor offers only plain
    // required and optional fields.
    d.artifacts = optionalList<ArtifactSummaryDTO>(j, "artifacts");
}

TestSessionDTO TestSessionDTO::decode(std::string_view json) { return decodeBody<TestSessionDTO>(json); }

// Copies the session so that later changes to it do not affect the request. Any platform other
// than android is written as "iOS", with that capitalisation. The origin is taken from originRaw
// as stored, whereas the status goes through toRaw to become text. startedAt and finishedAt are
// not in the initialiser list, so they begin without a value and are set in the body.
CreateTestSessionRequestDTO::CreateTestSessionRequestDTO(const TestSession& session)
    : id(session.id), platform(session.platform() == Platform::android ? "android" : "iOS"),
      applicationName(session.applicationName), fileName(session.fileName), applicationId(session.applicationId),
      fileId(session.fileId), testCaseId(session.testCaseId), testCaseName(session.testCaseName),
      testCaseSnapshot(session.testCaseSnapshot), status(std::string(toRaw(session.status()))),
      reportPath(session.reportPath), logFolderPath(session.logFolderPath), logFilePath(session.logFilePath),
      createdAt(formatISO8601FractionalDate(session.createdAt)), scriptSucceeded(session.scriptSucceeded),
      sessionTimeout(session.sessionTimeout), wipeData(session.wipeData), keepAlive(session.keepAlive),
      verboseLogcat(session.verboseLogcat), avdName(session.avdName), avdDisplayName(session.avdDisplayName),
      avdApiLevel(session.avdApiLevel), avdAndroidVersion(session.avdAndroidVersion),
      simulatorUdid(session.simulatorUdid), simulatorName(session.simulatorName),
      simulatorRuntime(session.simulatorRuntimeIdentifier), avdScreenWidth(session.avdScreenWidth),
      avdScreenHeight(session.avdScreenHeight), avdDensity(session.avdDensity), avdAbi(session.avdAbi),
      avdPath(session.avdPath), simulatorRuntimeVersion(session.simulatorRuntimeVersion),
      simulatorDeviceTypeIdentifier(session.simulatorDeviceTypeIdentifier), origin(session.originRaw),
      originSuiteId(session.originSuiteId), originSuiteName(session.originSuiteName) {
    // Formatting needs an actual time, so a session that has not started keeps startedAt empty and
    // its key is left out of the body. A start half a second after 09:15:02 UTC on 1 March 2025
    // becomes "2025-03-01T09:15:02.500Z".
    if (session.startedAt) startedAt = formatISO8601FractionalDate(*session.startedAt);
    if (session.finishedAt) finishedAt = formatISO8601FractionalDate(*session.finishedAt);
}

std::string CreateTestSessionRequestDTO::encode() const {
    FieldWriter writer;
    // *this is const here, so R is deduced as a const record and the visitor can only read it. The
    // first text that is not valid UTF-8 throws from put, and the partly built object is dropped
    // with the local writer.
    visitFields(writer, *this);
    return encodeObject(writer.object);
}

} // namespace kelvora
