#include "devices/android/emulator/EmulatorProcessTable.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvora {

namespace {

std::string procPath(pid_t pid, const char* leaf) { return "/proc/" + std::to_string(pid) + "/" + leaf; }

bool ownedByUs(pid_t pid) {
    struct stat st {};
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0) return false;
    return st.st_uid == ::geteuid();
}

bool isEmulatorExecutable(const std::string& arg) {
    const auto slash = arg.rfind('/');
    const auto base = slash == std::string::npos ? arg : arg.substr(slash + 1);
    return base.rfind("emulator", 0) == 0 || base.find("qemu") != std::string::npos;
}

} // namespace

std::vector<std::string> EmulatorProcessTable::commandLine(pid_t pid) {
    std::ifstream in(procPath(pid, "cmdline"), std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    return args;
}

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
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const auto name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        if (pid == self || !ownedByUs(pid)) continue;
        if (matchesAvd(pid, avdName)) found.push_back(pid);
    }
    return found;
}

bool EmulatorProcessTable::isAlive(pid_t pid) {
    if (pid <= 0) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

pid_t EmulatorProcessTable::parentOf(pid_t pid) {
    std::ifstream in(procPath(pid, "stat"));
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "pid (comm) state ppid ..."; comm may hold spaces and parentheses.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    return static_cast<pid_t>(ppid);
}

bool EmulatorProcessTable::terminate(pid_t pid) { return pid > 0 && ::kill(pid, SIGTERM) == 0; }

LaunchedEmulators& LaunchedEmulators::shared() {
    static LaunchedEmulators* registry = new LaunchedEmulators;  // used until the process exits
    return *registry;
}

void LaunchedEmulators::record(const std::string& avdName, std::int32_t pid) {
    std::lock_guard lock(mutex_);
    launched_[avdName].push_back(static_cast<pid_t>(pid));
}

std::vector<pid_t> LaunchedEmulators::liveLocked(const std::string& avdName, const std::vector<pid_t>& recorded) const {
    // A recorded id counts only while it still runs this AVD (the id may have been reused).
    std::set<pid_t> verified;
    for (const auto pid : recorded)
        if (EmulatorProcessTable::isAlive(pid) && EmulatorProcessTable::matchesAvd(pid, avdName)) verified.insert(pid);
    std::set<pid_t> ours = verified;
    if (verified.empty()) return {};
    // A process of this AVD started by one of ours (a launcher running qemu as its child).
    for (const auto pid : EmulatorProcessTable::findByAvd(avdName)) {
        pid_t p = EmulatorProcessTable::parentOf(pid);
        for (int hops = 0; p > 1 && hops < 64; ++hops, p = EmulatorProcessTable::parentOf(p)) {
            if (verified.contains(p)) {
                ours.insert(pid);
                break;
            }
        }
    }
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
    for (auto it = launched_.begin(); it != launched_.end();) {
        std::erase_if(it->second, [&](pid_t pid) { return !EmulatorProcessTable::isAlive(pid); });
        it = it->second.empty() ? launched_.erase(it) : std::next(it);
    }
}

} // namespace kelvora
