/*
 * Finds and signals emulator processes through /proc, and keeps a record of those this application
 * launched. EmulatorProcessTable reads the process table afresh on each call and holds no state.
 * LaunchedEmulators stores process id and start time under the AVD name, in memory and in a JSON
 * file that a later run loads again. Since ids are reused, a recorded id is checked against the
 * live process before it is reported. Methods ending in Locked expect mutex_ to be held already,
 * and the public ones take it.
 */
#include "devices/android/emulator/EmulatorProcessTable.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>

#include "support/AppLogger.h"
#include "support/AppPaths.h"
#include "support/FileUtil.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora {

namespace {

std::string procPath(pid_t pid, const char* leaf) { return "/proc/" + std::to_string(pid) + "/" + leaf; }

// The bytes of /proc/<pid>/<leaf>; empty when the process is gone, even mid-read (a stream
// would throw there).
std::string readProcFile(pid_t pid, const char* leaf) {
    const int fd = ::open(procPath(pid, leaf).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // A signal that interrupts the read is no failure, so the read is repeated. Any other
        // error drops what was read so far, so that no half result is parsed.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) data.clear();
        break;
    }
    ::close(fd);
    return data;
}

// A process that is already gone counts as not ours.
bool ownedByUs(pid_t pid) {
    struct stat st {};
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0) return false;
    return st.st_uid == ::geteuid();
}

bool isEmulatorExecutable(const std::string& arg) {
    const auto slash = arg.rfind('/');
    const auto base = slash == std::string::npos ? arg : arg.substr(slash + 1);
    // Tests the file name only: /sdk/emulator/emulator passes by its prefix, qemu-system-x86_64 by
    // containing qemu.
    return base.rfind("emulator", 0) == 0 || base.find("qemu") != std::string::npos;
}

// Numeric field `n` (counted from 1, as proc(5) does; n > 2) of /proc/<pid>/stat; 0 when unknown.
std::uint64_t statField(pid_t pid, int n) {
    const std::string stat = readProcFile(pid, "stat");
    // "pid (comm) state ppid ..."; comm may hold spaces and parentheses.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    // The rest starts at field 3. For "812 (qemu) S 790 ..." and n = 4 the loop reads "S" and then
    // "790", the parent id.
    std::istringstream rest(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= n; ++i)
        if (!(rest >> field)) return 0;
    try {
        return std::stoull(field);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// The kernel separates the arguments by zero bytes. A process that is gone gives an empty list.
std::vector<std::string> EmulatorProcessTable::commandLine(pid_t pid) {
    std::istringstream in(readProcFile(pid, "cmdline"));
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    return args;
}

// "-avd" counts only after an argument that names an emulator, so another program that merely
// mentions the option is not matched. The name must be equal as a whole: Pixel does not match
// Pixel_6.
bool EmulatorProcessTable::matchesAvd(pid_t pid, const std::string& avdName) {
    if (avdName.empty()) return false;
    const auto args = commandLine(pid);
    bool sawEmulator = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-avd" && sawEmulator && i + 1 < args.size() && args[i + 1] == avdName) return true;
        if (isEmulatorExecutable(args[i])) sawEmulator = true;
    }
    return false;
}

std::vector<pid_t> EmulatorProcessTable::findByAvd(const std::string& avdName) {
    std::vector<pid_t> found;
    std::error_code ec;
    const pid_t self = ::getpid();
    // With the error code, a /proc that cannot be opened gives an empty range and does not throw.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const auto name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        // Leaves out this process and those of other users.
        if (pid == self || !ownedByUs(pid)) continue;
        if (matchesAvd(pid, avdName)) found.push_back(pid);
    }
    return found;
}

bool EmulatorProcessTable::isAlive(pid_t pid) {
    if (pid <= 0) return false;
    // Signal 0 sends nothing and only tests the id. EPERM means that the process exists but may
    // not be signalled by us.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

pid_t EmulatorProcessTable::parentOf(pid_t pid) { return static_cast<pid_t>(statField(pid, 4)); }

// Field 22 is the start time in clock ticks since boot. Together with the id it tells a process
// from a later one with the same id.
std::uint64_t EmulatorProcessTable::startTime(pid_t pid) { return statField(pid, 22); }

// For kill, 0 and negative ids address process groups, hence the check for a positive one.
bool EmulatorProcessTable::terminate(pid_t pid) { return pid > 0 && ::kill(pid, SIGTERM) == 0; }

// Entries left by an earlier run are loaded first and then cleared of processes that have exited
// in the meantime.
LaunchedEmulators::LaunchedEmulators(std::filesystem::path registryFile) : registryFile_(std::move(registryFile)) {
    std::lock_guard lock(mutex_);
    loadLocked();
    forgetExitedLocked();
}

std::filesystem::path LaunchedEmulators::defaultRegistryFile() {
    return AppPaths::runtime() / "launched-emulators.json";
}

LaunchedEmulators& LaunchedEmulators::shared() {
    static LaunchedEmulators* registry = new LaunchedEmulators(defaultRegistryFile());  // used until the process exits
    return *registry;
}

// Dereferences registryFile_ unchecked, so it may be called only when a file is set.
void LaunchedEmulators::loadLocked() {
    const auto text = readFile(*registryFile_);
    if (!text) return;
    try {
        const auto doc = nlohmann::json::parse(*text);
        for (const auto& entry : doc.at("launched")) {
            const auto name = entry.at("avd").get<std::string>();
            const Launch launch{entry.at("pid").get<pid_t>(), entry.at("startTime").get<std::uint64_t>()};
            if (!name.empty() && launch.pid > 0) launched_[name].push_back(launch);
        }
    } catch (const std::exception& e) {
        // A damaged record only means fewer emulators to sweep; never one that is not ours.
        AppLogger("EmulatorController").warning("Ignoring the launched-emulator record " + registryFile_->string() + ": " + e.what());
        // Entries read before the error are dropped too, so a record counts as a whole or not at
        // all.
        launched_.clear();
    }
}

void LaunchedEmulators::saveLocked() const {
    // Without a file the record lives in memory only.
    if (!registryFile_) return;
    auto list = nlohmann::json::array();
    for (const auto& [name, launches] : launched_)
        for (const auto& launch : launches) list.push_back({{"avd", name}, {"pid", launch.pid}, {"startTime", launch.startTime}});
    try {
        std::filesystem::create_directories(registryFile_->parent_path());
        writeFileAtomically(*registryFile_, nlohmann::json{{"launched", list}}.dump());
    } catch (const std::exception& e) {
        AppLogger("EmulatorController").warning("Could not keep the launched-emulator record: " + std::string(e.what()));
    }
}

void LaunchedEmulators::record(const std::string& avdName, std::int32_t pid) {
    std::lock_guard lock(mutex_);
    const auto p = static_cast<pid_t>(pid);
    // An AVD can have several launches, so this one is appended. The start time is 0 when it could
    // not be read.
    launched_[avdName].push_back({p, EmulatorProcessTable::startTime(p)});
    saveLocked();
}

bool LaunchedEmulators::stillOurs(const std::string& avdName, const Launch& launch) {
    // The id may have been reused since: the process must still run this AVD, and have started
    // when ours did.
    if (!EmulatorProcessTable::isAlive(launch.pid) || !EmulatorProcessTable::matchesAvd(launch.pid, avdName))
        return false;
    // A recorded 0 means that the start time is unknown, and then the match of the AVD name has to
    // be enough.
    return launch.startTime == 0 || EmulatorProcessTable::startTime(launch.pid) == launch.startTime;
}

std::vector<pid_t> LaunchedEmulators::liveLocked(const std::string& avdName, const std::vector<Launch>& recorded) const {
    std::set<pid_t> verified;
    for (const auto& launch : recorded)
        if (stillOurs(avdName, launch)) verified.insert(launch.pid);
    std::set<pid_t> ours = verified;
    // Without a verified process there is no ancestor to find, so the scan of /proc is spared.
    if (verified.empty()) return {};
    // A process of this AVD started by one of ours (a launcher running qemu as its child).
    for (const auto pid : EmulatorProcessTable::findByAvd(avdName)) {
        pid_t p = EmulatorProcessTable::parentOf(pid);
        // Climbs from parent to parent until a verified process, or stops at init (id 1) or an
        // unknown parent (0). If 500 is verified and 620 is its child, the first step from 620
        // reaches 500 and 620 is added. The limit of 64 ends the climb even if the table changes
        // meanwhile.
        for (int hops = 0; p > 1 && hops < 64; ++hops, p = EmulatorProcessTable::parentOf(p)) {
            if (verified.contains(p)) {
                ours.insert(pid);
                break;
            }
        }
    }
    // The set gives the ids in ascending order and without duplicates.
    return {ours.begin(), ours.end()};
}

std::vector<pid_t> LaunchedEmulators::liveProcesses(const std::string& avdName) {
    std::lock_guard lock(mutex_);
    const auto it = launched_.find(avdName);
    if (it == launched_.end()) return {};
    return liveLocked(avdName, it->second);
}

std::vector<std::pair<std::string, pid_t>> LaunchedEmulators::liveProcesses() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, pid_t>> all;
    for (const auto& [name, recorded] : launched_)
        for (const auto pid : liveLocked(name, recorded)) all.emplace_back(name, pid);
    return all;
}

void LaunchedEmulators::forgetExited() {
    std::lock_guard lock(mutex_);
    // Saved after the clean-up, so the file holds the same entries as the memory.
    forgetExitedLocked();
    saveLocked();
}

void LaunchedEmulators::forgetExitedLocked() {
    for (auto it = launched_.begin(); it != launched_.end();) {
        // Gone, or its id now belongs to a later process.
        std::erase_if(it->second, [](const Launch& launch) {
            // Compares id and start time but not the command line, which stillOurs checks in
            // addition.
            return !EmulatorProcessTable::isAlive(launch.pid) ||
                   (launch.startTime != 0 && EmulatorProcessTable::startTime(launch.pid) != launch.startTime);
        });
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = it->second.empty() ? launched_.erase(it) : std::next(it);
    }
}

} // namespace kelvora
