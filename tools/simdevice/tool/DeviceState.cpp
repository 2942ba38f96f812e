// The state a scenario starts from, for the Android devices and the iOS simulators.
#include "simdevice/tool/StateStore.h"

#include "simdevice/tool/DeviceUi.h"

namespace kelvora::fakes {

using nlohmann::json;

namespace {

// Fills what the scenario leaves out from the device's position: index 0 gives emulator-5554 with
// the plain AVD name, index 1 gives emulator-5556 with the suffix _1. The whole config is kept in
// the state too, because startForeground reads it later. A value that is present but cannot be
// converted makes value() throw; the default covers absent keys only.
json androidDevice(const json& config, size_t index) {
    json screen = config.value("screen", json::array({1080, 2400}));
    // A device that is not running gets zero for bootPollsLeft and offlineLeft even if its config
    // sets them.
    bool running = config.value("running", true);
    json d = {
        {"serial", config.value("serial", "emulator-" + std::to_string(5554 + 2 * index))},
        {"avd", config.value("avd", "Pixel_7_API_34" + (index ? "_" + std::to_string(index) : std::string()))},
        {"config", config},
        {"running", running},
        {"lingerLeft", 0},
        {"bootPollsLeft", running ? config.value("bootPolls", 0) : 0},
        {"offlineLeft", running ? config.value("offlineCalls", 0) : 0},
        {"emulatorPid", 0},
        {"commandLine", ""},
        {"isRoot", false},
        {"adbdGeneration", 0},
        {"props", json::object()},
        {"settings", json::object()},
        {"locales", json::object()},
        {"pids", json::object()},
        {"nextPid", 4100},
        {"clockOffsetMs", 0},
        {"screenWidth", screen.at(0)},
        {"screenHeight", screen.at(1)},
        {"physicalWidth", screen.at(0)},
        {"physicalHeight", screen.at(1)},
        {"density", config.value("density", 420)},
        {"darkMode", config.value("darkMode", false)},
        {"installed", config.value("installed", json::array())},
        {"foreground", ""},
        {"apps", json::object()},
        {"logcat", json::array()},
        {"logcatSeq", 0},
    };
    // Copied only when given, because DeviceUi::currentScreen tests whether the key exists.
    if (config.contains("statusBar")) d["statusBar"] = config["statusBar"];
    for (const json& line : config.value("logcat", json::array())) {
        // Numbering starts at 1 and logcatSeq holds the last number given, so a later line can
        // carry on from it without a duplicate.
        int seq = d["logcatSeq"].get<int>() + 1;
        d["logcatSeq"] = seq;
        // A bare string counts as the message alone: "ready" is stored with pid 1000, tag System
        // and level I.
        json entry = line.is_object() ? line : json{{"message", line}};
        d["logcat"].push_back({{"seq", seq}, {"pid", entry.value("pid", 1000)}, {"tag", entry.value("tag", "System")},
                               {"level", entry.value("level", "I")}, {"message", entry.value("message", "")},
                               {"timeMs", nowMs()}});
    }
    if (config.contains("home")) d["home"] = config["home"];
    return d;
}

// The default udid ends in index + 1 padded to twelve digits, so the first simulator ends in
// 000000000001 and default ids differ from each other. The text takes 36 characters plus the
// terminator, which fits the buffer.
json simulator(const json& config, size_t index) {
    json screen = config.value("screen", json::array({1179, 2556}));
    char udid[40];
    std::snprintf(udid, sizeof udid, "00000000-0000-4000-8000-%012zu", index + 1);
    return {
        {"udid", config.value("udid", std::string(udid))},
        {"name", config.value("name", "iPhone 15")},
        {"deviceTypeIdentifier", config.value("deviceTypeIdentifier", "com.apple.CoreSimulator.SimDeviceType.iPhone-15")},
        {"runtime", config.value("runtime", "com.apple.CoreSimulator.SimRuntime.iOS-17-2")},
        {"state", config.value("state", "Shutdown")},
        {"isAvailable", config.value("isAvailable", true)},
        {"config", config},
        {"springBoardLeft", config.value("springBoardChecks", 0)},
        {"installed", config.value("installed", json::array())},
        {"foreground", ""},
        {"apps", json::object()},
        {"pids", json::object()},
        {"nextPid", 52000},
        {"pasteboard", ""},
        {"screenWidth", screen.at(0)},
        {"screenHeight", screen.at(1)},
        {"darkMode", config.value("darkMode", false)},
    };
}

// A device may start with an app already on screen ("foreground": "<package>").
void startForeground(const json& scenario, json& device) {
    // Read from the kept config, because the device's own "foreground" key starts empty and is set
    // by launch.
    std::string package = device["config"].value("foreground", "");
    if (package.empty()) return;
    // These effects end with the function, so the app's launchLogcat lines do not enter the
    // device's logcat here.
    UiEffects effects;
    DeviceUi(scenario, device).launch(package, effects);
    // launch does not assign process ids, so it happens here: the first app on an Android device
    // gets 4100 and nextPid moves on to 4101.
    int pid = device["nextPid"];
    device["pids"][package] = pid;
    device["nextPid"] = pid + 1;
}

} // namespace

json initialState(const json& scenario) {
    json state = {{"ruleCounts", json::array()}, {"android", {{"devices", json::array()}}},
                  {"ios", {{"simulators", json::array()}, {"simulatorAppOpen", false}, {"front", ""}}},
                  {"defaults", json::object()}};
    // Both keys are tested first because operator[] on a const json must not be given a missing
    // key. Without the section the array stays empty.
    if (scenario.contains("android") && scenario["android"].contains("devices")) {
        const json& devices = scenario["android"]["devices"];
        for (size_t i = 0; i < devices.size(); ++i) {
            state["android"]["devices"].push_back(androidDevice(devices[i], i));
            // Works on the element inside the state, since launch writes through the reference and
            // changes to a copy would be lost.
            startForeground(scenario, state["android"]["devices"].back());
        }
    }
    if (scenario.contains("ios") && scenario["ios"].contains("simulators")) {
        const json& sims = scenario["ios"]["simulators"];
        for (size_t i = 0; i < sims.size(); ++i) {
            state["ios"]["simulators"].push_back(simulator(sims[i], i));
            startForeground(scenario, state["ios"]["simulators"].back());
            // Each booted simulator overwrites "front", so with two of them booted the later one
            // in the list stays there.
            if (state["ios"]["simulators"].back()["state"] == "Booted") state["ios"]["front"] = state["ios"]["simulators"].back()["udid"];
        }
    }
    return state;
}

} // namespace kelvora::fakes
