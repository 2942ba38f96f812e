#include "platform/process/StreamingProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/ProcessReaper.h"

namespace kelvora {

namespace {

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

StreamingProcess::StreamingProcess(pid_t pid, int pidfd, int outputFd)
    : pid_(pid), pidfd_(pidfd), outputFd_(outputFd), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StreamingProcess::~StreamingProcess() {
    closeFd(outputFd_);
    closeFd(wakeFd_);
    std::lock_guard lock(mutex_);
    if (reaped_) {
        closeFd(pidfd_);
        return;
    }
    if (!killAt_) {
        ::kill(-pid_, SIGTERM);
        killAt_ = std::chrono::steady_clock::now() + killGracePeriod;
    }
    ProcessReaper::shared().escalate(pid_, pidfd_, *killAt_);
    pidfd_ = -1;
}

void StreamingProcess::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
}

void StreamingProcess::signalGroup(int sig) {
    // Unreaped, the child keeps its process group id reserved: the signal cannot go astray.
    if (!reaped_) ::kill(-pid_, sig);
}

void StreamingProcess::terminate() {
    {
        std::lock_guard lock(mutex_);
        if (reaped_) return;
        signalGroup(SIGTERM);
        if (!killAt_) killAt_ = std::chrono::steady_clock::now() + killGracePeriod;
    }
    wake();
}

void StreamingProcess::interrupt() {
    interrupted_ = true;
    wake();
}

bool StreamingProcess::isRunning() const {
    std::lock_guard lock(mutex_);
    if (reaped_) return false;
    pollfd p{pidfd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

bool StreamingProcess::waitReadable(int fd) {
    for (;;) {
        if (interrupted_) return false;
        int waitMs = -1;
        {
            std::lock_guard lock(mutex_);
            if (killAt_) {
                const auto left = *killAt_ - std::chrono::steady_clock::now();
                if (left <= std::chrono::steady_clock::duration::zero()) {
                    if (fd != pidfd_) {
                        pollfd exited{pidfd_, POLLIN, 0};
                        if (::poll(&exited, 1, 0) == 0) signalGroup(SIGKILL);
                    } else {
                        signalGroup(SIGKILL);
                    }
                    killAt_.reset();
                } else {
                    waitMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
                }
            }
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int n = ::poll(fds, 2, waitMs);
        if (n < 0 && errno != EINTR) return false;
        if (n <= 0) continue;
        if (fds[1].revents != 0) {
            std::uint64_t drained = 0;
            [[maybe_unused]] const auto r = ::read(wakeFd_, &drained, sizeof drained);
        }
        if (fds[0].revents != 0) return !interrupted_;
    }
}

std::size_t StreamingProcess::read(char* buffer, std::size_t capacity) {
    for (;;) {
        if (outputFd_ < 0 || !waitReadable(outputFd_)) return 0;
        const auto n = ::read(outputFd_, buffer, capacity);
        if (n > 0) return static_cast<std::size_t>(n);
        if (n == 0) return 0;
        if (errno != EINTR && errno != EAGAIN) return 0;
    }
}

void StreamingProcess::closeOutput() { closeFd(outputFd_); }

std::optional<int> StreamingProcess::waitForExit() {
    {
        std::lock_guard lock(mutex_);
        if (reaped_) return exitStatus_;
    }
    if (!waitReadable(pidfd_)) return std::nullopt;
    std::lock_guard lock(mutex_);
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    killAt_.reset();
    if (waited < 0) exitStatus_ = -1;
    else if (WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) exitStatus_ = WTERMSIG(status);
    else exitStatus_ = -1;
    return exitStatus_;
}

} // namespace kelvora
