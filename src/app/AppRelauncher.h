#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kelvora {

// Quits the application and starts it again (a changed language or reset settings take
// effect at the next launch). The new process is our own executable, started directly with
// an argument vector and detached from us; it first waits for this process to end.
class AppRelauncher {
public:
    // Returns true when it had to wait for an in-flight refresh of the backend session.
    using RefreshSeam = std::function<bool()>;

    // Registered once by the composition root; an empty function unregisters.
    static void setRefreshSeam(RefreshSeam seam);

    // Gives an in-flight session refresh the chance to land before the process ends.
    static void awaitRefreshBeforeQuit(std::string_view reason);

    // Waits for the refresh, starts the new instance, then calls `terminate` (the
    // application's normal quit, so its termination handling runs) in every case.
    static void relaunch(const std::function<void()>& terminate);

    // Starts `executable` detached with the wait argument for this process. Logs and
    // returns false when it cannot be started; never throws.
    static bool spawnTrampoline(const std::filesystem::path& executable);

    // The argument vector of the new instance: the executable, then "--relaunch-wait-pid=<pid>".
    static std::vector<std::string> trampolineArguments(const std::filesystem::path& executable, pid_t waitFor);

    // In a new instance: the pid named by the wait argument, if any.
    static std::optional<pid_t> waitArgument(const std::vector<std::string>& arguments);
    // Blocks until process `pid` has ended or `timeout` passed; true when it ended.
    static bool waitForProcessExit(pid_t pid, std::chrono::milliseconds timeout);

    // This process's executable (/proc/self/exe), if it can be read.
    static std::optional<std::filesystem::path> currentExecutable();

    static constexpr std::string_view waitArgumentPrefix = "--relaunch-wait-pid=";
};

} // namespace kelvora
