// The simulated Android emulator behind the fake adb, emulator, pkill and aapt tools.
//
// Scenario section:
//   "android": {
//     "avds": ["Pixel_7_API_34"],                    // more names for `emulator -list-avds`
//     "devices": [{
//        "serial": "emulator-5554", "avd": "Pixel_7_API_34",
//        "running": true,            // false: appears only after `emulator -avd <avd>`
//        "bootPolls": 0,             // `getprop sys.boot_completed` answers empty N times first
//        "offlineCalls": 0,          // the first N calls to the device fail "device offline"
//        "killLingerCalls": 0,       // after a kill, listed as offline for N `adb devices`
//        "crashOnLaunch": false,     // `emulator -avd` fails at once
//        "root": "restarting",       // `adb root`: "restarting", "already", "denied" or "error"
//        "properties": {"ro.build.type": "userdebug"},
//        "screen": [1080, 2400], "density": 420, "darkMode": false, "statusBar": "12:30",
//        "installed": ["com.example.app"], "foreground": "com.example.app",
//        "localeService": true,      // false: `cmd locale` says the service is missing
//        "densityAfterReset": 480,   // `wm density reset` leaves this override in place
//        "home": {<screen>},         // the launcher screen (default: a list of installed apps)
//        "logcat": ["line", {"tag": "T", "level": "W", "message": "m", "pid": 1234}]
//     }]
//   }
//   "packages": {"app-debug.apk": "com.example.app"}   // what `install` and aapt read from a file
//                                 whose contents name no package (an APK's compiled manifest does)
//
// The fake adb is in AndroidAdb.cpp, the device's shell in AndroidShell.cpp, the pieces they
// share in AndroidSimParts.*; the emulator, pkill, aapt and the control commands are here.
#include "simdevice/tool/AndroidSimParts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

#include "simdevice/apk/ApkFile.h"
#include "simdevice/renderer/ScreenRenderer.h"
#include "simdevice/tool/DeviceShell.h"
#include "simdevice/tool/DeviceUi.h"
#include "simdevice/tool/Scenario.h"
#include "simdevice/tool/Simulations.h"
#include "simdevice/tool/StateStore.h"

namespace kelvora::fakes {

using nlohmann::json;
using namespace android;

int simulateEmulator(const ToolCall& call) {
    const auto& args = call.args;
    if (args.empty()) return emit(ToolOutput::fail("ERROR | No AVD specified. Use '@foo' or '-avd foo' to launch a virtual device named 'foo'\n", 1));
    if (args[0] == "-list-avds") {
        std::vector<std::string> names;
        const json& android = call.scenario.value("android", json::object());
        for (const json& n : android.value("avds", json::array())) names.push_back(n);
        const json& configured = android.value("devices", json::array());
        for (size_t i = 0; i < configured.size(); ++i) {
            std::string avd = configured[i].value("avd", "Pixel_7_API_34" + (i ? "_" + std::to_string(i) : std::string()));
            if (std::find(names.begin(), names.end(), avd) == names.end()) names.push_back(avd);
        }
        std::string out;
        for (const std::string& n : names) out += n + "\n";
        return emit(ToolOutput::ok(out));
    }
    if (args[0] == "-version") return emit(ToolOutput::ok("Android emulator version 34.1.9.0 (build_id 11027221) (CL:N/A)\n"));
    std::string avd;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-avd") avd = args[i + 1];
    }
    if (avd.empty() && args[0].size() > 1 && args[0][0] == '@') avd = args[0].substr(1);
    if (avd.empty()) return emit(ToolOutput::fail("ERROR | No AVD specified.\n", 1));
    std::string serial;
    {
        StateStore store(call);
        json* d = nullptr;
        for (json& x : devices(store)) {
            if (x["avd"] == avd) d = &x;
        }
        if (!d) {
            return emit(ToolOutput::fail("PANIC: Unknown AVD name [" + avd + "], use -list-avds to see valid list.\n", 1));
        }
        if ((*d)["running"].get<bool>()) {
            return emit(ToolOutput::fail("ERROR | Running multiple emulators with the same AVD is an experimental feature.\n", 1));
        }
        if ((*d)["config"].value("crashOnLaunch", false)) {
            return emit(ToolOutput::fail("FATAL | The emulator process could not start the virtual device " + avd + "\n", 1));
        }
        (*d)["running"] = true;
        (*d)["lingerLeft"] = 0;
        (*d)["bootPollsLeft"] = (*d)["config"].value("bootPolls", 0);
        (*d)["offlineLeft"] = (*d)["config"].value("offlineCalls", 0);
        (*d)["emulatorPid"] = static_cast<int>(getpid());
        (*d)["commandLine"] = "qemu-system-x86_64 -netdelay none -netspeed full -avd " + avd;
        if (std::find(args.begin(), args.end(), "-wipe-data") != args.end()) {
            (*d)["installed"] = (*d)["config"].value("installed", json::array());
        }
        serial = (*d)["serial"];
        store.save();
    }
    writeAll(1, "INFO    | Android emulator version 34.1.9.0 (build_id 11027221)\nINFO    | Booting " + avd + "\n");
    // Live as the emulator process until the device is killed.
    long long start = nowMs();
    while (nowMs() - start < kMaxLifetimeMs) {
        sleepMs(100);
        if (!std::filesystem::exists(call.scenarioDir)) return 0;
        StateStore store(call);
        json* d = findBySerial(store, serial);
        if (!d || !(*d)["running"].get<bool>() || (*d)["emulatorPid"].get<int>() != static_cast<int>(getpid())) {
            return 0;
        }
    }
    return 0;
}

int simulatePkill(const ToolCall& call) {
    bool full = false;
    std::string pattern;
    for (const std::string& a : call.args) {
        if (a == "-f") full = true;
        else if (a.size() > 1 && a[0] == '-') continue;
        else pattern = a;
    }
    if (pattern.empty()) return emit(ToolOutput::fail("pkill: no matching criteria specified\n", 2));
    std::regex re;
    try {
        re = std::regex(pattern, std::regex::extended);
    } catch (const std::regex_error&) {
        return emit(ToolOutput::fail("pkill: invalid regular expression\n", 2));
    }
    bool any = false;
    StateStore store(call);
    // Only the simulated emulator processes are candidates; nothing real is ever signalled.
    for (json& d : devices(store)) {
        if (!d["running"].get<bool>() || d["emulatorPid"].get<int>() == 0) continue;
        std::string subject = full ? d["commandLine"].get<std::string>() : std::string("qemu-system-x86_64");
        if (std::regex_search(subject, re)) {
            killDevice(d);
            any = true;
        }
    }
    store.save();
    return any ? 0 : 1;
}

int simulateAapt(const ToolCall& call) {
    const auto& args = call.args;
    if (args.size() == 1 && args[0] == "version") return emit(ToolOutput::ok("Android Asset Packaging Tool (aapt) 2.19-10229193\n"));
    if (args.size() < 3 || args[0] != "dump") return -1;
    const std::string& path = args.back();
    std::string package = packageForFile(call.scenario, path);
    if (package.empty() || !std::filesystem::exists(path)) {
        return emit(ToolOutput::fail("W/ziparchive: Unable to open '" + path + "': No such file or directory\n" + path +
                                     ": error: failed opening zip: Invalid file.\n", 1));
    }
    if (args[1] == "packagename") return emit(ToolOutput::ok(package + "\n"));
    if (args[1] == "badging") {
        ApkManifest m = readApkManifest(path).value_or(ApkManifest{package, "1.0", "1", "", "24"});
        if (m.minSdk.empty()) m.minSdk = "24";
        std::string out = "package: name='" + package + "' versionCode='" + m.versionCode + "' versionName='" +
                          m.versionName + "' platformBuildVersionName='14' platformBuildVersionCode='34'\n"
                          "sdkVersion:'" + m.minSdk + "'\ntargetSdkVersion:'34'\n";
        if (!m.label.empty()) out += "application-label:'" + m.label + "'\n";
        out += "launchable-activity: name='" + package + ".MainActivity'  label='" + m.label + "' icon=''\n";
        return emit(ToolOutput::ok(out));
    }
    return -1;
}

int runControl(const ToolCall& call) {
    const auto& args = call.args;
    if (args.size() >= 3 && args[0] == "append-logcat") {
        StateStore store(call);
        for (json& d : devices(store)) {
            if (d["serial"] == args[1]) {
                const int pid = args.size() > 4 ? std::atoi(args[4].c_str()) : 1000;
                appendLogcatEntry(d, args[2], pid, args.size() > 3 ? args[3] : "Test");
                store.save();
                return 0;
            }
        }
        return emit(ToolOutput::fail("no device " + args[1] + "\n", 1));
    }
    if (args.size() == 1 && args[0] == "state") {
        StateStore store(call);
        // Fill in the scenario's initial logcat lines before the first look.
        store.save();
        writeAll(1, store.state().dump(2));
        return 0;
    }
    return emit(ToolOutput::fail("usage: kelvora-simdevice control append-logcat <serial> <line> [tag [pid]] | state\n", 2));
}

std::string packageForFile(const json& scenario, const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (name.empty()) name = std::filesystem::path(path).parent_path().filename().string();
    const json& packages = scenario.value("packages", json::object());
    // The gesture agent ships with the application; only an entry of its own name overrides it.
    if (name == "KLVRGestureAgent.apk" && !packages.contains(name)) return kGestureAgent;
    // What the file says it is comes first: a copy under any name is the same app.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        if (auto manifest = readApkManifest(path)) return manifest->package;
    }
    for (auto it = packages.begin(); it != packages.end(); ++it) {
        if (globMatch(it.key(), path) || globMatch(it.key(), name)) return it->get<std::string>();
    }
    // A bundle no entry names: its Info.plist tells.
    if (std::filesystem::is_regular_file(std::filesystem::path(path) / "Info.plist", ec)) {
        std::ifstream in(std::filesystem::path(path) / "Info.plist");
        std::stringstream text;
        text << in.rdbuf();
        static const std::regex identifier("<key>CFBundleIdentifier</key>\\s*<string>([^<]+)</string>");
        std::smatch m;
        const std::string plist = text.str();
        if (std::regex_search(plist, m, identifier)) return m[1].str();
    }
    return "";
}

} // namespace kelvora::fakes
