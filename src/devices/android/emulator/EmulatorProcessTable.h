#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

namespace kelvora {

// The emulator processes of this user, read from /proc. A process belongs to an AVD when its
// command line holds the exact pair "-avd" <name> after an emulator or qemu executable, so
// "Pixel_5" never matches the emulator of "Pixel_5_Pro".
class EmulatorProcessTable {
public:
    static std::vector<std::string> commandLine(pid_t pid);
    static bool matchesAvd(pid_t pid, const std::string& avdName);
    // This user's processes running `avdName`, this process excluded.
    static std::vector<pid_t> findByAvd(const std::string& avdName);
    // Whether a process with this id exists (signal 0).
    static bool isAlive(pid_t pid);
    static pid_t parentOf(pid_t pid);  // 0 when unknown
    // When the process started, in clock ticks since boot; 0 when unknown. Tells a process
    // from a later one that got the same id.
    static std::uint64_t startTime(pid_t pid);
    // SIGTERM; true when delivered.
    static bool terminate(pid_t pid);
};

// The emulators this application started, by AVD name, process id and start time, so that
// "kill all" at start-up and quit stops only those, never an emulator the user started
// elsewhere. With a registry file the record outlives the process: the next start of the
// application still knows (and can sweep) the emulators an earlier run left behind.
class LaunchedEmulators {
public:
    LaunchedEmulators() = default;  // in memory only
    explicit LaunchedEmulators(std::filesystem::path registryFile);

    // Kept in the runtime folder, which the system empties at reboot.
    static LaunchedEmulators& shared();
    static std::filesystem::path defaultRegistryFile();

    void record(const std::string& avdName, std::int32_t pid);
    // Our live processes of that AVD: recorded ids that still run it, and their descendants
    // that run it (a launcher may start qemu as its child).
    std::vector<pid_t> liveProcesses(const std::string& avdName);
    std::vector<std::pair<std::string, pid_t>> liveProcesses();
    void forgetExited();

private:
    struct Launch {
        pid_t pid = 0;
        std::uint64_t startTime = 0;  // 0: not known
    };
    static bool stillOurs(const std::string& avdName, const Launch& launch);
    std::vector<pid_t> liveLocked(const std::string& avdName, const std::vector<Launch>& recorded) const;
    void loadLocked();
    void forgetExitedLocked();
    void saveLocked() const;

    std::mutex mutex_;
    std::optional<std::filesystem::path> registryFile_;
    std::map<std::string, std::vector<Launch>> launched_;
};

} // namespace kelvora
