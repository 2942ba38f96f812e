#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace kelvora {

// A child whose output is read as it comes (a log stream): standard output and standard error
// share one pipe, the bytes arrive unchanged. The child leads its own process group and is
// started as ShellProcessRunner starts its children (a path, an argument vector, no shell).
//
// One thread reads and waits (read, closeOutput, waitForExit); terminate, interrupt and
// isRunning may be called from any thread. Only the waiting thread reaps the child, and signals
// go to the group only while the child is unreaped, so they never reach a stranger that took
// over its ids. A process dropped unreaped gets SIGTERM and is handed to the ProcessReaper.
class StreamingProcess {
public:
    // Starts the program; nothing when it cannot be started, the reason in `error`. `environment`
    // replaces the inherited one when given. (Defined beside ShellProcessRunner's spawn.)
    static std::shared_ptr<StreamingProcess> start(const std::string& executable,
                                                   const std::vector<std::string>& arguments,
                                                   const std::optional<std::map<std::string, std::string>>& environment,
                                                   std::string& error);

    // Takes ownership of the pidfd and of the pipe's read end.
    StreamingProcess(pid_t pid, int pidfd, int outputFd);
    ~StreamingProcess();
    StreamingProcess(const StreamingProcess&) = delete;
    StreamingProcess& operator=(const StreamingProcess&) = delete;

    std::int32_t pid() const { return static_cast<std::int32_t>(pid_); }

    // Blocks until output arrives; the number of bytes read, 0 at the end of the output, once
    // the output was closed, or once interrupted.
    std::size_t read(char* buffer, std::size_t capacity);
    // Closes the read end: a child still writing then meets a broken pipe.
    void closeOutput();
    // Blocks until the child has exited and reaps it: its exit status (the signal number when
    // killed), nothing when interrupted first. Later calls answer the same status.
    std::optional<int> waitForExit();

    // SIGTERM to the group now; SIGKILL to the group 2 s later if the child still runs then
    // (sent by a read or wait in progress, else by the reaper once the process is dropped).
    void terminate();
    // Ends a blocked read or wait at once, and every later one.
    void interrupt();
    // True until the child has exited.
    bool isRunning() const;

    static constexpr std::chrono::seconds killGracePeriod{2};

private:
    using SteadyTime = std::chrono::steady_clock::time_point;

    // Polls `fd` (and the wake descriptor) until it is readable or interrupted, sending the
    // pending SIGKILL when its time comes. True when `fd` is readable.
    bool waitReadable(int fd);
    void signalGroup(int sig);
    void wake();

    const pid_t pid_;
    int pidfd_ = -1;
    int outputFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> interrupted_{false};

    mutable std::mutex mutex_;
    bool reaped_ = false;
    int exitStatus_ = -1;
    std::optional<SteadyTime> killAt_;
};

} // namespace kelvora
