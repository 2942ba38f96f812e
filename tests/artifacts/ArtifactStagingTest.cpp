/*
 * Exercises the step that turns a scanned session folder into files ready for upload. The fixture
 * builds a session folder and a scan result pointing into it; prepare() hands both to the staging
 * code, and the tests compare the returned records with the files on disk and with the metadata
 * document. Other tests apply an upload decision to a scan before any staging, and clear out
 * preparation folders that no queued file needs.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "artifacts/enqueue/ArtifactStaging.h"
#include "artifacts/transfer/ArtifactGzipper.h"
#include "artifacts/transfer/ScreenshotWebPEncoder.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/Sha256.h"
#include "testing/TestHelpers.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using Scan = ScanSessionArtifactsUseCase::Result;

class ArtifactStagingTest : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so session already holds its path
    // here.
    ArtifactStagingTest() { scan.folderURL = session; }

    fs::path png(const std::string& name, std::uint32_t rgb, int width = 40, int height = 30) {
        const fs::path file = session / "screenshots" / name;
        fs::create_directories(file.parent_path());
        ScreenImage::filled(width, height, rgb).writePng(file);
        return file;
    }
    fs::path text(const std::string& name, const std::string& content) {
        testing::writeTextFile(session / name, content);
        return session / name;
    }
    // Passes the fixture's scan as it stands, so a test must fill in its fields before calling.
    // Errors from staging reach the test unchanged.
    std::vector<PreparedArtifact> prepare(std::vector<AnalysisSnapshotDTO> analyses = {},
                                          std::vector<BrickTraceEntry> trace = {}) {
        return ArtifactStaging::prepareArtifacts(scan, staging, std::move(analyses), std::move(trace), sessionId, completed);
    }
    // Reuses one output path, so a second call in the same test relies on gunzipFile replacing the
    // earlier file.
    std::string gunzipped(const fs::path& file) {
        const fs::path out = dir / "gunzipped";
        ArtifactGzipper::gunzipFile(file, out);
        return readFile(out).value();
    }
    // Leaves the digest absent, so one found later in the metadata document must have been put
    // there by staging.
    static AnalysisSnapshotDTO analysis(const std::string& imageName) {
        return {imageName, "ok", true, *parseIso8601("2025-03-14T09:26:50Z"), std::nullopt, std::nullopt, std::nullopt,
                "prompt"};
    }

    // Must stay ahead of session and staging, whose initialisers build on it; members are
    // initialised in order of declaration.
    TempDir dir{"kelvora-staging"};
    fs::path session = dir / "session";
    // The fixture does not create this folder, which lets tests detect whether a call wrote
    // anything by checking that it exists.
    fs::path staging = dir / "staging" / "prep";
    Uuid sessionId = Uuid::generate();
    TimePoint completed = *parseIso8601("2025-03-14T09:26:53Z");
    Scan scan;
};

TEST_F(ArtifactStagingTest, ScreenshotsBecomeJpegsWhoseDigestsTheDocumentCarries) {
    // The position in this list becomes part of the staged name: b.png at index 1 turns into
    // screenshot_1_b.jpeg. The differing sizes let a mix-up of images show.
    scan.screenshots = {png("a.png", 0xff0000, 40, 30), png("b.png", 0x00ff00, 64, 48), png("c.png", 0x0000ff)};
    const auto prepared = prepare({analysis("b.png"), analysis("gone.png")});

    ASSERT_EQ(prepared.size(), 4u);
    const std::vector<std::string> names{"screenshot_0_a.jpeg", "screenshot_1_b.jpeg", "screenshot_2_c.jpeg"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& shot = prepared[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(shot.kind, ArtifactKind::screenshot);
        EXPECT_EQ(shot.stagedURL, staging / names[i]);
        EXPECT_EQ(shot.originalContentType, "image/jpeg");
        EXPECT_EQ(shot.storageContentType, "image/jpeg");
        EXPECT_FALSE(shot.isCompressed);
        // A screenshot is stored as it is, so both sizes agree and the digest is that of the
        // staged JPEG, not of the source PNG.
        EXPECT_EQ(shot.sizeBytes, shot.storedSizeBytes);
        EXPECT_EQ(shot.sha256, Sha256::hexOfFile(shot.stagedURL));
    }
    // The image keeps its size.
    const auto b = ScreenImage::load(prepared[1].stagedURL);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 64);
    EXPECT_EQ(b->height(), 48);

    const auto& metadata = prepared[3];
    EXPECT_EQ(metadata.kind, ArtifactKind::metadata);
    EXPECT_EQ(metadata.stagedURL, staging / "execution_metadata.json.gz");
    EXPECT_EQ(metadata.originalContentType, "application/json");
    EXPECT_EQ(metadata.storageContentType, "application/gzip");
    EXPECT_TRUE(metadata.isCompressed);
    const std::string json = gunzipped(metadata.stagedURL);
    // For a compressed artifact, digest and sizeBytes describe the content before compression;
    // storedSizeBytes alone describes the .gz file.
    EXPECT_EQ(metadata.sha256, Sha256::hex(json));
    EXPECT_EQ(metadata.sizeBytes, static_cast<std::int64_t>(json.size()));
    EXPECT_EQ(metadata.storedSizeBytes, static_cast<std::int64_t>(fs::file_size(metadata.stagedURL)));
    const auto document = ExecutionMetadataBuilder::decode(json);
    EXPECT_EQ(document.sessionId, sessionId);
    EXPECT_EQ(document.completedAt, completed);
    ASSERT_EQ(document.analyses.size(), 2u);
    // Analyses are matched by the original image name, yet receive the digest of the converted
    // JPEG. An analysis whose image was not in the scan, like gone.png, stays in the document
    // without a digest.
    EXPECT_EQ(document.analyses[0].sha256, prepared[1].sha256);
    EXPECT_EQ(document.analyses[1].sha256, std::nullopt);
}

TEST_F(ArtifactStagingTest, LogsAreCompressedAndDescribedByTheirSource) {
    // 18 bytes of lines, 5000 letters and a newline make 5019, the sizeBytes expected below; the
    // long run makes the stored size clearly smaller.
    const std::string log = "line one\nline two\n" + std::string(5000, 'z') + "\n";
    scan.executionLog = text("session.log", log);
    scan.logcat = text("avd_logcat.log", "I/Tag: hello\n");
    const auto prepared = prepare();

    // The order is execution log, logcat, then metadata, and the loop below relies on it by index.
    ASSERT_EQ(prepared.size(), 3u);
    const struct {
        ArtifactKind kind;
        std::string file;
        std::string content;
    } expected[] = {{ArtifactKind::log, "execution_log.log.gz", log},
                    {ArtifactKind::logcat, "logcat.log.gz", "I/Tag: hello\n"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& a = prepared[i];
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(a.kind, expected[i].kind);
        EXPECT_EQ(a.stagedURL, staging / expected[i].file);
        EXPECT_EQ(a.originalContentType, "text/plain");
        EXPECT_EQ(a.storageContentType, "application/gzip");
        EXPECT_TRUE(a.isCompressed);
        EXPECT_EQ(a.sizeBytes, static_cast<std::int64_t>(expected[i].content.size()));
        EXPECT_EQ(a.storedSizeBytes, static_cast<std::int64_t>(fs::file_size(a.stagedURL)));
        const std::string back = gunzipped(a.stagedURL);
        EXPECT_EQ(back, expected[i].content);
        EXPECT_EQ(Sha256::hex(back), a.sha256);
    }
    EXPECT_EQ(prepared[2].kind, ArtifactKind::metadata);
}

TEST_F(ArtifactStagingTest, AnEmptyLogIsStagedButNotReturned) {
    scan.executionLog = text("session.log", "");
    const auto prepared = prepare();
    // The compressed file is still written, but no record is returned for it, so the number of
    // staged files can exceed the number of records.
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].kind, ArtifactKind::metadata);
    EXPECT_TRUE(fs::exists(staging / "execution_log.log.gz"));
}

TEST_F(ArtifactStagingTest, AFileThatIsNotAnImageFailsThePreparation) {
    // The first image is valid, so the error comes from the second: one unreadable picture stops
    // the whole preparation instead of being left out.
    scan.screenshots = {png("a.png", 0xffffff), text("screenshots/b.png", "not a picture")};
    scan.executionLog = text("session.log", "fine\n");
    try {
        prepare();
        FAIL() << "no error";
    } catch (const ScreenshotWebPEncoder::EncoderError& e) {
        EXPECT_EQ(e.kind(), ScreenshotWebPEncoder::EncoderError::Case::cannotReadImage);
    }
}

TEST_F(ArtifactStagingTest, DecisionsChangeOnlyTheLogcat) {
    scan.executionLog = text("session.log", "log\n");
    // This picture is never written to disk; a decision merely carries its path along.
    scan.screenshots = {session / "x.png"};
    scan.logcat = text("avd_logcat.log", "one\ntwo\nthree\n");
    const TimePoint now = completed;

    EXPECT_EQ(ArtifactStaging::applyDecision(UploadDecision::automatic(), scan, staging, now), scan);
    auto skipped = scan;
    skipped.logcat.reset();
    EXPECT_EQ(ArtifactStaging::applyDecision(UploadDecision::skipLogcat(), scan, staging, now), skipped);
    // Neither the automatic nor the skip decision may touch the disk, so this check has to come
    // before the trim, which creates the folder.
    EXPECT_FALSE(fs::exists(staging));

    const auto trimmed = ArtifactStaging::applyDecision(
        UploadDecision::trimLogcat(TrimLogcatUseCase::Strategy::keepLast(7)), scan, staging, now);
    // The log has 14 bytes and its last 7 are a newline followed by "three" and a newline. The
    // leading remainder is dropped, so the trimmed file starts at a whole line and holds 6 bytes.
    EXPECT_EQ(trimmed.logcat, staging / "trimmed_logcat.log");
    EXPECT_EQ(readFile(staging / "trimmed_logcat.log"), "three\n");
    EXPECT_EQ(trimmed.executionLog, scan.executionLog);
    EXPECT_EQ(trimmed.screenshots, scan.screenshots);

    // Without a logcat a trim writes nothing.
    fs::remove_all(staging);
    EXPECT_EQ(ArtifactStaging::applyDecision(UploadDecision::trimLogcat(TrimLogcatUseCase::Strategy::keepLast(6)),
                                             skipped, staging, now),
              skipped);
    EXPECT_FALSE(fs::exists(staging));
}

TEST_F(ArtifactStagingTest, OnlyPreparationsThatAQueuedFileLiesInAreKept) {
    const fs::path root = dir / "root" / sessionId.toString();
    testing::writeTextFile(root / "kept" / "logcat.log.gz", "x");
    testing::writeTextFile(root / "kept" / "trimmed_logcat.log", "x");
    testing::writeTextFile(root / "old" / "logcat.log.gz", "x");
    testing::writeTextFile(root / "stray.gz", "x");
    // The unit kept is the folder, not the file: one queued file saves its unqueued neighbour
    // trimmed_logcat.log. A folder without a queued file and a loose file directly under the root
    // are removed, and a queued path outside the root has no effect on them.
    ArtifactStaging::removeUnusedPreparations(root, {root / "kept" / "logcat.log.gz", dir / "elsewhere" / "f"});
    EXPECT_TRUE(fs::exists(root / "kept" / "trimmed_logcat.log"));
    EXPECT_FALSE(fs::exists(root / "old"));
    EXPECT_FALSE(fs::exists(root / "stray.gz"));
    EXPECT_EQ(ArtifactStaging::stagingDirectory(dir / "root", sessionId), root);
}

} // namespace
} // namespace kelvora
