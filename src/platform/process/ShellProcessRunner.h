#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "support/Clock.h"
#include "support/KelvoraError.h"

namespace kelvora {

// Runs external programs. Every tool that runs to completion goes through here: the
// executable is a path (no shell, no search of PATH; a name without "/" is not started, as
// if missing) and the arguments a vector, so no text from outside can change what is run.
//
// Each child leads its own process group. A time-out or a cancellation sends SIGTERM to the
// whole group (a grandchild holding the pipes open dies with it) and, once per run, SIGKILL
// to the group 2 s later if the child still runs. The call reports the time-out or the
// cancellation at once; the kill and the reaping of the child happen in the background.
//
// Limits: a descendant that leaves the group (setsid, setpgid) is not reached by these
// signals and may outlive the run. Exit statuses need SIGCHLD at its default: call
// resetChildSignalHandling() at start-up; a status that cannot be collected reads -1.
class ShellProcessRunner {
public:
    // A complete environment for the child (it replaces the inherited one).
    using Environment = std::map<std::string, std::string>;

    struct ProcessResult {
        std::string stdout;  // UTF-8; empty when the bytes are not valid UTF-8
        std::string stderr;  // same; the launch error's description when the child failed to start
        // Exit status, the signal number when killed, -1 when not started (the reason in
        // stderr) or when the status could not be collected (the reason appended to stderr).
        std::int32_t exitCode = 0;

        bool operator==(const ProcessResult&) const = default;
    };

    // What the child reads on its standard input: the application's own (the default), a
    // file opened read-only, or the given bytes.
    class StandardInput {
    public:
        StandardInput() = default;
        static StandardInput inherit() { return {}; }
        static StandardInput fromFile(std::filesystem::path file);
        static StandardInput fromBytes(std::string bytes);

        const std::optional<std::filesystem::path>& file() const { return file_; }
        const std::optional<std::string>& bytes() const { return bytes_; }

    private:
        std::optional<std::filesystem::path> file_;
        std::optional<std::string> bytes_;
    };

    // Most bytes kept of each text stream; beyond it the run stops with OutputLimitError.
    static constexpr std::size_t maxTextOutputBytes = 64u << 20;

    // Time between the SIGTERM of a time-out or a cancellation and the SIGKILL.
    static constexpr std::chrono::seconds killGracePeriod{2};

    ShellProcessRunner() = delete;

    // Puts SIGCHLD back to its default handling, which an ignoring parent may have left us:
    // with it ignored the kernel reaps children itself and no exit status can be read.
    static void resetChildSignalHandling();

    // Runs the program to completion and returns its output and exit status. Blocks until
    // the child has exited and both pipes are read to their end. A non-zero exit status is
    // data; a program that cannot be started gives exitCode -1 with the reason in stderr, as
    // does an executable, argument or environment entry holding NUL or an environment name
    // holding "=". A standard input file is opened without waiting for a writer (a FIFO).
    // Each stream keeps at most maxTextOutputBytes (OutputLimitError beyond). Any time-out,
    // Duration::max() included, is safe.
    // Throws ShellTimeoutError when `timeout` elapses first, CancellationError when `stop`
    // is requested (before the start included: the program is then not started).
    static ProcessResult run(const std::string& executable, const std::vector<std::string>& arguments,
                             const std::optional<Environment>& environment, Duration timeout,
                             std::stop_token stop = {}, const StandardInput& input = {});

    // The same run with no time-out and no cancellation: it returns only when the child has
    // exited and closed its output, so a child that hangs, or leaves a process behind that
    // holds its output open, blocks the caller for ever. Use the timed form for every device
    // call; this one exists only for programs known to end.
    static ProcessResult run(const std::string& executable, const std::vector<std::string>& arguments,
                             const std::optional<Environment>& environment);

    // Starts the program detached, its output discarded, and returns its process id at once,
    // or nullopt when it cannot be started. The child is not watched; when it ends it is
    // reaped in the background, so it never lingers as a zombie.
    static std::optional<std::int32_t> launch(const std::string& executable, const std::vector<std::string>& arguments,
                                              const std::optional<Environment>& environment);

    // The binary output of a program run with runBinary.
    struct BinaryResult {
        std::string stdoutBytes;  // exactly as written, not decoded
        std::int32_t exitCode = 0;
    };

    // Thrown by runBinary when the program writes more than the allowed bytes; the program is
    // stopped as on a time-out.
    class OutputLimitError : public KelvoraError {
    public:
        OutputLimitError(std::string executable, std::size_t limit);
        std::size_t limit() const { return limit_; }

    private:
        std::size_t limit_;
    };

    // Runs a program whose standard output is binary (an image, an archive): the bytes come back
    // undecoded, at most `maxStdoutBytes` of them (OutputLimitError beyond), and standard error is
    // drained and dropped. Time-out, cancellation and a failed start behave as in run().
    static BinaryResult runBinary(const std::string& executable, const std::vector<std::string>& arguments,
                                  const std::optional<Environment>& environment, Duration timeout,
                                  std::size_t maxStdoutBytes, std::stop_token stop = {});

    // A copy of this process's environment, the base of an environment with one more variable.
    static Environment processEnvironment();
};

} // namespace kelvora
