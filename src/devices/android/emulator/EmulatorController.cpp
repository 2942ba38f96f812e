/*
 * Runs emulators through the SDK's command-line tools, the process table and the files of the AVD
 * folder. launchEmulator records each new process in launched_, and killEmulatorProcess,
 * waitUntilProcessGone and killAllEmulators read that record back. The two polling waits over adb
 * ask again after a pause until an answer, a deadline or a stop request ends them, and both find
 * serials through EmulatorSerialDiscovery. The kill methods only send a request, so a caller that
 * needs the emulator gone follows with the matching wait. wipeData looks at files alone and not at
 * running processes, so stopping the emulator beforehand is left to the caller.
 */
#include "devices/android/emulator/EmulatorController.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "devices/android/ToolOutput.h"
#include "devices/android/avd/AvdConfigLoader.h"
#include "devices/android/emulator/EmulatorSerialDiscovery.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/AppLogger.h"
#include "support/FileUtil.h"
#include "support/KelvoraError.h"
#include "support/Text.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

const AppLogger& emulatorControllerLog() {
    static const AppLogger logger("EmulatorController");
    return logger;
}

// kPause separates two adb polls, while the two time-outs each bound a single tool run. A wait
// checks its deadline between polls, so it can end late by about one tool run plus one pause.
constexpr auto kPause = std::chrono::seconds(2);
constexpr auto kPropertyTimeout = std::chrono::seconds(10);
constexpr auto kKillTimeout = std::chrono::seconds(30);

// Going through a floating-point duration keeps fractions: 0.5 becomes half a second, where a cast
// to whole seconds would give 0.
SteadyTime deadlineAfter(const Clock& clock, double seconds) {
    return clock.deadlineAfter(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
}

// For log text only; the fraction is cut off, so 2.9 is shown as 2.
std::string wholeSeconds(double seconds) { return std::to_string(static_cast<long long>(seconds)); }

// Swallowing the cancellation lets the polling loops end through their own stop check and return
// false, so that no exception leaves them.
void pause(Clock& clock, Duration d, std::stop_token stop) {
    try {
        clock.sleepFor(d, stop);
    } catch (const CancellationError&) {
        // The loop notices the stop request at its next check.
    }
}

// A name the AVD home can hold as <name>.ini and <name>.avd.
bool isPlainAvdName(const std::string& name) {
    // The name becomes part of a path below the AVD home. A slash would lead into another folder,
    // and a zero byte would end the path early once it reaches the system as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Resolves links and dot parts, so that two spellings of one folder compare equal. A missing path,
// a plain file or an unreadable path gives none.
std::optional<fs::path> canonicalFolder(const std::string& path) {
    std::error_code ec;
    auto canonical = fs::canonical(path, ec);
    if (ec || !fs::is_directory(canonical, ec)) return std::nullopt;
    return canonical;
}

bool isLink(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the entry itself, where status would follow it to its target. A path
    // that does not exist is not a link.
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// Whether the folder, or a part of its path below the AVD home, is a symbolic link: the check
// of the resolved path alone would let <name>.avd point anywhere. Of a folder outside the
// home only the folder itself is looked at.
bool reachedThroughLink(const fs::path& home, fs::path folder) {
    // Dot parts go first, so that the walk below meets real entries: with home /h/avd,
    // /h/avd/x/../a.avd becomes /h/avd/a.avd and only a.avd is checked.
    folder = folder.lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();  // "x/" would follow the link
    const auto relative = folder.lexically_relative(home.lexically_normal());
    // An empty result means that no relative form exists, and a leading ".." means that the folder
    // lies outside the home.
    if (relative.empty() || *relative.begin() == "..") return isLink(folder);
    // The walk starts below the home, so a home that is itself a link is accepted.
    fs::path walked = home;
    for (const auto& part : relative) {
        if (part.empty() || part == ".") continue;
        walked /= part;
        if (isLink(walked)) return true;
    }
    return false;
}

// A pointer file may name any folder: it is trusted only when the folder holds an AVD, whose
// config.ini names the system image it boots.
bool holdsAvdFiles(const fs::path& folder) {
    const auto config = folder / "config.ini";
    std::error_code ec;
    // The status is taken without following links, so a config.ini that is a link does not count
    // as an AVD's own.
    if (!fs::is_regular_file(fs::symlink_status(config, ec))) return false;
    const auto text = readFile(config);
    return text && AvdInfo::parseIni(*text).contains("image.sysdir.1");
}

} // namespace

// The runner, the clock and the launch record are held by reference and must outlive the
// controller; the locator is its own copy.
EmulatorController::EmulatorController(AndroidSDKLocator locator, AndroidToolRunner& runner, Clock& clock,
                                       LaunchedEmulators& launched)
    : locator_(std::move(locator)), runner_(runner), clock_(clock), launched_(launched) {}

// wipeData picks the recursive delete by comparing with "snapshots". Another folder added here
// needs a matching case there, because a plain remove fails on a folder that is not empty.
const std::vector<std::string>& EmulatorController::wipedItems() {
    static const std::vector<std::string> items = {"userdata-qemu.img", "userdata-qemu.img.qcow2", "cache.img.qcow2",
                                                   "snapshots"};
    return items;
}

std::optional<std::int32_t> EmulatorController::launchEmulator(const std::string& avdName) const {
    const auto emulator = locator_.existingEmulatorPath();
    if (!emulator) {
        emulatorControllerLog().error("  [Launch] emulator binary not found");
        return std::nullopt;
    }
    emulatorControllerLog().info("[Launch] Running: " + *emulator + " -avd " + avdName);
    const auto pid = runner_.launch(*emulator, {"-avd", avdName}, locator_.toolEnvironment());
    if (!pid) {
        emulatorControllerLog().error("  [Launch] emulator process failed to start");
        return std::nullopt;
    }
    // Recorded right after the start, because the record also reads the start time of the process,
    // which later tells it from another process with a reused id.
    launched_.record(avdName, *pid);
    emulatorControllerLog().info("  [Launch] emulator started, pid=" + std::to_string(*pid));
    return pid;
}

// Every outcome returns in the same way, so a return does not mean that the device is ready;
// waitForBoot is the method that answers that. An empty adb path returns without running anything.
void EmulatorController::waitForDevice(const std::string& adbPath, const std::optional<std::string>& serial,
                                       Duration timeout, std::stop_token stop) const {
    if (adbPath.empty()) return;
    std::vector<std::string> args;
    // adb takes -s as a global option, so it has to stand before the command.
    if (serial) args = {"-s", *serial};
    args.push_back("wait-for-device");
    const auto shown = serial.value_or("any");
    try {
        const auto result = runner_.run(adbPath, args, std::nullopt, timeout, stop);
        if (result.exitCode == 0) emulatorControllerLog().info("adb wait-for-device completed (serial=" + shown + ")");
        else emulatorControllerLog().error("adb wait-for-device failed: exit=" + std::to_string(result.exitCode));
    } catch (const ShellTimeoutError&) {
        emulatorControllerLog().error("adb wait-for-device timed out after " + ShellTimeoutError::describeSeconds(timeout) +
                    " (serial=" + shown + ") -- proceeding anyway");
    } catch (const std::exception& e) {
        emulatorControllerLog().error("adb wait-for-device error: " + std::string(e.what()));
    }
}

bool EmulatorController::waitForBoot(const std::string& adbPath, const std::optional<std::string>& serial,
                                     std::optional<std::int32_t> pid, double timeoutSeconds,
                                     const std::optional<std::string>& avdName, std::stop_token stop) const {
    if (adbPath.empty()) return false;
    const auto deadline = deadlineAfter(clock_, timeoutSeconds);
    emulatorControllerLog().info("Polling sys.boot_completed (timeout " + wholeSeconds(timeoutSeconds) + "s, serial=" +
               serial.value_or("any") + ", pid=" + (pid ? std::to_string(*pid) : std::string("n/a")) + ")...");
    std::optional<std::string> target = serial;
    if (!target && !avdName) {
        // Without -s adb would answer for whichever device it picks, maybe another emulator.
        emulatorControllerLog().error("waitForBoot needs the serial or the AVD name of the emulator -- not asking any device");
        return false;
    }
    const EmulatorSerialDiscovery discovery(runner_, clock_);
    int polls = 0;
    for (;;) {
        // The deadline, the stop request and the process are checked before each poll, so a
        // time-out of 0 returns false without asking adb.
        if (clock_.steadyNow() >= deadline) {
            emulatorControllerLog().warning("sys.boot_completed timeout after " + wholeSeconds(timeoutSeconds) + "s");
            return false;
        }
        if (stop.stop_requested()) {
            emulatorControllerLog().info("waitForBoot cancelled after " + std::to_string(polls) + " poll(s)");
            return false;
        }
        // A dead emulator can never finish booting, so the wait ends here and does not use up the
        // time-out. Without a pid this check is skipped.
        if (pid && !EmulatorProcessTable::isAlive(*pid)) {
            emulatorControllerLog().error("emulator process pid=" + std::to_string(*pid) + " exited before boot — aborting boot wait");
            return false;
        }
        ++polls;
        // The serial is looked up again on each poll until it is found and then kept, since a
        // freshly started emulator may not be listed yet.
        if (!target) {
            target = discovery.findSerialForAvd(adbPath, *avdName, stop);
            if (target) emulatorControllerLog().info("waitForBoot: avd=" + *avdName + " is serial=" + *target);
        }
        std::string value;
        if (target) {
            // A failed or timed-out getprop leaves value empty, which counts as not booted yet. A
            // cancellation is caught here too and noticed by the stop check of the next round.
            try {
                value = text::trimWhitespaceAndNewlines(
                    runner_
                        .run(adbPath, {"-s", *target, "shell", "getprop", "sys.boot_completed"}, std::nullopt,
                             kPropertyTimeout, stop)
                        .stdout);
            } catch (const std::exception&) {
            }
        }
        // The comparison relies on the trimming above, because getprop ends its output with a line
        // break.
        if (value == "1") {
            emulatorControllerLog().info("sys.boot_completed=1 after " + std::to_string(polls) + " poll(s)");
            return true;
        }
        // One line for every fifth poll keeps the log short; with 2 s pauses that is at most one
        // in about 10 s.
        if (polls % 5 == 0)
            emulatorControllerLog().debug("sys.boot_completed='" + value + "' (attempt " + std::to_string(polls) + ")");
        pause(clock_, kPause, stop);
    }
}

void EmulatorController::killEmulator(const std::string& adbPath, const std::string& serial,
                                      std::stop_token stop) const {
    emulatorControllerLog().info("🛑 [Kill] Running: adb -s " + serial + " emu kill");
    // Stays -1 when the run throws, so a logged exit=-1 with empty output means that adb gave no
    // result.
    int exitCode = -1;
    std::string output;
    try {
        const auto result = runner_.run(adbPath, {"-s", serial, "emu", "kill"}, std::nullopt, kKillTimeout, stop);
        exitCode = result.exitCode;
        output = ToolOutput::prefixChars(result.stdout, 200);
    } catch (const std::exception&) {
    }
    emulatorControllerLog().info("  [Kill] exit=" + std::to_string(exitCode) + ", output=" + output);
}

bool EmulatorController::waitUntilSerialGone(const std::string& adbPath, const std::string& serial,
                                             double timeoutSeconds, std::stop_token stop) const {
    const auto deadline = deadlineAfter(clock_, timeoutSeconds);
    const EmulatorSerialDiscovery discovery(runner_, clock_);
    for (;;) {
        // The deadline comes before the question, so a time-out of 0 gives false even if the
        // serial is already gone. waitUntilProcessGone asks first and would give true.
        if (clock_.steadyNow() >= deadline || stop.stop_requested()) return false;
        const auto serials = discovery.runAdbCommand(adbPath, true, stop);
        // A listing without the serial counts as gone, and so does an empty one.
        if (std::find(serials.begin(), serials.end(), serial) == serials.end()) return true;
        pause(clock_, kPause, stop);
    }
}

void EmulatorController::killEmulatorProcess(const std::string& avdName) const {
    emulatorControllerLog().info("🛑 [KillProcess] Killing emulator process for avd=" + avdName + " by exact -avd match");
    // A set, because a process launched here usually turns up in both sources and should be
    // signalled and counted once. The second source also finds emulators of this AVD that were
    // started elsewhere under the same user.
    std::set<pid_t> pids;
    for (const auto pid : launched_.liveProcesses(avdName)) pids.insert(pid);
    for (const auto pid : EmulatorProcessTable::findByAvd(avdName)) pids.insert(pid);
    int signalled = 0;
    for (const auto pid : pids)
        if (EmulatorProcessTable::terminate(pid)) ++signalled;
    // The exit status pkill would give: 0 when a process was signalled, 1 when none matched.
    emulatorControllerLog().info("  [KillProcess] exit=" + std::to_string(signalled > 0 ? 0 : 1));
}

bool EmulatorController::waitUntilProcessGone(const std::string& avdName, double timeoutSeconds,
                                              std::stop_token stop) const {
    const auto deadline = deadlineAfter(clock_, timeoutSeconds);
    for (;;) {
        // Both sources must be empty, the same two that killEmulatorProcess signals.
        if (launched_.liveProcesses(avdName).empty() && EmulatorProcessTable::findByAvd(avdName).empty()) return true;
        if (clock_.steadyNow() >= deadline || stop.stop_requested()) return false;
        pause(clock_, std::chrono::milliseconds(500), stop);
    }
}

void EmulatorController::killAllEmulators() const {
    emulatorControllerLog().info("🛑 [KillAll] Killing the emulator processes this application started");
    int signalled = 0;
    for (const auto& [name, pid] : launched_.liveProcesses())
        if (EmulatorProcessTable::terminate(pid)) ++signalled;
    emulatorControllerLog().info("  [KillAll] signalled " + std::to_string(signalled) + " process(es)");
    // SIGTERM does not wait for the exit, so processes still shutting down stay in the record and
    // a later call can find them again.
    launched_.forgetExited();
}

bool EmulatorController::wipeData(const std::string& avdPath, const std::string& avdName) const {
    // Only the folder the AVD home assigns to this AVD, holding its config.ini, is wiped.
    const auto home = AvdConfigLoader(locator_).avdHome();
    // avdPath is only compared with the folder worked out from the name below; it never decides
    // alone what is deleted.
    const auto folder = canonicalFolder(avdPath);
    std::optional<fs::path> expected;
    if (isPlainAvdName(avdName)) {
        const fs::path assigned = AvdConfigLoader::avdFolder(avdName, home);
        // Anything other than <home>/<name>.avd was assigned by a pointer file and has to pass
        // holdsAvdFiles as well. For AVD a and home /h, /h/a.avd needs no such test but
        // /data/a.avd does.
        const bool fromPointer = assigned != fs::path(home) / (avdName + ".avd");
        // The link check must see the path as assigned, because canonicalFolder resolves links and
        // would hide them.
        if (!reachedThroughLink(home, assigned) && (!fromPointer || holdsAvdFiles(assigned)))
            expected = canonicalFolder(assigned);
    }
    std::error_code ec;
    if (!folder || !expected || *folder != *expected || !fs::is_regular_file(*folder / "config.ini", ec)) {
        emulatorControllerLog().error("  [Wipe] Refused: " + avdPath + " is not the folder of AVD " + avdName + " in " + home);
        return false;
    }
    // An item that cannot be deleted is logged and the loop goes on, so true means that the wipe
    // ran, not that each item is gone.
    for (const auto& item : wipedItems()) {
        const auto path = *folder / item;
        const bool isFolder = item == "snapshots";
        const std::string shown = isFolder ? item + "/" : item;
        // Looks at the entry itself, so a link whose target is missing still counts as present and
        // is removed.
        if (!fs::exists(fs::symlink_status(path, ec))) continue;
        std::error_code removeError;
        // Links are removed themselves, never followed.
        if (isFolder) fs::remove_all(path, removeError);
        else fs::remove(path, removeError);
        if (removeError) emulatorControllerLog().error("  [Wipe] Failed to delete " + shown + ": " + removeError.message());
        else emulatorControllerLog().info("  [Wipe] Deleted " + shown + " for " + avdName);
    }
    emulatorControllerLog().info("🧹 [Wipe] Finished wiping data for " + avdName);
    return true;
}

} // namespace kelvora
