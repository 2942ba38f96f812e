// The fake adb in front of the simulated Android devices.
#include "simdevice/tool/AndroidSimParts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <regex>
#include <sstream>

#include "simdevice/renderer/ScreenRenderer.h"
#include "simdevice/tool/DeviceShell.h"
#include "simdevice/tool/DeviceUi.h"
#include "simdevice/tool/Scenario.h"
#include "simdevice/tool/Simulations.h"
#include "simdevice/tool/StateStore.h"

namespace kelvora::fakes {

using nlohmann::json;
using namespace android;

namespace {

// Answers one adb command line from the device state kept in a StateStore. simulateAdb splits off
// the global options, hands the commands that need no single online device to their own functions,
// and for the rest picks a device with targetDevice, dispatches on the first word, saves and then
// emits. Handlers edit the device's JSON in place, so a change lasts when store.save() follows it.
// The two waiting commands, wait-for and logcat, reopen the store in each round and so notice what
// other tool processes did to the device meanwhile.
struct AdbArgs {
    std::optional<std::string> serial;
    bool emulatorOnly = false;
    bool usbOnly = false;
    std::vector<std::string> rest;
};

// Stops at the first word that is no global option, so what follows belongs to the command: `-s
// emulator-5554 logcat -d` gives that serial and the rest {logcat, -d}, where -d means dump and
// not "USB device".
AdbArgs parseAdbArgs(const std::vector<std::string>& args) {
    AdbArgs out;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-s" && i + 1 < args.size()) out.serial = args[++i];
        else if (a == "-e") out.emulatorOnly = true;
        else if (a == "-d") out.usbOnly = true;
        else if ((a == "-H" || a == "-P" || a == "-t" || a == "-L") && i + 1 < args.size()) ++i;
        else break;
    }
    out.rest.assign(args.begin() + static_cast<long>(i), args.end());
    // An explicit -s wins over the environment, and an empty ANDROID_SERIAL counts as unset.
    if (!out.serial) {
        if (const char* env = std::getenv("ANDROID_SERIAL"); env && *env) out.serial = env;
    }
    return out;
}

// Finds the device a command addresses. Fails as adb does: not found, offline, none, several.
json* targetDevice(StateStore& store, const AdbArgs& a, ToolOutput& error, bool consumeOffline = true) {
    // Returns null with `error` filled, or a pointer into the store's own JSON. The pointer is
    // good while the store lives, and edits made through it are what store.save() writes.
    json* d = nullptr;
    if (a.serial) {
        d = findBySerial(store, *a.serial);
        if (!d || !listed(*d)) {
            error = ToolOutput::fail("adb: device '" + *a.serial + "' not found\n", 1);
            return nullptr;
        }
    } else if (a.usbOnly) {
        // No simulated device counts as a USB device, so -d without a serial fails whatever is
        // running.
        error = ToolOutput::fail("adb: no devices/emulators found\n", 1);
        return nullptr;
    } else {
        std::vector<json*> present;
        for (json& x : devices(store)) {
            if (listed(x)) present.push_back(&x);
        }
        if (present.empty()) {
            error = ToolOutput::fail("adb: no devices/emulators found\n", 1);
            return nullptr;
        }
        // Without a serial the choice must be unambiguous. Listed devices are counted before the
        // running check below.
        if (present.size() > 1) {
            error = ToolOutput::fail("adb: more than one device/emulator\n", 1);
            return nullptr;
        }
        d = present[0];
    }
    if (!(*d)["running"].get<bool>()) {
        error = ToolOutput::fail("adb: device offline\n", 1);
        return nullptr;
    }
    // The countdown makes a device fail a set number of commands: with offlineLeft 2, two calls
    // answer "device offline" and the third goes through. It advances only if the caller saves,
    // which is why callers save on the failure path too.
    if (consumeOffline && (*d)["offlineLeft"].get<int>() > 0) {
        (*d)["offlineLeft"] = (*d)["offlineLeft"].get<int>() - 1;
        error = ToolOutput::fail("adb: device offline\n", 1);
        return nullptr;
    }
    return d;
}

// Joins with single spaces, so the word boundaries of the host's command line are lost and the
// device shell splits the line anew: {shell, echo, "a b"} from 1 becomes `echo a b`, three words.
std::string shellLine(const std::vector<std::string>& words, size_t from) {
    std::string line;
    for (size_t i = from; i < words.size(); ++i) line += (i > from ? " " : "") + words[i];
    return line;
}


int adbDevices(const ToolCall& call, const AdbArgs& a) {
    std::string out = "List of devices attached\n";
    {
        StateStore store(call);
        for (json& d : devices(store)) {
            if (d["running"].get<bool>()) {
                // Listing reads offlineLeft without counting it down, so polling `adb devices`
                // alone does not bring a device online; a command sent to it or wait-for-device
                // does.
                std::string state = d["offlineLeft"].get<int>() > 0 ? "offline" : "device";
                out += d["serial"].get<std::string>() + "\t" + state;
            } else if (d["lingerLeft"].get<int>() > 0) {
                // A stopped device stays in the list as offline for lingerLeft more listings: with
                // 2, the next two show it and the third leaves it out.
                d["lingerLeft"] = d["lingerLeft"].get<int>() - 1;
                out += d["serial"].get<std::string>() + "\toffline";
            } else {
                continue;
            }
            // The long form is recognised when -l directly follows `devices`.
            if (a.rest.size() > 1 && a.rest[1] == "-l") {
                out += " product:sdk_gphone64_x86_64 model:sdk_gphone64_x86_64 device:emu64xa transport_id:1";
            }
            out += "\n";
        }
        store.save();
    }
    return emit(ToolOutput::ok(out + "\n"));
}

// Waits until the addressed device runs, or the first running one when no serial is given. Running
// is enough: the boot may still be going on, which a caller learns from sys.boot_completed.
int adbWaitForDevice(const ToolCall& call, const AdbArgs& a) {
    long long start = nowMs();
    while (nowMs() - start < kMaxLifetimeMs) {
        {
            // Opened anew in each round and closed before the sleep, so the next look sees what
            // another process has saved in between.
            StateStore store(call);
            json* d = nullptr;
            if (a.serial) {
                d = findBySerial(store, *a.serial);
            } else {
                for (json& x : devices(store)) {
                    if (x["running"].get<bool>()) {
                        d = &x;
                        break;
                    }
                }
            }
            if (d && (*d)["running"].get<bool>()) {
                // The transport comes back during the wait.
                (*d)["offlineLeft"] = 0;
                store.save();
                return 0;
            }
        }
        sleepMs(50);
    }
    // The time limit passed without a running device.
    return 1;
}

int adbLogcat(const ToolCall& call, const AdbArgs& a) {
    std::optional<int> pid;
    bool dump = false, clear = false;
    for (const std::string& w : a.rest) {
        if (w.rfind("--pid=", 0) == 0) pid = std::atoi(w.c_str() + 6);
        if (w == "-d") dump = true;
        if (w == "-c") clear = true;
    }
    // `seen` holds the number of the last log entry read, so the follow loop can go on right after
    // the dump without repeating or losing entries.
    int seen = 0;
    int generation = 0;
    std::string serial;
    {
        StateStore store(call);
        ToolOutput error;
        json* d = targetDevice(store, a, error);
        if (!d) {
            // Nothing was logged or cleared, but targetDevice may have counted offlineLeft down.
            store.save();
            return emit(error);
        }
        serial = (*d)["serial"];
        if (clear) {
            (*d)["logcat"] = json::array();
            store.save();
            return 0;
        }
        std::string out;
        for (const json& e : (*d)["logcat"]) {
            if (!pid || e["pid"].get<int>() == *pid) out += formatLogcat(e);
            // Advances past entries the pid filter drops as well, so they are not looked at again
            // while following.
            seen = e["seq"];
        }
        // Remembered to notice a restart of adbd: adbRoot raises this number, and a stream started
        // before then has to end.
        generation = (*d)["adbdGeneration"];
        store.save();
        writeAll(1, out);
        if (dump) return 0;
    }
    // Follow the log until the device goes away, adbd restarts or we are killed.
    long long start = nowMs();
    while (nowMs() - start < kMaxLifetimeMs) {
        sleepMs(50);
        std::string out;
        {
            // A removed scenario directory ends the follower, so it does not linger until the time
            // limit once its scenario is gone.
            if (!std::filesystem::exists(call.scenarioDir)) return 0;
            StateStore store(call);
            json* d = findBySerial(store, serial);
            if (!d) return 0;
            // Lines logged before the device went were streamed while it ran: send them first.
            for (const json& e : (*d)["logcat"]) {
                if (e["seq"].get<int>() <= seen) continue;
                if (!pid || e["pid"].get<int>() == *pid) out += formatLogcat(e);
                seen = e["seq"];
            }
            if (!(*d)["running"].get<bool>() || (*d)["adbdGeneration"].get<int>() != generation) {
                writeAll(1, out);
                return 0;
            }
        }
        // Written after the store's block has closed, so a slow reader of stdout does not keep the
        // store open.
        writeAll(1, out);
    }
    return 0;
}

ToolOutput adbInstall(const ToolCall& call, json& d, const std::vector<std::string>& rest) {
    std::string path;
    for (size_t i = 1; i < rest.size(); ++i) {
        // The last word without a leading dash is taken as the APK, so `install -r -t app.apk`
        // gives app.apk.
        if (rest[i][0] != '-') path = rest[i];
    }
    if (path.empty()) return ToolOutput::fail("adb: need APK file on command line\n", 1);
    if (!std::filesystem::exists(path)) return ToolOutput::fail("adb: failed to stat " + path + ": No such file or directory\n", 1);
    // The file has to exist on the host, yet its package name comes from the scenario. A file the
    // scenario ties to no package fails like one that is no APK.
    std::string package = packageForFile(call.scenario, path);
    if (package.empty()) {
        return {"Performing Streamed Install\n", "adb: failed to install " + path +
                    ": Failure [INSTALL_PARSE_FAILED_NOT_APK: Failed to parse " + path + "]\n", 1};
    }
    bool replace = std::find(rest.begin(), rest.end(), "-r") != rest.end();
    if (installed(d, package)) {
        if (!replace) {
            return {"Performing Streamed Install\n", "adb: failed to install " + path +
                        ": Failure [INSTALL_FAILED_ALREADY_EXISTS: Attempt to re-install " + package + " without first uninstalling.]\n", 1};
        }
        // Replacing stops the app and leaves its entry in "installed" alone, so the package is not
        // listed twice.
        stopApp(d, package, call.scenario);
    } else {
        d["installed"].push_back(package);
    }
    return ToolOutput::ok("Performing Streamed Install\nSuccess\n");
}

// The scenario's "root" setting picks the answer. By default the first call restarts adbd and
// later ones find it already root; "already" gives that second answer from the start, with no
// restart.
ToolOutput adbRoot(json& d) {
    std::string mode = d["config"].value("root", "restarting");
    if (mode == "denied") return ToolOutput::fail("adbd cannot run as root in production builds\n", 1);
    if (mode == "error") return ToolOutput::fail("adb: unable to connect for root: closed\n", 1);
    if (d["isRoot"].get<bool>() || mode == "already") {
        d["isRoot"] = true;
        return ToolOutput::ok("adbd is already running as root\n");
    }
    d["isRoot"] = true;
    // Ends the logcat streams that are being followed, as a real adbd restart cuts its
    // connections.
    d["adbdGeneration"] = d["adbdGeneration"].get<int>() + 1;
    return ToolOutput::ok("restarting adbd as root\n");
}

ToolOutput adbEmu(json& d, const std::vector<std::string>& rest) {
    // Joined from the word after `emu`, so `emu avd name` is compared as "avd name".
    std::string command = shellLine(rest, 1);
    if (command == "avd name") return ToolOutput::ok(d["avd"].get<std::string>() + "\r\nOK\r\n");
    if (command == "kill") {
        killDevice(d);
        return ToolOutput::ok("OK: killing emulator, bye bye\r\nOK\r\n");
    }
    // The emulator console reports an unknown command in its text, so this goes out as ok and a
    // caller has to look for "KO".
    return ToolOutput::ok("KO: unknown command, try 'help'\r\n");
}

} // namespace

int simulateAdb(const ToolCall& call) {
    AdbArgs a = parseAdbArgs(call.args);
    if (a.rest.empty()) return emit(ToolOutput::fail("Android Debug Bridge version 1.0.41\n", 1));
    const std::string& cmd = a.rest[0];
    // These commands are handled before a device is chosen, so they work with no device or with
    // several.
    if (cmd == "devices") return adbDevices(call, a);
    if (cmd == "version") {
        return emit(ToolOutput::ok("Android Debug Bridge version 1.0.41\nVersion 34.0.5-10900879\nInstalled as /fake/adb\n"));
    }
    if (cmd == "start-server" || cmd == "kill-server" || cmd == "reconnect") return 0;
    // A prefix match: `wait-for-device` and longer forms such as `wait-for-usb-device` are treated
    // alike.
    if (cmd.rfind("wait-for", 0) == 0) return adbWaitForDevice(call, a);
    if (cmd == "logcat") return adbLogcat(call, a);

    ToolOutput out;
    {
        StateStore store(call);
        ToolOutput error;
        json* d = targetDevice(store, a, error);
        if (!d) {
            store.save();
            return emit(error);
        }
        if (cmd == "get-state") {
            out = ToolOutput::ok("device\n");
        } else if (cmd == "get-serialno") {
            out = ToolOutput::ok((*d)["serial"].get<std::string>() + "\n");
        } else if (cmd == "shell" || cmd == "exec-out") {
            if (a.rest.size() == 1) {
                out = ToolOutput::fail("fake adb: an interactive shell is not simulated\n", 1);
            } else {
                // The callback runs once for a command that runShellLine takes from the line, with
                // its words and input. It works on the same device JSON, so a later command in the
                // line sees what an earlier one changed.
                out = runShellLine(shellLine(a.rest, 1), [&](const ShellWords& w, const std::string& input) {
                    return runDeviceShell(call, *d, w, input);
                });
            }
        } else if (cmd == "emu") {
            out = adbEmu(*d, a.rest);
        } else if (cmd == "install") {
            out = adbInstall(call, *d, a.rest);
        } else if (cmd == "uninstall") {
            // Passes on just the last word, because pm reads the package from a fixed place:
            // `uninstall -k com.example.app` must not hand it "-k" as the name.
            out = runDeviceShell(call, *d, ShellWords{"pm", "uninstall", a.rest.size() > 1 ? a.rest.back() : ""}, "");
        } else if (cmd == "root") {
            out = adbRoot(*d);
        } else if (cmd == "unroot") {
            (*d)["isRoot"] = false;
            out = ToolOutput::ok("restarting adbd as non root\n");
        } else if (cmd == "reboot") {
            (*d)["bootPollsLeft"] = (*d)["config"].value("bootPolls", 0);
            (*d)["apps"] = json::object();
            (*d)["pids"] = json::object();
            (*d)["foreground"] = "";
        } else if (cmd == "forward" || cmd == "reverse") {
            out = ToolOutput::ok();
        } else {
            out = ToolOutput::fail("adb: unknown command " + cmd + "\n", 1);
        }
        // One save for the whole branch chain, failed commands included, since a shell line may
        // have changed state before it failed.
        store.save();
    }
    return emit(out);
}

} // namespace kelvora::fakes
