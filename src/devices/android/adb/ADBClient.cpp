/*
 * Asks adb about devices by running it as a child process and parsing its standard output. Public
 * queries first fetch the path and give up when it is empty; the per-device ones then go through
 * query, which turns a std::exception into empty text that the callers read as no answer.
 */
#include "devices/android/adb/ADBClient.h"

#include <algorithm>

#include "devices/android/ToolOutput.h"
#include "support/AppLogger.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& adbClientLog() {
    static const AppLogger logger("ADBClient");
    return logger;
}

// adb joins the words after "shell" into one command line for the device's sh: a property
// name goes there only when it is a plain name.
bool isPropertyName(const std::string& name) {
    if (name.empty()) return false;
    // One character outside the set rejects the whole name: "ro.product.model" passes, while a
    // space or a semicolon would mean something to the device's sh.
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

} // namespace

// The runner is kept by reference and must outlive this client.
ADBClient::ADBClient(std::function<std::string()> adbPathProvider, AndroidToolRunner& runner)
    : adbPathProvider_(std::move(adbPathProvider)), runner_(runner) {}

std::vector<ADBDevice> ADBClient::parseDevices(std::string_view output) {
    std::vector<ADBDevice> devices;
    for (const auto line : text::splitLines(output)) {
        const auto pieces = ToolOutput::splitTabs(line);
        // The heading "List of devices attached" has no tab, gives one piece and drops out here.
        // Rows in other states, such as "offline", are kept with their state.
        if (pieces.size() < 2) continue;
        devices.push_back({std::string(pieces[0]), std::string(pieces[1])});
    }
    return devices;
}

bool ADBClient::listsOnlineDevice(std::string_view output) {
    const auto lines = text::split(output, '\n', true);
    // Skips the heading; min keeps the start within range when the output is empty.
    // "emulator-5554\tdevice" matches, "emulator-5554\toffline" does not.
    return std::any_of(lines.begin() + std::min<std::size_t>(1, lines.size()), lines.end(),
                       [](std::string_view line) { return line.find("\tdevice") != std::string_view::npos; });
}

std::vector<ADBDevice> ADBClient::devices(std::stop_token stop) {
    const auto adb = adbPathProvider_();
    if (adb.empty()) return {};
    try {
        const auto result = runner_.run(adb, {"devices"}, std::nullopt, devicesTimeout, stop);
        if (result.exitCode != 0) {
            adbClientLog().warning("adb devices exited with " + std::to_string(result.exitCode));
            return {};
        }
        return parseDevices(result.stdout);
    } catch (const std::exception&) {
        // The -1 stands for a run that threw and so has no exit code.
        adbClientLog().warning("adb devices exited with -1");
        return {};
    }
}

std::string ADBClient::query(const std::string& adb, const std::vector<std::string>& arguments,
                             std::stop_token stop) {
    try {
        return runner_.run(adb, arguments, std::nullopt, queryTimeout, stop).stdout;
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::string> ADBClient::getProperty(const std::string& serial, const std::string& name,
                                                  std::stop_token stop) {
    const auto adb = adbPathProvider_();
    if (adb.empty() || !isPropertyName(name)) return std::nullopt;
    auto value = text::trimWhitespaceAndNewlines(query(adb, {"-s", serial, "shell", "getprop", name}, stop));
    if (value.empty()) return std::nullopt;
    return value;
}

std::optional<std::string> ADBClient::avdName(const std::string& serial, std::stop_token stop) {
    const auto adb = adbPathProvider_();
    if (adb.empty()) return std::nullopt;
    const auto output = query(adb, {"-s", serial, "emu", "avd", "name"}, stop);
    // The emulator console ends its reply with an "OK" line, so only the first line is the name:
    // "Pixel_7" followed by "OK" gives "Pixel_7".
    auto name = text::trimWhitespace(text::firstLine(output));
    if (name.empty()) return std::nullopt;
    return name;
}

bool ADBClient::isBootCompleted(const std::string& serial, std::stop_token stop) {
    const auto adb = adbPathProvider_();
    if (adb.empty()) return false;
    // A property not yet set and a failed query both give empty text, which counts as not booted.
    return text::trimWhitespaceAndNewlines(query(adb, {"-s", serial, "shell", "getprop", "sys.boot_completed"}, stop)) ==
           "1";
}

} // namespace kelvora
