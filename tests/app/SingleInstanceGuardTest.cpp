/*
 * Runs several guards inside one process to check who becomes primary and how a duplicate hands
 * over its launch. A guard first calls check; a primary then gives out its listening socket, while
 * a duplicate calls forward with its launch and a clock. The lock decides the role, and the socket
 * file merely carries the line. If the folder cannot be made or is open to others, the guard
 * reports unguarded.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "app/instance/SingleInstanceGuard.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

constexpr const char* kGuardBundle = "com.kelvora.Test";

// Accepts one connection on `listenFd` and reads it to its end.
std::string acceptOneLine(int listenFd) {
    pollfd p{listenFd, POLLIN, 0};
    // Waits at most ten seconds, so a missing connection fails the comparison with this text
    // instead of hanging in accept.
    if (::poll(&p, 1, 10000) != 1) return "<no connection>";
    const int fd = ::accept(listenFd, nullptr, nullptr);
    std::string text;
    char buffer[512];
    // One read may return just part of the line, so it goes on until the sender closes its end and
    // read gives 0.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

TEST(SingleInstanceGuardTest, FirstIsPrimaryInAPrivateFolderAndTheSecondForwardsItsLine) {
    TempDir dir("guard");
    // Neither of these two levels exists yet, so check has to create them.
    const auto folder = dir / "runtime" / "Kelvora";
    SingleInstanceGuard primary(folder, kGuardBundle);
    ASSERT_EQ(primary.check(), SingleInstanceGuard::Role::primary);
    struct stat info{};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: full access for the owner,
    // none for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(primary.socketFile().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(readFile(primary.lockFile()), std::to_string(::getpid()) + "\n");
    // Taking the socket hands the descriptor to the caller, who must close it. A second take
    // therefore gives -1.
    const int listenFd = primary.takeListeningSocket();
    ASSERT_GE(listenFd, 0);
    EXPECT_EQ(primary.takeListeningSocket(), -1);

    SingleInstanceGuard second(folder, kGuardBundle);
    ASSERT_EQ(second.check(), SingleInstanceGuard::Role::duplicate);
    testing::LogCapture log;
    ManualClock clock;
    const ForwardedLaunch launch{"kelvora://invite?id=x", "token"};
    // forward returns before anyone has accepted. The connection and its bytes wait in the listen
    // queue, which is why one thread can play both sides.
    EXPECT_EQ(second.forward(launch, clock), SingleInstanceGuard::ForwardOutcome::forwarded);
    EXPECT_EQ(acceptOneLine(listenFd), launch.toLine());
    EXPECT_EQ(log.category("SingleInstanceGuard"),
              (std::vector<std::string>{"WARN Duplicate launch detected (primary PID=" + std::to_string(::getpid()) +
                                            ") — forwarding URL and terminating",
                                        "INFO Forwarding URL to primary: kelvora://invite?id=x"}));
    ::close(listenFd);
}

TEST(SingleInstanceGuardTest, ReplacesAStaleSocketOnceTheLockIsFree) {
    TempDir dir("guard");
    std::filesystem::path socketFile;
    {
        // The inner scope ends the first guard and so frees its lock before the next one checks.
        SingleInstanceGuard crashed(dir.path(), kGuardBundle);
        ASSERT_EQ(crashed.check(), SingleInstanceGuard::Role::primary);
        socketFile = crashed.socketFile();
        // Going away leaves the socket file, as a crash would.
    }
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(socketFile)));
    SingleInstanceGuard next(dir.path(), kGuardBundle);
    ASSERT_EQ(next.check(), SingleInstanceGuard::Role::primary);
    const int listenFd = next.takeListeningSocket();

    SingleInstanceGuard duplicate(dir.path(), kGuardBundle);
    ASSERT_EQ(duplicate.check(), SingleInstanceGuard::Role::duplicate);
    ManualClock clock;
    EXPECT_EQ(duplicate.forward({}, clock), SingleInstanceGuard::ForwardOutcome::forwarded);
    // An empty launch is still sent, as "{}", so the primary gets a line even when there is no
    // URL.
    EXPECT_EQ(acceptOneLine(listenFd), "{}\n");
    ::close(listenFd);
}

TEST(SingleInstanceGuardTest, LockHeldWithoutListenerGivesUpAfterTwoSeconds) {
    TempDir dir("guard");
    const auto lockFile = dir / (std::string(kGuardBundle) + ".lock");
    const int holder = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock ties a lock to the open file description, so this descriptor blocks the guard although
    // both are in the same process. Nobody listens on a socket here.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    SingleInstanceGuard duplicate(dir.path(), kGuardBundle);
    ASSERT_EQ(duplicate.check(), SingleInstanceGuard::Role::duplicate);
    testing::LogCapture log;
    ManualClock clock;
    // The waiting time is read from the clock passed to forward: at least 2 s, with up to 200 ms
    // allowed for the last step.
    const auto start = clock.steadyNow();
    EXPECT_EQ(duplicate.forward({"kelvora://x", std::nullopt}, clock), SingleInstanceGuard::ForwardOutcome::noListener);
    EXPECT_GE(clock.steadyNow() - start, std::chrono::seconds(2));
    EXPECT_LT(clock.steadyNow() - start, std::chrono::milliseconds(2200));
    const auto lines = log.category("SingleInstanceGuard");
    ASSERT_EQ(lines.size(), 1u) << log.dump();
    EXPECT_TRUE(lines[0].starts_with("WARN Another instance holds ")) << lines[0];
    ::close(holder);
}

TEST(SingleInstanceGuardTest, AFolderThatCannotBeMadeLeavesTheStartUnguarded) {
    TempDir dir("guard");
    // A plain file stands where a parent folder is needed, so creating the folder below it must
    // fail.
    testing::writeTextFile(dir / "file", "x");
    SingleInstanceGuard guard(dir / "file" / "below", kGuardBundle);
    EXPECT_EQ(guard.check(), SingleInstanceGuard::Role::unguarded);
}

TEST(SingleInstanceGuardTest, AnExistingFolderOthersCanWriteLeavesTheStartUnguarded) {
    TempDir dir("guard");
    const auto folder = dir / "Kelvora";
    // The mode is set in a separate step because the umask would limit what creation alone gives.
    // 0733 lets group and others write.
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0733);
    testing::LogCapture log;
    SingleInstanceGuard guard(folder, kGuardBundle);
    EXPECT_EQ(guard.check(), SingleInstanceGuard::Role::unguarded);
    // The refusal has to come before the socket is created, so nothing is left in a folder that
    // others can change.
    EXPECT_FALSE(std::filesystem::exists(folder / (std::string(kGuardBundle) + ".sock")));
    EXPECT_TRUE(log.contains("WARN", "ConnectorPairing",
                             "Refused the folder " + folder.string() + ": open to other users (mode 0733)"))
        << log.dump();
}

} // namespace
} // namespace kelvora
