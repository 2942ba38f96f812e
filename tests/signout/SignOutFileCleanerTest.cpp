#include <gtest/gtest.h>

#include <algorithm>

#include "signout/SignOutFileCleaner.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

class SignOutFileCleanerTest : public ::testing::Test {
protected:
    SignOutFileCleaner cleaner(RemoveItem remove = removeItem) {
        return SignOutFileCleaner({dir / "SessionLogs", dir / "Files"}, dir / "cache" / "artifacts", dir / "Logs",
                                  AppLogger("SignOutCleanup"), std::move(remove));
    }
    static std::size_t entriesIn(const fs::path& folder) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    std::vector<std::string> deletedLines(const testing::LogCapture& log) const {
        auto lines = log.messages("INFO", "SignOutCleanup");
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    TempDir dir{"kelvora-signout-files"};
};

TEST_F(SignOutFileCleanerTest, CountsEachFileBeforeRemovingItAndKeepsTheFolders) {
    testing::writeTextFile(dir / "SessionLogs" / "s1" / "a.log", std::string(10, 'a'));
    testing::writeTextFile(dir / "SessionLogs" / "s1" / "deep" / "b.png", std::string(20, 'b'));
    testing::writeTextFile(dir / "Files" / ".hidden", "123");
    testing::writeTextFile(dir / "cache" / "artifacts" / "x" / "y.bin", std::string(1000, 'y'));

    testing::LogCapture log;
    auto c = cleaner();
    EXPECT_EQ(c.deleteUserFiles(), (SignOutFileCounts{3, 33}));
    EXPECT_EQ(c.clearCache(), (SignOutFileCounts{1, 1000}));
    for (const auto* folder : {"SessionLogs", "Files", "cache/artifacts"}) {
        EXPECT_TRUE(fs::is_directory(dir / folder)) << folder;
        EXPECT_EQ(entriesIn(dir / folder), 0u) << folder;
    }
    EXPECT_EQ(deletedLines(log),
              (std::vector<std::string>{
                  "deleted file: " + (dir / "Files" / ".hidden").string() + " (3 bytes)",
                  "deleted file: " + (dir / "SessionLogs" / "s1" / "a.log").string() + " (10 bytes)",
                  "deleted file: " + (dir / "SessionLogs" / "s1" / "deep" / "b.png").string() + " (20 bytes)",
                  "deleted file: " + (dir / "cache" / "artifacts" / "x" / "y.bin").string() + " (1000 bytes)",
              }));
}

TEST_F(SignOutFileCleanerTest, AFailedRemovalIsLoggedAndStillCounted) {
    testing::writeTextFile(dir / "SessionLogs" / "tree" / "a", std::string(10, 'a'));
    testing::writeTextFile(dir / "SessionLogs" / "tree" / "b", std::string(20, 'b'));
    testing::writeTextFile(dir / "SessionLogs" / "other", "x");
    const auto busy = std::make_error_code(std::errc::device_or_resource_busy);
    auto c = cleaner([&](const fs::path& path) {
        if (path.filename() == "tree") return busy;
        return removeItem(path);
    });
    testing::LogCapture log;
    EXPECT_EQ(c.clearContents(dir / "SessionLogs"), (SignOutFileCounts{3, 31}));
    EXPECT_EQ(log.messages("ERROR", "SignOutCleanup"),
              std::vector<std::string>{"failed to delete: " + (dir / "SessionLogs" / "tree").string() + " — " + busy.message()});
    EXPECT_TRUE(fs::exists(dir / "SessionLogs" / "tree" / "b"));
    EXPECT_FALSE(fs::exists(dir / "SessionLogs" / "other"));
}

TEST_F(SignOutFileCleanerTest, TheApplicationLogFolderIsNeverEmptied) {
    testing::writeTextFile(dir / "Logs" / "app.log", "keep");
    fs::create_directory_symlink(dir / "Logs", dir / "LinkToLogs");
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "LinkToOther");
    const struct {
        fs::path folder;
        std::string line;
    } cases[] = {
        {dir / "Logs", "refusing to clear the preserved app-log directory: " + (dir / "Logs").string()},
        {dir / "SessionLogs" / ".." / "Logs", "refusing to clear the preserved app-log directory: " +
                                                  (dir / "SessionLogs" / ".." / "Logs").string()},
        {dir / "LinkToLogs", "refusing to clear a folder that is a link: " + (dir / "LinkToLogs").string()},
        {dir / "LinkToOther", "refusing to clear a folder that is a link: " + (dir / "LinkToOther").string()},
    };
    fs::create_directories(dir / "SessionLogs");
    for (const auto& c : cases) {
        testing::LogCapture log;
        EXPECT_EQ(cleaner().clearContents(c.folder), SignOutFileCounts{}) << c.folder;
        EXPECT_EQ(log.messages("ERROR", "SignOutCleanup"), std::vector<std::string>{c.line});
        EXPECT_EQ(readFile(dir / "Logs" / "app.log"), "keep");
    }
    // Whichever list holds it.
    SignOutFileCleaner inLists({dir / "Logs"}, dir / "LinkToLogs", dir / "Logs");
    EXPECT_EQ(inLists.deleteUserFiles(), SignOutFileCounts{});
    EXPECT_EQ(inLists.clearCache(), SignOutFileCounts{});
    EXPECT_EQ(readFile(dir / "Logs" / "app.log"), "keep");
}

TEST_F(SignOutFileCleanerTest, LinksAreRemovedAsLinksAndALoopCannotHangTheCount) {
    TempDir outside{"kelvora-outside"};
    testing::writeTextFile(outside / "precious.txt", "keep");
    fs::create_directories(dir / "Files" / "loop");
    fs::create_directory_symlink(dir / "Files" / "loop", dir / "Files" / "loop" / "self");
    fs::create_directory_symlink(outside.path(), dir / "Files" / "out");
    testing::LogCapture log;
    const auto counts = cleaner().clearContents(dir / "Files");
    EXPECT_EQ(counts.files, 2); // the two links
    EXPECT_EQ(entriesIn(dir / "Files"), 0u);
    EXPECT_EQ(readFile(outside / "precious.txt"), "keep");
}

TEST_F(SignOutFileCleanerTest, MissingFoldersContributeNothing) {
    testing::LogCapture log;
    auto c = cleaner();
    EXPECT_EQ(c.deleteUserFiles(), SignOutFileCounts{});
    EXPECT_EQ(c.clearCache(), SignOutFileCounts{});
    EXPECT_EQ(c.measure(dir / "nothing"), SignOutFileCounts{});
    EXPECT_TRUE(log.category("SignOutCleanup").empty());
}

} // namespace
} // namespace kelvora
