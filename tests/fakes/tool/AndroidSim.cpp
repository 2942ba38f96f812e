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
//        "root": "restarting",       // `adb root`: "restarting", "already" or "denied"
//        "properties": {"ro.build.type": "userdebug"},
//        "screen": [1080, 2400], "density": 420, "darkMode": false, "statusBar": "12:30",
//        "installed": ["com.example.app"], "foreground": "com.example.app",
//        "localeService": true,      // false: `cmd locale` says the service is missing
//        "home": {<screen>},         // the launcher screen (default: a list of installed apps)
//        "logcat": ["line", {"tag": "T", "level": "W", "message": "m", "pid": 1234}]
//     }]
//   }
//   "packages": {"app-debug.apk": "com.example.app"}   // what `install` and aapt read from a file
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <regex>
#include <sstream>

#include "fakes/renderer/ScreenRenderer.h"
#include "fakes/tool/DeviceShell.h"
#include "fakes/tool/DeviceUi.h"
#include "fakes/tool/Scenario.h"
#include "fakes/tool/Simulations.h"
#include "fakes/tool/StateStore.h"

namespace kelvora::fakes {

using nlohmann::json;

namespace {

// Stands in for the foreground app in `dumpsys window` when no app is in front, and is listed by
// `pm list packages` unless `-3` is given. It is not added to a device's `installed` list.
constexpr const char* kLauncherPackage = "com.google.android.apps.nexuslauncher";
// `am instrument` answers the `op` protocol only for this package, and packageForFile gives it to
// the agent's APK, so install and instrument agree on the name.
constexpr const char* kGestureAgent = "com.kelvora.gestureagent";

// Returns a reference into the store's own state, so edits made through it are kept once the
// caller runs save(). References and pointers taken from it must not be used after the StateStore
// is gone.
json& devices(StateStore& store) { return store.state()["android"]["devices"]; }

// The pointer leads into the store's JSON array. Code that needs the device across several
// StateStore objects, such as adbLogcat, keeps the serial and looks the device up again each time.
json* findBySerial(StateStore& store, const std::string& serial) {
    for (json& d : devices(store)) {
        if (d["serial"] == serial) return &d;
    }
    return nullptr;
}

// A killed device with `lingerLeft` above zero still counts as listed. Commands can therefore
// address it, but targetDevice then answers "device offline" because it is not running.
bool listed(const json& d) { return d["running"].get<bool>() || d["lingerLeft"].get<int>() > 0; }

// The device clock is the host clock plus an offset, so it keeps running after `date` has set it.
// Log lines are stamped with this time too.
long long deviceNowMs(const json& d) { return nowMs() + d["clockOffsetMs"].get<long long>(); }

// Formats in UTC and drops the milliseconds. strftime returns 0 when the result does not fit into
// the buffer, so an over-long format gives an empty string.
std::string formatTime(long long ms, const char* format) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[256];
    size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

// The tag is the scenario's `logTag` or the last part of the package name: "com.example.app" gives
// "app". Without a dot, rfind returns npos, npos + 1 wraps to 0, and the whole name is used.
std::string appTag(const json& scenario, const std::string& package) {
    if (scenario.contains("apps") && scenario["apps"].contains(package)) {
        return scenario["apps"][package].value("logTag", package.substr(package.rfind('.') + 1));
    }
    return package.substr(package.rfind('.') + 1);
}

// Each line gets the next sequence number. Clearing the log empties only the array and leaves
// `logcatSeq` alone, so numbers are not reused and a running `adb logcat` can tell new lines from
// those it has sent.
void appendLogcat(json& d, int pid, const std::string& tag, const std::string& level, const std::string& message) {
    int seq = d["logcatSeq"].get<int>() + 1;
    d["logcatSeq"] = seq;
    d["logcat"].push_back({{"seq", seq}, {"pid", pid}, {"tag", tag}, {"level", level}, {"message", message},
                           {"timeMs", deviceNowMs(d)}});
}

// A plain string becomes an info line with the default pid and tag. An object may set each field
// by itself, and the fields it leaves out take the same defaults.
void appendLogcatEntry(json& d, const json& entry, int defaultPid, const std::string& defaultTag) {
    if (entry.is_string()) return appendLogcat(d, defaultPid, defaultTag, "I", entry.get<std::string>());
    appendLogcat(d, entry.value("pid", defaultPid), entry.value("tag", defaultTag), entry.value("level", "I"),
                 entry.value("message", ""));
}

// Builds a line in logcat's threadtime layout. The simulation has no threads, so the pid is
// printed in the thread column as well.
std::string formatLogcat(const json& e) {
    char head[64];
    std::string level = e["level"].get<std::string>();
    std::snprintf(head, sizeof head, " %5d %5d %c ", e["pid"].get<int>(), e["pid"].get<int>(),
                  level.empty() ? 'I' : level[0]);
    std::string tag = e["tag"].get<std::string>();
    // Short tags are padded to eight characters so that the colons line up; longer tags are kept
    // whole.
    if (tag.size() < 8) tag.resize(8, ' ');
    // Adding 1000 and cutting the first digit pads the milliseconds to three places: 7 becomes
    // 1007 and then "007".
    return formatTime(e["timeMs"].get<long long>(), "%m-%d %H:%M:%S") + "." +
           std::to_string(1000 + e["timeMs"].get<long long>() % 1000).substr(1) + head + tag + ": " +
           e["message"].get<std::string>() + "\n";
}

// Carries out what the app's reactions asked for: log lines and new processes.
void settleEffects(const json& scenario, json& d, const UiEffects& effects) {
    // New processes come first, because the log lines below look up the foreground app's pid. In
    // the other order, the first lines of a freshly launched app would carry an old pid or 0.
    for (const std::string& package : effects.launched) {
        int pid = d["nextPid"];
        d["pids"][package] = pid;
        d["nextPid"] = pid + 1;
    }
    std::string package = d.value("foreground", "");
    // With no foreground app, or one without a recorded process, the lines are logged under pid 0.
    int pid = d["pids"].value(package, 0);
    for (const std::string& line : effects.logcat) appendLogcat(d, pid, appTag(scenario, package), "I", line);
}

// DeviceUi changes the screen state and only notes the launched packages in `effects`. The pid
// that `pidof` reports is assigned afterwards by settleEffects, so the two calls belong together.
void launchApp(const json& scenario, json& d, const std::string& package) {
    UiEffects effects;
    DeviceUi(scenario, d).launch(package, effects);
    settleEffects(scenario, d, effects);
}

// Clears both the UI side and the process entry, after which `pidof` fails for the package.
// Erasing a package that has no pid does nothing, so stopping an app that is not running is fine.
void stopApp(json& d, const std::string& package, const json& scenario) {
    DeviceUi(scenario, d).stop(package);
    d["pids"].erase(package);
}

bool installed(const json& d, const std::string& package) {
    for (const json& p : d["installed"]) {
        if (p == package) return true;
    }
    return false;
}

// The counter goes down when the boot property is read, not with time. With `bootPolls` 2, two
// reads answer empty and the third answers "1"; a device that nobody polls stays unbooted.
bool booted(const json& d) { return d["bootPollsLeft"].get<int>() <= 0; }

// Until the boot has finished the picture is plain black in the current screen size, so a test can
// take a screenshot during the boot and still get a valid PNG.
std::vector<std::uint8_t> screencap(const json& scenario, json& d) {
    if (!booted(d)) {
        ScreenDescription black;
        black.width = d["screenWidth"];
        black.height = d["screenHeight"];
        black.background = Color{0, 0, 0, 255};
        return renderScreenPng(black);
    }
    return renderScreenPng(DeviceUi(scenario, d).currentScreen());
}

// Accepts a string only if all of it is a finite number. "12abc" fails because stod used 2 of 5
// characters, "inf" and "nan" fail the isfinite check, and an empty string makes stod throw, which
// ends in nullopt.
std::optional<double> number(const std::string& s) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used != s.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// Knows the keys the simulated UI reacts to, each by its number and by its name with or without
// the prefix. nullopt does not mean an error by itself: inputCommand decides whether the name is
// acceptable.
std::optional<UiKey> keyFromName(const std::string& name) {
    static const std::vector<std::pair<std::vector<std::string>, UiKey>> keys = {
        {{"4", "KEYCODE_BACK", "BACK"}, UiKey::back},
        {{"66", "KEYCODE_ENTER", "ENTER"}, UiKey::enter},
        {{"67", "KEYCODE_DEL", "DEL"}, UiKey::del},
        {{"111", "KEYCODE_ESCAPE", "ESCAPE"}, UiKey::escape},
        {{"3", "KEYCODE_HOME", "HOME"}, UiKey::home},
    };
    for (const auto& [names, key] : keys) {
        if (std::find(names.begin(), names.end(), name) != names.end()) return key;
    }
    return std::nullopt;
}

// ---- device shell commands ---------------------------------------------------------------

class DeviceShellCommands {
public:
    // Keeps references only, so the call and the StateStore that owns the device must outlive this
    // object. Commands change the device in place and do not save; simulateAdb does that once the
    // whole shell line has run.
    DeviceShellCommands(const ToolCall& call, json& device) : call_(call), d_(device) {}

    // Expects at least one word, since w[0] selects the command. It runs once for each command the
    // shell asks for, and state changed by one command is visible to the next through `d_`.
    ToolOutput run(const ShellWords& w, const std::string& input) {
        const std::string& cmd = w[0];
        if (cmd == "getprop") return getprop(w);
        if (cmd == "setprop") return setprop(w);
        if (cmd == "input") return inputCommand(w);
        if (cmd == "screencap") return screencapCommand(w);
        if (cmd == "monkey") return monkey(w);
        if (cmd == "am") return am(w);
        if (cmd == "pm") return pm(w);
        if (cmd == "cmd") return cmdCommand(w);
        if (cmd == "pidof") return pidof(w);
        if (cmd == "dumpsys") return dumpsys(w);
        if (cmd == "wm") return wm(w);
        if (cmd == "settings") return settings(w);
        if (cmd == "date") return date(w);
        if (cmd == "echo") return echo(w);
        if (cmd == "true") return ToolOutput::ok();
        if (cmd == "false") return ToolOutput::fail("", 1);
        if (cmd == "id" || cmd == "whoami") return id(w);
        if (cmd == "logcat") return logcatDump(w);
        if (cmd == "sleep") {
            // Takes fractions of a second, so "0.5" waits 500 ms. Text that is not a number counts
            // as 0.
            if (w.size() > 1) sleepMs(static_cast<long>(number(w[1]).value_or(0) * 1000));
            return ToolOutput::ok();
        }
        (void)input;
        // 127 is the exit code a shell gives for a command it cannot find.
        return ToolOutput::fail("/system/bin/sh: " + cmd + ": inaccessible or not found\n", 127);
    }

private:
    // Reading a boot property is not free of side effects: each read before the boot is done uses
    // up one poll. These two names are handled first, so neither `setprop` nor the scenario can
    // override them.
    std::string prop(const std::string& name) {
        if (name == "sys.boot_completed" || name == "dev.bootcomplete") {
            if (!booted(d_)) {
                d_["bootPollsLeft"] = d_["bootPollsLeft"].get<int>() - 1;
                return "";
            }
            return "1";
        }
        // Values set with `setprop` win over the scenario's `properties`, and those win over the
        // AVD name and the defaults below. An unknown property reads as an empty string.
        if (d_["props"].contains(name)) return d_["props"][name];
        const json& configured = d_["config"].value("properties", json::object());
        if (configured.contains(name)) return configured[name];
        static const std::map<std::string, std::string> defaults = {
            {"ro.debuggable", "1"}, {"ro.build.type", "userdebug"}, {"ro.build.version.sdk", "34"},
            {"ro.build.version.release", "14"}, {"ro.product.model", "sdk_gphone64_x86_64"},
            {"ro.product.cpu.abi", "x86_64"}, {"ro.kernel.qemu", "1"}, {"persist.sys.timezone", "UTC"},
            {"ro.product.locale", "en-US"}};
        if (name == "ro.boot.qemu.avd_name") return d_["avd"];
        auto it = defaults.find(name);
        return it == defaults.end() ? "" : it->second;
    }

    ToolOutput getprop(const ShellWords& w) {
        if (w.size() >= 2) return ToolOutput::ok(prop(w[1]) + "\n");
        std::string out;
        // Without a name only these four are listed. As the list includes sys.boot_completed,
        // printing it uses up a boot poll as well.
        for (const char* name : {"ro.build.type", "ro.build.version.sdk", "ro.debuggable", "sys.boot_completed"}) {
            out += std::string("[") + name + "]: [" + prop(name) + "]\n";
        }
        return ToolOutput::ok(out);
    }

    ToolOutput setprop(const ShellWords& w) {
        if (w.size() != 3) return ToolOutput::fail("usage: setprop NAME VALUE\n", 1);
        // Only `persist.` properties need root here; other names can be set by the plain shell
        // user.
        if (w[1].rfind("persist.", 0) == 0 && !d_["isRoot"].get<bool>()) {
            return ToolOutput::fail("Failed to set property '" + w[1] + "' to '" + w[2] + "'.\n", 1);
        }
        d_["props"][w[1]] = w[2];
        return ToolOutput::ok();
    }

    // Runs one `input` command against the UI state. Argument errors for tap, swipe and text
    // return before the UI is touched; a successful command ends in settleEffects, which turns the
    // UI's reactions into log lines and processes.
    ToolOutput inputCommand(const ShellWords& words) {
        ShellWords w = words;
        static const std::vector<std::string> sources = {"touchscreen", "touchpad", "keyboard", "mouse",
                                                         "dpad", "trackball", "stylus", "gamepad"};
        // The optional source word is removed so that the subcommand is at index 1 in both forms:
        // `input touchscreen tap 5 6` is handled like `input tap 5 6`.
        if (w.size() > 1 && std::find(sources.begin(), sources.end(), w[1]) != sources.end()) w.erase(w.begin() + 1);
        if (w.size() < 2) return ToolOutput::fail("Usage: input [<source>] <command> [<arg>...]\n", 1);
        DeviceUi ui(call_.scenario, d_);
        UiEffects effects;
        const std::string& sub = w[1];
        // Reads `count` numbers starting at word `from`, and gives nullopt if one is missing or
        // not a number. Fractions are cut off, so "10.7" becomes 10.
        auto coords = [&](size_t from, size_t count) -> std::optional<std::vector<int>> {
            if (w.size() < from + count) return std::nullopt;
            std::vector<int> out;
            for (size_t i = from; i < from + count; ++i) {
                auto v = number(w[i]);
                if (!v) return std::nullopt;
                out.push_back(static_cast<int>(*v));
            }
            return out;
        };
        if (sub == "tap") {
            auto c = coords(2, 2);
            if (!c || w.size() != 4) return ToolOutput::fail("Error: Invalid arguments for command: tap\n", 1);
            ui.tap((*c)[0], (*c)[1], effects);
        } else if (sub == "swipe" || sub == "draganddrop") {
            auto c = coords(2, 4);
            // A seventh word is the duration. It must be a number, but it has no influence on the
            // swipe.
            if (!c || w.size() > 7 || (w.size() == 7 && !number(w[6]))) {
                return ToolOutput::fail("Error: Invalid arguments for command: " + sub + "\n", 1);
            }
            ui.swipe((*c)[0], (*c)[1], (*c)[2], (*c)[3], effects);
        } else if (sub == "text") {
            if (w.size() < 3) return ToolOutput::fail("Error: Invalid arguments for command: text\n", 1);
            std::string text = w[2];
            // The shell has already split the line into words, so text with spaces arrives in
            // pieces and is joined again with single spaces.
            for (size_t i = 3; i < w.size(); ++i) text += " " + w[i];
            // `input text` writes a space as %s, so "a%sb" types "a b". The search goes on from
            // the replaced position, which keeps text already handled from being read again.
            for (size_t pos = 0; (pos = text.find("%s", pos)) != std::string::npos;) text.replace(pos, 2, " ");
            ui.typeText(text);
        } else if (sub == "keyevent" || sub == "press") {
            for (size_t i = 2; i < w.size(); ++i) {
                // Options such as `--longpress` are skipped, so the key gets an ordinary press.
                if (w[i].rfind("--", 0) == 0) continue;
                // Numbers and KEYCODE_ names that the simulation does not know are accepted
                // without effect, because real devices have many more keys. Only a word that is
                // neither is refused.
                if (auto key = keyFromName(w[i])) ui.key(*key, effects);
                else if (!number(w[i]) && w[i].rfind("KEYCODE_", 0) != 0) {
                    return ToolOutput::fail("Error: Unknown keycode: " + w[i] + "\n", 1);
                }
            }
            // `press` takes no key of its own and acts as Enter on the focused element.
            if (sub == "press") ui.key(UiKey::enter, effects);
        } else {
            return ToolOutput::fail("Error: Unknown command: " + sub + "\n", 1);
        }
        settleEffects(call_.scenario, d_, effects);
        return ToolOutput::ok();
    }

    ToolOutput screencapCommand(const ShellWords& w) {
        bool toFile = false;
        // A word that does not begin with a dash is taken as a file name. The command then
        // succeeds with no output and writes no file; with options only, such as `-p`, the PNG
        // goes to the output.
        for (size_t i = 1; i < w.size(); ++i) toFile = toFile || w[i][0] != '-';
        if (toFile) return ToolOutput::ok();
        std::vector<std::uint8_t> png = screencap(call_.scenario, d_);
        // The string is built from iterators, not from a C string, because PNG data contains zero
        // bytes that would otherwise cut it short.
        return ToolOutput::ok(std::string(png.begin(), png.end()));
    }

    // Covers the common use of monkey as a way to start an app by package name alone. No random
    // events are produced, whatever count is given.
    ToolOutput monkey(const ShellWords& w) {
        std::string package;
        // Stopping one word before the end keeps w[i + 1] valid when `-p` is the last word; the
        // package then stays empty and the command aborts.
        for (size_t i = 1; i + 1 < w.size(); ++i) {
            if (w[i] == "-p") package = w[i + 1];
        }
        if (package.empty() || !installed(d_, package)) {
            return {"  bash arg: -p\n** No activities found to run, monkey aborted.\n", "", 251};
        }
        launchApp(call_.scenario, d_, package);
        return ToolOutput::ok("  bash arg: -p\n  bash arg: " + package +
                              "\nEvents injected: 1\n## Network stats: elapsed time=12ms (0ms mobile, 0ms wifi, 12ms not connected)\n");
    }

    ToolOutput am(const ShellWords& w) {
        if (w.size() < 2) return ToolOutput::fail("usage: am [subcommand] [options]\n", 1);
        const std::string& sub = w[1];
        if (sub == "start" || sub == "start-activity") {
            std::string component;
            for (size_t i = 2; i + 1 < w.size(); ++i) {
                if (w[i] == "-n") component = w[i + 1];
            }
            // "com.example.app/.MainActivity" gives "com.example.app". Without a slash find
            // returns npos and the whole text is the package. The activity part is echoed but not
            // checked.
            std::string package = component.substr(0, component.find('/'));
            if (package.empty() || !installed(d_, package)) {
                return {"Starting: Intent { cmp=" + component + " }\n",
                        "Error type 3\nError: Activity class {" + component + "} does not exist.\n", 1};
            }
            launchApp(call_.scenario, d_, package);
            return ToolOutput::ok("Starting: Intent { cmp=" + component + " }\n");
        }
        if (sub == "force-stop" || sub == "kill") {
            if (w.size() < 3) return ToolOutput::fail("Error: no package specified\n", 1);
            // The package is the last word, so options such as `--user 0` may stand before it. A
            // package that is not installed is no error here.
            stopApp(d_, w.back(), call_.scenario);
            return ToolOutput::ok();
        }
        if (sub == "broadcast") {
            std::string action;
            for (size_t i = 2; i + 1 < w.size(); ++i) {
                if (w[i] == "-a") action = w[i + 1];
            }
            // The broadcast is only acknowledged: no app reacts to it and the device state stays
            // as it was.
            return ToolOutput::ok("Broadcasting: Intent { act=" + action + " flg=0x400000 }\nBroadcast completed: result=0\n");
        }
        if (sub == "instrument") return instrument(w);
        return ToolOutput::fail("Error: unknown command '" + sub + "'\n", 1);
    }

    // The component is the last word, in the form package/runner. Only the package has to be
    // installed; the runner name is not checked.
    ToolOutput instrument(const ShellWords& w) {
        std::string component = w.back();
        std::string package = component.substr(0, component.find('/'));
        if (!installed(d_, package)) {
            return {"INSTRUMENTATION_STATUS: Error=Unable to find instrumentation info for: ComponentInfo{" + component +
                        "}\nINSTRUMENTATION_STATUS_CODE: -1\n",
                    "android.util.AndroidException: INSTRUMENTATION_FAILED: " + component + "\n", 1};
        }
        // Other installed packages just report a normal end: -1 is Activity.RESULT_OK, not a
        // failure.
        if (package != kGestureAgent) return ToolOutput::ok("INSTRUMENTATION_CODE: -1\n");
        std::string op;
        // `-e` is followed by a key and a value, so the loop leaves room for two more words after
        // it.
        for (size_t i = 2; i + 2 < w.size(); ++i) {
            if (w[i] == "-e" && w[i + 1] == "op") op = w[i + 2];
        }
        // An operation the agent does not know is reported in the result text while the command
        // itself still succeeds, so callers have to read `ok=` and not the exit code.
        if (op != "pinch") return ToolOutput::ok("INSTRUMENTATION_RESULT: ok=false\nINSTRUMENTATION_RESULT: error=unknown op " + op + "\nINSTRUMENTATION_CODE: -1\n");
        // A pinch is acknowledged without changing the screen.
        return ToolOutput::ok("INSTRUMENTATION_RESULT: ok=true\nINSTRUMENTATION_CODE: -1\n");
    }

    // Also reached through `cmd package ...` and `adb uninstall`, which build the same word list:
    // "pm", the subcommand, then its arguments.
    ToolOutput pm(const ShellWords& w) {
        if (w.size() < 2) return ToolOutput::fail("usage: pm [subcommand] [options]\n", 1);
        const std::string& sub = w[1];
        if (sub == "list" && w.size() >= 3 && w[2] == "packages") {
            // With `-3` only apps from `installed` are listed. The two system packages exist in
            // the full list alone, so `pm path` finds them only if the scenario also names them as
            // installed.
            bool thirdParty = std::find(w.begin(), w.end(), "-3") != w.end();
            std::string out;
            if (!thirdParty) out += "package:com.android.settings\npackage:" + std::string(kLauncherPackage) + "\n";
            for (const json& p : d_["installed"]) out += "package:" + p.get<std::string>() + "\n";
            return ToolOutput::ok(out);
        }
        std::string package = w.size() >= 3 ? w[2] : "";
        if (sub == "path") {
            if (!installed(d_, package)) return ToolOutput::fail("", 1);
            return ToolOutput::ok("package:/data/app/~~fake==/" + package + "-1/base.apk\n");
        }
        if (sub == "clear") {
            if (!installed(d_, package)) return ToolOutput::fail("Failed\n", 1);
            stopApp(d_, package, call_.scenario);
            return ToolOutput::ok("Success\n");
        }
        if (sub == "uninstall") {
            if (!installed(d_, package)) return {"Failure [DELETE_FAILED_INTERNAL_ERROR]\n", "", 1};
            // The app is stopped before it leaves the list, so no process or screen of an
            // uninstalled package remains.
            stopApp(d_, package, call_.scenario);
            auto& list = d_["installed"];
            // std::remove compares whole JSON values, so the name is wrapped in json first.
            // Erasing to the end removes every entry with that name.
            list.erase(std::remove(list.begin(), list.end(), json(package)), list.end());
            return ToolOutput::ok("Success\n");
        }
        if (sub == "grant" || sub == "revoke") {
            // Permissions are not recorded: for an installed package grant and revoke both just
            // succeed.
            if (!installed(d_, package)) return ToolOutput::fail("Exception occurred while executing '" + sub + "':\njava.lang.IllegalArgumentException: Unknown package: " + package + "\n", 255);
            return ToolOutput::ok();
        }
        return ToolOutput::fail("Unknown command: " + sub + "\n", 1);
    }

    ToolOutput cmdCommand(const ShellWords& w) {
        if (w.size() >= 2 && w[1] == "locale") {
            // `localeService: false` imitates an Android version without per-app languages, where
            // cmd does not find the service.
            if (!d_["config"].value("localeService", true)) return ToolOutput::fail("cmd: Can't find service: locale\n", 20);
            if (w.size() >= 4 && w[2] == "set-app-locales") {
                // If `--locales` is missing or has no value, the empty string is stored, and a
                // later get-app-locales prints an empty list "[]".
                std::string locales;
                for (size_t i = 4; i + 1 < w.size(); ++i) {
                    if (w[i] == "--locales") locales = w[i + 1];
                }
                d_["locales"][w[3]] = locales;
                return ToolOutput::ok();
            }
            if (w.size() >= 4 && w[2] == "get-app-locales") {
                return ToolOutput::ok("Locales for " + w[3] + " for user 0 are [" + d_["locales"].value(w[3], "") + "]\n");
            }
            return ToolOutput::fail("Unknown command: " + (w.size() > 2 ? w[2] : std::string()) + "\n", 255);
        }
        if (w.size() >= 2 && w[1] == "package") {
            // The leading "pm" keeps the word positions that pm() expects: `cmd package path
            // com.example.app` becomes `pm path com.example.app`.
            ShellWords pmWords{"pm"};
            pmWords.insert(pmWords.end(), w.begin() + 2, w.end());
            return pm(pmWords);
        }
        return ToolOutput::fail("cmd: Can't find service: " + (w.size() > 1 ? w[1] : std::string()) + "\n", 20);
    }

    // Succeeds only while the package has an entry in `pids`, which settleEffects adds on launch
    // and which stopping the app, killing the device or a reboot removes.
    ToolOutput pidof(const ShellWords& w) {
        if (w.size() < 2 || !d_["pids"].contains(w[1])) return ToolOutput::fail("", 1);
        return ToolOutput::ok(std::to_string(d_["pids"][w[1]].get<int>()) + "\n");
    }

    ToolOutput dumpsys(const ShellWords& w) {
        DeviceUi ui(call_.scenario, d_);
        if (w.size() >= 2 && w[1] == "input_method") {
            std::string shown = ui.keyboardShown() ? "true" : "false";
            return ToolOutput::ok(
                "Current Input Method Manager state:\n  Input Methods:\n    InputMethod #0:\n"
                "      mId=com.google.android.inputmethod.latin/com.android.inputmethod.latin.LatinIME\n"
                "  mCurMethodId=com.google.android.inputmethod.latin/com.android.inputmethod.latin.LatinIME\n"
                "  mCurFocusedWindowSoftInputMode=STATE_UNSPECIFIED|ADJUST_RESIZE\n"
                "  mShowRequested=" + shown + " mShowExplicitlyRequested=false mShowForced=false mInputShown=" + shown + "\n"
                "  mImeWindowVis=" + std::string(ui.keyboardShown() ? "3" : "0") + "\n");
        }
        // An empty foreground means that the launcher is showing, so its package and activity are
        // printed in place of an app's.
        if (w.size() >= 2 && w[1] == "window") {
            std::string package = ui.foregroundPackage();
            std::string activity;
            if (package.empty()) {
                package = kLauncherPackage;
                activity = std::string(kLauncherPackage) + ".NexusLauncherActivity";
            } else {
                // Each step falls back to an empty object, so a scenario without `apps`, or
                // without this package, ends in the package name plus ".MainActivity".
                activity = call_.scenario.value("apps", json::object()).value(package, json::object()).value("activity", package + ".MainActivity");
            }
            return ToolOutput::ok("WINDOW MANAGER WINDOWS (dumpsys window windows)\n"
                                  "  Window #0 Window{5e1a2b3 u0 " + package + "/" + activity + "}:\n"
                                  "    mDisplayId=0 rootTaskId=12 mSession=Session{8c7d6e5 4100:u0a10150} mClient=android.os.BinderProxy@1f2e3d4\n"
                                  "  mCurrentFocus=Window{5e1a2b3 u0 " + package + "/" + activity + "}\n"
                                  "  mFocusedApp=ActivityRecord{7a6b5c4 u0 " + package + "/" + activity + " t12}\n");
        }
        return ToolOutput::ok();
    }

    // Physical values and overrides are kept apart: an override changes what the device works
    // with, while the physical value is still printed and is what `reset` returns to.
    ToolOutput wm(const ShellWords& w) {
        if (w.size() < 2) return ToolOutput::fail("usage: wm [size|density] ...\n", 1);
        if (w[1] == "size") {
            if (w.size() == 2) {
                std::string out = "Physical size: " + std::to_string(d_["physicalWidth"].get<int>()) + "x" +
                                  std::to_string(d_["physicalHeight"].get<int>()) + "\n";
                if (d_.contains("wmSize")) out += "Override size: " + d_["wmSize"].get<std::string>() + "\n";
                return ToolOutput::ok(out);
            }
            if (w[2] == "reset") {
                d_.erase("wmSize");
                // Resetting must restore both screen fields as well as erase `wmSize`; screenshots
                // use the fields, while `wmSize` only serves the "Override size" line.
                d_["screenWidth"] = d_["physicalWidth"];
                d_["screenHeight"] = d_["physicalHeight"];
                return ToolOutput::ok();
            }
            std::smatch m;
            static const std::regex size(R"(^(\d+)x(\d+)$)");
            if (!std::regex_match(w[2], m, size)) return ToolOutput::fail("Error: bad size " + w[2] + "\n", 255);
            int width = std::stoi(m[1]), height = std::stoi(m[2]);
            // Sizes from 16 to 8192 are allowed on both sides, so "15x800" is refused. The check
            // stands before the assignments, which leaves the old size in place on an error.
            if (width < 16 || height < 16 || width > 8192 || height > 8192) return ToolOutput::fail("Error: bad size " + w[2] + "\n", 255);
            d_["wmSize"] = w[2];
            d_["screenWidth"] = width;
            d_["screenHeight"] = height;
            return ToolOutput::ok();
        }
        if (w[1] == "density") {
            if (w.size() == 2) {
                std::string out = "Physical density: " + std::to_string(d_["density"].get<int>()) + "\n";
                if (d_.contains("wmDensity")) out += "Override density: " + std::to_string(d_["wmDensity"].get<int>()) + "\n";
                return ToolOutput::ok(out);
            }
            if (w[2] == "reset") {
                d_.erase("wmDensity");
                return ToolOutput::ok();
            }
            auto v = number(w[2]);
            // The value is tested before the fraction is cut off: "0.5" is refused, while "1.9" is
            // stored as 1.
            if (!v || *v < 1) return ToolOutput::fail("Error: bad density " + w[2] + "\n", 255);
            d_["wmDensity"] = static_cast<int>(*v);
            return ToolOutput::ok();
        }
        return ToolOutput::fail("Error: unknown command '" + w[1] + "'\n", 1);
    }

    ToolOutput settings(const ShellWords& w) {
        if (w.size() >= 5 && w[1] == "put") {
            // Namespace and key are joined into one flat key, so `put system font_scale 1.3` is
            // stored under "system/font_scale" and the same name in another namespace stays
            // separate.
            d_["settings"][w[2] + "/" + w[3]] = w[4];
            return ToolOutput::ok();
        }
        // Android prints the word "null" for a setting that does not exist, so callers cannot
        // treat an empty answer as the sign for a missing value.
        if (w.size() >= 4 && w[1] == "get") return ToolOutput::ok(d_["settings"].value(w[2] + "/" + w[3], "null") + "\n");
        if (w.size() >= 4 && w[1] == "delete") {
            d_["settings"].erase(w[2] + "/" + w[3]);
            return ToolOutput::ok("Deleted 1 rows\n");
        }
        return ToolOutput::fail("usage: settings [--user <USER_ID> | current] get namespace key\n", 1);
    }

    // With no argument or a + format it prints the device time; otherwise the last word is a time
    // to set. The syntax is checked before the rights, so a malformed date gives "bad date" even
    // without root.
    ToolOutput date(const ShellWords& w) {
        long long now = deviceNowMs(d_);
        if (w.size() == 1) return ToolOutput::ok(formatTime(now, "%a %b %e %H:%M:%S UTC %Y") + "\n");
        if (w[1][0] == '+') return ToolOutput::ok(formatTime(now, w[1].c_str() + 1) + "\n");
        // MMDDhhmm[[CC]YY][.ss]
        static const std::regex setting(R"(^(\d\d)(\d\d)(\d\d)(\d\d)(\d{4}|\d\d)?(?:\.(\d\d))?$)");
        std::smatch m;
        std::string arg = w.back();
        if (!std::regex_match(arg, m, setting)) return ToolOutput::fail("date: bad date '" + arg + "'\n", 1);
        if (!d_["isRoot"].get<bool>()) return ToolOutput::fail("date: cannot set date: Operation not permitted\n", 1);
        std::tm tm{};
        tm.tm_mon = std::stoi(m[1]) - 1;
        tm.tm_mday = std::stoi(m[2]);
        tm.tm_hour = std::stoi(m[3]);
        tm.tm_min = std::stoi(m[4]);
        int year = m[5].matched ? std::stoi(m[5]) : std::stoi(formatTime(now, "%Y"));
        // A two-digit year belongs to this century: "24" becomes 2024.
        if (year < 100) year += 2000;
        tm.tm_year = year - 1900;
        tm.tm_sec = m[6].matched ? std::stoi(m[6]) : 0;
        // timegm does not reject fields that are too large but carries them over: hour 25 would
        // silently become 1 o'clock on the next day.
        if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60) {
            return ToolOutput::fail("date: bad date '" + arg + "'\n", 1);
        }
        long long target = static_cast<long long>(timegm(&tm)) * 1000;
        // Storing the distance to the host clock, not the time itself, keeps the device clock
        // running. If the host is at 1,000,000 ms and the target is 1,060,000, the offset is
        // 60,000, and a second later the device reads 1,061,000.
        d_["clockOffsetMs"] = target - nowMs();
        return ToolOutput::ok(formatTime(target, "%a %b %e %H:%M:%S UTC %Y") + "\n");
    }

    ToolOutput echo(const ShellWords& w) {
        std::string out;
        for (size_t i = 1; i < w.size(); ++i) out += (i > 1 ? " " : "") + w[i];
        return ToolOutput::ok(out + "\n");
    }

    // Mirrors `isRoot`, which `adb root` sets and `adb unroot` or killing the device clears, so a
    // caller can verify that a switch of user took effect.
    ToolOutput id(const ShellWords& w) {
        bool root = d_["isRoot"].get<bool>();
        if (w[0] == "whoami") return ToolOutput::ok(root ? "root\n" : "shell\n");
        return ToolOutput::ok(root ? "uid=0(root) gid=0(root) groups=0(root) context=u:r:su:s0\n"
                                   : "uid=2000(shell) gid=2000(shell) groups=2000(shell) context=u:r:shell:s0\n");
    }

    // Inside the device shell logcat prints what is there and ends, with or without `-d`;
    // following the log is done only by `adb logcat`. Filter options are ignored.
    ToolOutput logcatDump(const ShellWords& w) {
        if (std::find(w.begin(), w.end(), "-c") != w.end()) {
            d_["logcat"] = json::array();
            return ToolOutput::ok();
        }
        std::string out;
        for (const json& e : d_["logcat"]) out += formatLogcat(e);
        return ToolOutput::ok(out);
    }

    const ToolCall& call_;
    json& d_;
};

// ---- adb ---------------------------------------------------------------------------------

struct AdbArgs {
    // Taken from `-s`, or else from ANDROID_SERIAL.
    std::optional<std::string> serial;
    bool emulatorOnly = false;
    // The simulated devices count as emulators, so `-d` without a serial finds none.
    bool usbOnly = false;
    // The adb command at index 0, followed by its own arguments.
    std::vector<std::string> rest;
};

// Reads adb's global options up to the first word that is not one. Later options belong to the
// command, which is why the `-d` in `adb logcat -d` is not taken as "USB only".
AdbArgs parseAdbArgs(const std::vector<std::string>& args) {
    AdbArgs out;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A value option needs a following word. If `-s` is the last word, the loop ends there and
        // `-s` itself is treated as the command.
        if (a == "-s" && i + 1 < args.size()) out.serial = args[++i];
        else if (a == "-e") out.emulatorOnly = true;
        else if (a == "-d") out.usbOnly = true;
        else if ((a == "-H" || a == "-P" || a == "-t" || a == "-L") && i + 1 < args.size()) ++i;
        else break;
    }
    out.rest.assign(args.begin() + static_cast<long>(i), args.end());
    if (!out.serial) {
        // The variable is only a fallback for a missing `-s`, and an empty value counts as not
        // set.
        if (const char* env = std::getenv("ANDROID_SERIAL"); env && *env) out.serial = env;
    }
    return out;
}

// Finds the device a command addresses. Fails as adb does: not found, offline, none, several.
json* targetDevice(StateStore& store, const AdbArgs& a, ToolOutput& error, bool consumeOffline = true) {
    // The pointer returned belongs to `store`. On nullptr `error` holds the answer to print, and
    // the caller still has to save the store, because a failed call may have used up one of the
    // device's offline calls.
    json* d = nullptr;
    if (a.serial) {
        d = findBySerial(store, *a.serial);
        if (!d || !listed(*d)) {
            error = ToolOutput::fail("adb: device '" + *a.serial + "' not found\n", 1);
            return nullptr;
        }
    } else if (a.usbOnly) {
        error = ToolOutput::fail("adb: no devices/emulators found\n", 1);
        return nullptr;
    } else {
        // Devices that linger after a kill are counted too. One running and one lingering device
        // therefore give "more than one device", and a lone lingering one is found and then
        // reported as offline.
        std::vector<json*> present;
        for (json& x : devices(store)) {
            if (listed(x)) present.push_back(&x);
        }
        if (present.empty()) {
            error = ToolOutput::fail("adb: no devices/emulators found\n", 1);
            return nullptr;
        }
        if (present.size() > 1) {
            error = ToolOutput::fail("adb: more than one device/emulator\n", 1);
            return nullptr;
        }
        d = present[0];
    }
    // A lingering device fails here without using up its lingering; only `adb devices` counts that
    // down.
    if (!(*d)["running"].get<bool>()) {
        error = ToolOutput::fail("adb: device offline\n", 1);
        return nullptr;
    }
    // With `offlineCalls` 2 the first two commands to the device fail, and the third goes through.
    if (consumeOffline && (*d)["offlineLeft"].get<int>() > 0) {
        (*d)["offlineLeft"] = (*d)["offlineLeft"].get<int>() - 1;
        error = ToolOutput::fail("adb: device offline\n", 1);
        return nullptr;
    }
    return d;
}

// Joins the words with single spaces as adb does. Quotes the host shell has removed are not put
// back, so the device shell splits the line anew: one argument "a b" arrives as two words.
std::string shellLine(const std::vector<std::string>& words, size_t from) {
    std::string line;
    for (size_t i = from; i < words.size(); ++i) line += (i > from ? " " : "") + words[i];
    return line;
}

// Clears what dies with the process and keeps what is on disk, such as installed apps and
// settings. Setting `emulatorPid` to 0 is also the signal for a waiting simulateEmulator process
// to end.
void killDevice(json& d) {
    d["running"] = false;
    d["lingerLeft"] = d["config"].value("killLingerCalls", 0);
    d["emulatorPid"] = 0;
    d["foreground"] = "";
    d["apps"] = json::object();
    d["pids"] = json::object();
    d["isRoot"] = false;
}

int adbDevices(const ToolCall& call, const AdbArgs& a) {
    std::string out = "List of devices attached\n";
    {
        StateStore store(call);
        for (json& d : devices(store)) {
            if (d["running"].get<bool>()) {
                // Listing shows the offline state but does not use it up; only a command sent to
                // the device, or wait-for-device, does.
                std::string state = d["offlineLeft"].get<int>() > 0 ? "offline" : "device";
                out += d["serial"].get<std::string>() + "\t" + state;
            } else if (d["lingerLeft"].get<int>() > 0) {
                // With `killLingerCalls` 2 a killed device appears as offline in two listings and
                // is gone from the third.
                d["lingerLeft"] = d["lingerLeft"].get<int>() - 1;
                out += d["serial"].get<std::string>() + "\toffline";
            } else {
                continue;
            }
            if (a.rest.size() > 1 && a.rest[1] == "-l") {
                out += " product:sdk_gphone64_x86_64 model:sdk_gphone64_x86_64 device:emu64xa transport_id:1";
            }
            out += "\n";
        }
        // Needed although this only looks like a query: without it the lingering count would never
        // go down.
        store.save();
    }
    return emit(ToolOutput::ok(out + "\n"));
}

// Serves all `wait-for...` forms in the same way, whatever state they name. It gives up with exit
// code 1 after kMaxLifetimeMs, so a forgotten call does not stay around forever.
int adbWaitForDevice(const ToolCall& call, const AdbArgs& a) {
    long long start = nowMs();
    while (nowMs() - start < kMaxLifetimeMs) {
        {
            // The state is opened again in each round, because the device is started by another
            // tool process. The block closes it before the sleep.
            StateStore store(call);
            json* d = nullptr;
            if (a.serial) {
                d = findBySerial(store, *a.serial);
            } else {
                // Without a serial the first running device is enough; several devices are no
                // error here, unlike in targetDevice.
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
    return 1;
}

// Prints the stored log, then follows it unless `-d` was given. Following works by polling the
// shared state, as the lines are added by other tool processes.
int adbLogcat(const ToolCall& call, const AdbArgs& a) {
    std::optional<int> pid;
    bool dump = false, clear = false;
    for (const std::string& w : a.rest) {
        if (w.rfind("--pid=", 0) == 0) pid = std::atoi(w.c_str() + 6);
        if (w == "-d") dump = true;
        if (w == "-c") clear = true;
    }
    // Sequence number of the last line looked at; the follow loop sends only lines above it.
    int seen = 0;
    // The device's adbd generation at the start. `adb root` raises it, which is how the loop
    // notices that its connection would have been cut.
    int generation = 0;
    // Copied because the device pointer is valid only while this first StateStore exists.
    std::string serial;
    {
        StateStore store(call);
        ToolOutput error;
        json* d = targetDevice(store, a, error);
        if (!d) {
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
            // Advances for lines the pid filter leaves out as well, so the follow loop does not
            // have to look at them again.
            seen = e["seq"];
        }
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
            // The scenario directory disappears when the test is over; ending here keeps the
            // process from outliving it.
            if (!std::filesystem::exists(call.scenarioDir)) return 0;
            StateStore store(call);
            json* d = findBySerial(store, serial);
            if (!d) return 0;
            // Lines logged before the device went were streamed while it ran: send them first.
            for (const json& e : (*d)["logcat"]) {
                // Skipping by number and not by position stays correct when the log is cleared
                // between two polls.
                if (e["seq"].get<int>() <= seen) continue;
                if (!pid || e["pid"].get<int>() == *pid) out += formatLogcat(e);
                seen = e["seq"];
            }
            if (!(*d)["running"].get<bool>() || (*d)["adbdGeneration"].get<int>() != generation) {
                writeAll(1, out);
                return 0;
            }
        }
        writeAll(1, out);
    }
    return 0;
}

// Installs by name only: the APK has to exist on the host, but its package comes from the scenario
// through packageForFile and the file is not read.
ToolOutput adbInstall(const ToolCall& call, json& d, const std::vector<std::string>& rest) {
    std::string path;
    // Index 0 is the word "install" itself. The last word that is not an option is the path, so
    // options may stand before or after it.
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i][0] != '-') path = rest[i];
    }
    if (path.empty()) return ToolOutput::fail("adb: need APK file on command line\n", 1);
    if (!std::filesystem::exists(path)) return ToolOutput::fail("adb: failed to stat " + path + ": No such file or directory\n", 1);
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
        // Replacing stops the running app and leaves the list alone, so the package is not entered
        // twice.
        stopApp(d, package, call.scenario);
    } else {
        d["installed"].push_back(package);
    }
    return ToolOutput::ok("Performing Streamed Install\nSuccess\n");
}

// The scenario's `root` mode decides the answer. With "restarting" the first call restarts adbd,
// and later ones say it is already root until `unroot` or a kill resets the flag.
ToolOutput adbRoot(json& d) {
    std::string mode = d["config"].value("root", "restarting");
    if (mode == "denied") return ToolOutput::fail("adbd cannot run as root in production builds\n", 1);
    if (d["isRoot"].get<bool>() || mode == "already") {
        d["isRoot"] = true;
        return ToolOutput::ok("adbd is already running as root\n");
    }
    d["isRoot"] = true;
    // Makes each `adb logcat` that is following the log send its remaining lines and end, just as
    // a real restart of adbd drops its connections.
    d["adbdGeneration"] = d["adbdGeneration"].get<int>() + 1;
    return ToolOutput::ok("restarting adbd as root\n");
}

ToolOutput adbEmu(json& d, const std::vector<std::string>& rest) {
    std::string command = shellLine(rest, 1);
    // The emulator console ends lines with CR LF and closes a good answer with a line "OK";
    // callers have to strip both.
    if (command == "avd name") return ToolOutput::ok(d["avd"].get<std::string>() + "\r\nOK\r\n");
    if (command == "kill") {
        killDevice(d);
        return ToolOutput::ok("OK: killing emulator, bye bye\r\nOK\r\n");
    }
    // An unknown console command is reported in the text only; the adb call itself still succeeds.
    return ToolOutput::ok("KO: unknown command, try 'help'\r\n");
}

} // namespace

int simulateAdb(const ToolCall& call) {
    AdbArgs a = parseAdbArgs(call.args);
    if (a.rest.empty()) return emit(ToolOutput::fail("Android Debug Bridge version 1.0.41\n", 1));
    const std::string& cmd = a.rest[0];
    // The commands up to `logcat` are handled before the store is opened here, because they need
    // no device, pick it in their own way, or run for a long time and open the store themselves.
    if (cmd == "devices") return adbDevices(call, a);
    if (cmd == "version") {
        return emit(ToolOutput::ok("Android Debug Bridge version 1.0.41\nVersion 34.0.5-10900879\nInstalled as /fake/adb\n"));
    }
    if (cmd == "start-server" || cmd == "kill-server" || cmd == "reconnect") return 0;
    if (cmd.rfind("wait-for", 0) == 0) return adbWaitForDevice(call, a);
    if (cmd == "logcat") return adbLogcat(call, a);

    // Filled inside the block and printed after it, so the new state is saved before the caller
    // sees the answer and sends its next command.
    ToolOutput out;
    {
        StateStore store(call);
        ToolOutput error;
        json* d = targetDevice(store, a, error);
        if (!d) {
            // Saved on failure too, because targetDevice may have counted down the device's
            // offline calls. Without this it would stay offline forever.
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
                DeviceShellCommands commands(call, *d);
                // The shell line may hold several commands. The callback runs each on the same
                // object, so all of them work on one device state, which is saved once at the end.
                out = runShellLine(shellLine(a.rest, 1), [&](const ShellWords& w, const std::string& input) {
                    return commands.run(w, input);
                });
            }
        } else if (cmd == "emu") {
            out = adbEmu(*d, a.rest);
        } else if (cmd == "install") {
            out = adbInstall(call, *d, a.rest);
        } else if (cmd == "uninstall") {
            DeviceShellCommands commands(call, *d);
            // Shares the code of `pm uninstall`. Only the last word is passed on, so options such
            // as `-k` are dropped; without a package the empty name is not installed and the call
            // fails.
            out = commands.run(ShellWords{"pm", "uninstall", a.rest.size() > 1 ? a.rest.back() : ""}, "");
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
            // Port forwarding is only acknowledged; no port is opened.
            out = ToolOutput::ok();
        } else {
            out = ToolOutput::fail("adb: unknown command " + cmd + "\n", 1);
        }
        store.save();
    }
    return emit(out);
}

// Unlike the other tools, a launch stays alive as a process of its own: it marks the device as
// running, then waits until the device is killed, the scenario directory is gone or its lifetime
// is over.
int simulateEmulator(const ToolCall& call) {
    const auto& args = call.args;
    if (args.empty()) return emit(ToolOutput::fail("ERROR | No AVD specified. Use '@foo' or '-avd foo' to launch a virtual device named 'foo'\n", 1));
    if (args[0] == "-list-avds") {
        std::vector<std::string> names;
        const json& android = call.scenario.value("android", json::object());
        for (const json& n : android.value("avds", json::array())) names.push_back(n);
        const json& configured = android.value("devices", json::array());
        for (size_t i = 0; i < configured.size(); ++i) {
            // Devices without a name get one from their position: the first is "Pixel_7_API_34",
            // the second "Pixel_7_API_34_1". Names already listed under `avds` are not repeated.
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
    // `@name` is the short form of `-avd name`. It is read only from the first argument and only
    // if `-avd` gave no name.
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
            // This and the next two errors return without saving, as nothing has been changed yet.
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
        // Installed apps survive a normal restart. Only `-wipe-data` brings the list back to the
        // one in the scenario.
        if (std::find(args.begin(), args.end(), "-wipe-data") != args.end()) {
            (*d)["installed"] = (*d)["config"].value("installed", json::array());
        }
        serial = (*d)["serial"];
        // Saved before the first output, so a caller that waits for the "Booting" line finds the
        // device already running.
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
        // Comparing the pid matters when the device was killed and started again between two
        // polls: it is running, but under a newer process, and this one has to end.
        if (!d || !(*d)["running"].get<bool>() || (*d)["emulatorPid"].get<int>() != static_cast<int>(getpid())) {
            return 0;
        }
    }
    return 0;
}

int simulatePkill(const ToolCall& call) {
    bool full = false;
    std::string pattern;
    // The last word that is not an option is the pattern. Signal options such as `-9` are ignored,
    // since each match simply ends the simulated device.
    for (const std::string& a : call.args) {
        if (a == "-f") full = true;
        else if (a.size() > 1 && a[0] == '-') continue;
        else pattern = a;
    }
    if (pattern.empty()) return emit(ToolOutput::fail("pkill: no matching criteria specified\n", 2));
    std::regex re;
    try {
        // pkill reads its pattern as an extended regular expression, so the same grammar is chosen
        // here.
        re = std::regex(pattern, std::regex::extended);
    } catch (const std::regex_error&) {
        return emit(ToolOutput::fail("pkill: invalid regular expression\n", 2));
    }
    bool any = false;
    StateStore store(call);
    // Only the simulated emulator processes are candidates; nothing real is ever signalled.
    for (json& d : devices(store)) {
        if (!d["running"].get<bool>() || d["emulatorPid"].get<int>() == 0) continue;
        // Without `-f` only the process name is compared. `pkill -f Pixel_7` finds the AVD name in
        // the command line, while `pkill Pixel_7` matches nothing.
        std::string subject = full ? d["commandLine"].get<std::string>() : std::string("qemu-system-x86_64");
        if (std::regex_search(subject, re)) {
            killDevice(d);
            any = true;
        }
    }
    store.save();
    // As with the real pkill, 0 means that at least one process matched and 1 that none did.
    return any ? 0 : 1;
}

int simulateAapt(const ToolCall& call) {
    const auto& args = call.args;
    if (args.size() == 1 && args[0] == "version") return emit(ToolOutput::ok("Android Asset Packaging Tool (aapt) 2.19-10229193\n"));
    // -1 is returned with no output for calls this simulation does not cover, here and at the end.
    if (args.size() < 3 || args[0] != "dump") return -1;
    const std::string& path = args.back();
    std::string package = packageForFile(call.scenario, path);
    // Both are needed: an entry in the scenario's `packages` and an existing file. A missing entry
    // gives the same error as a missing file.
    if (package.empty() || !std::filesystem::exists(path)) {
        return emit(ToolOutput::fail("W/ziparchive: Unable to open '" + path + "': No such file or directory\n" + path +
                                     ": error: failed opening zip: Invalid file.\n", 1));
    }
    if (args[1] == "packagename") return emit(ToolOutput::ok(package + "\n"));
    if (args[1] == "badging") {
        return emit(ToolOutput::ok("package: name='" + package +
                                   "' versionCode='1' versionName='1.0' platformBuildVersionName='14' platformBuildVersionCode='34'\n"
                                   "sdkVersion:'24'\ntargetSdkVersion:'34'\nlaunchable-activity: name='" + package +
                                   ".MainActivity'  label='' icon=''\n"));
    }
    return -1;
}

// Entry point for tests to act on the state directly. It bypasses targetDevice, so log lines can
// be added even while a device is offline or not running.
int runControl(const ToolCall& call) {
    const auto& args = call.args;
    if (args.size() >= 3 && args[0] == "append-logcat") {
        StateStore store(call);
        for (json& d : devices(store)) {
            if (d["serial"] == args[1]) {
                // The text is passed as a JSON string and not parsed, so it becomes one info line
                // even if it looks like JSON. Pid 1000 and the tag "Test" are the defaults.
                appendLogcatEntry(d, args[2], 1000, args.size() > 3 ? args[3] : "Test");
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
    return emit(ToolOutput::fail("usage: kelvora-fake-tool control append-logcat <serial> <line> [tag] | state\n", 2));
}

std::string packageForFile(const json& scenario, const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // A path that ends in a slash has no file name, so the directory's name is used:
    // "out/app.apk/" gives "app.apk".
    if (name.empty()) name = std::filesystem::path(path).parent_path().filename().string();
    const json& packages = scenario.value("packages", json::object());
    // The gesture agent ships with the application; only an entry of its own name overrides it.
    if (name == "KLVRGestureAgent.apk" && !packages.contains(name)) return kGestureAgent;
    // The first match wins, and nlohmann::json keeps its keys sorted, so the order written in the
    // scenario does not count. "*.apk" sorts before "app-debug.apk" and is tried first. A key may
    // match the full path or just the name.
    for (auto it = packages.begin(); it != packages.end(); ++it) {
        if (globMatch(it.key(), path) || globMatch(it.key(), name)) return it->get<std::string>();
    }
    // An empty result means that no package is known for the file; adbInstall and simulateAapt
    // both turn it into an error.
    return "";
}

} // namespace kelvora::fakes
