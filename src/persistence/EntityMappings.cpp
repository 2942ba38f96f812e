/*
 * Ties stored models to their C++ structs by pairing each field name with a pointer to the member
 * that holds it. Every specialization of modelMapping follows one pattern: the first call looks
 * the model up in SchemaV1 by name and joins it with the field list, and later calls return the
 * same object. Repositories ask for the mapping by type and let it do the storing, as
 * ChangeRecordRepository does with upsertAll. A new persistent member needs an entry here as well
 * as in the struct, or this mapping does not know of it.
 */
#include "persistence/EntityMappings.h"

#include "persistence/SchemaV1.h"

namespace kelvora {

// The smallest mapping, with one named field. The extra &T::rowId argument stands outside the
// field list, so the row id is known to the mapping without being one of the model's named fields.
// Models that list an "id" field do without this argument.
template <>
const ModelMapping<Item>& modelMapping<Item>() {
    using T = Item;
    // Built on the first call. C++ lets one thread construct a local static while others wait, so
    // concurrent first calls are fine; if the construction throws, the static stays unset and the
    // next call tries again.
    static const ModelMapping<T> mapping(SchemaV1::model("Item"),
                                         {
                                             field("timestamp", &T::timestamp),
                                         }, &T::rowId);
    // The reference points at the static object, so callers can hold on to it while the program
    // runs and need no copy.
    return mapping;
}

// Has no "id" field and so passes &T::rowId, like Item. The build itself is not in the row:
// localFilePath is text, and removing the row leaves the file on disk. DataWipeService does not
// list this model, so its rows survive a wipe.
template <>
const ModelMapping<MobileApplicationBuild>& modelMapping<MobileApplicationBuild>() {
    using T = MobileApplicationBuild;
    static const ModelMapping<T> mapping(SchemaV1::model("MobileApplicationBuild"),
                                         {
                                             field("localFilePath", &T::localFilePath),
                                             field("createdAt", &T::createdAt),
                                             field("title", &T::title),
                                             field("buildDescription", &T::buildDescription),
                                             field("buildHash", &T::buildHash),
                                         }, &T::rowId);
    return mapping;
}

// Hiding and archiving are separate states with their own fields: isHidden with hiddenAt, and
// isArchived with archivedAt and archivedBy. The mapping carries each field by itself and does not
// tie a flag to its time, so code that changes isArchived has to set or clear the other two before
// saving.
template <>
const ModelMapping<TestedApplication>& modelMapping<TestedApplication>() {
    using T = TestedApplication;
    // The compiler checks that &T::member exists but cannot compare it with the string beside it.
    // Pairing "archivedAt" with &T::hiddenAt would compile if the types agree, and would put one
    // time under the other's name. When adding a field, check both halves of the entry.
    static const ModelMapping<T> mapping(SchemaV1::model("TestedApplication"),
                                         {
                                             field("id", &T::id),
                                             field("appName", &T::appName),
                                             field("tag", &T::tag),
                                             field("appDescription", &T::appDescription),
                                             field("registrationDate", &T::registrationDate),
                                             field("isHidden", &T::isHidden),
                                             field("updatedAt", &T::updatedAt),
                                             field("hiddenAt", &T::hiddenAt),
                                             field("ownerID", &T::ownerID),
                                             field("sharingScopeRaw", &T::sharingScopeRaw),
                                             field("version", &T::version),
                                             field("isArchived", &T::isArchived),
                                             field("archivedAt", &T::archivedAt),
                                             field("archivedBy", &T::archivedBy),
                                             field("syncStateRaw", &T::syncStateRaw),
                                         });
    return mapping;
}

// Stores applicationName next to applicationId, so a case can be shown without loading its
// application. The name is a separate value: renaming the TestedApplication row does not change
// it, and code that wants the new name here has to save the case too. The link to a suite,
// testSuiteId and suiteOrd, is also part of the case's row.
template <>
const ModelMapping<TestCase>& modelMapping<TestCase>() {
    using T = TestCase;
    static const ModelMapping<T> mapping(SchemaV1::model("TestCase"),
                                         {
                                             field("id", &T::id),
                                             field("title", &T::title),
                                             field("testDescription", &T::testDescription),
                                             field("testScript", &T::testScript),
                                             field("createdAt", &T::createdAt),
                                             field("applicationId", &T::applicationId),
                                             field("applicationName", &T::applicationName),
                                             field("isHidden", &T::isHidden),
                                             field("hiddenAt", &T::hiddenAt),
                                             field("ownerID", &T::ownerID),
                                             field("createdVia", &T::createdVia),
                                             field("sharingScopeRaw", &T::sharingScopeRaw),
                                             field("statusRaw", &T::statusRaw),
                                             field("version", &T::version),
                                             field("isArchived", &T::isArchived),
                                             field("archivedAt", &T::archivedAt),
                                             field("archivedBy", &T::archivedBy),
                                             field("updatedAt", &T::updatedAt),
                                             field("syncStateRaw", &T::syncStateRaw),
                                             field("testSuiteId", &T::testSuiteId),
                                             field("suiteOrd", &T::suiteOrd),
                                         });
    return mapping;
}

// The widest mapping, with 48 fields. The nine avd fields and the five simulator fields are in the
// same row and are mapped for every session, with no branch on platformRaw. Code that reads a
// session therefore has to look at platformRaw to know which group applies, and must expect the
// other group to hold nothing useful.
template <>
const ModelMapping<TestSession>& modelMapping<TestSession>() {
    using T = TestSession;
    // Some names differ by little and are easy to mix up: archivedBy and archivedByUserIdsRaw are
    // two fields, as are logFolderPath and logFilePath. The sharedRecipientIdsRaw,
    // archivedByUserIdsRaw and tagIdsRaw members are each mapped as one field, not as rows of a
    // linking table, so changing one identifier means saving the whole value again.
    static const ModelMapping<T> mapping(SchemaV1::model("TestSession"),
                                         {
                                             field("id", &T::id),
                                             field("platformRaw", &T::platformRaw),
                                             field("applicationName", &T::applicationName),
                                             field("fileName", &T::fileName),
                                             field("applicationId", &T::applicationId),
                                             field("fileId", &T::fileId),
                                             field("testCaseId", &T::testCaseId),
                                             field("testCaseName", &T::testCaseName),
                                             field("avdName", &T::avdName),
                                             field("avdDisplayName", &T::avdDisplayName),
                                             field("avdApiLevel", &T::avdApiLevel),
                                             field("avdAndroidVersion", &T::avdAndroidVersion),
                                             field("avdScreenWidth", &T::avdScreenWidth),
                                             field("avdScreenHeight", &T::avdScreenHeight),
                                             field("avdDensity", &T::avdDensity),
                                             field("avdAbi", &T::avdAbi),
                                             field("avdPath", &T::avdPath),
                                             field("simulatorUdid", &T::simulatorUdid),
                                             field("simulatorName", &T::simulatorName),
                                             field("simulatorRuntimeIdentifier", &T::simulatorRuntimeIdentifier),
                                             field("simulatorRuntimeVersion", &T::simulatorRuntimeVersion),
                                             field("simulatorDeviceTypeIdentifier", &T::simulatorDeviceTypeIdentifier),
                                             field("wipeData", &T::wipeData),
                                             field("keepAlive", &T::keepAlive),
                                             field("sessionTimeout", &T::sessionTimeout),
                                             field("verboseLogcat", &T::verboseLogcat),
                                             field("statusRaw", &T::statusRaw),
                                             field("reportPath", &T::reportPath),
                                             field("logFolderPath", &T::logFolderPath),
                                             field("logFilePath", &T::logFilePath),
                                             field("createdAt", &T::createdAt),
                                             field("isHidden", &T::isHidden),
                                             field("hiddenAt", &T::hiddenAt),
                                             field("ownerID", &T::ownerID),
                                             field("testCaseSnapshot", &T::testCaseSnapshot),
                                             field("isArchived", &T::isArchived),
                                             field("archivedAt", &T::archivedAt),
                                             field("archivedBy", &T::archivedBy),
                                             field("syncStateRaw", &T::syncStateRaw),
                                             field("sharedRecipientIdsRaw", &T::sharedRecipientIdsRaw),
                                             field("archivedByUserIdsRaw", &T::archivedByUserIdsRaw),
                                             field("tagIdsRaw", &T::tagIdsRaw),
                                             field("startedAt", &T::startedAt),
                                             field("finishedAt", &T::finishedAt),
                                             field("scriptSucceeded", &T::scriptSucceeded),
                                             field("originRaw", &T::originRaw),
                                             field("originSuiteId", &T::originSuiteId),
                                             field("originSuiteName", &T::originSuiteName),
                                         });
    return mapping;
}

// Belongs to a session through sessionId. The outcome is spread over analysisSuccess,
// analysisError, the two result fields and analysisDoneAt, which the mapping stores independently.
// Code that runs an analysis again should set all of them together; otherwise an old error can
// remain beside a new result. The image is held by path only, so deleting the row does not delete
// the picture.
template <>
const ModelMapping<ScreenshotAnalysis>& modelMapping<ScreenshotAnalysis>() {
    using T = ScreenshotAnalysis;
    static const ModelMapping<T> mapping(SchemaV1::model("ScreenshotAnalysis"),
                                         {
                                             field("id", &T::id),
                                             field("sessionId", &T::sessionId),
                                             field("imagePath", &T::imagePath),
                                             field("imageName", &T::imageName),
                                             field("analysisPrompt", &T::analysisPrompt),
                                             field("analysisResultJSON", &T::analysisResultJSON),
                                             field("analysisResultMessage", &T::analysisResultMessage),
                                             field("screenshotTakenAt", &T::screenshotTakenAt),
                                             field("analysisDoneAt", &T::analysisDoneAt),
                                             field("analysisError", &T::analysisError),
                                             field("analysisSuccess", &T::analysisSuccess),
                                         });
    return mapping;
}

template <>
const ModelMapping<LogLine>& modelMapping<LogLine>() {
    using T = LogLine;
    static const ModelMapping<T> mapping(SchemaV1::model("LogLine"),
                                         {
                                             field("sessionId", &T::sessionId),
                                             field("lineNumber", &T::lineNumber),
                                             field("text", &T::text),
                                             field("importedAt", &T::importedAt),
                                         });
    return mapping;
}

// Describes a build both as the server offers it, through downloadURL, checksum and fileSizeBytes,
// and as it exists on this machine, through localFilePath and localFileAttachedAt. The two halves
// share a row, so code that refreshes the server's values has to load the row first and keep the
// local ones, or the attachment is overwritten with them.
template <>
const ModelMapping<TestFileInfo>& modelMapping<TestFileInfo>() {
    using T = TestFileInfo;
    // buildVersion, shortVersion and buildNumber are three separate fields, and nothing here
    // derives one from another. Check which of them a caller means before changing an entry.
    static const ModelMapping<T> mapping(SchemaV1::model("TestFileInfo"),
                                         {
                                             field("id", &T::id),
                                             field("orgId", &T::orgId),
                                             field("ownerID", &T::ownerID),
                                             field("ownerDisplayName", &T::ownerDisplayName),
                                             field("applicationId", &T::applicationId),
                                             field("fileName", &T::fileName),
                                             field("fileDescription", &T::fileDescription),
                                             field("downloadURL", &T::downloadURL),
                                             field("checksum", &T::checksum),
                                             field("fileSizeBytes", &T::fileSizeBytes),
                                             field("buildVersion", &T::buildVersion),
                                             field("metadataJSON", &T::metadataJSON),
                                             field("platformRaw", &T::platformRaw),
                                             field("bundleIdentifier", &T::bundleIdentifier),
                                             field("shortVersion", &T::shortVersion),
                                             field("buildNumber", &T::buildNumber),
                                             field("minimumOSVersion", &T::minimumOSVersion),
                                             field("architecturesRaw", &T::architecturesRaw),
                                             field("isSimulatorCompatible", &T::isSimulatorCompatible),
                                             field("branchKindRaw", &T::branchKindRaw),
                                             field("localFilePath", &T::localFilePath),
                                             field("localFileAttachedAt", &T::localFileAttachedAt),
                                             field("originRaw", &T::originRaw),
                                             field("sharingScopeRaw", &T::sharingScopeRaw),
                                             field("isArchived", &T::isArchived),
                                             field("archivedAt", &T::archivedAt),
                                             field("archivedBy", &T::archivedBy),
                                             field("createdAt", &T::createdAt),
                                             field("updatedAt", &T::updatedAt),
                                             field("syncStateRaw", &T::syncStateRaw),
                                         });
    return mapping;
}

// Used by ChangeRecordRepository::insertRecords, which upserts whole batches. Saving a record with
// id A and later another with id A leaves one row with the second record's values, so pulling the
// same history twice adds no duplicates. entityId has to be read with entityType, since the
// identifier alone does not tell which kind of entity changed.
template <>
const ModelMapping<ChangeRecord>& modelMapping<ChangeRecord>() {
    using T = ChangeRecord;
    static const ModelMapping<T> mapping(SchemaV1::model("ChangeRecord"),
                                         {
                                             field("id", &T::id),
                                             field("orgId", &T::orgId),
                                             field("entityType", &T::entityType),
                                             field("entityId", &T::entityId),
                                             field("authorId", &T::authorId),
                                             field("authorName", &T::authorName),
                                             field("changeTypeRaw", &T::changeTypeRaw),
                                             field("snapshot", &T::snapshot),
                                             field("createdAt", &T::createdAt),
                                         });
    return mapping;
}

// caseIdsRaw keeps the suite's cases in one field of the suite's own row. The reverse link,
// testSuiteId with suiteOrd, is in TestCase and is not written when a suite is saved through this
// mapping. Code that moves a case between suites therefore has to save the suites and the case,
// preferably in one write so that readers do not see them disagree.
template <>
const ModelMapping<TestSuiteEntity>& modelMapping<TestSuiteEntity>() {
    using T = TestSuiteEntity;
    static const ModelMapping<T> mapping(SchemaV1::model("TestSuiteEntity"),
                                         {
                                             field("id", &T::id),
                                             field("name", &T::name),
                                             field("suiteDescription", &T::suiteDescription),
                                             field("statusRaw", &T::statusRaw),
                                             field("ownerID", &T::ownerID),
                                             field("applicationId", &T::applicationId),
                                             field("caseIdsRaw", &T::caseIdsRaw),
                                             field("isArchived", &T::isArchived),
                                             field("archivedAt", &T::archivedAt),
                                             field("archivedBy", &T::archivedBy),
                                             field("createdAt", &T::createdAt),
                                             field("updatedAt", &T::updatedAt),
                                             field("syncStateRaw", &T::syncStateRaw),
                                         });
    return mapping;
}

// Has the shape of TestSuiteEntity with suiteIdsRaw in place of caseIdsRaw, and planDescription in
// place of suiteDescription. There is no applicationId: a plan reaches an application only through
// its suites, so a query for one application's plans has to go by way of the suites.
template <>
const ModelMapping<TestPlanEntity>& modelMapping<TestPlanEntity>() {
    using T = TestPlanEntity;
    static const ModelMapping<T> mapping(SchemaV1::model("TestPlanEntity"),
                                         {
                                             field("id", &T::id),
                                             field("name", &T::name),
                                             field("planDescription", &T::planDescription),
                                             field("statusRaw", &T::statusRaw),
                                             field("ownerID", &T::ownerID),
                                             field("suiteIdsRaw", &T::suiteIdsRaw),
                                             field("isArchived", &T::isArchived),
                                             field("archivedAt", &T::archivedAt),
                                             field("archivedBy", &T::archivedBy),
                                             field("createdAt", &T::createdAt),
                                             field("updatedAt", &T::updatedAt),
                                             field("syncStateRaw", &T::syncStateRaw),
                                         });
    return mapping;
}

// Passes &T::rowId although the model also has an identifier of its own, eventUid. The two are not
// interchangeable: eventUid is a named field that travels with the event, while rowId stays
// outside the field list. DataWipeService leaves this model alone, so waiting events and their
// attempts count are still there after a wipe.
template <>
const ModelMapping<QueuedEvent>& modelMapping<QueuedEvent>() {
    using T = QueuedEvent;
    static const ModelMapping<T> mapping(SchemaV1::model("QueuedEvent"),
                                         {
                                             field("eventUid", &T::eventUid),
                                             field("eventType", &T::eventType),
                                             field("payloadJSON", &T::payloadJSON),
                                             field("occurredAt", &T::occurredAt),
                                             field("sessionUid", &T::sessionUid),
                                             field("attempts", &T::attempts),
                                             field("createdAt", &T::createdAt),
                                         }, &T::rowId);
    return mapping;
}

// Its sync field is called syncStatusRaw, where most of the synced entities use syncStateRaw. An
// entry copied from another mapping will not compile until the member name is changed, and the
// string must be changed with it. localFilePath and downloadedAt are the local side; sessionId
// gives the session the artifact belongs to.
template <>
const ModelMapping<TestSessionArtifact>& modelMapping<TestSessionArtifact>() {
    using T = TestSessionArtifact;
    static const ModelMapping<T> mapping(SchemaV1::model("TestSessionArtifact"),
                                         {
                                             field("id", &T::id),
                                             field("sessionId", &T::sessionId),
                                             field("kindRaw", &T::kindRaw),
                                             field("originalContentType", &T::originalContentType),
                                             field("sizeBytes", &T::sizeBytes),
                                             field("sha256", &T::sha256),
                                             field("createdAt", &T::createdAt),
                                             field("localFilePath", &T::localFilePath),
                                             field("downloadedAt", &T::downloadedAt),
                                             field("syncStatusRaw", &T::syncStatusRaw),
                                             field("isUnavailable", &T::isUnavailable),
                                         });
    return mapping;
}

// One waiting upload with its retry state. Because attempts, lastError and nextRetryAt are stored
// with the item, a restart does not set the count back to zero or forget the waiting time.
// originalContentType and storageContentType are separate fields: an item with isCompressed set
// can have a different type in storage from that of its source file.
template <>
const ModelMapping<UploadQueueItem>& modelMapping<UploadQueueItem>() {
    using T = UploadQueueItem;
    static const ModelMapping<T> mapping(SchemaV1::model("UploadQueueItem"),
                                         {
                                             field("id", &T::id),
                                             field("sessionId", &T::sessionId),
                                             field("sourceLocalPath", &T::sourceLocalPath),
                                             field("kindRaw", &T::kindRaw),
                                             field("sha256", &T::sha256),
                                             field("sizeBytes", &T::sizeBytes),
                                             field("originalContentType", &T::originalContentType),
                                             field("storageContentType", &T::storageContentType),
                                             field("isCompressed", &T::isCompressed),
                                             field("attempts", &T::attempts),
                                             field("lastError", &T::lastError),
                                             field("nextRetryAt", &T::nextRetryAt),
                                             field("queuedAt", &T::queuedAt),
                                         });
    return mapping;
}

// Has no "id" field and passes no &T::rowId; sessionId is the only identifier in the list. The
// state belongs to the session as a whole, while the single files waiting to go are
// UploadQueueItem rows with the same sessionId. Saving one does not update the other.
template <>
const ModelMapping<SessionUploadState>& modelMapping<SessionUploadState>() {
    using T = SessionUploadState;
    static const ModelMapping<T> mapping(SchemaV1::model("SessionUploadState"),
                                         {
                                             field("sessionId", &T::sessionId),
                                             field("statusRaw", &T::statusRaw),
                                             field("reason", &T::reason),
                                             field("updatedAt", &T::updatedAt),
                                         });
    return mapping;
}

// Tags are rows of their own, and a session refers to them through its tagIdsRaw field. Renaming
// or recolouring a tag therefore changes one row here and no session. Removing a tag does not
// touch that text field, so readers of a session must cope with an identifier that no longer has a
// tag.
template <>
const ModelMapping<SessionTag>& modelMapping<SessionTag>() {
    using T = SessionTag;
    static const ModelMapping<T> mapping(SchemaV1::model("SessionTag"),
                                         {
                                             field("id", &T::id),
                                             field("orgId", &T::orgId),
                                             field("name", &T::name),
                                             field("color", &T::color),
                                             field("createdBy", &T::createdBy),
                                             field("createdAt", &T::createdAt),
                                             field("updatedAt", &T::updatedAt),
                                         });
    return mapping;
}

// A topic is named by appId and topic together, since the same topic can exist for several
// applications; serverId is a separate field and not a substitute for that pair. pendingPushSince
// and pendingPushId are stored in the row, so a push that has not finished is still known after a
// restart.
template <>
const ModelMapping<AuthoringNotesTopicEntity>& modelMapping<AuthoringNotesTopicEntity>() {
    using T = AuthoringNotesTopicEntity;
    // size is stored beside notes and is not computed here. Code that edits the notes has to set
    // size as well, or the row keeps the old number.
    static const ModelMapping<T> mapping(SchemaV1::model("AuthoringNotesTopicEntity"),
                                         {
                                             field("appId", &T::appId),
                                             field("topic", &T::topic),
                                             field("kind", &T::kind),
                                             field("topicDescription", &T::topicDescription),
                                             field("notes", &T::notes),
                                             field("size", &T::size),
                                             field("updatedAt", &T::updatedAt),
                                             field("updatedBy", &T::updatedBy),
                                             field("ownerID", &T::ownerID),
                                             field("serverId", &T::serverId),
                                             field("pendingPushSince", &T::pendingPushSince),
                                             field("pendingPushId", &T::pendingPushId),
                                             field("lastServerSyncAt", &T::lastServerSyncAt),
                                         });
    return mapping;
}

// Settings found by appId, the only identifier in the list. syncedNotesRevision and
// seenNotesRevision are two separate values: writing one leaves the other as it was in the struct,
// so code that moves one forward must load the row first and not save a freshly built object.
template <>
const ModelMapping<AuthoringNotesAppSettingsEntity>& modelMapping<AuthoringNotesAppSettingsEntity>() {
    using T = AuthoringNotesAppSettingsEntity;
    static const ModelMapping<T> mapping(SchemaV1::model("AuthoringNotesAppSettingsEntity"),
                                         {
                                             field("appId", &T::appId),
                                             field("language", &T::language),
                                             field("maxBytesPerTopic", &T::maxBytesPerTopic),
                                             field("maxTopics", &T::maxTopics),
                                             field("syncedNotesRevision", &T::syncedNotesRevision),
                                             field("seenNotesRevision", &T::seenNotesRevision),
                                             field("updatedAt", &T::updatedAt),
                                         });
    return mapping;
}

// Remembers a deleted topic by the same appId and topic pair that names it in
// AuthoringNotesTopicEntity. It is a separate model, so the topic's row can go while the fact of
// its deletion stays. The identifier is called lastServerId here but serverId on the topic, which
// matters when copying from one to the other.
template <>
const ModelMapping<AuthoringNotesTombstoneEntity>& modelMapping<AuthoringNotesTombstoneEntity>() {
    using T = AuthoringNotesTombstoneEntity;
    static const ModelMapping<T> mapping(SchemaV1::model("AuthoringNotesTombstoneEntity"),
                                         {
                                             field("appId", &T::appId),
                                             field("topic", &T::topic),
                                             field("lastServerId", &T::lastServerId),
                                             field("deletedAt", &T::deletedAt),
                                         });
    return mapping;
}

// A queued change to an entity, with the same retry fields as UploadQueueItem: attempts,
// lastError, nextRetryAt and queuedAt. The change is held as payloadJSON, so later edits to the
// entity's row do not alter an entry already queued. Its type field is entityTypeRaw, while
// ChangeRecord calls its own entityType. A data wipe empties this model too, so changes still
// waiting are dropped with the entities they describe.
template <>
const ModelMapping<TeamOutboxMutation>& modelMapping<TeamOutboxMutation>() {
    using T = TeamOutboxMutation;
    static const ModelMapping<T> mapping(SchemaV1::model("TeamOutboxMutation"),
                                         {
                                             field("id", &T::id),
                                             field("entityTypeRaw", &T::entityTypeRaw),
                                             field("entityId", &T::entityId),
                                             field("operationRaw", &T::operationRaw),
                                             field("payloadJSON", &T::payloadJSON),
                                             field("attempts", &T::attempts),
                                             field("lastError", &T::lastError),
                                             field("nextRetryAt", &T::nextRetryAt),
                                             field("queuedAt", &T::queuedAt),
                                         });
    return mapping;
}

} // namespace kelvora
