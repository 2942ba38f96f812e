/*
 * Replaces the running application with a new instance of the same executable. The old process
 * first lets a refresh finish through a callback set beforehand, then starts the new instance
 * through a double fork and calls the caller's terminate function. The new instance receives the
 * old process id as an argument, which waitArgument reads back and waitForProcessExit can wait on.
 * A close-on-exec pipe tells the old process whether the exec worked. The callback is the only
 * changeable state the functions share, and a mutex guards it.
 */
#include "app/AppRelauncher.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/AppLogger.h"

namespace kelvora {

namespace {

std::mutex seamMutex;
AppRelauncher::RefreshSeam& seamSlot() {
    static AppRelauncher::RefreshSeam seam;
    return seam;
}

const AppLogger& logger() {
    static const AppLogger log("AppRelauncher");
    return log;
}

// Signal 0 sends nothing and only probes. A process that exists but may not be signalled gives
// EPERM, so only ESRCH counts as gone.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

void AppRelauncher::setRefreshSeam(RefreshSeam seam) {
    std::lock_guard lock(seamMutex);
    seamSlot() = std::move(seam);
}

void AppRelauncher::awaitRefreshBeforeQuit(std::string_view reason) {
    RefreshSeam seam;
    {
        std::lock_guard lock(seamMutex);
        // The seam is copied under the lock and called after it is released, so a long wait does
        // not block setRefreshSeam, and a seam that calls it does not deadlock.
        seam = seamSlot();
    }
    if (!seam) {
        logger().info(std::string(reason) + " — no refresh seam wired, quitting immediately");
        return;
    }
    const bool waited = seam();
    logger().info(std::string(reason) + (waited ? " — waited for refresh" : " — no refresh in flight"));
}

void AppRelauncher::relaunch(const std::function<void()>& terminate) {
    awaitRefreshBeforeQuit("relaunch");
    // Termination follows whether or not the spawn succeeds; spawnTrampoline logs its own
    // failures.
    if (const auto executable = currentExecutable()) spawnTrampoline(*executable);
    else logger().error("relaunch — Bundle.main.resourcePath is nil, quitting without a restart");
    if (terminate) terminate();
}

std::vector<std::string> AppRelauncher::trampolineArguments(const std::filesystem::path& executable, pid_t waitFor) {
    return {executable.string(), std::string(waitArgumentPrefix) + std::to_string(waitFor)};
}

bool AppRelauncher::spawnTrampoline(const std::filesystem::path& executable) {
    // Everything the children need is built before fork: only async-signal-safe calls follow.
    const auto arguments = trampolineArguments(executable, ::getpid());
    std::vector<char*> argv;
    // The pointers refer to the strings in arguments, which must stay unchanged until exec. The
    // cast is there because execv takes non-const pointers.
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        logger().error(std::string("relaunch — failed to spawn shell: ") + std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        // The closes below may overwrite errno, so it is saved first.
        const int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        logger().error(std::string("relaunch — failed to spawn shell: ") + std::strerror(err));
        return false;
    }
    if (child == 0) {
        // The intermediate child: a new session, then the new instance as its child, so the
        // new instance belongs to neither our process group nor our children.
        ::close(report[0]);
        ::setsid();
        // The second fork lets the intermediate child exit at once, so the new instance is
        // orphaned and handed to another parent.
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            const int err = errno;
            (void)!::write(report[1], &err, sizeof err);
            ::_exit(1);
        }
        if (grandchild == 0) {
            // None of our descriptors (log files, sockets, the store) reach the new instance.
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            ::execv(argv[0], argv.data());
            const int err = errno; // exec failed: tell the parent why
            (void)!::write(report[1], &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    // Reaps the short-lived intermediate child, which would otherwise stay a zombie; a signal only
    // restarts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec (close-on-exec) or carries the error.
    int err = 0;
    ssize_t n;
    // Blocks until the new instance has exec'd or failed. End of file gives n = 0 and means
    // success, which can only arrive because the parent closed its own write end above.
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof err)) {
        logger().error(std::string("relaunch — failed to spawn shell: ") + std::strerror(err));
        return false;
    }
    logger().info("relaunch — trampoline spawned for " + executable.string());
    return true;
}

std::optional<pid_t> AppRelauncher::waitArgument(const std::vector<std::string>& arguments) {
    for (const auto& a : arguments) {
        if (!a.starts_with(waitArgumentPrefix)) continue;
        const std::string_view digits = std::string_view(a).substr(waitArgumentPrefix.size());
        pid_t pid = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // The whole rest must be a number above 1: "4321" is accepted, while "", "43x", "0", "1",
        // "-5" and an overflowing value are passed over and the search goes on.
        if (ec == std::errc() && end == digits.data() + digits.size() && pid > 1) return pid;
    }
    return std::nullopt;
}

bool AppRelauncher::waitForProcessExit(pid_t pid, std::chrono::milliseconds timeout) {
    // A pidfd turns readable when the process ends, whether or not its parent has reaped it.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // Without a pidfd there is no waiting, just one probe. errno is tested first because the probe
    // may overwrite it.
    if (fd < 0) return errno == ESRCH || processGone(pid);
    pollfd p{fd, POLLIN, 0};
    int r;
    while ((r = ::poll(&p, 1, static_cast<int>(timeout.count()))) < 0 && errno == EINTR) {
    }
    ::close(fd);
    // Only a readable pidfd counts as an exit; a timeout (0) and a poll error (-1) both return
    // false.
    return r > 0;
}

std::optional<std::filesystem::path> AppRelauncher::currentExecutable() {
    std::error_code ec;
    // The kernel keeps this link to the running binary, so the result depends on neither argv[0]
    // nor the working directory.
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || path.empty()) return std::nullopt;
    return path;
}

} // namespace kelvora
