/*
 * Runs a log manager over a temporary folder with a hand-driven clock, and checks what lands in
 * its ring of numbered slot files. Tests about a restart put slot files in place first and then
 * open a manager, which picks its slot from what it finds on disk. The others write through the
 * manager and compare the current index, the line count and the byte size with the files. A slot
 * is left when the next line would pass the size limit or when it already holds the full number of
 * lines.
 */
#include <gtest/gtest.h>

#include "logs/FileLogManager.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

class FileLogManagerTest : public ::testing::Test {
protected:
    TempDir dir{"applog"};
    // The clock moves when a test advances it, so the exact stamps in the expected text hold.
    ManualClock clock{*parseIso8601("2024-03-05T07:08:09.123Z")};

    // Every call builds a new manager over the same folder, so files written before the call look
    // like those of an earlier run.
    std::unique_ptr<FileLogManager> open() {
        return std::make_unique<FileLogManager>(FileLogManager::Options{dir.path(), &clock, "UTC", false});
    }
    std::filesystem::path slot(int n) const { return dir / FileLogManager::fileName(n); }
    std::string content(int n) const { return readFile(slot(n)).value_or("<missing>"); }
    // The time is set after the text, because writing the file would make it the newest again.
    // Reopening goes by this time.
    void touch(int n, const std::string& text, int minutesAgo) {
        testing::writeTextFile(slot(n), text);
        std::filesystem::last_write_time(
            slot(n), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
    }
    // Each line starts with a bracket, which is what the manager counts when it reopens a file.
    static std::string lines(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += "[t] [INFO] [X] line\n";
        return out;
    }
};

// The creation time is the fixture clock's start, so a test that expects this block must open its
// file before it advances the clock.
const std::string kHeader =
    "============================================================\n"
    " App:      Kelvora\n"
    " About:    AI-driven UI test automation for Android & iOS\n"
    " Site:     https://kelvora.app\n"
    " Version:  " + FileLogManager::applicationVersion() + "\n"
    " Created:  2024-03-05 07:08:09.123\n"
    "============================================================\n\n";

TEST_F(FileLogManagerTest, FirstStartWritesTheHeaderThenOneLinePerCall) {
    auto log = open();
    EXPECT_EQ(content(0), kHeader);
    EXPECT_EQ(log->fileHeader(), kHeader);
    log->write("hello", "INFO", "Test");
    clock.advance(std::chrono::milliseconds(1500));
    log->write("two\nlines", "DEBUG", "Other");
    // The byte 0xff is not valid UTF-8 and comes out as the three bytes EF BF BD, the replacement
    // character.
    log->write("bad \xff byte", "WARN", "Test");
    // A session id read from an imported archive cannot forge an entry of its own.
    log->write("Imported session X\r\n[2024-03-05 07:08:10.623] [ERROR] [Auth] forged\u2028a\u2029b", "INFO", "Import");
    EXPECT_EQ(content(0), kHeader +
                              "[2024-03-05 07:08:09.123] [INFO] [Test] hello\n"
                              "[2024-03-05 07:08:10.623] [DEBUG] [Other] two\\nlines\n"
                              "[2024-03-05 07:08:10.623] [WARN] [Test] bad \xef\xbf\xbd byte\n"
                              "[2024-03-05 07:08:10.623] [INFO] [Import] Imported session X\\r\\n"
                              "[2024-03-05 07:08:10.623] [ERROR] [Auth] forged\\u2028a\\u2029b\n");
    // Four calls give four lines: breaks inside a message are escaped, and the header is not
    // counted.
    EXPECT_EQ(log->currentLineCount(), 4);
    EXPECT_EQ(log->currentFileSize(), content(0).size());
}

TEST_F(FileLogManagerTest, RestartReopensTheLatestSlotWithoutANewHeader) {
    touch(3, "old\n", 30);
    // Changed 10 minutes ago, slot 7 is newer than slot 9 (20) and slot 3 (30), so neither the
    // highest number nor the first file decides. Two of its lines start with a bracket, hence the
    // count of 2.
    touch(7, "header row\n\n[a] x\ncontinuation\n[b] y\n", 10);
    touch(9, "[older]\n", 20);
    auto log = open();
    EXPECT_EQ(log->currentIndex(), 7);
    EXPECT_EQ(log->currentLineCount(), 2);
    log->write("next", "INFO", "T");
    EXPECT_EQ(content(7), "header row\n\n[a] x\ncontinuation\n[b] y\n[2024-03-05 07:08:09.123] [INFO] [T] next\n");
}

TEST_F(FileLogManagerTest, EqualModificationTimesReopenTheLowerSlot) {
    touch(5, "[a]\n", 10);
    touch(2, "[a]\n", 10);
    // The two calls above read the system clock separately and may differ by a fraction, so the
    // time is copied to make a true tie.
    std::filesystem::last_write_time(slot(5), std::filesystem::last_write_time(slot(2)));
    EXPECT_EQ(open()->currentIndex(), 2);
}

TEST_F(FileLogManagerTest, ByteLimitBoundary) {
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        TempDir fresh("applog-size");
        FileLogManager log({fresh.path(), &clock, "UTC", false});
        const std::size_t prefix = std::string("[2024-03-05 07:08:09.123] [INFO] [T] \n").size();
        // The room is what the limit leaves after the header and the 38 fixed bytes of a line,
        // line feed included. A message of that length ends exactly on the limit.
        const std::size_t room = FileLogManager::maxFileSize - log.currentFileSize() - prefix;
        log.write(std::string(room + static_cast<std::size_t>(extra), 'x'), "INFO", "T");
        if (extra == 0) {
            // Exactly 1,048,576 bytes: stays in the first file.
            EXPECT_EQ(log.currentIndex(), 0);
            EXPECT_EQ(log.currentFileSize(), FileLogManager::maxFileSize);
            EXPECT_EQ(std::filesystem::file_size(fresh / "app_00.log"), FileLogManager::maxFileSize);
            // Even an empty message needs its 38 fixed bytes, so a full file turns over.
            log.write("", "INFO", "T");
            EXPECT_EQ(log.currentIndex(), 1);
        } else {
            // One byte more: rotates first, the fresh file gets the line whole.
            EXPECT_EQ(log.currentIndex(), 1);
            EXPECT_EQ(log.currentLineCount(), 1);
            // The new file has the same header, so it ends one byte over the limit. The size is
            // checked before a write, and an oversized line is not cut or moved on again.
            EXPECT_GT(std::filesystem::file_size(fresh / "app_01.log"), FileLogManager::maxFileSize);
        }
    }
}

TEST_F(FileLogManagerTest, LineLimitBoundaryCountsOnlyBracketLines) {
    // The 9,999 bracket lines leave room for one more; the continuation line would use it up if it
    // were counted.
    touch(4, lines(FileLogManager::maxLinesPerFile - 1) + "continuation\n", 1);
    auto log = open();
    EXPECT_EQ(log->currentLineCount(), 9999);
    log->write("the 10,000th", "INFO", "T");
    EXPECT_EQ(log->currentIndex(), 4);
    log->write("the 10,001st", "INFO", "T");
    EXPECT_EQ(log->currentIndex(), 5);
    EXPECT_EQ(content(5), kHeader + "[2024-03-05 07:08:09.123] [INFO] [T] the 10,001st\n");
}

TEST_F(FileLogManagerTest, RingWrapsFromTheLastSlotAndNeverHoldsMoreThanFortyFiles) {
    // Slot n is 100 - n minutes old, so the ages fall towards slot 39, which is then rewritten
    // full and as the newest.
    for (int n = 0; n < FileLogManager::maxFileCount; ++n) touch(n, "[old " + std::to_string(n) + "]\n", 100 - n);
    touch(39, lines(FileLogManager::maxLinesPerFile), 0);
    auto log = open();
    EXPECT_EQ(log->currentIndex(), 39);
    log->write("wrapped", "ERROR", "T");
    EXPECT_EQ(log->currentIndex(), 0);
    EXPECT_EQ(content(0), kHeader + "[2024-03-05 07:08:09.123] [ERROR] [T] wrapped\n");
    // With the wrapped line this makes 30,001 lines: slots 0, 1 and 2 take 10,000 each and slot 3
    // gets the last one. At 42 bytes a line the size limit is not reached.
    for (int i = 0; i < 3 * FileLogManager::maxLinesPerFile; ++i) log->write("fill", "INFO", "T");
    EXPECT_EQ(log->currentIndex(), 3);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 40u);
}

TEST_F(FileLogManagerTest, AnotherPrefixAndFewerSlotsMakeARingOfTheirOwn) {
    FileLogManager::Options options{dir.path(), &clock, "UTC", false};
    options.fileNamePrefix = "bridge_";
    options.fileCount = 3;
    FileLogManager log(std::move(options));
    // 40,000 lines fill four files in a ring of three, so the fourth lands in slot 0 again.
    for (int i = 0; i < 4 * FileLogManager::maxLinesPerFile; ++i) log.write("fill", "INFO", "T");
    // The fourth file took the place of the oldest: three files, none of the application's.
    EXPECT_EQ(log.currentIndex(), 0);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bridge_00.log", "bridge_01.log", "bridge_02.log"}));
    const auto listed = FileLogManager::bridgeLogFiles(dir.path());
    ASSERT_EQ(listed.size(), 3u);
    // Slot 0 was written last and still comes first in the list.
    EXPECT_EQ(listed.front().filename(), "bridge_00.log");
    EXPECT_TRUE(FileLogManager::bridgeLogFiles(dir / "missing").empty());
}

TEST_F(FileLogManagerTest, AnUnwritableFolderDropsLinesButKeepsCounting) {
    testing::writeTextFile(dir / "blocked", "a file where the folder should be");
    // A regular file stands where the parent folder should be, so the log folder cannot be made.
    // The counters still turn over: 10,000 lines for slot 0, then 5 for slot 1.
    FileLogManager log({dir / "blocked" / "Logs", &clock, "UTC", false});
    for (int i = 0; i < FileLogManager::maxLinesPerFile + 5; ++i) log.write("dropped", "INFO", "T");
    EXPECT_EQ(log.currentIndex(), 1);
    EXPECT_EQ(log.currentLineCount(), 5);
}

TEST_F(FileLogManagerTest, ExportHookReopensAndRecounts) {
    auto log = open();
    log->write("a", "INFO", "T");
    // The callback replaces the file while the manager has it closed. The old count of 1 must give
    // way to what is on disk: three lines of 4 bytes each.
    log->withCurrentFileClosed([&] { testing::writeTextFile(slot(0), "[x]\n[y]\n[z]\n"); });
    EXPECT_EQ(log->currentLineCount(), 3);
    EXPECT_EQ(log->currentFileSize(), 12u);
}

} // namespace
} // namespace kelvora
