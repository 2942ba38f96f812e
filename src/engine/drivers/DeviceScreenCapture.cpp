#include "engine/drivers/DeviceScreenCapture.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "devices/android/adb/AdbTransport.h"
#include "logs/AppLogger.h"
#include "platform/process/ProcessReaper.h"
#include "platform/process/ShellProcessRunner.h"
#include "support/FileUtil.h"

extern char** environ;

namespace kelvora {

namespace {

const AppLogger& log() {
    static const AppLogger logger("DeviceScreenCapture");
    return logger;
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

struct SpawnAttributes {
    SpawnAttributes() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnAttributes() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

// The capture's own child: the process runner hands back text and keeps no cap on it, while a
// screenshot is binary and its size must be bounded while it is read. Same rules otherwise:
// an argument vector, no shell, the child leading its own process group.
struct CaptureChild {
    pid_t pid = 0;
    Fd pidfd;
    Fd out;
};

std::optional<CaptureChild> startChild(const std::string& executable, const std::vector<std::string>& arguments) {
    auto failed = [&](int err) {
        log().error("Failed to start " + executable + ": " + std::strerror(err));
        return std::optional<CaptureChild>();
    };
    if (executable.find('/') == std::string::npos) return failed(ENOENT);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return failed(errno);
    Fd readEnd(fds[0]), writeEnd(fds[1]);
    Fd devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (!devNull) return failed(errno);

    SpawnAttributes setup;
    posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), STDOUT_FILENO);
    // Standard error is never read: a chatty child must not block on a full pipe.
    posix_spawn_file_actions_adddup2(&setup.actions, devNull.get(), STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP) sigaddset(&defaults, sig);
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&setup.attr, 0);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (const int rc = ::posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
        rc != 0)
        return failed(rc);

    CaptureChild child;
    child.pid = pid;
    child.pidfd = Fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!child.pidfd) {
        const int err = errno;
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return failed(err);
    }
    child.out = Fd(readEnd.release());
    return child;
}

// SIGTERM to the child's group now; the reaper sends SIGKILL 2 s later if needed and reaps it.
void terminate(CaptureChild& child) {
    ::kill(-child.pid, SIGTERM);
    child.out.reset();
    ProcessReaper::shared().escalate(child.pid, child.pidfd.release(),
                                     std::chrono::steady_clock::now() + ShellProcessRunner::killGracePeriod);
}

std::string serialText(const std::optional<std::string>& serial) { return serial ? *serial : "any"; }

} // namespace

std::vector<std::string> DeviceScreenCapture::captureArguments(const std::optional<std::string>& serial) {
    std::vector<std::string> args;
    if (serial) {
        args.push_back("-s");
        args.push_back(*serial);
    }
    args.insert(args.end(), {"exec-out", "screencap", "-p"});
    return args;
}

bool DeviceScreenCapture::looksLikePng(const std::string& bytes) {
    static constexpr std::array<unsigned char, 4> signature{0x89, 0x50, 0x4E, 0x47};
    if (bytes.size() < 5) return false;
    for (std::size_t i = 0; i < signature.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) != signature[i]) return false;
    return true;
}

bool DeviceScreenCapture::capture(const std::filesystem::path& destination, const std::string& adbPath,
                                  const std::optional<std::string>& serial) {
    if (captureOnce(adbPath, destination, serial)) return true;
    if (adbPath.empty()) return false;
    if (AdbTransport::waitForTransport(adbPath, serial, transportWaitBudget)) {
        log().warning(" capture() — first attempt failed, device reachable again, retrying once");
        return captureOnce(adbPath, destination, serial);
    }
    log().error(" capture() — device did not come back, giving up");
    return false;
}

bool DeviceScreenCapture::captureOnce(const std::string& adbPath, const std::filesystem::path& destination,
                                      const std::optional<std::string>& serial, Duration timeBound) {
    log().debug(" capture() — destination=" + destination.string() + ", serial=" + serialText(serial));
    if (adbPath.empty()) {
        log().warning(" capture() — skipped, adb path is empty");
        return false;
    }
    const auto bytes = runWithTimeout(adbPath, captureArguments(serial), timeBound);
    if (!bytes) {
        log().error(" capture() — timed out or failed");
        return false;
    }
    if (!looksLikePng(*bytes)) {
        log().error(" capture() — invalid PNG data (" + std::to_string(bytes->size()) + " bytes)");
        return false;
    }
    try {
        writeFileAtomically(destination, *bytes);
    } catch (const std::exception& e) {
        log().error(std::string(" capture() — failed to write file: ") + e.what());
        return false;
    }
    log().info(" Screenshot saved: " + destination.filename().string() + " (" + std::to_string(bytes->size()) +
               " bytes)");
    return true;
}

std::optional<std::string> DeviceScreenCapture::runWithTimeout(const std::string& executable,
                                                               const std::vector<std::string>& arguments,
                                                               Duration timeBound) {
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline = SteadyClock::now() + timeBound;
    auto child = startChild(executable, arguments);
    if (!child) return std::nullopt;

    auto remainingMs = [&] {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    };
    auto timedOut = [&] {
        log().warning(" capture() — timeout reached, terminating process");
        terminate(*child);
        return std::nullopt;
    };

    std::string buffer;
    std::array<char, 65536> chunk;
    bool exited = false;
    while (child->out) {
        std::array<pollfd, 2> fds{pollfd{child->out.get(), POLLIN, 0}, pollfd{child->pidfd.get(), POLLIN, 0}};
        const int waitMs = remainingMs();
        if (waitMs == 0 && SteadyClock::now() >= deadline) return timedOut();
        // The exit alone does not end the read: a child may exit while its output is buffered.
        const int ready = ::poll(fds.data(), exited ? 1 : 2, waitMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            terminate(*child);
            return std::nullopt;
        }
        if (ready == 0) continue;
        if (!exited && fds[1].revents != 0) exited = true;
        if (fds[0].revents == 0) continue;
        const auto n = ::read(child->out.get(), chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            child->out.reset();
            break;
        }
        if (n == 0) {
            child->out.reset();
            break;
        }
        buffer.append(chunk.data(), static_cast<std::size_t>(n));
        if (buffer.size() > outputCap) {
            log().error(" capture() — output exceeds " + std::to_string(outputCap) + " bytes, killing process");
            terminate(*child);
            return std::nullopt;
        }
    }

    // Output closed: wait for the exit, still within the time bound.
    while (!exited) {
        pollfd pfd{child->pidfd.get(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, remainingMs());
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0) {
            exited = true;
        } else if (SteadyClock::now() >= deadline || ready < 0) {
            return timedOut();
        }
    }
    int status = 0;
    while (::waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return buffer;
}

} // namespace kelvora
