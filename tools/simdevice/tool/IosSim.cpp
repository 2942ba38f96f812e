// The simulated iOS simulators behind the fake xcrun simctl, and the macOS tools around them:
// osascript (the tap, swipe, long-press and paste scripts), sips, open, defaults, xcode-select,
// lipo, otool and vtool.
//
// "simctl help" answers with the usage text.
//
// Scenario sections:
//   "ios": {
//     "developerDir": "/Applications/Xcode.app/Contents/Developer",  // "" : xcode-select fails
//     "accessibility": "granted",          // "denied": osascript lacks assistive access
//     "runtimes": [{"identifier": "com.apple.CoreSimulator.SimRuntime.iOS-17-2",
//                   "version": "17.2", "name": "iOS 17.2", "isAvailable": true}],
//     "simulators": [{"udid": "...", "name": "iPhone 15", "state": "Shutdown",
//                     "runtime": "com.apple.CoreSimulator.SimRuntime.iOS-17-2",
//                     "deviceTypeIdentifier": "com.apple.CoreSimulator.SimDeviceType.iPhone-15",
//                     "isAvailable": true, "screen": [1179, 2556], "darkMode": false,
//                     "springBoardChecks": 0,   // SpringBoard unknown to launchctl N times per boot
//                     "installed": ["com.example.app"], "foreground": "com.example.app"}]
//   }
//   "packages": {"Demo.app": "com.example.demo"}       // what `simctl install` reads from a bundle
//   "binaries": {"*/Demo.app/Demo": {"archs": "x86_64 arm64", "platform": "IOSSIMULATOR"}}
//
// The osascript fake reads the pixel point and the screenshot size out of the script text:
// "winX + <x> * scaleX", "titleBar + <y> * scaleY", "scaleX = contentW / <W>" and
// "scaleY = contentH / <H>" (or "sz[0] * (<H> / <W>)"); a script with
// "kCGEventLeftMouseDragged" is a swipe from the first point to the second, one whose hold
// "delay(...)" after the mouse-down is 0.4 s or more a long press, "keyCode(9" with
// "command down" a paste of the pasteboard. The point is scaled from <W> x <H> onto the front
// simulator's screen.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <regex>

#include "simdevice/renderer/ScreenRenderer.h"
#include "simdevice/tool/DeviceUi.h"
#include "simdevice/tool/Scenario.h"
#include "simdevice/tool/Simulations.h"
#include "simdevice/tool/StateStore.h"

namespace kelvora::fakes {

using nlohmann::json;

namespace {

constexpr const char* kDefaultDeveloperDir = "/Applications/Xcode.app/Contents/Developer";

// Gives a reference into the loaded state, so callers edit the simulators in place; an edit
// reaches later tool runs only once store.save() has run.
json& sims(StateStore& store) { return store.state()["ios"]["simulators"]; }

const std::string kStateError =
    "An error was encountered processing the command (domain=com.apple.CoreSimulator.SimError, code=405):\n";

// "booted" means the front booted simulator.
json* findSim(StateStore& store, const std::string& id) {
    if (id == "booted") {
        // The front udid may belong to a simulator that has since been shut down. Only booted ones
        // are considered, so the first booted one in the list stands in for it, and the result is
        // null when none is booted. The pointer leads into the state array and dangles once an
        // element is erased.
        std::string front = store.state()["ios"].value("front", "");
        json* any = nullptr;
        for (json& s : sims(store)) {
            if (s["state"] != "Booted") continue;
            if (s["udid"] == front) return &s;
            if (!any) any = &s;
        }
        return any;
    }
    for (json& s : sims(store)) {
        if (s["udid"] == id) return &s;
    }
    return nullptr;
}

// Separates the two ways a lookup fails: the alias "booted" with nothing booted exits with 149, an
// unknown udid with 148.
ToolOutput invalidDevice(const std::string& id) {
    if (id == "booted") return ToolOutput::fail("No devices are booted.\n", 149);
    return ToolOutput::fail("Invalid device: " + id + "\n", 148);
}

// Gives each package that an action launched a new pid from the simulator's own counter, so a
// relaunched app gets a different pid. With nextPid at 500 and two launched packages, they get 500
// and 501 and the counter ends at 502.
void settle(json& sim, const UiEffects& effects) {
    for (const std::string& package : effects.launched) {
        int pid = sim["nextPid"];
        sim["pids"][package] = pid;
        sim["nextPid"] = pid + 1;
    }
}

bool installed(const json& sim, const std::string& bundle) {
    for (const json& b : sim["installed"]) {
        if (b == bundle) return true;
    }
    return false;
}

// Falls back to a single available iOS 17.2 runtime only when the scenario has no "runtimes" key;
// an empty array in the scenario is kept and means no runtimes at all.
json runtimes(const json& scenario) {
    const json& ios = scenario.value("ios", json::object());
    if (ios.contains("runtimes")) return ios["runtimes"];
    return json::array({{{"identifier", "com.apple.CoreSimulator.SimRuntime.iOS-17-2"}, {"version", "17.2"},
                         {"name", "iOS 17.2"}, {"isAvailable", true}}});
}

json runtimesJson(const json& scenario) {
    json list = json::array();
    // The loop variable is a copy, so the added fields never touch the scenario. They also replace
    // any buildversion, platform or bundlePath the scenario gave.
    for (json r : runtimes(scenario)) {
        r["buildversion"] = "21C62";
        r["platform"] = "iOS";
        r["bundlePath"] = "/Library/Developer/CoreSimulator/Volumes/iOS_21C62/" + r.value("name", std::string("iOS")) + ".simruntime";
        list.push_back(r);
    }
    return {{"runtimes", list}};
}

json devicesJson(StateStore& store, const json& scenario) {
    json byRuntime = json::object();
    // Every runtime gets its key first, so one without simulators is still listed, with an empty
    // array.
    for (const json& r : runtimes(scenario)) byRuntime[r.value("identifier", std::string())] = json::array();
    for (const json& s : sims(store)) {
        json entry = {{"udid", s["udid"]}, {"name", s["name"]}, {"state", s["state"]},
                      {"isAvailable", s["isAvailable"]}, {"deviceTypeIdentifier", s["deviceTypeIdentifier"]},
                      {"dataPath", "/Users/tester/Library/Developer/CoreSimulator/Devices/" + s["udid"].get<std::string>() + "/data"},
                      {"logPath", "/Users/tester/Library/Logs/CoreSimulator/" + s["udid"].get<std::string>()}};
        if (s["config"].contains("availabilityError")) entry["availabilityError"] = s["config"]["availabilityError"];
        // A simulator whose runtime is not in the list still appears: operator[] creates a null
        // entry for it and push_back turns that into an array.
        byRuntime[s["runtime"].get<std::string>()].push_back(entry);
    }
    return {{"devices", byRuntime}};
}

// Goes runtime by runtime, so a simulator whose runtime is not listed is left out here, although
// devicesJson shows it.
std::string devicesText(StateStore& store, const json& scenario) {
    std::string out = "== Devices ==\n";
    for (const json& r : runtimes(scenario)) {
        out += "-- " + r.value("name", std::string()) + " --\n";
        for (const json& s : sims(store)) {
            if (s["runtime"] != r.value("identifier", std::string())) continue;
            out += "    " + s["name"].get<std::string>() + " (" + s["udid"].get<std::string>() + ") (" +
                   s["state"].get<std::string>() + ") \n";
        }
    }
    return out;
}

// Used by both "boot" and "bootstatus -b". The simulator booted last becomes the one that "booted"
// stands for, and its SpringBoard countdown starts afresh on each boot.
void boot(json& sim, StateStore& store) {
    sim["state"] = "Booted";
    sim["springBoardLeft"] = sim["config"].value("springBoardChecks", 0);
    store.state()["ios"]["front"] = sim["udid"];
}

// Answers one simctl call, where a[0] is "simctl", a[1] the subcommand and a[2] the device. The
// order of the checks matters: first what needs no device, then what handles the simulator's state
// itself, and last, behind one common check, what needs a booted simulator. It only changes the
// state in memory; simulateXcrun saves it.
ToolOutput simctl(const ToolCall& call, StateStore& store, const std::vector<std::string>& a) {
    if (a.size() < 2) return ToolOutput::fail("usage: simctl [--set <path>] [--profiles <path>] <subcommand> ...\n", 64);
    const std::string& sub = a[1];
    if (sub == "help") {
        return ToolOutput::ok("usage: simctl [--set <path>] [--profiles <path>] <subcommand> ...\n"
                              "Command line utility to control the Simulator\n\nSubcommands:\n"
                              "\tboot           Boot a device or device pair.\n"
                              "\tbootstatus     Checks the boot status of a device.\n"
                              "\tlist           List available devices, device types, runtimes, or device pairs.\n");
    }
    bool asJson = std::find(a.begin(), a.end(), "-j") != a.end() || std::find(a.begin(), a.end(), "--json") != a.end();
    if (sub == "list") {
        // The filter counts only when it directly follows "list". In "list -j" the next word
        // starts with a dash, so the filter stays empty and the JSON holds devices and runtimes
        // together.
        std::string what = a.size() > 2 && a[2][0] != '-' ? a[2] : "";
        if (what == "runtimes") return ToolOutput::ok(asJson ? runtimesJson(call.scenario).dump(2) + "\n" : "== Runtimes ==\n");
        if (what == "devices") return ToolOutput::ok(asJson ? devicesJson(store, call.scenario).dump(2) + "\n" : devicesText(store, call.scenario));
        if (what.empty() && asJson) {
            json all = devicesJson(store, call.scenario);
            all["runtimes"] = runtimesJson(call.scenario)["runtimes"];
            return ToolOutput::ok(all.dump(2) + "\n");
        }
        return ToolOutput::ok(devicesText(store, call.scenario));
    }
    if (a.size() < 3) return ToolOutput::fail("Invalid device: (none)\n", 148);
    const std::string& id = a[2];
    // Has to come before the lookup by id, since findSim would take "all" for a udid and report an
    // invalid device.
    if (sub == "shutdown" && id == "all") {
        for (json& s : sims(store)) s["state"] = "Shutdown";
        return ToolOutput::ok();
    }
    if (sub == "pbcopy" || sub == "pbpaste") {
        json* sim = findSim(store, id);
        if (!sim) return invalidDevice(id);
        if ((*sim)["state"] != "Booted") return ToolOutput::fail(kStateError + "Unable to access the pasteboard in current state: Shutdown\n", 149);
        // The text stays in the simulator's state between runs, and it is also what a paste script
        // in simulateOsascript types.
        if (sub == "pbpaste") return ToolOutput::ok((*sim)["pasteboard"].get<std::string>());
        (*sim)["pasteboard"] = call.stdinData;
        return ToolOutput::ok();
    }
    json* sim = findSim(store, id);
    if (!sim) return invalidDevice(id);
    if (sub == "delete") {
        // The simulator vanishes from every later listing, whatever its state.
        auto& list = sims(store);
        for (auto it = list.begin(); it != list.end(); ++it) {
            // findSim returned a pointer into this same array, so comparing addresses finds the
            // element. Erasing invalidates both the iterator and sim, hence the break and the
            // return without touching either again.
            if (&*it == sim) {
                list.erase(it);
                break;
            }
        }
        return ToolOutput::ok();
    }
    json& s = *sim;
    // A copy, because s["state"] may change below while the messages and checks still need the
    // state from the start of the call.
    std::string state = s["state"];
    bool isBooted = state == "Booted";
    if (sub == "boot") {
        if (isBooted) return ToolOutput::fail(kStateError + "Unable to boot device in current state: Booted\n", 149);
        boot(s, store);
        return ToolOutput::ok();
    }
    if (sub == "shutdown") {
        if (!isBooted) return ToolOutput::fail(kStateError + "Unable to shutdown device in current state: Shutdown\n", 149);
        s["state"] = "Shutdown";
        // Running apps do not outlive a shutdown, so apps, pids and foreground are emptied; the
        // installed list and the pasteboard stay for the next boot.
        s["apps"] = json::object();
        s["pids"] = json::object();
        s["foreground"] = "";
        return ToolOutput::ok();
    }
    if (sub == "erase") {
        // Erasing is refused while booted. It clears the installed list and the pasteboard, while
        // the simulator keeps its udid, name and runtime.
        if (isBooted) return ToolOutput::fail(kStateError + "Unable to erase contents and settings in current state: Booted\n", 149);
        s["installed"] = json::array();
        s["pasteboard"] = "";
        return ToolOutput::ok();
    }
    if (sub == "bootstatus") {
        // Without -b this only checks and fails on a simulator that is shut down; with -b it boots
        // it first. One that is already booted is not booted again, so its SpringBoard countdown
        // is not reset.
        if (!isBooted) {
            if (std::find(a.begin(), a.end(), "-b") == a.end()) {
                return ToolOutput::fail("Device is not booted; pass -b to boot it.\n", 149);
            }
            boot(s, store);
        }
        return ToolOutput::ok("Monitoring boot status for " + s["name"].get<std::string>() + " (" + id +
                              ").\nDevice booted in 1.00 seconds.\n");
    }
    // Everything below may assume a booted simulator. A new subcommand that must also work on one
    // that is shut down belongs above this line.
    if (!isBooted) return ToolOutput::fail(kStateError + "Unable to lookup in current state: " + state + "\n", 149);
    DeviceUi ui(call.scenario, s);
    if (sub == "install") {
        if (a.size() < 4) return ToolOutput::fail("Usage: simctl install <device> <path>\n", 64);
        const std::string& path = a[3];
        // The path has to exist on the real disk, whatever the scenario says about it; the bundle
        // id is looked up only after that.
        if (!std::filesystem::exists(path)) {
            return ToolOutput::fail("An error was encountered processing the command (domain=NSPOSIXErrorDomain, code=2):\n"
                                    "Failed to install the requested application\nThe specified path does not exist: " + path + "\n", 2);
        }
        std::string bundle = packageForFile(call.scenario, path);
        // Without a bundle id the install ends here, before the stop below, so a failed install
        // leaves a running copy as it was.
        if (bundle.empty()) {
            return ToolOutput::fail("An error was encountered processing the command (domain=IXUserPresentableErrorDomain, code=1):\n"
                                    "This app could not be installed at this time.\nMissing bundle ID.\n", 22);
        }
        // Installing over a running app ends it and drops its pid. The bundle is added only when
        // absent, so the installed list gains no duplicates from repeated installs.
        ui.stop(bundle);
        s["pids"].erase(bundle);
        if (!installed(s, bundle)) s["installed"].push_back(bundle);
        return ToolOutput::ok();
    }
    if (sub == "launch") {
        if (a.size() < 4) return ToolOutput::fail("Usage: simctl launch <device> <bundle id>\n", 64);
        const std::string& bundle = a[3];
        if (!installed(s, bundle)) {
            return ToolOutput::fail("An error was encountered processing the command (domain=FBSOpenApplicationServiceErrorDomain, code=4):\n"
                                    "The request to open \"" + bundle + "\" failed.\n", 4);
        }
        UiEffects effects;
        ui.launch(bundle, effects);
        // Must run before the reply is built: it stores the pid the reply prints, as in
        // "com.example.app: 500", and get<int> on an entry that was never set would throw.
        settle(s, effects);
        return ToolOutput::ok(bundle + ": " + std::to_string(s["pids"][bundle].get<int>()) + "\n");
    }
    if (sub == "terminate") {
        if (a.size() < 4) return ToolOutput::fail("Usage: simctl terminate <device> <bundle id>\n", 64);
        ui.stop(a[3]);
        // Erasing a key that is not in the object does nothing, so an app without a pid can be
        // terminated too.
        s["pids"].erase(a[3]);
        return ToolOutput::ok();
    }
    if (sub == "uninstall") {
        if (a.size() < 4) return ToolOutput::fail("Usage: simctl uninstall <device> <bundle id>\n", 64);
        ui.stop(a[3]);
        s["pids"].erase(a[3]);
        auto& list = s["installed"];
        // std::remove moves the other entries forward and erase cuts off the rest, so every copy
        // of the bundle goes. When nothing matches, the range is empty and the list stays as it
        // is.
        list.erase(std::remove(list.begin(), list.end(), json(a[3])), list.end());
        return ToolOutput::ok();
    }
    if (sub == "io" && a.size() >= 5 && a[3] == "screenshot") {
        // The path is taken from the end, so options may stand between "screenshot" and the file
        // name.
        std::string path = a.back();
        std::vector<std::uint8_t> png = renderScreenPng(ui.currentScreen());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) return ToolOutput::fail("Error creating the image: " + path + "\n", 1);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // The success message goes to stderr with exit code 0; stdout stays empty.
        return {"", "Detected file type 'PNG' from extension\nWrote screenshot to: " + path + "\n", 0};
    }
    if (sub == "spawn" && a.size() >= 5 && a[3] == "launchctl" && a[4] == "print") {
        std::string target = a.size() > 5 ? a[5] : "system";
        if (target == "system") return ToolOutput::ok("system = {\n\ttype = system\n\thandle = 0\n\tactive count = 412\n}\n");
        if (target == "system/com.apple.SpringBoard") {
            // Each query uses up one failure. With springBoardChecks at 2, the first two queries
            // after a boot exit with 113 and the third reports SpringBoard as running. Querying
            // plain "system" leaves the countdown alone.
            if (s["springBoardLeft"].get<int>() > 0) {
                s["springBoardLeft"] = s["springBoardLeft"].get<int>() - 1;
                return ToolOutput::fail("Could not find service \"com.apple.SpringBoard\" in domain for system\n", 113);
            }
            return ToolOutput::ok("system/com.apple.SpringBoard = {\n\tactive count = 1\n\tstate = running\n}\n");
        }
        return ToolOutput::fail("Could not find service \"" + target + "\" in domain for system\n", 113);
    }
    if (sub == "ui" && a.size() >= 5 && a[3] == "appearance") {
        // Only the exact word "dark" switches dark mode on; any other value switches it off.
        s["darkMode"] = a[4] == "dark";
        return ToolOutput::ok();
    }
    return ToolOutput::fail("fake simctl: unsupported subcommand: " + sub + "\n", 64);
}

// Returns the number captured by match number which, counted from 0 in text order, so the default
// is the first match. For "winX + 100 * scaleX" followed by "winX + 300 * scaleX", which = 1 gives
// 300. The result is empty when there are too few matches. The pattern needs a capture group 1
// whose text std::stod can read.
std::optional<double> lastNumber(const std::string& text, const std::regex& re, int which = 0) {
    std::vector<double> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
        found.push_back(std::stod((*it)[1].str()));
    }
    if (found.empty() || which >= static_cast<int>(found.size())) return std::nullopt;
    return found[which];
}

} // namespace

// Handles the few direct xcrun queries itself and passes "simctl" on with all its arguments. For
// any other tool name it returns -1 and prints nothing.
int simulateXcrun(const ToolCall& call) {
    const auto& a = call.args;
    if (a.empty()) return emit(ToolOutput::fail("Usage: xcrun [options] <tool name> ... arguments ...\n", 64));
    if (a[0] == "--version") return emit(ToolOutput::ok("xcrun version 68.\n"));
    if (a[0] == "--find" && a.size() > 1) {
        // Only builds a path below the developer directory; whether the tool exists there is not
        // checked.
        std::string dir = call.scenario.value("ios", json::object()).value("developerDir", std::string(kDefaultDeveloperDir));
        return emit(ToolOutput::ok(dir + "/usr/bin/" + a[1] + "\n"));
    }
    if (a[0] == "xcodebuild" && a.size() > 1 && a[1] == "-version") return emit(ToolOutput::ok("Xcode 15.2\nBuild version 15C500b\n"));
    if (a[0] != "simctl") return -1;
    ToolOutput out;
    {
        // The state is saved and the store gone before emit runs, so whoever has read the answer
        // can start the next tool on the new state. Failed calls are saved too: the SpringBoard
        // countdown goes down on an answer that is itself a failure and would otherwise never end.
        StateStore store(call);
        out = simctl(call, store, a);
        store.save();
    }
    return emit(out);
}

int simulateXcodeSelect(const ToolCall& call) {
    const auto& a = call.args;
    if (a.size() == 1 && (a[0] == "-p" || a[0] == "--print-path")) {
        std::string dir = call.scenario.value("ios", json::object()).value("developerDir", std::string(kDefaultDeveloperDir));
        // A scenario without developerDir gets the default path; only an explicitly empty value
        // leads to this error.
        if (dir.empty()) {
            return emit(ToolOutput::fail("xcode-select: error: unable to get active developer directory, use `sudo xcode-select --switch path/to/Xcode.app` to set one (or see `man xcode-select`)\n", 2));
        }
        return emit(ToolOutput::ok(dir + "\n"));
    }
    if (a.size() == 1 && (a[0] == "-v" || a[0] == "--version")) return emit(ToolOutput::ok("xcode-select version 2397.\n"));
    return -1;
}

// Reads the script text instead of running it: finds out whether it is a paste, a touch or a
// position query, and plays that on the front booted simulator. Each failing branch returns before
// store.save().
int simulateOsascript(const ToolCall& call) {
    const auto& a = call.args;
    std::string script;
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        // Several -e arguments form one script, one line each, so the patterns below see the whole
        // text.
        if (a[i] == "-e") script += a[i + 1] + "\n";
    }
    if (script.empty()) return -1;
    const json& ios = call.scenario.value("ios", json::object());
    // Checked before the simulator is looked up, so a script that needs assistive access gets this
    // error even when nothing is booted. Scripts that do not mention System Events are not
    // affected.
    if (script.find("System Events") != std::string::npos && ios.value("accessibility", "granted") == "denied") {
        return emit(ToolOutput::fail("execution error: Error: Error: osascript is not allowed assistive access. (-1719)\n", 1));
    }
    ToolOutput out;
    StateStore store(call);
    json* sim = findSim(store, "booted");
    if (!sim) {
        return emit(ToolOutput::fail("execution error: Error: Error: Can't get object. (-1728)\n", 1));
    }
    DeviceUi ui(call.scenario, *sim);
    UiEffects effects;
    int width = (*sim)["screenWidth"], height = (*sim)["screenHeight"];
    // The patterns allow any spacing and capture the number in group 1, so "winX + 120.5 * scaleX"
    // gives 120.5. A change to how the scripts spell these terms has to be matched here.
    static const std::regex xs(R"(winX\s*\+\s*(-?[0-9.]+)\s*\*\s*scaleX)");
    static const std::regex ys(R"(titleBar\s*\+\s*(-?[0-9.]+)\s*\*\s*scaleY)");
    static const std::regex ws(R"(scaleX\s*=\s*contentW\s*/\s*([0-9.]+))");
    static const std::regex hs(R"(scaleY\s*=\s*contentH\s*/\s*([0-9.]+))");
    // Height comes first here: in "sz[0] * (2556 / 1179)" group 1 is the height and group 2 the
    // width.
    static const std::regex ratio(R"(sz\[0\]\s*\*\s*\(\s*([0-9.]+)\s*/\s*([0-9.]+)\s*\))");
    static const std::regex delays(R"(delay\(\s*([0-9.]+)\s*\))");
    // Tested before the mouse events, so a script that contains both counts as a paste.
    bool isPaste = script.find("keyCode(9") != std::string::npos && script.find("command down") != std::string::npos;
    if (isPaste) {
        ui.typeText((*sim)["pasteboard"].get<std::string>());
    } else if (script.find("CGEventCreateMouseEvent") != std::string::npos) {
        auto shotW = lastNumber(script, ws);
        auto shotH = lastNumber(script, hs);
        std::smatch m;
        // The ratio form is used only when one of the two scale lines is absent, and it then
        // replaces both values, so width and height come from the same place.
        if ((!shotW || !shotH) && std::regex_search(script, m, ratio)) {
            shotH = std::stod(m[1].str());
            shotW = std::stod(m[2].str());
        }
        auto x1 = lastNumber(script, xs, 0), y1 = lastNumber(script, ys, 0);
        // Also rules out a zero or negative size, because both sizes are divisors below.
        if (!shotW || !shotH || !x1 || !y1 || *shotW <= 0 || *shotH <= 0) {
            return emit(ToolOutput::fail("fake osascript: the script gives no point or screenshot size\n", 1));
        }
        // Maps a screenshot pixel to a screen pixel. On a 720 wide screen with a 1170 wide
        // screenshot, x = 590 gives 363.07 and so 363. floor keeps points left of the edge
        // outside: x = -1 gives -0.62 and so -1, where a plain cast would give 0.
        auto scaleX = [&](double x) { return static_cast<int>(std::floor(x * width / *shotW)); };
        auto scaleY = [&](double y) { return static_cast<int>(std::floor(y * height / *shotH)); };
        if (script.find("kCGEventLeftMouseDragged") != std::string::npos) {
            // The second match of each pattern is the end point, so a swipe script must write its
            // start point first.
            auto x2 = lastNumber(script, xs, 1), y2 = lastNumber(script, ys, 1);
            if (!x2 || !y2) return emit(ToolOutput::fail("fake osascript: the swipe gives no end point\n", 1));
            ui.swipe(scaleX(*x1), scaleY(*y1), scaleX(*x2), scaleY(*y2), effects);
        } else {
            // The hold is the second delay in the script (index 1). With fewer than two delays it
            // counts as 0, which makes the touch a tap.
            double hold = lastNumber(script, delays, 1).value_or(0);
            if (hold >= 0.4) ui.longPress(scaleX(*x1), scaleY(*y1), effects);
            else ui.tap(scaleX(*x1), scaleY(*y1), effects);
        }
        // A touch can launch apps just as "simctl launch" does, so they get their pids here,
        // before the state is saved.
        settle(*sim, effects);
    } else if (script.find("position()") == std::string::npos) {
        // A script that merely asks for position() skips this branch and is answered with OK
        // without any action on the screen.
        return emit(ToolOutput::fail("fake osascript: unsupported script\n", 1));
    }
    store.save();
    return emit(ToolOutput::ok("OK\n"));
}

// Reports the size of a PNG from its first 24 bytes: the 8-byte signature, the length and type of
// the IHDR chunk, then the width at offset 16 and the height at 20.
int simulateSips(const ToolCall& call) {
    const auto& a = call.args;
    if (a.empty()) return -1;
    const std::string& path = a.back();
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    // Tests only the first two signature bytes. A file that cannot be opened or is shorter than 24
    // bytes gets the same answer.
    if (!in || !in.read(reinterpret_cast<char*>(header), 24) || header[0] != 0x89 || header[1] != 'P') {
        return emit(ToolOutput::fail("Warning: " + path + " not a valid file - skipping\nError 4: no file was specified\n", 13));
    }
    auto be32 = [&](int at) {
        // Big-endian: the bytes 00 00 02 D0 give 2 * 256 + 208 = 720. The top byte is widened to
        // long before the shift, so where long has 64 bits a set top bit does not make the result
        // negative.
        return (static_cast<long>(header[at]) << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    std::string out = path + "\n";
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        // Answers follow the order of the -g options, and a property other than these two adds no
        // line.
        if (a[i] != "-g") continue;
        if (a[i + 1] == "pixelWidth") out += "  pixelWidth: " + std::to_string(be32(16)) + "\n";
        if (a[i + 1] == "pixelHeight") out += "  pixelHeight: " + std::to_string(be32(20)) + "\n";
    }
    return emit(ToolOutput::ok(out));
}

// Serves lipo, otool and vtool from the scenario's "binaries"; call.tool picks the output format.
// The file, taken from the last argument, is never opened, so it need not exist.
int simulateBinaryTool(const ToolCall& call) {
    const auto& a = call.args;
    if (a.size() < 2) return -1;
    const std::string& path = a.back();
    const json* info = nullptr;
    // The scenario is const here, and operator[] on a const object requires the key to exist, so
    // this check has to come first.
    if (call.scenario.contains("binaries")) {
        std::string name = std::filesystem::path(path).filename().string();
        for (auto it = call.scenario["binaries"].begin(); it != call.scenario["binaries"].end(); ++it) {
            // A pattern may match the full path or just the file name. The loop does not stop at a
            // match and JSON object keys are sorted, so of several matching patterns the one that
            // sorts last wins.
            if (globMatch(it.key(), path) || globMatch(it.key(), name)) info = &*it;
        }
    }
    if (!info) {
        if (call.tool == "lipo") return emit(ToolOutput::fail("fatal error: lipo: can't figure out the architecture type of: " + path + "\n", 1));
        return emit(ToolOutput::fail(path + ": is not an object file\n", 1));
    }
    std::string archs = info->value("archs", "arm64");
    std::string platform = info->value("platform", "");
    if (call.tool == "lipo") {
        // A space in archs marks a fat file: "x86_64 arm64" is reported as fat, "arm64" as
        // non-fat.
        if (archs.find(' ') == std::string::npos) return emit(ToolOutput::ok("Non-fat file: " + path + " is architecture: " + archs + "\n"));
        return emit(ToolOutput::ok("Architectures in the fat file: " + path + " are: " + archs + " \n"));
    }
    std::string build;
    if (!platform.empty()) {
        std::string shown = platform;
        // otool shows the platform as a number and vtool by name, so IOSSIMULATOR becomes 7 for
        // otool only. A name not listed here is printed unchanged. With no platform the whole
        // build-version command is left out.
        if (call.tool == "otool") shown = platform == "IOSSIMULATOR" ? "7" : platform == "IOS" ? "2" : platform == "MACOS" ? "1" : platform;
        build = "Load command 11\n      cmd LC_BUILD_VERSION\n  cmdsize 32\n platform " + shown +
                "\n    minos 16.0\n      sdk 17.2\n   ntools 1\n     tool 3\n  version 1022.1\n";
    }
    if (call.tool == "vtool") return emit(ToolOutput::ok(path + ":\n" + build));
    return emit(ToolOutput::ok(path + ":\nLoad command 0\n      cmd LC_SEGMENT_64\n  cmdsize 72\n  segname __PAGEZERO\n" + build +
                               "Load command 12\n      cmd LC_MAIN\n  cmdsize 24\n"));
}

int simulateOpen(const ToolCall& call) {
    const auto& a = call.args;
    // Only "open -a" is examined: Simulator is noted in the state and another application fails.
    // Every other form succeeds silently without touching the state.
    if (a.size() >= 2 && a[0] == "-a") {
        if (a[1] != "Simulator") return emit(ToolOutput::fail("Unable to find application named '" + a[1] + "'\n", 1));
        StateStore store(call);
        store.state()["ios"]["simulatorAppOpen"] = true;
        store.save();
        return 0;
    }
    return 0;
}

int simulateDefaults(const ToolCall& call) {
    const auto& a = call.args;
    if (a.size() < 3) return -1;
    StateStore store(call);
    // If the state has no such entry yet, operator[] adds a null one. contains is false on null,
    // so a read reports a missing pair, and the first write turns the null into an object.
    json& defaults = store.state()["defaults"];
    // Domain and key are joined into one flat key, so "write com.example.app Flag 1" is stored
    // under "com.example.app Flag".
    std::string key = a[1] + " " + a[2];
    if (a[0] == "write" && a.size() >= 4) {
        std::string value = a.back();
        // Booleans are stored as 1 or 0, so "-bool YES" reads back as 1. Any word other than true,
        // YES or 1 is stored as 0.
        if (a.size() >= 5 && a[3] == "-bool") value = (value == "true" || value == "YES" || value == "1") ? "1" : "0";
        defaults[key] = value;
        store.save();
        return 0;
    }
    if (a[0] == "read") {
        if (!defaults.contains(key)) {
            return emit(ToolOutput::fail("\nThe domain/default pair of (" + a[1] + ", " + a[2] + ") does not exist\n", 1));
        }
        return emit(ToolOutput::ok(defaults[key].get<std::string>() + "\n"));
    }
    if (a[0] == "delete") {
        defaults.erase(key);
        store.save();
        return 0;
    }
    return -1;
}

} // namespace kelvora::fakes
