#pragma once

#include <cstdint>
#include <map>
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
    // SIGTERM; true when delivered.
    static bool terminate(pid_t pid);
};

// The emulators this application started, by AVD name and process id, so that "kill all"
// at start-up and quit stops only those, never an emulator the user started elsewhere.
class LaunchedEmulators {
public:
    static LaunchedEmulators& shared();

    void record(const std::string& avdName, std::int32_t pid);
    // Our live processes of that AVD: recorded ids that still run it, and their descendants
    // that run it (a launcher may start qemu as its child).
    std::vector<pid_t> liveProcesses(const std::string& avdName);
    std::vector<std::pair<std::string, pid_t>> liveProcesses();
    void forgetExited();

private:
    std::vector<pid_t> liveLocked(const std::string& avdName, const std::vector<pid_t>& recorded) const;

    std::mutex mutex_;
    std::map<std::string, std::vector<pid_t>> launched_;
};

} // namespace kelvora
