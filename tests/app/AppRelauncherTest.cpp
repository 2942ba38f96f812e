/*
 * Checks AppRelauncher against real processes: a FIFO receives what the spawned program was given,
 * and a forked child is the process waited for. The spawn and parse tests cover two ends of one
 * handover, in which the parent's pid travels as an argument and is read back from the vector. Log
 * wording is checked by searching the application log text for substrings.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/AppRelauncher.h"
#include "logs/FileLogManager.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"
#include "testing/AppLog.h"

namespace kelvora {
namespace {

std::string lastLogLines() { return testing::appLogText(); }

TEST(AppRelauncherTest, AwaitsTheRefreshSeamWhenOneIsRegistered) {
    AppRelauncher::setRefreshSeam({});
    AppRelauncher::awaitRefreshBeforeQuit("relaunch");
    EXPECT_NE(lastLogLines().find("[AppRelauncher] relaunch — no refresh seam wired, quitting immediately\n"),
              std::string::npos);

    int calls = 0;
    // The returned value selects the log line: the first call raises calls to 1 and returns true,
    // the second raises it to 2 and returns false.
    AppRelauncher::setRefreshSeam([&] { return ++calls == 1; });
    AppRelauncher::awaitRefreshBeforeQuit("update");
    AppRelauncher::awaitRefreshBeforeQuit("update");
    AppRelauncher::setRefreshSeam({});
    EXPECT_EQ(calls, 2);
    const auto log = lastLogLines();
    EXPECT_NE(log.find("[AppRelauncher] update — waited for refresh\n"), std::string::npos);
    EXPECT_NE(log.find("[AppRelauncher] update — no refresh in flight\n"), std::string::npos);
}

TEST(AppRelauncherTest, WaitArgumentRoundTrip) {
    const auto args = AppRelauncher::trampolineArguments("/opt/it's here/kelvora", 4242);
    EXPECT_EQ(args, (std::vector<std::string>{"/opt/it's here/kelvora", "--relaunch-wait-pid=4242"}));
    EXPECT_EQ(AppRelauncher::waitArgument(args), 4242);
    // Each value must be refused whole, not read in part: no digits, text after 12, a negative
    // number, pid 1, and a number beyond a 32-bit pid_t.
    for (const char* bad : {"--relaunch-wait-pid=", "--relaunch-wait-pid=12x", "--relaunch-wait-pid=-3",
                            "--relaunch-wait-pid=1", "--relaunch-wait-pid=99999999999999"})
        EXPECT_EQ(AppRelauncher::waitArgument({"kelvora", bad}), std::nullopt) << bad;
}

TEST(AppRelauncherTest, StartsTheExecutableDetachedWithAnArgumentVector) {
    TempDir dir("relaunch");
    const auto fifo = dir / "report";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A path with a quote and a blank: there is no shell to misread it.
    const auto program = dir / "it's me";
    testing::writeTextFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/report\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    ASSERT_TRUE(AppRelauncher::spawnTrampoline(program));
    // Without O_NONBLOCK this open would block until a writer appears. Once the reader exists, the
    // script's own open for writing can complete.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::string received;
    pollfd p{fd, POLLIN, 0};
    char buf[512];
    while (::poll(&p, 1, 20000) > 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        received.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    EXPECT_EQ(received, program.string() + "\n--relaunch-wait-pid=" + std::to_string(::getpid()) + "\n");
}

TEST(AppRelauncherTest, ReportsAnExecutableThatCannotStart) {
    TempDir dir("relaunch");
    EXPECT_FALSE(AppRelauncher::spawnTrampoline(dir / "missing"));
    EXPECT_NE(lastLogLines().find("[ERROR] [AppRelauncher] relaunch — failed to spawn shell: No such file or directory"),
              std::string::npos);
}

TEST(AppRelauncherTest, WaitsForAProcessToEnd) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child drops its copy of the write end; holding it, its read would never see end of file.
    if (child == 0) {
        ::close(gate[1]);
        char c;
        (void)!::read(gate[0], &c, 1);
        ::_exit(0);
    }
    ::close(gate[0]);
    EXPECT_FALSE(AppRelauncher::waitForProcessExit(child, std::chrono::milliseconds(0)));
    ::close(gate[1]); // the child ends
    // The child is not reaped until waitpid below, so an exited but unreaped process must already
    // count as ended.
    EXPECT_TRUE(AppRelauncher::waitForProcessExit(child, std::chrono::seconds(20)));
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(AppRelauncher::waitForProcessExit(child, std::chrono::milliseconds(0)));
    EXPECT_TRUE(AppRelauncher::currentExecutable().has_value());
}

} // namespace
} // namespace kelvora
