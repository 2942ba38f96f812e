/*
 * Gives fake command-line tools a private folder and a matching process environment, then reads
 * back what they did. The constructor writes the scenario and exports its path, and the destructor
 * puts the saved variables back. Tools started through runProcess inherit that environment, which
 * is how they find the scenario. Their log, calls.jsonl in the same folder, is parsed anew by each
 * calls(), and a separate control program reads or changes the simulated devices' state.
 */
#include "testing/FakeToolBed.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace kelvora::testing {

namespace {

constexpr const char* kScenarioVariable = "KELVORA_FAKE_SCENARIO";

// The flag keeps "was unset" apart from "was empty", so an empty variable comes back empty instead
// of vanishing.
void setOrUnset(const char* name, bool had, const std::string& value) {
    if (had) setenv(name, value.c_str(), 1);
    else unsetenv(name);
}

} // namespace

FakeToolBed::FakeToolBed(std::string_view scenarioJson, bool putFakesFirstOnPath) : dir_("kelvora-fakes") {
    writeFile("scenario.json", scenarioJson);
    if (const char* old = std::getenv(kScenarioVariable)) {
        hadScenario_ = true;
        // Copied because the setenv below may invalidate the pointer that getenv returned.
        oldScenario_ = old;
    }
    setenv(kScenarioVariable, scenarioPath().c_str(), 1);
    if (putFakesFirstOnPath) {
        if (const char* old = std::getenv("PATH")) {
            hadPath_ = true;
            oldPath_ = old;
        }
        // With PATH=/usr/bin this gives "<binDir>:/usr/bin". Without an old PATH no colon is
        // added, as an empty entry would mean the current directory.
        std::string path = binDir().string() + (hadPath_ ? ":" + oldPath_ : std::string());
        setenv("PATH", path.c_str(), 1);
        changedPath_ = true;
    }
}

FakeToolBed::~FakeToolBed() {
    setOrUnset(kScenarioVariable, hadScenario_, oldScenario_);
    // PATH is touched only if the constructor changed it.
    if (changedPath_) setOrUnset("PATH", hadPath_, oldPath_);
}

std::filesystem::path FakeToolBed::binDir() {
#ifdef KELVORA_FAKES_BIN_DIR
    return KELVORA_FAKES_BIN_DIR;
#else
    throw std::logic_error("the fake tools were not built (KELVORA_FAKES_BIN_DIR is not defined)");
#endif
}

std::filesystem::path FakeToolBed::toolPath(std::string_view tool) { return binDir() / std::string(tool); }

std::filesystem::path FakeToolBed::writeFile(const std::filesystem::path& relative, std::string_view content) const {
    // `relative` must really be relative: joining an absolute path would discard the scenario
    // folder.
    std::filesystem::path path = dir_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

AndroidSDKLocator FakeToolBed::androidLocator() const {
    const auto sdk = androidSdkRoot();
    const std::vector<std::pair<std::string, std::filesystem::path>> links = {
        {"adb", sdk / "platform-tools"},
        {"emulator", sdk / "emulator"},
        {"aapt2", sdk / "build-tools" / "34.0.0"},
        {"aapt", sdk / "build-tools" / "34.0.0"},
    };
    for (const auto& [tool, folder] : links) {
        std::filesystem::create_directories(folder);
        std::error_code ec;
        // Creating a link over an existing one would throw, so this check lets the method be
        // called repeatedly on the same bed.
        if (!std::filesystem::is_symlink(folder / tool, ec)) std::filesystem::create_symlink(toolPath(tool), folder / tool);
    }
    std::filesystem::create_directories(avdHome());
    AndroidSDKLocator::Sources sources;
    // The tools started through the locator find the scenario in this environment.
    auto environment = ShellProcessRunner::processEnvironment();
    // The machine's own values must not reach the locator, or the tools it starts, beside the fake
    // root set below.
    environment.erase("ANDROID_HOME");
    environment.erase("ANDROID_USER_HOME");
    environment["ANDROID_SDK_ROOT"] = sdk.string();
    environment["ANDROID_AVD_HOME"] = avdHome().string();
    sources.environment = std::move(environment);
    sources.homeDirectory = dir_.path().string();
    sources.systemSdkRoots = std::vector<std::string>{};
    return AndroidSDKLocator(std::move(sources));
}

std::vector<FakeToolCall> FakeToolBed::calls() const {
    std::vector<FakeToolCall> out;
    // Before any tool has logged a call the file may not exist; the stream then fails at once and
    // the result is empty.
    std::ifstream in(dir_.path() / "calls.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // The last argument turns parse exceptions off, so bad text gives a discarded value.
        nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (record.is_discarded()) continue;  // a line still being written
        FakeToolCall call;
        // A missing key takes the default given here; a key of the wrong type throws.
        call.tool = record.value("tool", "");
        call.args = record.value("args", std::vector<std::string>{});
        call.env = record.value("env", std::map<std::string, std::string>{});
        call.stdinData = record.value("stdin", "");
        call.answer = record.value("answer", "");
        out.push_back(std::move(call));
    }
    return out;
}

std::vector<FakeToolCall> FakeToolBed::callsTo(std::string_view tool) const {
    std::vector<FakeToolCall> out;
    // The loop keeps the temporary list alive to its end, so its elements can be moved out.
    for (FakeToolCall& call : calls()) {
        if (call.tool == tool) out.push_back(std::move(call));
    }
    return out;
}

std::string FakeToolBed::stateJson() const {
    // The control program lies one folder above the fakes: for a binDir of /x/bin it is
    // /x/kelvora-simdevice.
    ToolRunResult r = runProcess(binDir().parent_path() / "kelvora-simdevice", {"control", "state"}, std::chrono::seconds(30));
    if (r.exitCode != 0) throw std::runtime_error("reading the fake devices' state failed: " + r.err);
    return r.out;
}

void FakeToolBed::appendLogcat(std::string_view serial, std::string_view message, std::string_view tag) const {
    ToolRunResult r = runProcess(binDir().parent_path() / "kelvora-simdevice",
                                 {"control", "append-logcat", std::string(serial), std::string(message), std::string(tag)},
                                 std::chrono::seconds(30));
    if (r.exitCode != 0) throw std::runtime_error("appending to the fake logcat failed: " + r.err);
}

ToolRunResult FakeToolBed::run(std::string_view tool, const std::vector<std::string>& args,
                               std::chrono::milliseconds timeout, std::string_view stdinData) const {
    return runProcess(toolPath(tool), args, timeout, stdinData);
}

ToolRunResult FakeToolBed::runProcess(const std::filesystem::path& executable, const std::vector<std::string>& args,
                                      std::chrono::milliseconds timeout, std::string_view stdinData) {
    ToolRunResult result;
    int outPipe[2], errPipe[2], inPipe[2];
    // Close-on-exec keeps the pipe ends out of the child, except for the copies dup2 makes at 0, 1
    // and 2. If the child inherited the write end of its own stdin, it would never see end of
    // file.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    if (pipe2(inPipe, O_CLOEXEC) != 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<std::string> argvStrings{executable.string()};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into argvStrings, which must not change until the spawn is done.
    for (std::string& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends. While it held a write end open, the reads below could
    // never reach end of file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // posix_spawn returns the error number itself, and there is no child to wait for.
    if (spawned != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = std::string("cannot start ") + executable.string() + ": " + strerror(spawned);
        return result;
    }
    // Small inputs only: a pipe buffer takes them whole.
    signal(SIGPIPE, SIG_IGN);
    if (!stdinData.empty()) (void)!write(inPipe[1], stdinData.data(), stdinData.size());
    // Closed even when nothing was written, so a tool that reads stdin gets end of file instead of
    // waiting.
    close(inPipe[1]);

    auto start = std::chrono::steady_clock::now();
    bool terminated = false;
    std::chrono::steady_clock::time_point termAt;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    // Ends when both streams have closed, not when the child exits, so output written just before
    // the exit is kept. Reading both together keeps the child from blocking on a full pipe.
    while (open > 0) {
        auto now = std::chrono::steady_clock::now();
        // With a 30 s time-out, SIGTERM goes out at about 30 s and SIGKILL from about 32 s if a
        // stream is still open. The child is not reaped before the loop ends, so pid cannot have
        // been reused.
        if (!terminated && now - start >= timeout) {
            kill(pid, SIGTERM);
            terminated = true;
            termAt = now;
            result.timedOut = true;
        } else if (terminated && now - termAt >= std::chrono::seconds(2)) {
            kill(pid, SIGKILL);
        }
        // Wakes at least every 20 ms so that the time-out is checked for a silent child too. poll
        // skips entries whose fd is -1.
        int ready = poll(fds, 2, 20);
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A closed writer may report only POLLHUP; the read then returns 0 and ends that
            // stream.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0) close(p.fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Exit status 3 gives 3, death by a signal gives -1. A child that handles SIGTERM and exits
    // normally keeps its own code, with timedOut set.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace kelvora::testing
