/*
 * Builds a folder in which the fake tools can run against a sample app. writeLayout links one
 * executable under the tool names in SDK and Xcode style folders, writes the AVD files, the sample
 * APK and the app bundle, then the scenario from sampleScenario, and finally clears old state
 * through resetState. findScenarioBeside works the other way round: from a tool's path it climbs
 * to the scenario file. The two depend on each other, since the depth of the links must stay
 * within the climb.
 */
#include "simdevice/tool/Layout.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "simdevice/apk/ApkFile.h"
#include "simdevice/tool/Scenario.h"

namespace kelvora::fakes::layout {

using nlohmann::json;

namespace {

constexpr const char* kPermissionController = "com.google.android.permissioncontroller";
// Used twice, for the folder created in the SDK and for image.sysdir.1 in the AVD's config, which
// must name the same place.
constexpr const char* kSystemImage = "system-images/android-34/google_apis/x86_64/";

// The sample app on a 720 x 1280 screen: sign-in (an "Email" field and "Continue", which asks
// for the notification permission), a home screen with four ways on, a settings list whose
// rows carry switches, a PIN pad, a popup menu and an activity screen that writes known lines.
json sampleApp() {
    // At x 60 and 600 wide, a button ends at 660, which leaves equal margins of 60 on the 720 wide
    // screen.
    const auto button = [](const char* text, int y, json tap) {
        return json{{"type", "button"}, {"text", text}, {"x", 60}, {"y", y}, {"width", 600}, {"height", 110},
                    {"fontSize", 44}, {"tap", std::move(tap)}};
    };
    const auto title = [](const char* text) {
        return json{{"type", "label"}, {"text", text}, {"x", 60}, {"y", 100}, {"fontSize", 56}, {"bold", true}};
    };
    const auto toggle = [](const char* id, const char* text, int y, bool on) {
        return json{{"type", "switch"}, {"id", id}, {"text", text}, {"x", 40}, {"y", y}, {"width", 640},
                    {"height", 110}, {"fontSize", 44}, {"on", on}};
    };
    const json permission = {
        {"owner", kPermissionController},
        {"title", "Allow Kelvora Sample to send you notifications?"},
        {"stackedButtons", true},
        {"cancelable", false},
        {"buttons", {{{"text", "Allow"}, {"tap", {{"logcat", "notifications: allowed"}}}},
                     {{"text", "Don't allow"}, {"tap", {{"logcat", "notifications: denied"}}}}}}};
    const json menu = {
        {"title", "More"},
        {"stackedButtons", true},
        {"buttons", {{{"text", "Share"}, {"tap", {{"logcat", "menu: share"}}}},
                     {{"text", "Help"}, {"tap", {{"logcat", "menu: help"}}}},
                     {{"text", "Sign out"}, {"tap", {{"logcat", "menu: sign out"}, {"goTo", "signin"}, {"clearStack", true}}}}}}};
    json screens;
    // The "when" rule of Continue refers to the text field by its id, "email", so the two have to
    // be renamed together.
    screens["signin"]["elements"] = {
        {{"type", "label"}, {"text", "Sign in"}, {"x", 60}, {"y", 160}, {"fontSize", 48}, {"bold", true}},
        {{"type", "textField"}, {"id", "email"}, {"hint", "Email"}, {"text", ""}, {"x", 60}, {"y", 320},
         {"width", 600}, {"height", 110}, {"fontSize", 44}},
        {{"type", "button"}, {"text", "Continue"}, {"x", 60}, {"y", 600}, {"width", 600}, {"height", 120},
         {"fontSize", 48},
         {"tap", {{"when", {{"email", ""}}},
                  {"logcat", "sign-in: no email"},
                  {"otherwise", {{"logcat", "sign-in ok"}, {"goTo", "home"}, {"dialog", permission}}}}}}};
    screens["home"]["shownLogcat"] = "home shown";
    screens["home"]["elements"] = {title("Welcome"), button("Settings", 240, {{"goTo", "settings"}}),
                                   button("Enter PIN", 400, {{"goTo", "pin"}}), button("More", 560, {{"dialog", menu}}),
                                   button("Activity", 720, {{"goTo", "activity"}})};
    // Rows are 110 high and placed 140 apart, which leaves a gap of 30 between switches.
    screens["settings"]["elements"] = {title("Settings"), toggle("wifi", "Wi-Fi", 240, true),
                                       toggle("bluetooth", "Bluetooth", 380, false),
                                       toggle("alerts", "Notifications", 520, true)};
    screens["pin"]["elements"] = {title("Enter PIN"),
                                  {{"type", "keypad"}, {"x", 60}, {"y", 400}, {"width", 600}, {"height", 800},
                                   {"fontSize", 80}, {"leftAction", "Delete"}, {"rightAction", "OK"},
                                   {"keyLogcat", "PIN key {key}"}}};
    screens["activity"]["shownLogcat"] = {"sync started", "sync done items=3"};
    // The list is 600 high with rows of 120, so five rows fit and both items are visible without
    // scrolling.
    screens["activity"]["elements"] = {title("Activity"), button("Refresh", 240, {{"logcat", "refresh ok"}}),
                                       {{"type", "list"}, {"id", "events"}, {"x", 0}, {"y", 400}, {"width", 720},
                                        {"height", 600}, {"rowHeight", 120}, {"fontSize", 40},
                                        {"items", {"Synced 3 items", "Signed in"}}}};
    // "start" and each "goTo" name a key of screens, so renaming a screen means changing those as
    // well.
    return {{"label", kSampleLabel}, {"start", "signin"}, {"logTag", "KelvoraSample"},
            {"launchLogcat", {"Kelvora Sample started"}}, {"screens", screens}};
}

// Writes to a temporary file in the same folder and renames it over the target, so a reader finds
// either the old text or the complete new one.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    const auto temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // A stream that failed to open or to write stays failed, so this one check covers those
        // cases as well. The throw comes before the rename and leaves an existing target
        // untouched.
        if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    }
    std::filesystem::rename(temporary, path);
}

// Replaces whatever link was there, so a layout can be written again over an old one. A relative
// executable would be resolved from the link's own folder, not from the working directory, so pass
// an absolute path.
void link(const std::filesystem::path& executable, const std::filesystem::path& at) {
    std::filesystem::create_directories(at.parent_path());
    std::error_code ec;
    // create_symlink fails if the name is taken. An error from remove is ignored because
    // create_symlink then throws.
    std::filesystem::remove(at, ec);
    std::filesystem::create_symlink(executable, at);
}

} // namespace

// kSamplePackage is the key in "apps" and the value in "packages", which ties the installed bundle
// to its screens. Both devices start switched off, and their 720 x 1280 screens match the
// coordinates in sampleApp.
json sampleScenario(const std::string& avdName) {
    json scenario;
    scenario["packages"] = {{"KelvoraSample.app", kSamplePackage}};
    scenario["apps"] = {{kSamplePackage, sampleApp()}};
    scenario["android"]["devices"] = json::array(
        {{{"serial", kSerial}, {"avd", avdName}, {"running", false}, {"screen", {720, 1280}}, {"statusBar", ""}}});
    scenario["ios"]["accessibility"] = "granted";
    scenario["ios"]["simulators"] = json::array(
        {{{"udid", kSimulatorUdid}, {"name", "iPhone 15"}, {"state", "Shutdown"}, {"screen", {720, 1280}}}});
    return scenario;
}

void writeLayout(const Options& options) {
    const auto& root = options.folder;
    // The name becomes part of file and folder names, so separators and a leading dot are refused,
    // which rules out "../x". The empty test comes first because the last one reads the first
    // character.
    if (options.avdName.empty() || options.avdName.find_first_of("/\\") != std::string::npos || options.avdName[0] == '.')
        throw std::runtime_error("not a usable AVD name: " + options.avdName);
    std::filesystem::create_directories(root);
    const auto sdk = root / "sdk";
    for (const char* tool : {"platform-tools/adb", "emulator/emulator", "build-tools/34.0.0/aapt2", "build-tools/34.0.0/aapt"})
        link(options.executable, sdk / tool);
    std::filesystem::create_directories(sdk / kSystemImage);
    for (const std::string& tool : fakeToolNames()) {
        // The Android tools already have their links under the SDK, and pkill gets no link at all.
        if (tool != "adb" && tool != "emulator" && tool != "aapt" && tool != "aapt2" && tool != "pkill")
            link(options.executable, root / "xcode" / "bin" / tool);
    }

    // The pointer file and the AVD's own config both name the target, as the AVD manager writes them.
    const auto avdHome = root / "avd";
    const auto avdFolder = avdHome / (options.avdName + ".avd");
    writeText(avdHome / (options.avdName + ".ini"),
              "avd.ini.encoding=UTF-8\npath=" + avdFolder.string() + "\npath.rel=avd/" + options.avdName +
                  ".avd\ntarget=android-34\n");
    writeText(avdFolder / "config.ini",
              "avd.ini.displayname=Kelvora Sample Phone\nAvdId=" + options.avdName +
                  "\nabi.type=x86_64\nhw.cpu.arch=x86_64\nhw.lcd.width=720\nhw.lcd.height=1280\nhw.lcd.density=320\n"
                  "image.sysdir.1=" + kSystemImage + "\ntag.id=google_apis\ntarget=android-34\n");

    writeApk(root / kSampleApk, {kSamplePackage, kSampleVersionName, kSampleVersionCode, kSampleLabel, "24"});
    writeText(root / kSampleBundle / "Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
              "\t<key>CFBundleIdentifier</key>\n\t<string>" + std::string(kSamplePackage) + "</string>\n"
              "\t<key>CFBundleName</key>\n\t<string>" + kSampleLabel + "</string>\n"
              "\t<key>CFBundleShortVersionString</key>\n\t<string>" + kSampleVersionName + "</string>\n"
              "\t<key>CFBundleVersion</key>\n\t<string>" + kSampleVersionCode + "</string>\n"
              "</dict>\n</plist>\n");

    const auto scenarioFile = root / kScenarioFile;
    writeText(scenarioFile, sampleScenario(options.avdName).dump(2) + "\n");
    // Comes last because resetState loads the scenario just written to learn where state and call
    // log lie.
    resetState(scenarioFile);
}

// Both names are relative to the scenario's folder, though an absolute path in the scenario would
// replace that folder when joined. A state folder that does not exist is no error, while one that
// cannot be removed throws. A failure to remove the call log is ignored.
void resetState(const std::filesystem::path& scenarioFile) {
    const json scenario = loadScenario(scenarioFile);
    const auto dir = scenarioFile.parent_path();
    std::error_code ec;
    std::filesystem::remove_all(dir / scenario.value("stateDir", std::string("state")), ec);
    if (ec) throw std::runtime_error("cannot remove the devices' state: " + ec.message());
    std::filesystem::remove(dir / scenario.value("callLog", std::string("calls.jsonl")), ec);
}

std::filesystem::path findScenarioBeside(const std::filesystem::path& tool) {
    // Only the path text is normalized and symbolic links are not followed, since following one
    // would lead to the real executable's folder instead of the layout.
    std::filesystem::path folder = std::filesystem::absolute(tool).lexically_normal().parent_path();
    // Four levels are just enough for the deepest link: sdk/build-tools/34.0.0/aapt2 passes
    // 34.0.0, build-tools and sdk before it reaches the root folder. The nearest scenario file
    // wins, and an empty path means none was found.
    for (int level = 0; level < 4 && !folder.empty(); ++level) {
        const auto candidate = folder / kScenarioFile;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        // The parent of the root path is the root itself, so climbing further would only repeat
        // the same test.
        if (folder == folder.root_path()) break;
        folder = folder.parent_path();
    }
    return {};
}

} // namespace kelvora::fakes::layout
