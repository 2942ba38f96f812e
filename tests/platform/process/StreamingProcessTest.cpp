#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/process/ShellProcessRunner.h"
#include "platform/process/StreamingProcess.h"
#include "platform/process/ToolTestSupport.h"
#include "support/FileUtil.h"
#include "testing/Eventually.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

std::string readAll(StreamingProcess& process) {
    std::string out;
    char buffer[4096];
    while (const auto n = process.read(buffer, sizeof buffer)) out.append(buffer, n);
    return out;
}

// A zombie counts as gone: whoever adopted it reaps it in its own time.
bool processExists(pid_t pid) {
    const auto stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return false;
    const auto close = stat->rfind(')');
    return close == std::string::npos || close + 2 >= stat->size() || (*stat)[close + 2] != 'Z';
}

class StreamingProcessTest : public ::testing::Test {
protected:
    std::shared_ptr<StreamingProcess> start(const std::string& body, const std::vector<std::string>& args = {}) {
        const auto exe = testing::writeScript(dir_ / "child", body);
        std::string error;
        auto process = StreamingProcess::start(exe, args, std::nullopt, error);
        EXPECT_TRUE(process) << error;
        return process;
    }

    TempDir dir_{"streaming-test"};
};

TEST_F(StreamingProcessTest, BothStreamsArriveRawOnOnePipeAndTheExitIsSeen) {
    auto process = start("printf 'one\\377\\000'; printf 'two' >&2; printf \"[$1]\"; exit 7", {"a b"});
    ASSERT_TRUE(process);
    EXPECT_EQ(readAll(*process), std::string("one\xff\0two[a b]", 13));
    EXPECT_EQ(process->waitForExit(), 7);
    EXPECT_EQ(process->waitForExit(), 7);
    EXPECT_FALSE(process->isRunning());
}

TEST_F(StreamingProcessTest, ProgramThatCannotStartGivesTheReason) {
    std::string error;
    EXPECT_EQ(StreamingProcess::start((dir_ / "missing").string(), {}, std::nullopt, error), nullptr);
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(StreamingProcess::start("adb", {}, std::nullopt, error), nullptr);
}

TEST_F(StreamingProcessTest, TerminateEndsTheWholeGroupAndTheStream) {
    // The grandchild holds the pipe open: the stream ends only when the group is gone.
    auto process = start("sleep 600 & echo $! > " + (dir_ / "grandchild").string() + "; echo up; wait");
    ASSERT_TRUE(process);
    char buffer[16];
    ASSERT_EQ(process->read(buffer, sizeof buffer), 3u);
    EXPECT_TRUE(process->isRunning());
    const auto grandchild = std::stoi(readFile(dir_ / "grandchild").value_or("0"));

    process->terminate();
    EXPECT_EQ(readAll(*process), "");
    EXPECT_EQ(process->waitForExit(), SIGTERM);
    EXPECT_TRUE(testing::eventually([&] { return !processExists(grandchild); }));
}

TEST_F(StreamingProcessTest, ChildIgnoringTerminateIsKilledAfterTheGracePeriod) {
    auto process = start("trap '' TERM; echo up; while :; do sleep 1; done");
    ASSERT_TRUE(process);
    char buffer[16];
    ASSERT_EQ(process->read(buffer, sizeof buffer), 3u);
    process->terminate();
    EXPECT_EQ(process->waitForExit(), SIGKILL);
}

TEST_F(StreamingProcessTest, InterruptEndsABlockedReadAndDroppingHandsTheChildToTheReaper) {
    auto process = start("echo $$; exec sleep 600");
    ASSERT_TRUE(process);
    char buffer[32];
    const auto n = process->read(buffer, sizeof buffer);
    const auto pid = std::stoi(std::string(buffer, n));
    std::thread reader([&] { EXPECT_EQ(process->read(buffer, sizeof buffer), 0u); });
    process->interrupt();
    reader.join();
    EXPECT_EQ(process->waitForExit(), std::nullopt);
    EXPECT_TRUE(process->isRunning());

    process.reset();
    EXPECT_TRUE(testing::eventually([&] { return !processExists(pid); }));
}

} // namespace
} // namespace kelvora
