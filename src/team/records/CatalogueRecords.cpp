/*
 * Fills catalogue records from JSON: each decode hands its type to decodeBody, and each from_json
 * overload knows the keys of one record. An overload works in three stages, readHead for the
 * shared opening fields, then the record's own keys, then readTail for the shared closing ones.
 * The choice between requiredKey and optionalKey decides which replies are accepted, so it has to
 * agree with the member types in the header. No state is kept between calls.
 */
#include "team/records/CatalogueRecords.h"

#include "team/records/RecordJson.h"

namespace kelvora {

using namespace teamrecords;

namespace {

// The three leading fields every catalogue record opens with.
template <class T>
void readHead(const Json& j, T& d) {
    // T needs nothing but members with these names, so the helper serves all six records without a
    // common base class, and a record lacking one of them fails to compile.
    d.id = requiredKey<Uuid>(j, "id");
    d.orgId = requiredKey<Uuid>(j, "orgId");
    // Read as plain text, unlike the two ids above, so it need not have the form of a UUID.
    d.ownerId = requiredKey<std::string>(j, "ownerId");
}

// The five archive and time fields every catalogue record closes with.
template <class T>
void readTail(const Json& j, T& d) {
    // The flag is not checked against the two fields below: true without archivedAt decodes, and
    // so does false with it.
    d.isArchived = requiredKey<bool>(j, "isArchived");
    // A requiredKey result would also assign to this optional member, so mixing up the two helpers
    // in that direction compiles and shows only as replies that fail to decode.
    d.archivedAt = optionalKey<std::string>(j, "archivedAt");
    d.archivedBy = optionalKey<std::string>(j, "archivedBy");
    d.createdAt = requiredKey<std::string>(j, "createdAt");
    d.updatedAt = requiredKey<std::string>(j, "updatedAt");
}

} // namespace

// Members are assigned one by one into d, so a failure at a later key leaves the earlier ones
// already overwritten. Do not use d after an exception.
void from_json(const Json& j, ApplicationDTO& d) {
    readHead(j, d);
    d.appName = requiredKey<std::string>(j, "appName");
    d.tag = optionalKey<std::string>(j, "tag");
    d.appDescription = optionalKey<std::string>(j, "appDescription");
    d.sharingScope = requiredKey<std::string>(j, "sharingScope");
    d.version = requiredKey<std::int64_t>(j, "version");
    readTail(j, d);
}

void from_json(const Json& j, TestCaseDTO& d) {
    readHead(j, d);
    d.title = requiredKey<std::string>(j, "title");
    d.testDescription = optionalKey<std::string>(j, "testDescription");
    // The script is kept as an unparsed string, so malformed steps inside it do not make the
    // record fail. Whoever parses the text later has to handle that.
    d.testScript = optionalKey<std::string>(j, "testScript");
    d.applicationId = optionalKey<Uuid>(j, "applicationId");
    d.applicationName = optionalKey<std::string>(j, "applicationName");
    d.createdVia = optionalKey<std::string>(j, "createdVia");
    d.sharingScope = requiredKey<std::string>(j, "sharingScope");
    d.status = optionalKey<std::string>(j, "status");
    // Suite membership is optional, and suiteOrd is read independently of it, so one can be
    // present without the other.
    d.testSuiteId = optionalKey<Uuid>(j, "testSuiteId");
    d.suiteOrd = optionalKey<std::int64_t>(j, "suiteOrd");
    d.version = requiredKey<std::int64_t>(j, "version");
    readTail(j, d);
}

// Of this record's own keys only fileName and sharingScope are mandatory. A file can therefore
// arrive without downloadUrl or checksum, and callers must test both before use.
void from_json(const Json& j, TestFileInfoDTO& d) {
    readHead(j, d);
    d.ownerDisplayName = optionalKey<std::string>(j, "ownerDisplayName");
    d.applicationId = optionalKey<Uuid>(j, "applicationId");
    d.fileName = requiredKey<std::string>(j, "fileName");
    d.downloadUrl = optionalKey<std::string>(j, "downloadUrl");
    d.checksum = optionalKey<std::string>(j, "checksum");
    d.fileSizeBytes = optionalKey<std::int64_t>(j, "fileSizeBytes");
    d.buildVersion = optionalKey<std::string>(j, "buildVersion");
    d.metadataJson = optionalKey<std::string>(j, "metadataJson");
    d.platform = optionalKey<std::string>(j, "platform");
    d.bundleIdentifier = optionalKey<std::string>(j, "bundleIdentifier");
    d.shortVersion = optionalKey<std::string>(j, "shortVersion");
    d.buildNumber = optionalKey<std::string>(j, "buildNumber");
    d.minimumOSVersion = optionalKey<std::string>(j, "minimumOSVersion");
    d.architectures = optionalKey<std::string>(j, "architectures");
    d.isSimulatorCompatible = optionalKey<bool>(j, "isSimulatorCompatible");
    d.branchKind = optionalKey<std::string>(j, "branchKind");
    d.fileDescription = optionalKey<std::string>(j, "fileDescription");
    d.sharingScope = requiredKey<std::string>(j, "sharingScope");
    readTail(j, d);
}

void from_json(const Json& j, PresetDTO& d) {
    readHead(j, d);
    d.name = requiredKey<std::string>(j, "name");
    d.presetDescription = optionalKey<std::string>(j, "presetDescription");
    d.steps = optionalKey<std::string>(j, "steps");
    // Absence stays none and is not turned into false, which leaves that decision to the caller.
    d.isBuiltIn = optionalKey<bool>(j, "isBuiltIn");
    d.sharingScope = requiredKey<std::string>(j, "sharingScope");
    d.status = optionalKey<std::string>(j, "status");
    d.version = requiredKey<std::int64_t>(j, "version");
    readTail(j, d);
}

void from_json(const Json& j, TestSuiteDTO& d) {
    readHead(j, d);
    d.applicationId = optionalKey<Uuid>(j, "applicationId");
    d.name = requiredKey<std::string>(j, "name");
    d.suiteDescription = optionalKey<std::string>(j, "suiteDescription");
    // Mandatory for suites and plans, whereas test cases and presets may come without a status.
    d.status = requiredKey<std::string>(j, "status");
    // A reply with "caseIds": [] gives a present but empty vector, while one without the key gives
    // none. The two results are unequal under operator==.
    d.caseIds = optionalKey<std::vector<Uuid>>(j, "caseIds");
    readTail(j, d);
}

void from_json(const Json& j, TestPlanDTO& d) {
    readHead(j, d);
    d.name = requiredKey<std::string>(j, "name");
    d.planDescription = optionalKey<std::string>(j, "planDescription");
    d.status = requiredKey<std::string>(j, "status");
    d.suiteIds = optionalKey<std::vector<Uuid>>(j, "suiteIds");
    readTail(j, d);
}

ApplicationDTO ApplicationDTO::decode(std::string_view json) { return decodeBody<ApplicationDTO>(json); }
TestCaseDTO TestCaseDTO::decode(std::string_view json) { return decodeBody<TestCaseDTO>(json); }
TestFileInfoDTO TestFileInfoDTO::decode(std::string_view json) { return decodeBody<TestFileInfoDTO>(json); }
PresetDTO PresetDTO::decode(std::string_view json) { return decodeBody<PresetDTO>(json); }
TestSuiteDTO TestSuiteDTO::decode(std::string_view json) { return decodeBody<TestSuiteDTO>(json); }
TestPlanDTO TestPlanDTO::decode(std::string_view json) { return decodeBody<TestPlanDTO>(json); }

} // namespace kelvora
