/*
 * Declares helpers that read or change one device record inside a StateStore's state. Those taking
 * a non-const record edit it in place, and the edit lasts only if the caller saves the store
 * afterwards.
 */
#pragma once

// The pieces of the simulated Android device that the fake adb, the device shell and the
// fake emulator share.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "simdevice/tool/DeviceShell.h"
#include "simdevice/tool/DeviceUi.h"
#include "simdevice/tool/FakeTool.h"
#include "simdevice/tool/StateStore.h"

namespace kelvora::fakes::android {

using nlohmann::json;

inline constexpr const char* kLauncherPackage = "com.google.android.apps.nexuslauncher";
// packageForFile answers with this name for the agent's own file name without opening the file,
// unless the scenario has an entry for it.
inline constexpr const char* kGestureAgent = "com.kelvora.gestureagent";

json& devices(StateStore& store);
// Returns nullptr for an unknown serial, so check before use.
json* findBySerial(StateStore& store, const std::string& serial);
bool listed(const json& d);
long long deviceNowMs(const json& d);
std::string formatTime(long long ms, const char* format);
std::string appTag(const json& scenario, const std::string& package);
void appendLogcat(json& d, int pid, const std::string& tag, const std::string& level, const std::string& message);
// The entry is either a string or an object in the form of the scenario's "logcat" list; the
// defaults fill what it leaves out.
void appendLogcatEntry(json& d, const json& entry, int defaultPid, const std::string& defaultTag);
std::string formatLogcat(const json& e);
void settleEffects(const json& scenario, json& d, const UiEffects& effects);
void launchApp(const json& scenario, json& d, const std::string& package);
void stopApp(json& d, const std::string& package, const json& scenario);
bool installed(const json& d, const std::string& package);
// Looks only at the remaining boot polls, not at whether the device is running.
bool booted(const json& d);
std::vector<std::uint8_t> screencap(const json& scenario, json& d);
// Gives no value unless the whole string is one finite number.
std::optional<double> number(const std::string& s);
std::optional<UiKey> keyFromName(const std::string& name);
void killDevice(json& d);

// Runs one command of the device's shell ("getprop", "input", "am", "pm", ...).
ToolOutput runDeviceShell(const ToolCall& call, json& device, const ShellWords& words, const std::string& input);

} // namespace kelvora::fakes::android
