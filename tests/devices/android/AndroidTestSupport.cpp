#include "devices/android/AndroidTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "devices/android/emulator/EmulatorProcessTable.h"
#include <sstream>

#include "logs/FileLogManager.h"
#include "testing/TestHelpers.h"
#include "testing/AppLog.h"

namespace kelvora {

void PrintTo(const EmulatorRuntimeState& s, std::ostream* os) { *os << s.toString(); }
void PrintTo(const EmulatorLifecycleEvent& e, std::ostream* os) { *os << e.toString(); }
void PrintTo(const DeviceLifecycleEvent& e, std::ostream* os) { *os << e.description(); }
void PrintTo(const DeviceRuntimeState& s, std::ostream* os) { *os << s.description(); }

} // namespace kelvora

namespace kelvora::testing {

namespace {


} // namespace

LogCapture::LogCapture() : file_(currentAppLogFile()) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    offset_ = ec ? 0 : size;
}

std::vector<std::string> LogCapture::lines() const {
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset_));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        // "[timestamp] [LEVEL] [Category] message"
        const auto first = line.find("] [");
        if (first == std::string::npos) continue;
        const auto levelEnd = line.find("] [", first + 3);
        if (levelEnd == std::string::npos) continue;
        const auto catEnd = line.find("] ", levelEnd + 3);
        if (catEnd == std::string::npos) continue;
        // The memory monitor writes on its own schedule; no test here is about it.
        if (line.compare(levelEnd + 3, 7, "Memory]") == 0) continue;
        out.push_back(line.substr(first + 3, levelEnd - first - 3) + " [" +
                      line.substr(levelEnd + 3, catEnd - levelEnd - 3) + "] " + line.substr(catEnd + 2));
    }
    return out;
}

std::vector<std::string> LogCapture::messages(const std::string& level, const std::string& category) const {
    const std::string prefix = level + " [" + category + "] ";
    std::vector<std::string> out;
    for (const auto& l : lines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

bool LogCapture::contains(const std::string& level, const std::string& category, const std::string& message) const {
    for (const auto& m : messages(level, category))
        if (m == message) return true;
    return false;
}

std::string LogCapture::dump() const {
    std::string out;
    for (const auto& l : lines()) out += l + "\n";
    return out;
}

bool LogCapture::mentions(const std::string& category, const std::string& part) const {
    const std::string tag = " [" + category + "] ";
    for (const auto& l : lines())
        if (l.find(tag) != std::string::npos && l.find(part) != std::string::npos) return true;
    return false;
}

std::filesystem::path writeTool(const std::filesystem::path& dir, const std::string& name, const std::string& body) {
    const auto path = dir / name;
    writeTextFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
    return path;
}

void ScriptedToolRunner::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void ScriptedToolRunner::setLaunchResult(std::optional<std::int32_t> pid) {
    std::lock_guard lock(mutex_);
    launchResult_ = pid;
}

ShellProcessRunner::ProcessResult ScriptedToolRunner::run(const std::string& executable,
                                                          const std::vector<std::string>& arguments,
                                                          const std::optional<Environment>& environment,
                                                          Duration timeout, std::stop_token) {
    Call call{executable, arguments, timeout, false, environment};
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        handler = handler_;
    }
    if (!handler) return exitWith(-1, {}, "no handler");
    return handler(call);
}

std::optional<std::int32_t> ScriptedToolRunner::launch(const std::string& executable,
                                                       const std::vector<std::string>& arguments,
                                                       const std::optional<Environment>& environment) {
    std::lock_guard lock(mutex_);
    calls_.push_back({executable, arguments, Duration{0}, true, environment});
    return launchResult_;
}

std::vector<ScriptedToolRunner::Call> ScriptedToolRunner::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::size_t ScriptedToolRunner::count(const std::vector<std::string>& arguments) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& c : calls_)
        if (c.arguments == arguments) ++n;
    return n;
}

FakeAdb::FakeAdb(const std::filesystem::path& dir) : dir_(dir) {
    std::filesystem::create_directories(dir_);
    path_ = writeTool(dir_, "adb", R"SH(D="$(dirname "$0")"
S=-
if [ "$1" = "-s" ]; then S="$2"; shift 2; fi
echo "$S $*" >> "$D/calls.txt"
case "$1" in
  devices) printf 'List of devices attached\n'; cat "$D/devices.txt" 2>/dev/null ;;
  emu)
    if [ "$2" = avd ] && [ "$3" = name ]; then
      cat "$D/avdname-$S.txt" 2>/dev/null || { echo 'error: could not connect to TCP port' >&2; exit 1; }
      printf '\r\nOK\r\n'
    elif [ "$2" = kill ]; then printf 'OK: killing emulator, bye bye\r\n'; fi ;;
  shell) if [ "$2" = getprop ]; then cat "$D/prop-$S-$3.txt" 2>/dev/null; fi ;;
  wait-for-device) ;;
esac
exit 0)SH")
                .string();
}

void FakeAdb::setDevices(const std::string& rows) { writeTextFile(dir_ / "devices.txt", rows); }

void FakeAdb::setAvdName(const std::string& serial, const std::string& name) {
    writeTextFile(dir_ / ("avdname-" + serial + ".txt"), name);
}

void FakeAdb::setProperty(const std::string& serial, const std::string& name, const std::string& value) {
    writeTextFile(dir_ / ("prop-" + serial + "-" + name + ".txt"), value + "\n");
}

std::vector<std::string> FakeAdb::calls() const {
    std::vector<std::string> out;
    std::ifstream in(dir_ / "calls.txt");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

FakeAndroidSdk::FakeAndroidSdk()
    : root_(std::filesystem::canonical(dir_.path())), adb_(root_ / "sdk" / "platform-tools") {
    std::filesystem::create_directories(avdHome());
    writeTool(sdk() / "emulator", "emulator", R"SH(case "$1" in
  -list-avds) cat "$(dirname "$0")/avds.txt" 2>/dev/null; exit 0 ;;
esac
while :; do sleep 0.1; done)SH");
    if (const char* old = std::getenv("ANDROID_AVD_HOME")) savedAvdHome_ = old;
    ::setenv("ANDROID_AVD_HOME", avdHome().c_str(), 1);
}

FakeAndroidSdk::~FakeAndroidSdk() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        const auto args = EmulatorProcessTable::commandLine(pid);
        for (const auto& a : args)
            if (a == emulatorPath()) EmulatorProcessTable::terminate(pid);
    }
    if (savedAvdHome_) ::setenv("ANDROID_AVD_HOME", savedAvdHome_->c_str(), 1);
    else ::unsetenv("ANDROID_AVD_HOME");
}

AndroidSDKLocator FakeAndroidSdk::locator() const {
    AndroidSDKLocator::Sources sources;
    sources.environment = AndroidSDKLocator::Environment{
        {"ANDROID_SDK_ROOT", sdk().string()}, {"ANDROID_AVD_HOME", avdHome().string()}, {"PATH", "/usr/bin:/bin"}};
    sources.homeDirectory = root_.string();
    sources.systemSdkRoots = std::vector<std::string>{};
    return AndroidSDKLocator(std::move(sources));
}

std::filesystem::path FakeAndroidSdk::addAvd(const std::string& name, const std::string& config,
                                             const std::optional<std::filesystem::path>& folder) {
    const auto avdFolder = folder.value_or(avdHome() / (name + ".avd"));
    writeTextFile(avdHome() / (name + ".ini"), "avd.ini.encoding=UTF-8\npath=" + avdFolder.string() +
                                                   "\npath.rel=avd/" + name + ".avd\ntarget=android-34\n");
    writeTextFile(avdFolder / "config.ini", config);
    return avdFolder;
}

void FakeAndroidSdk::setListedAvds(const std::string& lines) { writeTextFile(sdk() / "emulator" / "avds.txt", lines); }

std::string FakeAndroidSdk::uniqueName(const std::string& base) { return base + "_" + std::to_string(::getpid()); }


ShellProcessRunner::ProcessResult ok(std::string out, std::string err) {
    return {std::move(out), std::move(err), 0};
}

ShellProcessRunner::ProcessResult exitWith(std::int32_t code, std::string out, std::string err) {
    return {std::move(out), std::move(err), code};
}

} // namespace kelvora::testing
