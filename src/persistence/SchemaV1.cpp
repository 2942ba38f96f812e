/*
 * Holds the first table layout of the store as data and turns it into SQL. buildModels lists the
 * tables with their fields and unique keys, models() and indexes() build their lists at the first
 * call and keep them, and create() walks both. SchemaV2::create begins with create() here, and
 * SchemaV3::create calls SchemaV2's, so new stores at those schemas rest on this layout too.
 * Repositories name the same tables and columns in handwritten SQL, so the two must agree.
 */
#include "persistence/SchemaV1.h"

#include <stdexcept>

#include <SQLiteCpp/Database.h>

namespace kelvora {

namespace {
// A field that may not be null. Without a default, a writer has to supply the value, as for
// statusRaw of TestSession. The default is SQL text and not a plain value: a text default carries
// its own single quotes, as in "'team'", while a number is written bare, as in "120".
FieldSpec req(std::string name, FieldType type, std::optional<std::string> defaultValue = std::nullopt) {
    return FieldSpec{std::move(name), type, false, std::move(defaultValue)};
}
// A field that may be null and has no declared default. Queries must allow for the null:
// nextRetryAt of UploadQueueItem is one of these, which is why fetchDue tests IS NULL before
// comparing times.
FieldSpec opt(std::string name, FieldType type) { return FieldSpec{std::move(name), type, true, std::nullopt}; }

constexpr auto uuid = FieldType::uuid;
constexpr auto text = FieldType::text;
constexpr auto integer = FieldType::integer;
constexpr auto boolean = FieldType::boolean;
constexpr auto date = FieldType::date;

// The SQL literal for an empty string, two quote characters long. This string and falseValue are
// set up during static initialization and copied by buildModels, so models() must not be called
// from another file's static initializer, which may run before they exist.
const std::string emptyText = "''";
// Booleans are stored as 0 and 1, which is what conditions such as "WHERE isArchived = 0" compare
// with.
const std::string falseValue = "0";

std::vector<ModelSpec> buildModels() {
    return {
        {"Item", {req("timestamp", date)}, {}},
        {"MobileApplicationBuild",
         {req("localFilePath", text), req("createdAt", date), req("title", text), req("buildDescription", text),
          req("buildHash", text)},
         {"buildHash"}},
        {"TestedApplication",
         {req("id", uuid), req("appName", text), req("tag", text, emptyText), req("appDescription", text, emptyText),
          req("registrationDate", date), req("isHidden", boolean, falseValue), opt("updatedAt", date),
          opt("hiddenAt", date), opt("ownerID", text), req("sharingScopeRaw", text, "'team'"),
          req("version", integer, "1"), req("isArchived", boolean, falseValue), opt("archivedAt", date),
          opt("archivedBy", text), req("syncStateRaw", text, "'synced'")},
         {"id"}},
        {"TestCase",
         {req("id", uuid), req("title", text), req("testDescription", text), opt("testScript", text),
          req("createdAt", date), opt("applicationId", uuid), req("applicationName", text, emptyText),
          req("isHidden", boolean, falseValue), opt("hiddenAt", date), opt("ownerID", text), opt("createdVia", text),
          req("sharingScopeRaw", text, "'local'"), req("statusRaw", text, "'draft'"), req("version", integer, "1"),
          req("isArchived", boolean, falseValue), opt("archivedAt", date), opt("archivedBy", text),
          opt("updatedAt", date), req("syncStateRaw", text, "'synced'"), opt("testSuiteId", uuid),
          opt("suiteOrd", integer)},
         {"id"}},
        {"TestSession",
         {req("id", uuid),
          req("platformRaw", text),
          req("applicationName", text),
          req("fileName", text),
          req("applicationId", uuid),
          req("fileId", uuid),
          opt("testCaseId", uuid),
          opt("testCaseName", text),
          opt("avdName", text),
          opt("avdDisplayName", text),
          opt("avdApiLevel", text),
          opt("avdAndroidVersion", text),
          opt("avdScreenWidth", integer),
          opt("avdScreenHeight", integer),
          opt("avdDensity", integer),
          opt("avdAbi", text),
          opt("avdPath", text),
          opt("simulatorUdid", text),
          opt("simulatorName", text),
          opt("simulatorRuntimeIdentifier", text),
          opt("simulatorRuntimeVersion", text),
          opt("simulatorDeviceTypeIdentifier", text),
          req("wipeData", boolean, "1"),
          req("keepAlive", boolean, falseValue),
          req("sessionTimeout", integer, "120"),
          req("verboseLogcat", boolean, falseValue),
          req("statusRaw", text),
          opt("reportPath", text),
          opt("logFolderPath", text),
          opt("logFilePath", text),
          req("createdAt", date),
          req("isHidden", boolean, falseValue),
          opt("hiddenAt", date),
          opt("ownerID", text),
          opt("testCaseSnapshot", text),
          req("isArchived", boolean, falseValue),
          opt("archivedAt", date),
          opt("archivedBy", text),
          req("syncStateRaw", text, "'synced'"),
          opt("sharedRecipientIdsRaw", text),
          opt("archivedByUserIdsRaw", text),
          opt("tagIdsRaw", text),
          opt("startedAt", date),
          opt("finishedAt", date),
          opt("scriptSucceeded", boolean),
          opt("originRaw", text),
          opt("originSuiteId", uuid),
          opt("originSuiteName", text)},
         {"id"}},
        {"ScreenshotAnalysis",
         {req("id", uuid), req("sessionId", uuid), req("imagePath", text), req("imageName", text),
          opt("analysisPrompt", text), opt("analysisResultJSON", text), req("analysisResultMessage", text),
          req("screenshotTakenAt", date), opt("analysisDoneAt", date), opt("analysisError", text),
          req("analysisSuccess", boolean)},
         {"id"}},
        {"LogLine",
         {req("sessionId", uuid), req("lineNumber", integer), req("text", text), req("importedAt", date)},
         {"sessionId", "lineNumber"}},
        {"TestFileInfo",
         {req("id", uuid),
          opt("orgId", uuid),
          opt("ownerID", text),
          opt("ownerDisplayName", text),
          opt("applicationId", uuid),
          req("fileName", text),
          opt("fileDescription", text),
          opt("downloadURL", text),
          opt("checksum", text),
          req("fileSizeBytes", integer, "0"),
          opt("buildVersion", text),
          opt("metadataJSON", text),
          opt("platformRaw", text),
          opt("bundleIdentifier", text),
          opt("shortVersion", text),
          opt("buildNumber", text),
          opt("minimumOSVersion", text),
          opt("architecturesRaw", text),
          opt("isSimulatorCompatible", boolean),
          opt("branchKindRaw", text),
          opt("localFilePath", text),
          opt("localFileAttachedAt", date),
          opt("originRaw", text),
          req("sharingScopeRaw", text, "'team'"),
          req("isArchived", boolean, falseValue),
          opt("archivedAt", date),
          opt("archivedBy", text),
          req("createdAt", date),
          opt("updatedAt", date),
          req("syncStateRaw", text, "'synced'")},
         {"id"}},
        {"ChangeRecord",
         {req("id", uuid), opt("orgId", uuid), req("entityType", text), req("entityId", uuid), opt("authorId", text),
          opt("authorName", text), req("changeTypeRaw", text), opt("snapshot", text), req("createdAt", date)},
         {"id"}},
        {"ScriptPresetEntity",
         {req("id", uuid), req("name", text), req("presetDescription", text), req("stepsJSON", text, "'[]'"),
          req("isBuiltIn", boolean, falseValue), req("createdAt", date), opt("ownerID", text),
          req("sharingScopeRaw", text, "'local'"), req("statusRaw", text, "'draft'"), req("version", integer, "1"),
          req("isArchived", boolean, falseValue), opt("archivedAt", date), opt("archivedBy", text),
          opt("updatedAt", date), req("syncStateRaw", text, "'synced'")},
         {"id"}},
        {"TestSuiteEntity",
         {req("id", uuid), req("name", text), req("suiteDescription", text, emptyText),
          req("statusRaw", text, "'draft'"), opt("ownerID", text), opt("applicationId", uuid),
          req("caseIdsRaw", text, "'[]'"), req("isArchived", boolean, falseValue), opt("archivedAt", date),
          opt("archivedBy", text), req("createdAt", date), opt("updatedAt", date),
          req("syncStateRaw", text, "'synced'")},
         {"id"}},
        {"TestPlanEntity",
         {req("id", uuid), req("name", text), req("planDescription", text, emptyText),
          req("statusRaw", text, "'draft'"), opt("ownerID", text), req("suiteIdsRaw", text, "'[]'"),
          req("isArchived", boolean, falseValue), opt("archivedAt", date), opt("archivedBy", text),
          req("createdAt", date), opt("updatedAt", date), req("syncStateRaw", text, "'synced'")},
         {"id"}},
        {"QueuedEvent",
         {req("eventUid", uuid), req("eventType", text, emptyText), req("payloadJSON", text, "'{}'"),
          req("occurredAt", date), opt("sessionUid", uuid), req("attempts", integer, "0"), req("createdAt", date)},
         {}},
        {"TestSessionArtifact",
         {req("id", uuid), req("sessionId", uuid), req("kindRaw", text), req("originalContentType", text),
          req("sizeBytes", integer), req("sha256", text), req("createdAt", date), opt("localFilePath", text),
          opt("downloadedAt", date), req("syncStatusRaw", text), req("isUnavailable", boolean, falseValue)},
         {"id"}},
        {"UploadQueueItem",
         {req("id", uuid), req("sessionId", uuid), req("sourceLocalPath", text), req("kindRaw", text),
          req("sha256", text, emptyText), req("sizeBytes", integer, "0"), req("originalContentType", text, emptyText),
          req("storageContentType", text, emptyText), req("isCompressed", boolean, falseValue),
          req("attempts", integer), opt("lastError", text), opt("nextRetryAt", date), req("queuedAt", date)},
         {"id"}},
        {"SessionUploadState",
         {req("sessionId", uuid), req("statusRaw", text), opt("reason", text), req("updatedAt", date)},
         {"sessionId"}},
        {"SessionTag",
         {req("id", uuid), req("orgId", uuid), req("name", text), req("color", text), opt("createdBy", text),
          req("createdAt", date), req("updatedAt", date)},
         {"id"}},
        {"AuthoringNotesTopicEntity",
         {req("appId", uuid), req("topic", text, emptyText), req("kind", text, "'general'"),
          req("topicDescription", text, emptyText), req("notes", text, emptyText), req("size", integer, "0"),
          opt("updatedAt", date), opt("updatedBy", text), opt("ownerID", text), opt("serverId", uuid),
          opt("pendingPushSince", date), opt("pendingPushId", uuid), opt("lastServerSyncAt", date)},
         {"appId", "topic"}},
        {"AuthoringNotesAppSettingsEntity",
         {req("appId", uuid), req("language", text, "'en'"), req("maxBytesPerTopic", integer, "32768"),
          req("maxTopics", integer, "500"), req("syncedNotesRevision", integer, "0"),
          req("seenNotesRevision", integer, "0"), req("updatedAt", date)},
         {"appId"}},
        {"AuthoringNotesTombstoneEntity",
         {req("appId", uuid), req("topic", text, emptyText), req("lastServerId", uuid), req("deletedAt", date)},
         {"appId", "topic"}},
        {"TeamOutboxMutation",
         {req("id", uuid), req("entityTypeRaw", text), req("entityId", uuid), req("operationRaw", text),
          req("payloadJSON", text, emptyText), req("attempts", integer), opt("lastError", text),
          opt("nextRetryAt", date), req("queuedAt", date)},
         {"id"}},
    };
}
} // namespace

// The list is built once, at the first call, and C++ makes other threads wait for that. It is
// const and lives until the program ends, so references into it stay valid.
const std::vector<ModelSpec>& SchemaV1::models() {
    static const std::vector<ModelSpec> models = buildModels();
    return models;
}

// Compares the exact stored name, case included: "TestSuiteEntity" is found, "TestSuite" is not.
// The result refers into the list of models() and is not a copy.
const ModelSpec& SchemaV1::model(std::string_view name) {
    for (const auto& m : models())
        if (m.name == name) return m;
    throw std::out_of_range("SchemaV1 has no model " + std::string(name));
}

// Column order follows the queries. UploadQueueItem_sessionId finds the rows of one session and
// then has them by queuedAt; SQLite ends index entries with the rowid, so the order used by the
// upload queue needs no extra sort. UploadQueueItem_queuedAt suits fetchDue, which sorts by time
// across sessions. SQLite index names are unique in the whole database and not per table, hence
// the table name at the start of each.
const std::vector<IndexSpec>& SchemaV1::indexes() {
    // Log lines by session and line number are served by the unique index of LogLine.
    static const std::vector<IndexSpec> indexes{
        {"TestSession_createdAt", "TestSession", {"createdAt"}},
        {"ScreenshotAnalysis_sessionId", "ScreenshotAnalysis", {"sessionId", "screenshotTakenAt"}},
        {"TeamOutboxMutation_queuedAt", "TeamOutboxMutation", {"queuedAt"}},
        {"UploadQueueItem_sessionId", "UploadQueueItem", {"sessionId", "queuedAt"}},
        {"UploadQueueItem_queuedAt", "UploadQueueItem", {"queuedAt"}},
        {"TestSessionArtifact_sessionId", "TestSessionArtifact", {"sessionId", "createdAt"}},
        {"TestSessionArtifact_downloadedAt", "TestSessionArtifact", {"downloadedAt"}},
    };
    return indexes;
}

// A failing statement throws and leaves the rest undone, so the caller's transaction is what keeps
// a half-made schema from staying. The statements are plain creates for an empty database, not a
// way to bring an older store up to date.
void SchemaV1::create(SQLite::Database& db) {
    // One model can need several statements, which run in the order createStatements gives them.
    for (const auto& model : models())
        for (const auto& statement : createStatements(model)) db.exec(statement);
    // Indexes come last because SQLite refuses an index on a table that does not exist yet.
    for (const auto& index : indexes()) db.exec(createStatement(index));
}

} // namespace kelvora
