/*
 * Works on the JSON record of a simulated device held in a StateStore: finding it, starting and
 * stopping apps, writing log entries, taking screenshots and killing it. The helpers change that
 * record in place and do not save, so a caller keeps the store alive while it uses the record and
 * calls save() to keep the change. App behaviour runs through DeviceUi, and settleEffects then
 * writes the resulting UiEffects back into the same record as pids and log entries.
 */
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

namespace kelvora::fakes::android {

json& devices(StateStore& store) { return store.state()["android"]["devices"]; }

// The pointer leads into the store's own state, so it must not outlive the store or a change to
// the devices array. An unknown serial gives nullptr.
json* findBySerial(StateStore& store, const std::string& serial) {
    for (json& d : devices(store)) {
        if (d["serial"] == serial) return &d;
    }
    return nullptr;
}

// A killed device stays listed while lingerLeft is above 0: with killLingerCalls 2, killDevice
// leaves running false and lingerLeft 2, and this still answers true. The count is not lowered
// here.
bool listed(const json& d) { return d["running"].get<bool>() || d["lingerLeft"].get<int>() > 0; }

long long deviceNowMs(const json& d) { return nowMs() + d["clockOffsetMs"].get<long long>(); }

// Formats in UTC, so the result does not depend on the host's time zone. Milliseconds are cut off
// by the division; formatLogcat adds them itself. A result that does not fit the buffer comes back
// empty.
std::string formatTime(long long ms, const char* format) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[256];
    size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

std::string appTag(const json& scenario, const std::string& package) {
    if (scenario.contains("apps") && scenario["apps"].contains(package)) {
        // The last part of the package name is the default: "com.example.app" gives "app". Without
        // a dot, rfind returns npos and npos + 1 wraps to 0, so the whole name is used.
        return scenario["apps"][package].value("logTag", package.substr(package.rfind('.') + 1));
    }
    return package.substr(package.rfind('.') + 1);
}

void appendLogcat(json& d, int pid, const std::string& tag, const std::string& level, const std::string& message) {
    // The counter is stored apart from the logcat array, so a new number does not depend on how
    // many entries the array holds.
    int seq = d["logcatSeq"].get<int>() + 1;
    d["logcatSeq"] = seq;
    d["logcat"].push_back({{"seq", seq}, {"pid", pid}, {"tag", tag}, {"level", level}, {"message", message},
                           {"timeMs", deviceNowMs(d)}});
}

void appendLogcatEntry(json& d, const json& entry, int defaultPid, const std::string& defaultTag) {
    if (entry.is_string()) return appendLogcat(d, defaultPid, defaultTag, "I", entry.get<std::string>());
    appendLogcat(d, entry.value("pid", defaultPid), entry.value("tag", defaultTag), entry.value("level", "I"),
                 entry.value("message", ""));
}

std::string formatLogcat(const json& e) {
    char head[64];
    std::string level = e["level"].get<std::string>();
    // The pid fills both the process and the thread column, as the record holds no thread id.
    std::snprintf(head, sizeof head, " %5d %5d %c ", e["pid"].get<int>(), e["pid"].get<int>(),
                  level.empty() ? 'I' : level[0]);
    std::string tag = e["tag"].get<std::string>();
    if (tag.size() < 8) tag.resize(8, ' ');
    // Adding 1000 and dropping the first digit keeps leading zeros: timeMs 5007 gives 1007, then
    // "007", so the time ends in "00:00:05.007".
    return formatTime(e["timeMs"].get<long long>(), "%m-%d %H:%M:%S") + "." +
           std::to_string(1000 + e["timeMs"].get<long long>() % 1000).substr(1) + head + tag + ": " +
           e["message"].get<std::string>() + "\n";
}

// Carries out what the app's reactions asked for: log lines and new processes.
void settleEffects(const json& scenario, json& d, const UiEffects& effects) {
    // New pids are stored before the log lines are written, so the lines of an app launched by the
    // same effects carry its new pid. All lines go to the foreground package, with pid 0 if it has
    // no process.
    for (const std::string& package : effects.launched) {
        int pid = d["nextPid"];
        d["pids"][package] = pid;
        d["nextPid"] = pid + 1;
    }
    std::string package = d.value("foreground", "");
    int pid = d["pids"].value(package, 0);
    for (const std::string& line : effects.logcat) appendLogcat(d, pid, appTag(scenario, package), "I", line);
    // Killing comes last because killDevice clears the foreground app and the pids that the lines
    // above read.
    if (effects.deviceLost) killDevice(d);
}

void launchApp(const json& scenario, json& d, const std::string& package) {
    UiEffects effects;
    DeviceUi(scenario, d).launch(package, effects);
    settleEffects(scenario, d, effects);
}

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

bool booted(const json& d) { return d["bootPollsLeft"].get<int>() <= 0; }

std::vector<std::uint8_t> screencap(const json& scenario, json& d) {
    // Until the boot polls are used up, the picture is a black frame of the device's size, and
    // DeviceUi is not asked, so no app log lines arise.
    if (!booted(d)) {
        ScreenDescription black;
        black.width = d["screenWidth"];
        black.height = d["screenHeight"];
        black.background = Color{0, 0, 0, 255};
        return renderScreenPng(black);
    }
    DeviceUi ui(scenario, d);
    auto png = renderScreenPng(ui.currentScreen());
    UiEffects effects;
    // Taking a picture can itself add log lines, which is why the record is not const here.
    effects.logcat = ui.takeShownLogcat();
    settleEffects(scenario, d, effects);
    return png;
}

std::optional<double> number(const std::string& s) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // The whole text must be a number: "12px" stops after 2 characters and is refused. stod
        // also accepts "inf" and "nan", which isfinite rejects; empty or out-of-range text throws
        // and ends in the catch.
        if (used != s.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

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

void killDevice(json& d) {
    // Resetting emulatorPid and running makes the waiting loop in simulateEmulator return at its
    // next check. The installed list is left alone, so apps survive a kill and a restart without
    // -wipe-data.
    d["running"] = false;
    d["lingerLeft"] = d["config"].value("killLingerCalls", 0);
    d["emulatorPid"] = 0;
    d["foreground"] = "";
    d["apps"] = json::object();
    d["pids"] = json::object();
    d["isRoot"] = false;
}

} // namespace kelvora::fakes::android
