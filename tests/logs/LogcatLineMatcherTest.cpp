/*
 * Feeds chunks of log output to a line matcher and checks what it reports and what it keeps back.
 * The matcher holds an unfinished line as pending text and tests it once its line feed arrives, so
 * a chunk may end anywhere. A search ends at the first match or at the first line that runs out of
 * time. The last test does the same over a file that a child process is still writing.
 */
#include "logs/LogcatLineMatcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "testing/Eventually.h"
#include "testing/FakeToolBed.h"

// The child process started below gets this environment.
extern char** environ;

namespace kelvora {
namespace {

// The time limit can be lowered so that a test can make a search run out on purpose.
LogcatLineMatcher matcherFor(std::string_view pattern, std::int32_t timeLimit = UserRegex::defaultTimeLimit) {
    auto regex = UserRegex::compile(pattern);
    EXPECT_TRUE(regex.has_value()) << pattern;
    return LogcatLineMatcher(*regex, timeLimit);
}

TEST(LogcatLineMatcherTest, AnUnfinishedLineWaitsForItsLineFeed) {
    auto matcher = matcherFor("^abcdef$");
    EXPECT_FALSE(logcatMatchesPattern(matcher, "abc").matchedLine);
    EXPECT_EQ(matcher.pending(), "abc");
    EXPECT_EQ(logcatMatchesPattern(matcher, "def\n").matchedLine, "abcdef");
    EXPECT_EQ(matcher.pending(), "");
}

TEST(LogcatLineMatcherTest, TheFirstMatchingLineOfAChunkIsReportedAndTheRestConsumed) {
    auto matcher = matcherFor("ready");
    const auto first = logcatMatchesPattern(matcher, "boot\nready 1\nready 2\npart");
    // The chunk's later lines are used up even though the result names one match, and the piece
    // after the last line feed stays pending.
    EXPECT_EQ(first.matchedLine, "ready 1");
    EXPECT_FALSE(first.timedOut());
    EXPECT_EQ(matcher.pending(), "part");
    // The second matching line was consumed with the chunk: it is never reported.
    EXPECT_FALSE(logcatMatchesPattern(matcher, "ial\n").matchedLine);
    EXPECT_EQ(matcher.pending(), "");
}

TEST(LogcatLineMatcherTest, LinesAreTestedWithoutTheirCarriageReturnAndRepaired) {
    auto matcher = matcherFor("done$");
    EXPECT_EQ(logcatMatchesPattern(matcher, "step done\r\n").matchedLine, "step done");

    struct Case {
        std::string bytes;
        std::string text;
    };
    // One carriage return is removed from the end, not all of them, and an invalid byte becomes
    // the replacement character.
    const Case cases[] = {
        {"plain", "plain"},
        {"cr\r", "cr"},
        {"two\r\r", "two\r"},
        {"bad \xff byte", "bad \xEF\xBF\xBD byte"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LogcatLineMatcher::decodeLine(c.bytes), c.text) << c.bytes;
}

TEST(LogcatLineMatcherTest, AnEmptyChunkChangesNothing) {
    auto matcher = matcherFor("x");
    logcatMatchesPattern(matcher, "wai");
    const auto result = logcatMatchesPattern(matcher, "");
    EXPECT_FALSE(result.matchedLine);
    EXPECT_FALSE(result.timedOut());
    EXPECT_EQ(matcher.pending(), "wai");
}

TEST(LogcatLineMatcherTest, ASearchThatRunsOutOfTimeIsReportedAtOnce) {
    auto matcher = matcherFor("^(a+)+$", 1);
    // Forty letters followed by a b make the nested repeats try a huge number of splits before
    // they can fail. The last line, without the b, would match at once, so an empty match shows
    // that it was not tried.
    const std::string costly(40, 'a');
    const auto result = logcatMatchesPattern(matcher, "quick\n" + costly + "b\n" + costly + "\n");
    EXPECT_TRUE(result.timedOut());
    EXPECT_EQ(result.timedOutLine, costly + "b");
    EXPECT_FALSE(result.matchedLine) << "the lines after the costly one are not tested";
}

// The matcher over a live capture: the fake `adb logcat` follows the simulated device into a
// file, which is read back in small uneven chunks while the awaited line is added.
TEST(LogcatLineMatcherTest, FindsALineAddedToALiveCapture) {
    using namespace std::chrono_literals;
    testing::FakeToolBed bed(R"({"android": {"devices": [{"logcat": ["boot line"]}]}})");
    const auto capture = bed.dir() / "avd_logcat.log";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string adb = testing::FakeToolBed::toolPath("adb").string();
    // The pointers in argv point into these strings, so the list must be complete before they are
    // taken and must outlive the spawn call.
    std::vector<std::string> args{adb, "-s", "emulator-5554", "logcat"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, adb.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    auto matcher = matcherFor(R"(I Awaited\s*: checkout (\d+) complete)");
    std::ifstream in;
    std::size_t chunkSize = 1;
    std::optional<std::string> found;
    const auto readSome = [&] {
        // The child creates the file, so opening is tried again on each call until it succeeds.
        if (!in.is_open()) in.open(capture, std::ios::binary);
        std::string chunk(chunkSize, '\0');
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        chunk.resize(static_cast<std::size_t>(in.gcount()));
        // Reaching the end of the file sets the stream's error flags. Without clearing them, later
        // reads would return nothing even after the file has grown.
        in.clear();
        // The sizes run 1, 4, 7, 10, 13, 3, 6 and so on, and stay between 3 and 15 after the
        // first.
        chunkSize = chunkSize % 13 + 3; // uneven chunks, cutting lines anywhere
        const auto result = logcatMatchesPattern(matcher, chunk);
        EXPECT_FALSE(result.timedOut());
        // A match is kept across calls, since its line is used up and will not be reported again.
        if (result.matchedLine) found = result.matchedLine;
        return found.has_value();
    };
    // Waits until the reader stands at the end of a file that is not empty, with no partial line
    // left. Only then does the missing match below say anything about the boot line.
    ASSERT_TRUE(testing::eventually([&] {
        readSome();
        return matcher.pending().empty() && std::filesystem::file_size(capture) > 0 &&
               in.tellg() == static_cast<std::streamoff>(std::filesystem::file_size(capture));
    }));
    EXPECT_FALSE(found) << "the boot line does not match";
    // A near miss goes first: same tag and number, but not the awaited ending.
    bed.appendLogcat("emulator-5554", "checkout 17 started", "Awaited");
    bed.appendLogcat("emulator-5554", "checkout 17 complete", "Awaited");
    EXPECT_TRUE(testing::eventually(readSome));

    // waitpid blocks until the capture process exits, so the device is shut down first. The child
    // is reaped before the assertion that may leave the test.
    bed.run("adb", {"emu", "kill"});
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(found);
    EXPECT_NE(found->find("checkout 17 complete"), std::string::npos) << *found;
}

} // namespace
} // namespace kelvora
