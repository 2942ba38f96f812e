/*
 * Translates backend records into the catalog's own entities, field by field. Updating a stored
 * test case copies just the fields that the backend decides, and building a new one runs that same
 * copy before filling in what an update must leave alone. Absent optional values get fixed
 * defaults, and new entities are marked as synced because they mirror the server.
 */
#include "catalog/CatalogRecordMapping.h"

#include "support/Text.h"
#include "team/records/ISO8601Date.h"

namespace kelvora::catalogrecords {

namespace {

// The backend writes its enumerations in capitals ("READY", "TEAM"); the store keeps them
// lower-case.
std::string lowerOr(std::string_view text, std::string_view fallback) {
    // The fallback is returned as written, so callers pass it in lower case. "READY" gives
    // "ready", and an empty text with the fallback "draft" gives "draft".
    return text.empty() ? std::string(fallback) : text::lowercased(text);
}

} // namespace

void applyTestCase(TestCase& c, const TestCaseDTO& r) {
    c.title = r.title;
    // An absent description becomes the empty text and so replaces a stored one. The application
    // name behaves the same way.
    c.testDescription = r.testDescription.value_or("");
    c.testScript = r.testScript;
    c.applicationId = r.applicationId;
    c.applicationName = r.applicationName.value_or("");
    c.ownerID = r.ownerId;
    c.createdVia = r.createdVia;
    c.sharingScopeRaw = lowerOr(r.sharingScope, "team");
    c.statusRaw = lowerOr(r.status.value_or(""), "draft");
    c.version = r.version;
    c.isArchived = r.isArchived;
    c.archivedAt = parseISO8601Date(r.archivedAt);
    c.archivedBy = r.archivedBy;
    c.updatedAt = parseISO8601Date(r.updatedAt);
}

TestCase makeTestCase(const TestCaseDTO& r) {
    // The creation date is set only here, so later updates keep it. A date that cannot be read
    // becomes the clock's epoch.
    TestCase c(r.id, r.title, r.testDescription.value_or(""), r.testScript, r.applicationId,
               r.applicationName.value_or(""), parseISO8601Date(r.createdAt).value_or(TimePoint{}));
    // Supplies what the constructor is not given, such as owner, scope, status and version.
    applyTestCase(c, r);
    c.testSuiteId = r.testSuiteId;
    c.suiteOrd = r.suiteOrd;
    c.isHidden = r.isArchived;
    // Has to follow applyTestCase, which parses the archivedAt that is read here. An archived
    // record thus starts out hidden since its archiving date.
    c.hiddenAt = r.isArchived ? c.archivedAt : std::nullopt;
    c.syncStateRaw = std::string(toRaw(EntitySyncState::synced));
    return c;
}

TestFileInfo makeTestFileInfo(const TestFileInfoDTO& r) {
    TestFileInfo f;
    f.id = r.id;
    f.orgId = r.orgId;
    f.ownerID = r.ownerId;
    f.ownerDisplayName = r.ownerDisplayName;
    f.applicationId = r.applicationId;
    f.fileName = r.fileName;
    f.fileDescription = r.fileDescription;
    f.downloadURL = r.downloadUrl;
    f.checksum = r.checksum;
    // A size that the backend does not give is stored as 0, so 0 can also mean unknown.
    f.fileSizeBytes = r.fileSizeBytes.value_or(0);
    f.buildVersion = r.buildVersion;
    f.metadataJSON = r.metadataJson;
    f.platformRaw = r.platform;
    f.bundleIdentifier = r.bundleIdentifier;
    f.shortVersion = r.shortVersion;
    f.buildNumber = r.buildNumber;
    f.minimumOSVersion = r.minimumOSVersion;
    f.architecturesRaw = r.architectures;
    f.isSimulatorCompatible = r.isSimulatorCompatible;
    f.branchKindRaw = r.branchKind;
    f.setOrigin(TestFileOrigin::cloud);
    f.sharingScopeRaw = lowerOr(r.sharingScope, "team");
    f.isArchived = r.isArchived;
    f.archivedAt = parseISO8601Date(r.archivedAt);
    f.archivedBy = r.archivedBy;
    f.createdAt = parseISO8601Date(r.createdAt).value_or(TimePoint{});
    f.updatedAt = parseISO8601Date(r.updatedAt);
    f.syncStateRaw = std::string(toRaw(EntitySyncState::synced));
    return f;
}

} // namespace kelvora::catalogrecords
