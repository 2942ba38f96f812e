/*
 * Builds a session folder inside a temporary session-logs root and checks what the scan finds in
 * it: the logcat, the execution log and the script screenshots. A missing folder fails the whole
 * scan, while a missing file just leaves its field empty. The execution log path comes from the
 * session record, so it gets its own containment tests, with symlinks and dot-dot paths.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using ScanError = ScanSessionArtifactsUseCase::ScanError;

class ScanSessionArtifactsTest : public ::testing::Test {
protected:
    // The members below are built before this body runs, so folder is already set. It must exist
    // on disk, or the scan would throw noSessionFolder.
    ScanSessionArtifactsTest() {
        session.id = Uuid::generate();
        fs::create_directories(folder);
        session.logFolderPath = folder.string();
    }

    void touch(const fs::path& file) { testing::writeTextFile(file, "x"); }
    // Resolves symlinks, including those in the temporary directory's own path. The file must
    // exist, since canonical throws otherwise.
    static fs::path real(const fs::path& p) { return fs::canonical(p); }

    TempDir dir{"kelvora-scan"};
    fs::path logsRoot = dir / "SessionLogs";
    fs::path folder = logsRoot / "session";
    TestSession session;
    ScanSessionArtifactsUseCase scan{SessionFolderTrust{logsRoot, {}}};
};

TEST_F(ScanSessionArtifactsTest, AFolderThatIsNotThereFailsTheScan) {
    // Three ways to have no folder: no path recorded, an empty path, and a path to nothing on
    // disk. Each must give the same error kind.
    for (const std::optional<std::string>& path :
         {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{(dir / "gone").string()}}) {
        session.logFolderPath = path;
        try {
            scan.execute(session);
            FAIL() << "no error for " << path.value_or("<none>");
        } catch (const ScanError& e) {
            EXPECT_EQ(e.kind(), ScanError::Case::noSessionFolder);
        }
    }
}

TEST_F(ScanSessionArtifactsTest, FindsTheLogcatTheLogAndTheScriptScreenshots) {
    touch(folder / "avd_logcat.log");
    touch(folder / "session.log");
    touch(folder / "screenshots" / "script" / "b.png");
    touch(folder / "screenshots" / "script" / "a.PNG");
    touch(folder / "screenshots" / "x_find_1.png");
    session.logFilePath = (folder / "session.log").string();

    const auto result = scan.execute(session);
    EXPECT_EQ(result.folderURL, folder);
    EXPECT_EQ(result.logcat, folder / "avd_logcat.log");
    // The execution log comes back as its resolved path, while the folder, logcat and screenshots
    // are expected as they were joined.
    EXPECT_EQ(result.executionLog, real(folder / "session.log"));
    // a.PNG shows that the extension matches in either case, and x_find_1.png is left out because
    // it lies outside the script folder.
    EXPECT_EQ(result.screenshots, (std::vector<fs::path>{folder / "screenshots" / "script" / "a.PNG",
                                                         folder / "screenshots" / "script" / "b.png"}));
}

TEST_F(ScanSessionArtifactsTest, MissingFilesAreAbsentAndAnUnlistableScreenshotFolderListsNothing) {
    touch(folder / "session.log");
    session.logFilePath = (folder / "session.log").string();
    // The session keeps the path of a log that has since been deleted, which must read as absent
    // and not as an error.
    fs::remove(folder / "session.log");
    touch(folder / "screenshots"); // a file where the folder belongs cannot be listed

    const auto result = scan.execute(session);
    EXPECT_EQ(result.logcat, std::nullopt);
    EXPECT_EQ(result.executionLog, std::nullopt);
    EXPECT_TRUE(result.screenshots.empty());
}

TEST_F(ScanSessionArtifactsTest, TheExecutionLogMustLieInsideTheSessionOrSessionLogsFolder) {
    touch(logsRoot / "other" / "session.log");
    touch(dir / "elsewhere" / "secret.txt");
    // The link itself lies inside the session folder but its target does not, so a check on the
    // unresolved path would accept it.
    fs::create_symlink(dir / "elsewhere" / "secret.txt", folder / "session.log");
    struct Case {
        std::string name;
        fs::path path;
        std::optional<fs::path> found;
    };
    const std::vector<Case> cases{
        {"inside the session-logs folder", logsRoot / "other" / "session.log", real(logsRoot / "other" / "session.log")},
        {"outside both", dir / "elsewhere" / "secret.txt", std::nullopt},
        {"a link out of the session folder", folder / "session.log", std::nullopt},
        {"dot-dot out of the session folder", folder / ".." / ".." / "elsewhere" / "secret.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case keeps one case's warning out of the next case's count.
        testing::LogCapture log;
        session.logFilePath = c.path.string();
        EXPECT_EQ(scan.execute(session).executionLog, c.found);
        // A refused path must leave exactly one warning, an accepted one none.
        EXPECT_EQ(log.messages("WARN", "ScanSessionArtifacts").size(), c.found ? 0u : 1u) << log.dump();
    }
}

} // namespace
} // namespace kelvora
