/*
 * Commands are started with posix_spawn and then followed in one of three ways. Runs go through
 * collect, which drains both pipes on the calling thread until they close and the child has
 * exited, and then reaps it. On a time-out, a cancellation or too much output, collect hands the
 * child to the shared ProcessReaper and throws. A detached launch goes to the reaper straight
 * away, and a streaming start passes the pid, pidfd and pipe to a StreamingProcess. All three
 * share spawn, which makes the child the leader of its own process group, so that one signal
 * reaches its descendants in that group too.
 */
#include "platform/process/ShellProcessRunner.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/ProcessError.h"
#include "platform/process/ProcessReaper.h"
#include "platform/process/ShellTimeoutError.h"
#include "platform/process/StreamingProcess.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Text.h"

extern char** environ;

namespace kelvora {

namespace {

const AppLogger& shellProcessRunnerLog() {
    static const AppLogger logger("ShellProcessRunner");
    return logger;
}

// Sole owner of a descriptor, with -1 for none. Declaring the moves removes copying, so two
// objects cannot close the same number, which could by then belong to another open file.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    ~UniqueFd() { reset(); }
    int get() const { return fd_; }
    // Gives up ownership without closing: the caller must close the descriptor or pass it on.
    int release() { return std::exchange(fd_, -1); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

struct Pipe {
    UniqueFd read, write;
};

// O_CLOEXEC is set as the pipe is created, so a child that another thread starts at the same
// moment cannot inherit the write end and hold back end of file. On failure errno is left for the
// caller to read.
std::optional<Pipe> makePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

std::string errorText(int err) { return std::strerror(err); }

// A started child: its pid and a pidfd that becomes readable when it exits.
struct Child {
    // Also the id of the child's process group, so -pid addresses the whole group.
    pid_t pid = 0;
    UniqueFd pidfd;
    UniqueFd out, err;  // read ends; empty for a detached launch
    // The errno of the failed pidfd_open; it has a meaning only while pidfd is empty.
    int pidfdError = 0;
};

struct SpawnFailure {
    std::string description;
};

// Frees the spawn attributes and file actions on every way out of spawn. Copying is deleted
// because two copies would destroy the same state twice.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

// The reason a command cannot be passed to exec unchanged: a NUL would cut a C string, and a
// "=" in a name would move the rest into the value.
std::optional<std::string> refusedText(const std::string& executable, const std::vector<std::string>& arguments,
                                       const std::optional<ShellProcessRunner::Environment>& environment) {
    const auto hasNul = [](const std::string& s) { return s.find('\0') != std::string::npos; };
    if (hasNul(executable)) return "The executable path holds a NUL character";
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (hasNul(arguments[i])) return "Argument " + std::to_string(i + 1) + " holds a NUL character";
    if (environment) {
        for (const auto& [name, value] : *environment) {
            if (hasNul(name) || hasNul(value)) return "An environment entry holds a NUL character";
            // Name "A=B" with value "C" would become "A=B=C", which the child reads as A with the
            // value "B=C". A "=" inside a value does no harm, because the first one ends the name.
            if (name.find('=') != std::string::npos) return "The environment name '" + name + "' holds '='";
        }
    }
    return std::nullopt;
}

// Starts the child in its own process group, with default signal handling, an empty signal
// mask and no descriptor of ours beyond 0..2. `outputs` are the fds for its stdout and stderr.
std::variant<Child, SpawnFailure> spawn(const std::string& executable, const std::vector<std::string>& arguments,
                                        const std::optional<ShellProcessRunner::Environment>& environment,
                                        const ShellProcessRunner::StandardInput& input, int stdoutFd, int stderrFd) {
    // A bare name would be looked up in the working folder: only paths are run.
    if (executable.find('/') == std::string::npos) return SpawnFailure{errorText(ENOENT)};
    // Checked before any descriptor is opened or child started, so a refusal leaves nothing to
    // undo.
    if (auto refused = refusedText(executable, arguments, environment)) return SpawnFailure{std::move(*refused)};

    UniqueFd stdinFd;
    if (input.file()) {
        // Without O_NONBLOCK opening a FIFO waits for a writer, past any time-out; the child
        // then reads with blocking as usual.
        stdinFd = UniqueFd(::open(input.file()->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!stdinFd) return SpawnFailure{"Cannot open " + input.file()->string() + " for standard input: " + errorText(errno)};
        // The flag belongs to the open file, which the child's copy from dup2 shares, so clearing
        // it here also makes the child's reads block.
        if (const int flags = ::fcntl(stdinFd.get(), F_GETFL); flags >= 0)
            ::fcntl(stdinFd.get(), F_SETFL, flags & ~O_NONBLOCK);
    } else if (input.bytes()) {
        // An anonymous file rather than a pipe: no writer thread, and no SIGPIPE when the
        // child does not read it all.
        stdinFd = UniqueFd(::memfd_create("kelvora-stdin", MFD_CLOEXEC));
        if (!stdinFd) return SpawnFailure{"Cannot prepare standard input: " + errorText(errno)};
        const auto& bytes = *input.bytes();
        std::size_t written = 0;
        // A write may take only part of the data: after 4 of 10 bytes the next call starts at
        // offset 4 with 6 left. The file position then stands at the end, so without the rewind
        // after the loop the child would read nothing.
        while (written < bytes.size()) {
            const auto n = ::write(stdinFd.get(), bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return SpawnFailure{"Cannot prepare standard input: " + errorText(errno)};
            written += static_cast<std::size_t>(n);
        }
        ::lseek(stdinFd.get(), 0, SEEK_SET);
    }

    SpawnSetup setup;
    // With neither a file nor bytes no action is added, and the child keeps this process's
    // standard input.
    if (stdinFd) posix_spawn_file_actions_adddup2(&setup.actions_, stdinFd.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions_, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions_, stderrFd, STDERR_FILENO);
    // Must come after the dup2 actions, since it closes the descriptors they copy from. The copies
    // on 0 to 2 stay open, because dup2 does not carry over close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions_, 3);

    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so a tool could otherwise start deaf to SIGTERM or
    // SIGPIPE. SIGKILL and SIGSTOP cannot be changed and are left out.
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP) sigaddset(&defaults, sig);  // glibc refuses its own
    posix_spawnattr_setflags(&setup.attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group whose id is the child's own pid. The kill calls on -pid depend on
    // this; without it no such group would exist and the signal would reach nobody.
    posix_spawnattr_setpgroup(&setup.attr_, 0);
    posix_spawnattr_setsigmask(&setup.attr_, &none);
    posix_spawnattr_setsigdefault(&setup.attr_, &defaults);

    std::vector<char*> argv;
    // The array borrows the strings of the caller, which outlive the posix_spawn call. The casts
    // only fit its signature, as it does not change the text.
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    std::vector<char*> envp;
    // A given environment replaces the inherited one completely, so an empty one starts the child
    // with no variables at all. Without one the child gets the current environ.
    if (environment) {
        envStrings.reserve(environment->size());
        for (const auto& [k, v] : *environment) envStrings.push_back(k + "=" + v);
        // Pointers are taken only once all strings are in place, because growth of the vector
        // could move them.
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
    }

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, executable.c_str(), &setup.actions_, &setup.attr_, argv.data(),
                                 environment ? envp.data() : environ);
    // posix_spawn returns the error number itself, so errno is not consulted here.
    if (rc != 0) return SpawnFailure{errorText(rc)};

    Child child;
    child.pid = pid;
    // The pid cannot pass to another process before this call, because an ended child stays a
    // zombie until it is waited for. The exception is an ignored SIGCHLD, which shows up as ESRCH.
    child.pidfd = UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));  // glibc 2.36 declares it without C linkage
    if (!child.pidfd) child.pidfdError = errno;
    return child;
}

// The child must not have been reaped yet, or the group id could already belong to others.
void terminateGroup(pid_t pid) { ::kill(-pid, SIGTERM); }

// Exit status 3 gives 3, and death by SIGKILL gives 9. A tool that itself exits with 9 gives the
// same number, so the result does not tell the two apart.
std::int32_t exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return -1;
}

// One invalid sequence empties the whole text; nothing is replaced or kept in part. Callers that
// need the raw bytes use runBinary.
std::string decodeUtf8(std::string bytes) { return text::isValidUtf8(bytes) ? std::move(bytes) : std::string(); }

// What a run keeps of the output: text runs keep both streams, binary runs a capped stdout.
struct OutputPolicy {
    bool keepStderr = true;
    std::size_t stdoutLimit = ShellProcessRunner::maxTextOutputBytes;
    std::size_t stderrLimit = ShellProcessRunner::maxTextOutputBytes;
};

struct RawResult {
    // Index 0 is stdout and 1 is stderr, the same order as `streams` in collect.
    std::array<std::string, 2> buffers;
    std::int32_t exitCode = 0;
};

// The worker of every run: drains both pipes and waits for the exit, on the calling thread.
RawResult collect(const std::string& executable, const std::vector<std::string>& arguments,
                  const std::optional<ShellProcessRunner::Environment>& environment, std::optional<Duration> timeout,
                  const std::stop_token& stop, const ShellProcessRunner::StandardInput& input,
                  const OutputPolicy& policy = {}) {
    using Clock = std::chrono::steady_clock;
    if (stop.stop_requested()) throw CancellationError();
    // Taken before the spawn, so preparing the standard input counts against the time-out as well.
    const auto started = Clock::now();

    // A failed start is a result, not an exception: exit code -1 with the reason in place of
    // stderr. runBinary does not pass stderr on, so there the reason is found only in the log.
    auto failed = [&](std::string description) {
        shellProcessRunnerLog().error("Failed to start " + executable + ": " + description);
        return RawResult{{std::string(), std::move(description)}, -1};
    };

    auto outPipe = makePipe();
    auto errPipe = makePipe();
    if (!outPipe || !errPipe) return failed(errorText(errno));

    auto spawned = spawn(executable, arguments, environment, input, outPipe->write.get(), errPipe->write.get());
    if (auto* f = std::get_if<SpawnFailure>(&spawned)) return failed(f->description);
    auto& child = std::get<Child>(spawned);
    // While this process holds a write end, the read end never reports end of file and the loop
    // below would not finish.
    outPipe->write.reset();
    errPipe->write.reset();
    child.out = std::move(outPipe->read);
    child.err = std::move(errPipe->read);

    // With SIGCHLD ignored the kernel reaps a child itself: its status is lost (ECHILD), and a
    // child that ended at once cannot even be watched (ESRCH).
    auto unknownStatus = [&](int err, std::string output) {
        const auto reason = "The exit status of " + executable + " is unknown: " + errorText(err);
        shellProcessRunnerLog().error(reason);
        // The reason goes on a line of its own: "warn" becomes "warn", a line break, then the
        // reason.
        if (!output.empty() && output.back() != '\n') output.push_back('\n');
        return output + reason;
    };

    if (!child.pidfd) {
        if (child.pidfdError == ESRCH) return RawResult{{std::string(), unknownStatus(ESRCH, {})}, -1};
        // Without a pidfd the exit cannot be watched under a time-out: give up on this child.
        ::kill(-child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
        return failed(errorText(child.pidfdError));
    }

    // Declared before onStop and so destroyed after it. Destroying a stop_callback waits for a
    // call in progress, so the callback cannot write to a descriptor that is already closed.
    UniqueFd stopFd;
    std::optional<std::stop_callback<std::function<void()>>> onStop;
    if (stop.stop_possible()) {
        stopFd = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        const int fd = stopFd.get();
        // If the stop was requested since the check at the top, the callback runs right here, and
        // the first poll finds the eventfd readable.
        onStop.emplace(stop, std::function<void()>([fd] {
                           const std::uint64_t one = 1;
                           [[maybe_unused]] const auto n = ::write(fd, &one, sizeof one);
                       }));
    }

    // Hands a child we stop waiting for to the reaper: SIGTERM to its group now, SIGKILL in 2 s.
    auto abandon = [&] {
        // The signal must go out before the pidfd is handed over, as from then on the reaper may
        // reap the child at any time. Closing the read ends means that whatever the group still
        // writes is lost.
        terminateGroup(child.pid);
        child.out.reset();
        child.err.reset();
        ProcessReaper::shared().escalate(child.pid, child.pidfd.release(),
                                         Clock::now() + ShellProcessRunner::killGracePeriod);
    };

    std::array<std::string, 2> buffers;
    std::array<UniqueFd*, 2> streams{&child.out, &child.err};
    bool exited = false;
    std::array<char, 65536> chunk;
    // All three conditions count. A tool may close its output and go on working, and a descendant
    // that inherited the pipes keeps the run going after the child has exited.
    while (child.out || child.err || !exited) {
        std::vector<pollfd> fds;
        for (auto* s : streams)
            if (*s) fds.push_back({s->get(), POLLIN, 0});
        if (!exited) fds.push_back({child.pidfd.get(), POLLIN, 0});
        if (stopFd) fds.push_back({stopFd.get(), POLLIN, 0});

        int waitMs = -1;
        if (timeout) {
            // Elapsed time is subtracted from the time-out, never added to a time point, so
            // Duration::max() cannot overflow.
            const auto left = *timeout <= Duration::zero() ? Duration::zero() : *timeout - (Clock::now() - started);
            // A time-out of zero or less ends here on the first pass, after the child has been
            // started.
            if (left <= Clock::duration::zero()) {
                abandon();
                throw ShellTimeoutError(executable, *timeout);
            }
            // With 5 s allowed and 3.2 s gone, this waits 1800 ms. Rounding up avoids a spin of
            // zero waits in the last millisecond, and the cap keeps the value within int; the next
            // pass works out the rest.
            waitMs = static_cast<int>(std::min<long long>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 60'000));
        }
        if (::poll(fds.data(), fds.size(), waitMs) < 0) {
            if (errno == EINTR) continue;
            abandon();
            throw ProcessError("Waiting for " + executable + " failed: " + errorText(errno), executable);
        }
        for (const auto& p : fds) {
            // Any event counts, not just POLLIN: an empty pipe whose writers are gone reports only
            // POLLHUP, and the read that returns 0 is what closes the stream.
            if (p.revents == 0) continue;
            if (stopFd && p.fd == stopFd.get()) {
                abandon();
                throw CancellationError();
            }
            if (p.fd == child.pidfd.get()) {
                // Only noted, because the pipes may still hold output. The pidfd stays readable
                // from now on, so later passes leave it out of the poll set.
                exited = true;
                continue;
            }
            for (std::size_t i = 0; i < streams.size(); ++i) {
                if (!*streams[i] || streams[i]->get() != p.fd) continue;
                const auto n = ::read(p.fd, chunk.data(), chunk.size());
                if (n > 0) {
                    // Stderr is still read when it is not kept; otherwise a tool that writes a lot
                    // of it would block on a full pipe.
                    if (i == 1 && !policy.keepStderr) continue;
                    buffers[i].append(chunk.data(), static_cast<std::size_t>(n));
                    const auto limit = i == 0 ? policy.stdoutLimit : policy.stderrLimit;
                    // Exactly `limit` bytes are accepted and one more ends the run. As the check
                    // follows the append, the buffer can pass the limit by up to one chunk of
                    // 65536 bytes.
                    if (buffers[i].size() > limit) {
                        abandon();
                        throw ShellProcessRunner::OutputLimitError(executable, limit);
                    }
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    // End of file or a lasting read error ends this stream; after EINTR or EAGAIN
                    // it stays open for the next pass.
                    streams[i]->reset();
                }
            }
        }
    }

    int status = 0;
    int waited;
    // The pidfd has already reported the exit, so this collects the status without a real wait and
    // frees the pid.
    while ((waited = ::waitpid(child.pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) {
        buffers[1] = unknownStatus(errno, std::move(buffers[1]));
        return {std::move(buffers), -1};
    }
    return {std::move(buffers), exitCodeOf(status)};
}

ShellProcessRunner::ProcessResult decoded(RawResult raw) {
    return {decodeUtf8(std::move(raw.buffers[0])), decodeUtf8(std::move(raw.buffers[1])), raw.exitCode};
}

} // namespace

// Works on the whole process. An ignored SIGCHLD can be inherited through exec, and under it the
// exit codes of children are lost.
void ShellProcessRunner::resetChildSignalHandling() { std::signal(SIGCHLD, SIG_DFL); }

// Only the path is stored. The file is opened when a child is started, so a missing file shows up
// there as a failed start.
ShellProcessRunner::StandardInput ShellProcessRunner::StandardInput::fromFile(std::filesystem::path file) {
    StandardInput in;
    in.file_ = std::move(file);
    return in;
}

ShellProcessRunner::StandardInput ShellProcessRunner::StandardInput::fromBytes(std::string bytes) {
    StandardInput in;
    in.bytes_ = std::move(bytes);
    return in;
}

ShellProcessRunner::ProcessResult ShellProcessRunner::run(const std::string& executable,
                                                          const std::vector<std::string>& arguments,
                                                          const std::optional<Environment>& environment,
                                                          Duration timeout, std::stop_token stop,
                                                          const StandardInput& input) {
    return decoded(collect(executable, arguments, environment, timeout, stop, input));
}

ShellProcessRunner::ProcessResult ShellProcessRunner::run(const std::string& executable,
                                                          const std::vector<std::string>& arguments,
                                                          const std::optional<Environment>& environment) {
    // An empty stop token can never be triggered, so no eventfd is made and only the child and its
    // pipes decide when this returns.
    return decoded(collect(executable, arguments, environment, std::nullopt, std::stop_token{}, StandardInput{}));
}

ShellProcessRunner::OutputLimitError::OutputLimitError(std::string executable, std::size_t limit)
    : KelvoraError("Process '" + executable + "' wrote more than " + std::to_string(limit) + " bytes"), limit_(limit) {}

ShellProcessRunner::BinaryResult ShellProcessRunner::runBinary(const std::string& executable,
                                                               const std::vector<std::string>& arguments,
                                                               const std::optional<Environment>& environment,
                                                               Duration timeout, std::size_t maxStdoutBytes,
                                                               std::stop_token stop) {
    auto raw = collect(executable, arguments, environment, timeout, stop, StandardInput{},
                       OutputPolicy{.keepStderr = false, .stdoutLimit = maxStdoutBytes});
    return {std::move(raw.buffers[0]), raw.exitCode};
}

// No value means that the child was not started. A returned pid is of use only while the child
// runs, since the reaper frees it soon after the exit.
std::optional<std::int32_t> ShellProcessRunner::launch(const std::string& executable,
                                                       const std::vector<std::string>& arguments,
                                                       const std::optional<Environment>& environment) {
    UniqueFd devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (!devNull) {
        shellProcessRunnerLog().error("Failed to launch " + executable + ": " + errorText(errno));
        return std::nullopt;
    }
    auto spawned = spawn(executable, arguments, environment, StandardInput{}, devNull.get(), devNull.get());
    if (auto* f = std::get_if<SpawnFailure>(&spawned)) {
        shellProcessRunnerLog().error("Failed to launch " + executable + ": " + f->description);
        return std::nullopt;
    }
    auto& child = std::get<Child>(spawned);
    shellProcessRunnerLog().info("Launched " + executable + " pid=" + std::to_string(child.pid));
    // The pidfd may be -1 here; the reaper then checks on the child at intervals.
    ProcessReaper::shared().adopt(child.pid, child.pidfd.release());
    return static_cast<std::int32_t>(child.pid);
}

std::shared_ptr<StreamingProcess> StreamingProcess::start(const std::string& executable,
                                                         const std::vector<std::string>& arguments,
                                                         const std::optional<ShellProcessRunner::Environment>& environment,
                                                         std::string& error) {
    auto output = makePipe();
    if (!output) {
        error = errorText(errno);
        return nullptr;
    }
    // A log stream reads nothing: its standard input is empty rather than the application's.
    const auto input = ShellProcessRunner::StandardInput::fromFile("/dev/null");
    // Both outputs share one pipe, so the reader gets them in the order they were written but
    // cannot tell them apart.
    auto spawned = spawn(executable, arguments, environment, input, output->write.get(), output->write.get());
    if (auto* f = std::get_if<SpawnFailure>(&spawned)) {
        error = f->description;
        return nullptr;
    }
    auto& child = std::get<Child>(spawned);
    // Must be closed for the reader to see end of file once the child's side is closed.
    output->write.reset();
    if (!child.pidfd) {
        // Without a pidfd its exit cannot be watched: give up on this child.
        error = errorText(child.pidfdError);
        ::kill(-child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
        return nullptr;
    }
    return std::make_shared<StreamingProcess>(child.pid, child.pidfd.release(), output->read.release());
}

ShellProcessRunner::Environment ShellProcessRunner::processEnvironment() {
    Environment env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        // Entries without "=" or with an empty name are skipped. The split is at the first "=", so
        // "A=b=c" gives A the value "b=c".
        if (eq == std::string::npos || eq == 0) continue;
        env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return env;
}

} // namespace kelvora
