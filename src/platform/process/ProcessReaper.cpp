/*
 * Children queued through escalate or adopt are signalled, reaped and erased by one background
 * thread. Both calls add an entry to a mutex-guarded list and write to an eventfd, which makes the
 * loop rebuild its poll set and time-out. Each pass then walks the list under the same lock. The
 * destructor must join the thread first, because after that it reads the list without the lock.
 */
#include "platform/process/ProcessReaper.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& processReaperLog() {
    static const AppLogger logger("ShellProcessRunner");
    return logger;
}

// Whether the child has ended (without reaping it); ECHILD means someone else reaped it.
enum class ChildState { running, exited, gone };

// WNOWAIT leaves an ended child a zombie, so its pid stays reserved until the loop reaps it. With
// WNOHANG a running child also makes waitid return 0, so the zeroed info and its si_pid decide.
ChildState peek(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD ? ChildState::gone : ChildState::running;
    return info.si_pid == pid ? ChildState::exited : ChildState::running;
}

// Children without a pidfd cannot wake the loop; they are looked at this often.
constexpr auto kFallbackInterval = std::chrono::seconds(1);

} // namespace

ProcessReaper& ProcessReaper::shared() {
    static ProcessReaper reaper;
    return reaper;
}

// The eventfd must exist before the thread starts, since the loop polls it from its first pass.
ProcessReaper::ProcessReaper() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    thread_ = std::jthread([this](std::stop_token stop) { loop(std::move(stop)); });
}

ProcessReaper::~ProcessReaper() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
    // Leaving now: children still due their SIGKILL get it at once rather than never.
    for (auto& e : entries_) {
        // An exited child passes this test too, so survivors in its group are killed. Detached
        // launches have no killAt and keep running.
        if (e.killAt && peek(e.pid) != ChildState::gone) ::kill(-e.pid, SIGKILL);
        if (e.pidfd >= 0) ::close(e.pidfd);
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ProcessReaper::escalate(pid_t pid, int pidfd, SteadyTime killAt) { add(Entry{pid, pidfd, killAt, false}); }

void ProcessReaper::adopt(pid_t pid, int pidfd) { add(Entry{pid, pidfd, std::nullopt, false}); }

void ProcessReaper::add(Entry entry) {
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    wake();
}

void ProcessReaper::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
}

std::size_t ProcessReaper::pendingCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

bool ProcessReaper::waitUntilIdle(Duration timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return entries_.empty(); });
}

void ProcessReaper::loop(std::stop_token stop) {
    // Without this callback a stop request would not end a poll that has no time-out.
    std::stop_callback onStop(stop, [this] { wake(); });
    while (!stop.stop_requested()) {
        std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
        int timeoutMs = -1;
        {
            std::lock_guard lock(mutex_);
            const auto now = std::chrono::steady_clock::now();
            auto wait = std::chrono::steady_clock::duration::max();
            for (const auto& e : entries_) {
                // The pidfd of an exited child stays readable, so polling it until the kill time
                // would make the loop spin.
                if (!e.exited && e.pidfd >= 0) fds.push_back({e.pidfd, POLLIN, 0});
                if (!e.exited && e.pidfd < 0) wait = std::min<std::chrono::steady_clock::duration>(wait, kFallbackInterval);
                if (e.killAt) wait = std::min(wait, std::max(*e.killAt - now, std::chrono::steady_clock::duration::zero()));
            }
            if (wait != std::chrono::steady_clock::duration::max()) {
                // Rounding up turns 0.4 ms into 1 ms; 0 would make the loop spin until the kill
                // time. The cap keeps the value within int, and a longer wait simply takes another
                // pass.
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
                timeoutMs = static_cast<int>(std::min<long long>(ms, 60'000));
            }
        }
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) continue;
        std::uint64_t drained = 0;
        [[maybe_unused]] const auto n = ::read(wakeFd_, &drained, sizeof drained);

        std::vector<std::string> warnings;
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            const auto now = std::chrono::steady_clock::now();
            for (auto it = entries_.begin(); it != entries_.end();) {
                auto& e = *it;
                const auto state = e.exited ? ChildState::exited : peek(e.pid);
                if (state == ChildState::gone) {
                    // Reaped elsewhere: its group id may already be someone else's.
                    if (e.pidfd >= 0) ::close(e.pidfd);
                    it = entries_.erase(it);
                    continue;
                }
                // A child that ends 0.3 s after its SIGTERM, with killAt at 2 s, stays here as a
                // zombie for the other 1.7 s. The pass that finds killAt due signals the group,
                // clears killAt and reaps the child at once.
                e.exited = state == ChildState::exited;
                if (e.killAt && now >= *e.killAt) {
                    if (!e.exited)
                        warnings.push_back("pid " + std::to_string(e.pid) + " ignored SIGTERM after 2 s — sending SIGKILL");
                    // Also ends what is left of its group when the child itself is gone.
                    ::kill(-e.pid, SIGKILL);
                    e.killAt.reset();
                }
                if (e.exited && !e.killAt) {
                    ::waitpid(e.pid, nullptr, WNOHANG);
                    if (e.pidfd >= 0) ::close(e.pidfd);
                    it = entries_.erase(it);
                    continue;
                }
                ++it;
            }
            idle = entries_.empty();
        }
        for (const auto& w : warnings) processReaperLog().warning(w);
        if (idle) idle_.notify_all();
    }
}

} // namespace kelvora
