/*
 * Follows a test file's copy on this device through its life: registering a picked build,
 * refreshing or attaching a copy, judging it, detaching it, and handing it to a new team record.
 * The use cases share one repository and one file storage, so the tests check both after each
 * step: which record names a copy, and how many copies lie in the folder. A failed step must leave
 * record and folder as they were. Work on local copies is never queued for the backend; only
 * promotion sends a request, and it does so directly.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "CatalogTestSupport.h"
#include "catalog/AttachLocalFileToTestFileInfoUseCase.h"
#include "catalog/CreateLocalTestFileInfoUseCase.h"
#include "catalog/CreateTestFileInfoUseCase.h"
#include "catalog/HTTPURLCheck.h"
#include "catalog/LocalFileIntegrityChecker.h"
#include "catalog/PromoteLocalTestFileInfoUseCase.h"
#include "persistence/ModelStoreError.h"
#include "platform/files/FileStorageService.h"
#include "support/Text.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::appErrorOf;

// Both the input and the stored records use this checksum by default, so within one application
// they count as duplicates unless a test changes it.
const std::string kHash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// The store's test file records, with writes that can be made to fail.
class BreakableTestFiles final : public TestFileInfoRepositoryProtocol {
public:
    // Wraps a real repository on the fixture's store, so writes that aren't made to fail behave
    // normally and take part in the store's transactions.
    explicit BreakableTestFiles(ModelStore& store) : real_(store) {}
    std::vector<TestFileInfo> fetchAll(bool includeArchived) const override { return real_.fetchAll(includeArchived); }
    std::optional<TestFileInfo> fetch(const Uuid& id) const override { return real_.fetch(id); }
    std::optional<TestFileInfo> findByChecksum(const Uuid& applicationId, const std::string& checksum) const override {
        return real_.findByChecksum(applicationId, checksum);
    }
    void insert(const TestFileInfo& info) override {
        // The error comes before the real write, so anything left behind afterwards stems from the
        // steps around it.
        if (failInsert) fail();
        real_.insert(info);
    }
    void save(const TestFileInfo& info) override { real_.save(info); }
    void attachLocalFile(const Uuid& id, std::optional<std::string> path, std::optional<TimePoint> at) override {
        if (failAttach) fail();
        real_.attachLocalFile(id, std::move(path), at);
    }
    void remove(const Uuid& id) override {
        if (failRemove) fail();
        real_.remove(id);
    }

    bool failInsert = false;
    bool failAttach = false;
    bool failRemove = false;

private:
    [[noreturn]] static void fail() { throw ModelStoreError(ModelStoreError::Kind::sqlite, "disk I/O error", 10); }
    TestFileInfoRepository real_;
};

class LocalTestFileUseCasesTest : public testing::CatalogTest {
protected:
    // The folder must exist before the first test step, because storedCopies lists it and a
    // directory iterator throws when the folder isn't there.
    LocalTestFileUseCasesTest() { fs::create_directories(storage.filesDirectoryURL()); }

    // Picked files lie outside the storage folder, so they don't count as stored copies. The
    // default content is 11 bytes long, the size that input records; a second call with the same
    // name overwrites the file.
    fs::path picked(const std::string& name, const std::string& content = "build bytes") {
        fs::create_directories(dir / "picked");
        writeFileAtomically(dir / "picked" / name, content);
        return dir / "picked" / name;
    }
    // The application and the checksum are the parameters because they decide between a new record
    // and a duplicate.
    CreateLocalTestFileInfoUseCase::Input input(const Uuid& applicationId, const std::string& checksum = kHash) {
        CreateLocalTestFileInfoUseCase::Input in;
        in.applicationId = applicationId;
        in.fileName = "Shop.apk";
        in.sourceFile = picked("Shop.apk");
        in.checksum = checksum;
        in.fileSizeBytes = 11;
        in.platform = Platform::android;
        in.architectures = {" arm64-v8a ", "", "x86_64"};
        in.branchKind = TestFileBranchKind::production;
        in.fileDescription = "nightly";
        return in;
    }
    // A stored record of the application (cloud unless changed).
    TestFileInfo storedRecord(const Uuid& applicationId, const std::function<void(TestFileInfo&)>& change = nullptr) {
        TestFileInfo r;
        r.id = Uuid::generate();
        r.applicationId = applicationId;
        r.fileName = "Team.apk";
        r.fileDescription = "from the team";
        r.checksum = kHash;
        r.fileSizeBytes = 11;
        r.setPlatform(Platform::android);
        r.setBranchKind(TestFileBranchKind::working);
        r.setOrigin(TestFileOrigin::cloud);
        r.createdAt = clock.now();
        // Runs before the insert, so a test can turn the default record into an archived, local or
        // incomplete one without a second write.
        if (change) change(r);
        files.insert(r);
        return r;
    }
    // Counts the direct entries of the folder, so a bundle stored as a directory counts as one
    // copy.
    std::size_t storedCopies() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(storage.filesDirectoryURL()),
                                                      fs::directory_iterator()));
    }

    FileStorageService storage = FileStorageService::inApplicationFolder(dir / "app");
    BreakableTestFiles files{store};
    // Read through the callback on each execute, so a test can sign the user out between two
    // calls.
    std::optional<LocalRecordOwner> user = LocalRecordOwner{"user-7", "Ada"};
    CreateLocalTestFileInfoUseCase create{files, storage, [this] { return user; }, clock};
    AttachLocalFileToTestFileInfoUseCase attach{files, storage, clock};
    LocalFileIntegrityChecker checker{storage};
    const Uuid app = Uuid::generate();
};

TEST_F(LocalTestFileUseCasesTest, RegistersAPickedBuildAsALocalRecordWithItsOwnCopy) {
    testing::LogCapture log;
    const auto record = create.execute(input(app));
    EXPECT_EQ(files.fetch(record.id), record);
    EXPECT_EQ(record.origin(), TestFileOrigin::local);
    // A local record has nothing to send, so it is marked synced from the start, and the queue
    // stays empty.
    EXPECT_EQ(record.syncStateRaw, "synced");
    EXPECT_EQ(record.sharingScopeRaw, "team");
    EXPECT_EQ(record.ownerID, "user-7");
    EXPECT_EQ(record.ownerDisplayName, "Ada");
    EXPECT_EQ(record.platformRaw, "android");
    EXPECT_EQ(record.branchKindRaw, "production");
    EXPECT_EQ(record.architecturesRaw, "arm64-v8a,x86_64");
    EXPECT_EQ(record.downloadURL, std::nullopt);
    EXPECT_EQ(record.localFileAttachedAt, clock.now());
    ASSERT_TRUE(record.localFilePath);
    // The record holds just a file name relative to the storage folder, not a full path.
    EXPECT_EQ(readFile(storage.filesDirectoryURL() / *record.localFilePath), "build bytes");
    EXPECT_TRUE(queuedRows().empty());
    EXPECT_TRUE(log.contains("INFO", "CreateLocalTestFileInfoUseCase",
                             "execute — inserted localId=" + record.id.toString() + ", size=11, owner=user-7"));
    // The recorded 11 bytes equal the size of the copy.
    EXPECT_EQ(checker.check(record), LocalFileIntegrity::ready());

    user.reset();
    testing::LogCapture anonymous;
    // A different checksum avoids the duplicate path, so this call really inserts a second record,
    // now without an owner.
    const auto second = create.execute(input(app, "other-hash"));
    EXPECT_EQ(second.ownerID, std::nullopt);
    EXPECT_EQ(second.ownerDisplayName, std::nullopt);
    EXPECT_TRUE(anonymous.contains("WARN", "CreateLocalTestFileInfoUseCase",
                                   "execute — no current user, inserting row with empty Owner"));
    EXPECT_TRUE(anonymous.contains("INFO", "CreateLocalTestFileInfoUseCase",
                                   "execute — inserted localId=" + second.id.toString() + ", size=11, owner=nil"));
}

// A duplicate checksum refreshes the existing record's copy instead of making a second record.
TEST_F(LocalTestFileUseCasesTest, GivesADuplicateRecordAFreshCopy) {
    const auto first = create.execute(input(app));
    const fs::path firstCopy = storage.filesDirectoryURL() / *first.localFilePath;
    // Without the step forward, the attachment time of the first call would pass for that of the
    // second.
    clock.advance(std::chrono::minutes(1));
    testing::LogCapture log;
    const auto again = create.execute(input(app));
    EXPECT_EQ(again.id, first.id);
    // Each stored copy gets a name of its own, so the old file can stay until the record points to
    // the new one.
    EXPECT_NE(again.localFilePath, first.localFilePath);
    EXPECT_EQ(again.localFileAttachedAt, clock.now());
    EXPECT_FALSE(fs::exists(firstCopy)); // the previous copy is gone
    EXPECT_EQ(storedCopies(), 1u);
    EXPECT_TRUE(log.contains("INFO", "CreateLocalTestFileInfoUseCase",
                             "execute — dedup hit, refreshed localId=" + first.id.toString()));

    // A cloud record takes the copy; its own fields stay, and an absolute old path is left alone.
    const auto keep = picked("Elsewhere.apk", "keep me");
    // Another application keeps the local record from above out of the duplicate search.
    const Uuid otherApp = Uuid::generate();
    const auto cloud = storedRecord(otherApp, [&](TestFileInfo& r) { r.localFilePath = keep.string(); });
    testing::LogCapture cloudLog;
    const auto attached = create.execute(input(otherApp));
    EXPECT_EQ(attached.id, cloud.id);
    // The input said "Shop.apk", "nightly" and production; none of that may replace what the team
    // record says.
    EXPECT_EQ(attached.fileName, "Team.apk");
    EXPECT_EQ(attached.fileDescription, "from the team");
    EXPECT_EQ(attached.branchKindRaw, "working");
    EXPECT_EQ(attached.origin(), TestFileOrigin::cloud);
    EXPECT_EQ(readFile(keep), "keep me");
    EXPECT_TRUE(cloudLog.contains("INFO", "CreateLocalTestFileInfoUseCase",
                                  "execute — cloud dedup hit, attached local copy to catalogId=" + cloud.id.toString()));
    // One local and one cloud record: neither of the repeated calls added another.
    EXPECT_EQ(files.fetchAll(true).size(), 2u);
}

TEST_F(LocalTestFileUseCasesTest, OnlyAnActiveRecordOfTheSameApplicationIsADuplicate) {
    // Three near misses: the checksum under another application, the checksum on an archived
    // record, and just the first ten characters of the checksum.
    storedRecord(Uuid::generate());
    storedRecord(app, [](TestFileInfo& r) { r.isArchived = true; });
    storedRecord(app, [](TestFileInfo& r) { r.checksum = kHash.substr(0, 10); });
    const auto created = create.execute(input(app));
    EXPECT_EQ(created.origin(), TestFileOrigin::local);
    // The three stored records plus the new one; had any of them matched, there would still be 3.
    EXPECT_EQ(files.fetchAll(true).size(), 4u);
}

// A copy stored for a step that then fails is removed again, and the record is as before.
TEST_F(LocalTestFileUseCasesTest, AFailingWriteLeavesNoNewCopy) {
    files.failInsert = true;
    EXPECT_THROW(create.execute(input(app)), ModelStoreError);
    // The copy is made before the insert, so a failing insert has to delete it again.
    EXPECT_EQ(storedCopies(), 0u);
    files.failInsert = false;

    const auto first = create.execute(input(app));
    files.failAttach = true;
    // This is the duplicate path. The old copy may be deleted only after the record has been
    // changed, otherwise a failure here would leave the record pointing at nothing.
    EXPECT_THROW(create.execute(input(app)), ModelStoreError);
    EXPECT_EQ(files.fetch(first.id), first);
    EXPECT_EQ(storedCopies(), 1u);

    const auto error = appErrorOf([&] { attach.execute(first.id, picked("Shop.apk"), kHash); });
    // Attaching wraps the store's error in an AppError with a readable message, whereas create
    // lets the ModelStoreError through unchanged.
    EXPECT_EQ(error.kind(), AppError::Kind::database);
    EXPECT_EQ(error.message(), std::string("Failed to record attachment in database: ") +
                                   ModelStoreError(ModelStoreError::Kind::sqlite, "disk I/O error", 10).what());
    EXPECT_EQ(files.fetch(first.id), first);
    EXPECT_EQ(storedCopies(), 1u);
}

TEST_F(LocalTestFileUseCasesTest, AttachesAMatchingFileAndRefusesTheRest) {
    // All three records belong to one application and two share a checksum. That does no harm,
    // because attaching looks a record up by its id.
    const auto ios = storedRecord(app, [](TestFileInfo& r) { r.setPlatform(Platform::iOS); });
    const auto noPlatform = storedRecord(app, [](TestFileInfo& r) { r.platformRaw.reset(); });
    const auto noChecksum = storedRecord(app, [](TestFileInfo& r) { r.checksum = ""; });
    struct Case {
        std::string label;
        Uuid id;
        std::string file;
        std::string checksum;
        std::string refusal; // empty: accepted
    };
    // Each refused case has a single fault: the wrong hash comes with a fitting .ipa, and the .apk
    // for iOS comes with the right hash. Hash and file extension are compared without regard to
    // letter case, and a record without a platform accepts the .apk.
    const std::vector<Case> cases{
        {"unknown record", Uuid::generate(), "Shop.apk", kHash,
         "Cannot attach: the Team Test Files record was not found locally. Sync first, then retry."},
        {"no checksum", noChecksum.id, "Shop.apk", kHash,
         "Cannot attach: this TestFileInfo has no recorded checksum, integrity verification is impossible."},
        {"other hash", ios.id, "Shop.ipa", "00" + kHash.substr(2),
         "File hash does not match the Team record. Pick the correct file."},
        {"apk on iOS", ios.id, "Shop.apk", kHash, "Invalid file type for iOS. Expected .app, .ipa, got .apk"},
        {"letter case only", ios.id, "Shop.IPA", text::uppercased(kHash), ""},
        {"apk without platform", noPlatform.id, "Shop.apk", kHash, ""},
    };
    for (const auto& c : cases) {
        // For the unknown id this is nullopt, and it must still be nullopt after the refusal.
        const auto before = files.fetch(c.id);
        const auto copies = storedCopies();
        if (!c.refusal.empty()) {
            const auto error = appErrorOf([&] { attach.execute(c.id, picked(c.file), c.checksum); });
            EXPECT_EQ(error.kind(), AppError::Kind::validation) << c.label;
            EXPECT_EQ(error.message(), c.refusal) << c.label;
            EXPECT_EQ(files.fetch(c.id), before) << c.label;
            // A refusal must not leave a copy behind, so the checks have to come before the file
            // is stored, or the copy has to be removed again.
            EXPECT_EQ(storedCopies(), copies) << c.label;
            continue;
        }
        testing::LogCapture log;
        const auto updated = attach.execute(c.id, picked(c.file), c.checksum);
        ASSERT_TRUE(updated.localFilePath) << c.label;
        EXPECT_EQ(updated.localFileAttachedAt, clock.now()) << c.label;
        // Attaching concerns this device alone, so it must not mark the record as changed for the
        // backend; the empty queue at the end confirms it.
        EXPECT_EQ(updated.syncStateRaw, before->syncStateRaw) << c.label;
        EXPECT_EQ(storedCopies(), copies + 1) << c.label;
        EXPECT_TRUE(log.contains("INFO", "AttachLocalFileToTestFileInfoUseCase",
                                 "execute: attached " + c.file + " to TestFileInfo " + c.id.toString()))
            << c.label;
    }
    EXPECT_TRUE(queuedRows().empty());
}

TEST_F(LocalTestFileUseCasesTest, DetachClearsTheLinkAndRemovesOnlyAStoredCopy) {
    const auto record = create.execute(input(app));
    attach.detach(record.id);
    const auto cleared = files.fetch(record.id);
    EXPECT_EQ(cleared->localFilePath, std::nullopt);
    // Path and time belong together: both are set when attaching and both are cleared here.
    EXPECT_EQ(cleared->localFileAttachedAt, std::nullopt);
    EXPECT_EQ(storedCopies(), 0u);

    // No attachment: nothing to clear, still logged.
    testing::LogCapture log;
    attach.detach(record.id);
    EXPECT_TRUE(log.contains("INFO", "AttachLocalFileToTestFileInfoUseCase",
                             "detach: cleared attachment for TestFileInfo " + record.id.toString()));

    // Neither an absolute path nor a synced path leading out of Files is ever removed.
    const auto outside = picked("Outside.apk", "outside");
    fs::create_directories(dir / "app" / "Stores");
    writeFileAtomically(dir / "app" / "Stores" / "default.store", "db");
    // Both paths lead to files that exist. The relative one, joined to the storage folder, would
    // reach the store file next to it, so detaching must not simply delete whatever the path
    // points at.
    for (const std::string& path : {outside.string(), std::string("../Stores/default.store")}) {
        const auto linked = storedRecord(app, [&](TestFileInfo& r) { r.localFilePath = path; });
        attach.detach(linked.id);
        // The link goes even when the file is left alone.
        EXPECT_EQ(files.fetch(linked.id)->localFilePath, std::nullopt) << path;
    }
    EXPECT_EQ(readFile(outside), "outside");
    EXPECT_EQ(readFile(dir / "app" / "Stores" / "default.store"), "db");

    // Detaching a record without a copy is fine, but an unknown id is an error.
    const auto error = appErrorOf([&] { attach.detach(Uuid::generate()); });
    EXPECT_EQ(error.message(), "Cannot detach: the TestFileInfo record was not found locally.");
}

TEST_F(LocalTestFileUseCasesTest, JudgesTheLocalCopyFromItsMetadata) {
    const auto stored = storage.storeFile(picked("Shop.apk", "0123456789A"));          // 11 bytes
    const auto bundle = dir / "picked" / "Demo.app";
    fs::create_directories(bundle);
    writeFileAtomically(bundle / "Demo", "12345");
    // A bundle is a directory, and its size is the sum of the files inside: 5 bytes here.
    const auto storedBundle = storage.storeFile(bundle);
    // Written into the stored copy after storing, so it is really there when the size is added up;
    // if it counted, the bundle would no longer match its 5 bytes.
    writeFileAtomically(storedBundle.internalURL / ".DS_Store", "hidden bytes");        // counts nothing
    const auto outside = picked("Outside.apk", "0123456789");                         // 10 bytes
    fs::create_directories(dir / "app" / "Stores");
    // These 11 bytes equal the recorded size of the case that points here, so only the path can
    // make it fail.
    writeFileAtomically(dir / "app" / "Stores" / "default.store", "0123456789A");
    // The entry does exist, and its case records size 0, so the verdict can come only from the
    // form of the name.
    fs::create_directories(storage.filesDirectoryURL() / "plain-name.apk");

    struct Case {
        std::string label;
        std::optional<std::string> path;
        std::int64_t recordedSize;
        LocalFileIntegrity expected;
    };
    // A recorded size of 0 means unknown and skips the comparison. Otherwise the sizes must be
    // equal, and a mismatch gives the recorded size first: 12 recorded against 11 on disk is
    // sizeMismatch(12, 11). Absolute paths are measured where they are, while relative names must
    // have the stored form and stay inside the folder.
    const std::vector<Case> cases{
        {"no path", std::nullopt, 11, LocalFileIntegrity::notAttached()},
        {"empty path", "", 11, LocalFileIntegrity::notAttached()},
        {"deleted copy", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.apk", 11, LocalFileIntegrity::missing()},
        {"size 0 recorded", stored.internalFileName, 0, LocalFileIntegrity::ready()},
        {"equal size", stored.internalFileName, 11, LocalFileIntegrity::ready()},
        {"one byte short", stored.internalFileName, 12, LocalFileIntegrity::sizeMismatch(12, 11)},
        {"absolute path", outside.string(), 10, LocalFileIntegrity::ready()},
        {"absolute path, other size", outside.string(), 11, LocalFileIntegrity::sizeMismatch(11, 10)},
        {"bundle", storedBundle.internalFileName, 5, LocalFileIntegrity::ready()},
        {"name leading out of Files", "../Stores/default.store", 11, LocalFileIntegrity::missing()},
        {"name not of the stored form", "plain-name.apk", 0, LocalFileIntegrity::missing()},
    };
    for (const auto& c : cases) {
        // Only the path and the size are set, since the verdict rests on these two and on what is
        // on disk.
        TestFileInfo record;
        record.localFilePath = c.path;
        record.fileSizeBytes = c.recordedSize;
        EXPECT_EQ(checker.check(record), c.expected) << c.label;
    }
}

// --- Sharing a local record with the team ---

// The backend's answer to a create: a team record with an id of its own.
TestFileInfoDTO teamRecord(const CreateTestFileInfoRequestDTO& request) {
    // Most fields are echoed from the request, but the architectures and the description are not,
    // so tests look for those in the sent request rather than in the shared record.
    TestFileInfoDTO record;
    record.id = Uuid::generate();
    record.orgId = Uuid::generate();
    record.ownerId = "owner-1";
    record.applicationId = request.applicationId;
    record.fileName = request.fileName;
    record.downloadUrl = request.downloadUrl;
    record.checksum = request.checksum;
    record.fileSizeBytes = request.fileSizeBytes;
    record.platform = request.platform;
    record.branchKind = request.branchKind;
    record.sharingScope = "TEAM";
    record.createdAt = "2026-03-01T09:15:02.500Z";
    record.updatedAt = "2026-03-01T09:15:02.500Z";
    return record;
}

class PromoteLocalTestFileInfoTest : public LocalTestFileUseCasesTest {
protected:
    // Every test starts with a backend that accepts; a test that needs a refusal replaces the
    // handler.
    PromoteLocalTestFileInfoTest() { api.onCreateTestFileInfo = teamRecord; }

    // Built without a local write, so the create goes to the backend at once. Promotion needs that
    // answer, because the copy is moved to the record it returns.
    CreateTestFileInfoUseCase serverCreate{api, files};
    // The store is passed besides the repository because attaching the copy and removing the local
    // record must succeed or fail together.
    PromoteLocalTestFileInfoUseCase promote{serverCreate, files, store};
};

TEST_F(PromoteLocalTestFileInfoTest, MovesTheLocalCopyToTheNewTeamRecord) {
    const auto local = create.execute(input(app));
    testing::LogCapture log;
    // Spaces, tabs and line breaks around the URL are trimmed before it is checked and sent.
    const auto shared = promote.execute(local.id, " \n https://builds.example.com/Shop.apk\t");
    ASSERT_EQ(api.createdTestFileInfos().size(), 1u);
    const auto sent = api.createdTestFileInfos().front();
    EXPECT_EQ(sent.downloadUrl, "https://builds.example.com/Shop.apk");
    EXPECT_EQ(sent.id, std::nullopt);
    EXPECT_EQ(sent.checksum, kHash);
    // Here the size is known, so it is sent, unlike a size that was never recorded.
    EXPECT_EQ(sent.fileSizeBytes, 11);
    EXPECT_EQ(sent.architectures, "arm64-v8a,x86_64");
    EXPECT_EQ(sent.branchKind, "production");
    EXPECT_EQ(sent.fileDescription, "nightly");

    EXPECT_NE(shared.id, local.id);
    EXPECT_EQ(shared.origin(), TestFileOrigin::cloud);
    // The new record takes over the same file name and the original time: the copy changes its
    // record and isn't stored again.
    EXPECT_EQ(shared.localFilePath, local.localFilePath);
    EXPECT_EQ(shared.localFileAttachedAt, local.localFileAttachedAt);
    EXPECT_EQ(files.fetch(local.id), std::nullopt);
    EXPECT_EQ(files.fetch(shared.id), shared);
    // The checker finds the file through the new record, so removing the local one didn't delete
    // the copy.
    EXPECT_EQ(checker.check(shared), LocalFileIntegrity::ready());
    EXPECT_TRUE(log.contains("INFO", "PromoteLocalTestFileInfoUseCase",
                             "execute — promoted local id=" + local.id.toString() + " → server id=" +
                                 shared.id.toString() + " (.cloud), url=https://builds.example.com/Shop.apk"));

    // Without a local copy there is nothing to attach; the local record still goes.
    const auto bare = storedRecord(app, [](TestFileInfo& r) {
        r.setOrigin(TestFileOrigin::local);
        r.checksum = "bare";
    });
    const auto sharedBare = promote.execute(bare.id, "http://h/x.apk");
    EXPECT_EQ(sharedBare.localFilePath, std::nullopt);
    EXPECT_EQ(files.fetch(bare.id), std::nullopt);
}

TEST_F(PromoteLocalTestFileInfoTest, RefusesBadURLsAndRecordsBeforeAnyRequest) {
    const auto local = create.execute(input(app));
    const auto cloud = storedRecord(app, [](TestFileInfo& r) { r.checksum = "cloud"; });
    const auto unlinked = storedRecord(app, [](TestFileInfo& r) {
        r.setOrigin(TestFileOrigin::local);
        // A local record without an application, so the link is the only thing that stands in the
        // way of sharing it.
        r.applicationId.reset();
    });
    struct Case {
        Uuid id;
        std::string url;
        std::string refusal;
    };
    const std::string badURL = "Download URL must be a valid http(s) URL.";
    // Each case has one fault: a bad URL goes with a record that could be shared, and a bad record
    // with a good URL. The bad URLs lack an http or https scheme, lack a host, or have a space in
    // the host.
    const std::vector<Case> cases{
        {local.id, " \n\t", "Download URL is required to promote a local file."},
        {local.id, "ftp://builds.example.com/Shop.apk", badURL},
        {local.id, "https://", badURL},
        {local.id, "https:///Shop.apk", badURL},
        {local.id, "https:Shop.apk", badURL},
        {local.id, "builds.example.com/Shop.apk", badURL},
        {local.id, "https://builds example.com/Shop.apk", badURL},
        {Uuid::generate(), "https://h/x", "TestFileInfo not found locally."},
        {cloud.id, "https://h/x", "This file is already shared with the team."},
        {unlinked.id, "https://h/x", "This file isn't linked to an application and can't be shared."},
    };
    for (const auto& c : cases) {
        const auto error = appErrorOf([&] { promote.execute(c.id, c.url); });
        EXPECT_EQ(error.kind(), AppError::Kind::validation) << c.url;
        EXPECT_EQ(error.message(), c.refusal) << c.url;
    }
    // Checked after all cases, so not one of them got as far as the backend.
    EXPECT_EQ(api.requestCount(), 0u);
    EXPECT_EQ(files.fetch(local.id), local);

    // The letter case of the scheme doesn't matter, and an address with a port is a valid host.
    for (const std::string url : {"HTTPS://Builds.Example.com/Shop.apk", "http://127.0.0.1:8080/a"})
        EXPECT_TRUE(isHTTPURL(url)) << url;
}

TEST_F(PromoteLocalTestFileInfoTest, ABackendRefusalOrAFailedMoveKeepsTheLocalRecord) {
    const auto local = create.execute(input(app));
    api.onCreateTestFileInfo = [](const CreateTestFileInfoRequestDTO&) -> TestFileInfoDTO {
        throw TeamApiError::duplicateChecksum(Uuid::generate());
    };
    try {
        promote.execute(local.id, "https://h/Shop.apk");
        // FAIL leaves the test at once, since the checks below make sense only after a refusal.
        FAIL() << "no error";
    } catch (const TeamApiError& e) {
        EXPECT_EQ(e.kind(), TeamApiError::Case::duplicateChecksum);
    }
    // Exactly one record, equal to the one created: no team record was stored, and the local one
    // still has its copy.
    EXPECT_EQ(files.fetchAll(true), std::vector<TestFileInfo>{local});

    // A failure between the attach and the removal rolls both back: one record names the copy.
    api.onCreateTestFileInfo = teamRecord;
    // The backend accepts this time, so the team record is already stored when the removal fails.
    files.failRemove = true;
    EXPECT_THROW(promote.execute(local.id, "https://h/Shop.apk"), ModelStoreError);
    const auto all = files.fetchAll(true);
    // The team record stays, because the backend has it; only the move of the copy is undone.
    ASSERT_EQ(all.size(), 2u);
    // If both records named the same file, detaching one of them would delete the copy under the
    // other.
    for (const auto& r : all) {
        if (r.id == local.id)
            EXPECT_EQ(r, local);
        else
            EXPECT_EQ(r.localFilePath, std::nullopt) << "the team record took no copy";
    }
}

} // namespace
} // namespace kelvora
