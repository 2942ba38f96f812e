/*
 * Checks how RunArtifactMirror copies a session's pictures into a folder per run and then thins
 * out old run folders. Each test lays out files, links and folders with chosen ages under a
 * temporary directory, calls mirrorScreenshots or pruneOldRuns with that root, and compares the
 * remaining names. Results that are not returned are read from the application log, from a mark
 * set before the call. The last test covers where the mirror lives by default.
 */
#include "logs/RunArtifactMirror.h"

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "support/AppPaths.h"
#include "support/FileUtil.h"
#include "testing/AppLogMark.h"
#include "testing/ScopedEnv.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of the statement, so the bytes are on file
// before the caller goes on.
void runArtifactMirrorWriteBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Directory iteration has no fixed order, hence the sort. It compares bytes, so capitals come
// first: "B.PNG" stands before "a.png".
std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class RunArtifactMirrorTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-mirror"};
    fs::path root = dir / "runs";
    fs::path session = dir / "SessionLogs" / "S";
    Uuid id = Uuid::generate();

    // A run folder whose modification time is `minutesAgo` before now.
    fs::path runFolder(const std::string& name, int minutesAgo) {
        const auto folder = root / name;
        fs::create_directories(folder);
        // Pruning goes by this time. It is set after the folder is made, and adding an entry to
        // the folder later would move it to the present again.
        fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
        return folder;
    }
};

TEST_F(RunArtifactMirrorTest, CopiesThePicturesOfTheSessionFolderOnly) {
    runArtifactMirrorWriteBytes(session / "a.png", "A");
    runArtifactMirrorWriteBytes(session / "B.PNG", "B");
    runArtifactMirrorWriteBytes(session / "log.txt", "log");
    runArtifactMirrorWriteBytes(session / "sub" / "c.png", "C");
    fs::create_directories(session / "folder.png");
    runArtifactMirrorWriteBytes(dir / "elsewhere.png", "outside");
    fs::create_symlink(dir / "elsewhere.png", session / "link.png");

    testing::AppLogMark mark;
    RunArtifactMirror::mirrorScreenshots(session, id, 10, root);
    const auto run = root / id.toString();
    // The extension matches in either case. Left out are the text file, the picture in a
    // subfolder, the folder named like a picture and the link, whose target lies outside the
    // session.
    EXPECT_EQ(names(run), (std::vector<std::string>{"B.PNG", "a.png"}));
    EXPECT_EQ(readFile(run / "a.png"), "A");
    EXPECT_NE(mark.since().find("[INFO] [RunArtifactMirror] mirrored 2 screenshot(s) → " + run.string()),
              std::string::npos);

    // Again: the copies are replaced and counted again; files gone from the session stay.
    runArtifactMirrorWriteBytes(session / "a.png", "A2");
    // One picture is left in the session, so the second log line counts 1, although the run folder
    // still holds two.
    fs::remove(session / "B.PNG");
    RunArtifactMirror::mirrorScreenshots(session, id, 10, root);
    EXPECT_EQ(readFile(run / "a.png"), "A2");
    EXPECT_EQ(names(run), (std::vector<std::string>{"B.PNG", "a.png"}));
    EXPECT_NE(mark.since().find("mirrored 1 screenshot(s)"), std::string::npos);
}

TEST_F(RunArtifactMirrorTest, KeepsTheNewestRunFolders) {
    // Ages run from 10 minutes for run0 to 19 for run9. The run folder just made is the newest, so
    // with eleven folders and a limit of ten, run9 is the one to go.
    for (int i = 0; i < 10; ++i) runFolder("run" + std::to_string(i), 10 + i);
    // Ten folders and the new one: the oldest goes.
    RunArtifactMirror::mirrorScreenshots(session, id, 10, root);
    EXPECT_FALSE(fs::exists(root / "run9"));
    EXPECT_TRUE(fs::exists(root / "run8"));
    EXPECT_TRUE(fs::exists(root / id.toString()));
    // With ten, none is removed.
    RunArtifactMirror::pruneOldRuns(root, 10);
    EXPECT_EQ(names(root).size(), 10u);
}

TEST_F(RunArtifactMirrorTest, NeverRemovesLinksPlainFilesOrHiddenEntries) {
    for (int i = 0; i < 3; ++i) runFolder("run" + std::to_string(i), 10 + i);
    // At 1000 minutes this is older than the run folders, so it would go first if hidden entries
    // were considered.
    runFolder(".hidden", 1000);
    runArtifactMirrorWriteBytes(root / "notes.txt", "keep");
    const auto outside = dir / "outside";
    runArtifactMirrorWriteBytes(outside / "precious.txt", "keep");
    // Set after the file is written, since that write refreshes the folder's time. A prune that
    // followed the link would see a 100-hour-old folder and pick it early.
    fs::last_write_time(outside, fs::file_time_type::clock::now() - std::chrono::hours(100));
    fs::create_directory_symlink(outside, root / "linked");

    RunArtifactMirror::pruneOldRuns(root, 1);
    // run0 is the newest of the three run folders and fills the limit of 1. The other entries do
    // not use up that limit; the freshly written notes.txt would otherwise have pushed run0 out.
    EXPECT_EQ(names(root), (std::vector<std::string>{".hidden", "linked", "notes.txt", "run0"}));
    EXPECT_EQ(readFile(outside / "precious.txt"), "keep");
}

TEST_F(RunArtifactMirrorTest, AMissingSessionFolderStillPrunes) {
    for (int i = 0; i < 3; ++i) runFolder("run" + std::to_string(i), 10 + i);
    testing::AppLogMark mark;
    // The new run folder is made even without pictures and counts toward the limit of 2, which
    // leaves room for run0 alone.
    RunArtifactMirror::mirrorScreenshots(dir / "missing", id, 2, root);
    EXPECT_NE(mark.since().find("mirrored 0 screenshot(s)"), std::string::npos);
    std::vector<std::string> expected{"run0", id.toString()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(root), expected);
}

TEST_F(RunArtifactMirrorTest, ARunFolderThatCannotBeMadeStopsTheMirror) {
    // A plain file in place of the root makes creating the run folder fail. The call must log a
    // warning and return, not throw.
    runArtifactMirrorWriteBytes(root, "a file where the root should be");
    runArtifactMirrorWriteBytes(session / "a.png", "A");
    testing::AppLogMark mark;
    RunArtifactMirror::mirrorScreenshots(session, id, 10, root);
    EXPECT_NE(mark.since().find("[WARN] [RunArtifactMirror] mirrorScreenshots failed: "), std::string::npos);
    // The warning contains "mirrorScreenshots", which does not match "mirrored", so this looks for
    // the success line alone.
    EXPECT_FALSE(mark.since().find("mirrored") != std::string::npos);
}

TEST_F(RunArtifactMirrorTest, TheMirrorLivesInTheUsersStateFolder) {
    {
        // The inner block ends this override before the variable is unset below, so the second
        // half tests the fallback under the home folder.
        testing::ScopedEnv state("XDG_STATE_HOME", (dir / "state").string());
        EXPECT_EQ(RunArtifactMirror::runsRootURL(), dir / "state" / "Kelvora" / "runs");
    }
    testing::ScopedEnv state("XDG_STATE_HOME", std::nullopt);
    EXPECT_EQ(RunArtifactMirror::runsRootURL(), AppPaths::home() / ".local" / "state" / "Kelvora" / "runs");
}

} // namespace
} // namespace kelvora
