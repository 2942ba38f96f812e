/*
 * Pins down the manifest written into a session folder: its exact text, its checksums and what
 * decoding accepts. The fixture supplies a session with a folder and a store of records. Each
 * export test calls db.exportUseCase.execute, which gathers the related records, hashes the
 * folder's entries and writes session_manifest.json; the result is then compared with a golden
 * file or parsed back through written(). Records must be inserted and session fields set before
 * execute, since the manifest reflects what is there at that moment. The last test checks the
 * hashing of a single entry by itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "artifacts/export/ExportSessionUseCase.h"
#include "artifacts/export/SessionFileNames.h"
#include "artifacts/export/SessionManifest.h"
#include "artifacts/export/ExportTestSupport.h"
#include "support/DecodingError.h"
#include "support/Sha256.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using exporttest::at;

// An unreadable golden file fails the test under its own name and yields empty text, so the
// caller's comparison still runs instead of reading an empty optional.
std::string golden(const std::string& name) {
    const auto text = readFile(fs::path(KELVORA_TESTS_SOURCE_DIR) / "artifacts/export/golden" / name);
    EXPECT_TRUE(text) << name;
    return text.value_or("");
}

class SessionManifestTest : public ::testing::Test {
protected:
    // Assigned in the body, when db and folder already exist; the session needs the folder path.
    SessionManifestTest() { session = exporttest::sessionWithFolder(folder); }

    // The id is fixed rather than generated because the golden comparison covers the whole text.
    ScreenshotAnalysis analysis() const {
        // A sub-second capture time and texts with "/" in them.
        return ScreenshotAnalysis(Uuid::fromString("0A1B2C3D-0000-4000-8000-0000000000C1"), session.id,
                                  (folder / "shot_1.png").string(), "shot_1.png", "Look at a/b",
                                  R"({"verdict":"ok/fine"})", "Screen OK", at(10) + std::chrono::milliseconds(750),
                                  at(12), "none/none", true);
    }

    // A missing file is parsed as JSON null instead of throwing here, so the expectation in the
    // test is what fails. Malformed content still throws.
    nlohmann::json written() const {
        return nlohmann::json::parse(readFile(folder / "session_manifest.json").value_or("null"));
    }

    exporttest::ExportStore db;
    fs::path folder = db.dir / "Session_1";
    TestSession session;
};

TEST_F(SessionManifestTest, FullManifestMatchesTheGoldenDocument) {
    TestCase testCase(Uuid::fromString("0A1B2C3D-0000-4000-8000-0000000000CC"), "Login / Logout", "Signs in and out",
                      R"({"steps":[]})", session.applicationId, "Shop App", at(0));
    db.testCases.insert(testCase);
    db.applications.insert(TestedApplication(session.applicationId, "Shop App", "shop", "The shop", at(0)));
    TestFileInfo::Init init;
    init.id = session.fileId;
    init.fileName = "shop.apk";
    init.platform = Platform::android;
    init.createdAt = at(0);
    TestFileInfo file(init);
    file.checksum = std::string(64, 'a');
    file.fileSizeBytes = 1234;
    db.files.insert(file);
    session.testCaseId = testCase.id;
    session.testCaseName = "Login / Logout";
    session.avdName = "Pixel_7";
    session.avdDisplayName = "Pixel 7";
    session.avdApiLevel = "34";
    session.avdAndroidVersion = "14";
    session.avdScreenWidth = 1080;
    session.avdScreenHeight = 2400;
    session.avdDensity = 420;
    session.avdAbi = "x86_64";
    session.reportPath = (folder / "report.html").string();
    // A hidden file and a subfolder are added because both count as checksum entries, next to the
    // plain files the fixture made.
    testing::writeTextFile(folder / ".hidden", "h");
    testing::writeTextFile(folder / "shots" / "a.png", "a");

    const auto path = db.exportUseCase.execute(session, folder, std::vector{analysis()});

    ASSERT_TRUE(path);
    EXPECT_EQ(*path, folder / "session_manifest.json");
    // Compares text, not parsed values, so key order, spacing, escaping and time format are all
    // part of the contract.
    EXPECT_EQ(readFile(*path).value_or(""), golden("session_manifest_full.json"));
}

TEST_F(SessionManifestTest, SparseSessionsLeaveOptionalKeysOut) {
    // A test case id whose test case is gone, a test file record without checksum or platform,
    // no AVD fields, and an analysis without its optional values.
    session.testCaseId = Uuid::fromString("0A1B2C3D-0000-4000-8000-0000000000CD");
    session.testCaseName = "Gone";
    session.logFilePath.reset();
    TestFileInfo::Init init;
    init.id = session.fileId;
    init.fileName = "shop.apk";
    init.createdAt = at(0);
    db.files.insert(TestFileInfo(init));
    auto bare = analysis();
    bare.analysisPrompt.reset();
    bare.analysisResultJSON.reset();
    bare.analysisDoneAt.reset();
    bare.analysisError.reset();
    // Empties the folder so there are no entries to hash, then recreates it because a manifest
    // cannot be written into a folder that does not exist.
    fs::remove_all(folder);
    fs::create_directories(folder);

    ASSERT_TRUE(db.exportUseCase.execute(session, folder, std::vector{bare}));

    EXPECT_EQ(readFile(folder / "session_manifest.json").value_or(""), golden("session_manifest_sparse.json"));
}

TEST_F(SessionManifestTest, NoTestCaseAndNoAnalysesGiveNoTestCaseKeysAndAnEmptyArray) {
    const auto path = db.exportUseCase.execute(session, folder, std::vector<ScreenshotAnalysis>{});
    ASSERT_TRUE(path);
    const auto json = written();
    // The keys must be absent altogether; a key holding null would still be found by contains.
    for (const char* key : {"testCaseId", "testCaseName", "testCase", "applicationInfo", "fileInfo", "avdName"})
        EXPECT_FALSE(json.contains(key)) << key;
    EXPECT_EQ(json["screenshotAnalyses"], nlohmann::json::array());
    EXPECT_EQ(json["keepAlive"], false);
    EXPECT_EQ(json["sessionTimeout"], 120);
}

TEST_F(SessionManifestTest, AnalysesAreFetchedOnlyWhenNoneAreGiven) {
    // The stored record is what tells the two calls apart: an empty vector means "there are none"
    // and gives 0 entries, while nullopt means "look them up" and gives 1.
    db.analyses.insert(analysis());

    db.exportUseCase.execute(session, folder, std::vector<ScreenshotAnalysis>{});
    EXPECT_EQ(written()["screenshotAnalyses"].size(), 0u);

    db.exportUseCase.execute(session, folder, std::nullopt);
    ASSERT_EQ(written()["screenshotAnalyses"].size(), 1u);
    EXPECT_EQ(written()["screenshotAnalyses"][0]["imageName"], "shot_1.png");
}

TEST_F(SessionManifestTest, ChecksumsCoverEveryEntryButTheManifestItself) {
    testing::writeTextFile(folder / ".hidden", "h");
    testing::writeTextFile(folder / "shots" / "a.png", "a");
    // A link cannot be hashed, but it must cost only its own entry and one warning; the other
    // entries still get their checksums.
    fs::create_symlink("/etc/hostname", folder / "link");
    testing::LogCapture log;

    db.exportUseCase.execute(session, folder, std::vector<ScreenshotAnalysis>{});
    // On this second run the first manifest is already in the folder, which is what puts its
    // exclusion from the checksums to the test.
    db.exportUseCase.execute(session, folder, std::vector<ScreenshotAnalysis>{}); // replaces the first

    const auto sums = written()["fileChecksums"];
    // Five are .hidden, shots and three entries from the fixture's folder, avd_logcat.log among
    // them. The link and the manifest are not counted.
    EXPECT_EQ(sums.size(), 5u) << sums.dump();
    EXPECT_FALSE(sums.contains("session_manifest.json"));
    EXPECT_FALSE(sums.contains("link"));
    EXPECT_EQ(sums[".hidden"], Sha256::hex("h"));
    EXPECT_EQ(sums["avd_logcat.log"], Sha256::hex("I/Tag: line\n"));
    // A subfolder is one digest over its files: relative path, then contents.
    EXPECT_EQ(sums["shots"], Sha256::hex("a.pnga"));
    EXPECT_TRUE(log.contains("WARN", "ExportSessionUseCase", "Could not hash link: Cannot open file for hashing: " +
                                                                   (folder / "link").string()))
        << log.dump();
    EXPECT_TRUE(log.contains("INFO", "ExportSessionUseCase", "Computed checksums for 5 files"));
    EXPECT_TRUE(log.contains("INFO", "ExportSessionUseCase", "Manifest written -> session_manifest.json"));
}

TEST_F(SessionManifestTest, AMissingFolderWritesNothing) {
    testing::LogCapture log;
    // The failure comes back as an empty result, not an exception. Hashing runs first and finds 0
    // files, then the write fails, and the folder is not created along the way.
    EXPECT_FALSE(db.exportUseCase.execute(session, db.dir / "nowhere", std::nullopt));
    EXPECT_TRUE(log.contains("INFO", "ExportSessionUseCase", "Computed checksums for 0 files"));
    EXPECT_TRUE(log.mentions("ExportSessionUseCase", "Failed to write manifest: "));
    EXPECT_FALSE(fs::exists(db.dir / "nowhere"));
}

TEST_F(SessionManifestTest, DecodingNeedsTheRequiredKeysOnly) {
    db.exportUseCase.execute(session, folder, std::vector{analysis()});
    const auto full = written();
    EXPECT_EQ(SessionManifest::decode(full.dump()).sessionId, session.id.toString());

    struct Case {
        const char* removed;
        bool decodes;
    };
    for (const auto& c : {Case{"fileChecksums", true}, Case{"keepAlive", true}, Case{"sessionTimeout", true},
                          Case{"sessionId", false}, Case{"screenshotAnalyses", false}}) {
        // A fresh copy for each row, so exactly one key is missing at a time.
        auto json = full;
        json.erase(c.removed);
        // Added to each row: the three that decode show that an unknown key is tolerated, so the
        // two that throw do so because of the removed key.
        json["unknownKey"] = 1;
        if (c.decodes)
            EXPECT_NO_THROW(SessionManifest::decode(json.dump())) << c.removed;
        else
            EXPECT_THROW(SessionManifest::decode(json.dump()), DecodingError) << c.removed;
    }
    // Text that is not JSON raises the same error type as a missing key, so one handler covers
    // both.
    EXPECT_THROW(SessionManifest::decode("not json"), DecodingError);
}

TEST(SessionEntryHashTest, RefusesLinksAndMissingItems) {
    TempDir dir;
    SHA256HashingService hashing;
    testing::writeTextFile(dir / "f", "abc");
    // The target is a readable file that hashes without trouble under its own name, so the refusal
    // below is due to the link itself.
    fs::create_symlink(dir / "f", dir / "l");
    EXPECT_EQ(hashSessionEntry(hashing, dir / "f"), Sha256::hex("abc"));
    EXPECT_THROW(hashSessionEntry(hashing, dir / "l"), KelvoraError);
    EXPECT_THROW(hashSessionEntry(hashing, dir / "none"), KelvoraError);
}

} // namespace
} // namespace kelvora
