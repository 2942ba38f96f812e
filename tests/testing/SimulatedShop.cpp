/*
 * Produces the data that lets the fake tools act out one shop app on one emulator and one
 * simulator. The scenario describes the devices and the app's screens, while the other functions
 * write the matching AVD, APK and bundle into the test bed. They agree through the shared
 * constants: the build file names are the keys that the scenario maps to the package. An AVD name
 * must likewise be the same in the scenario's options and in installAvd().
 */
#include "testing/SimulatedShop.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "devices/android/avd/AvdConfigLoader.h"

namespace kelvora::testing {

namespace {

// The app logs the sign-in once the welcome screen has loaded, as after a login round trip,
// so the line lands in the window of an assertion that follows the welcome check.
nlohmann::json shopApp(bool continueLosesDevice) {
    // The tap's action is built apart so that "loseDevice" is present only when asked for;
    // otherwise the tap just opens "home".
    nlohmann::json onContinue{{"goTo", "home"}};
    if (continueLosesDevice) onContinue["loseDevice"] = true;
    return {{"label", "Shop"},
            {"start", "login"},
            {"logTag", "Shop"},
            {"launchLogcat", {"Shop started"}},
            {"screens",
             {{"login",
               {{"elements",
                 {{{"type", "label"}, {"text", "Sign in"}, {"x", 60}, {"y", 160}, {"fontSize", 48}},
                  {{"type", "textField"}, {"id", "email"}, {"hint", "Email"}, {"text", ""}, {"x", 60}, {"y", 320},
                   {"width", 600}, {"height", 110}, {"fontSize", 44}},
                  {{"type", "button"}, {"text", "Continue"}, {"x", 60}, {"y", 600}, {"width", 600}, {"height", 120},
                   {"fontSize", 48}, {"tap", onContinue}}}}}},
              {"home",
               {{"shownLogcat", "login ok user=ada"},
                {"elements", {{{"type", "label"}, {"text", "Welcome, ada"}, {"x", 60}, {"y", 200}, {"fontSize", 44}}}}}}}}};
}

// The identifier is spelled out here and must stay equal to the package constant, or the bundle
// and the scenario would name different apps.
const std::string kInfoPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "\t<key>CFBundleIdentifier</key>\n\t<string>com.example.shop</string>\n</dict>\n</plist>\n";

} // namespace

std::string SimulatedShop::scenario(const Options& options) {
    nlohmann::json scenario;
    // Nested pairs that start with a string become a JSON object, so this gives {"shop-debug.apk":
    // "com.example.shop", "Shop.app": "com.example.shop"}.
    scenario["packages"] = {{apkName, package}, {bundleName, package}};
    scenario["apps"] = {{package, shopApp(options.continueLosesDevice)}};
    // The explicit array() keeps the single device inside a list; bare braces around one element
    // can be read as the element itself. The screen size here repeats the one in the AVD's
    // config.ini.
    scenario["android"]["devices"] = nlohmann::json::array({{{"serial", serial},
                                                             {"avd", options.avdName},
                                                             {"running", false},
                                                             {"screen", {720, 1280}},
                                                             {"statusBar", ""}}});
    const nlohmann::json simulator{
        {"udid", options.simulatorUdid}, {"name", "iPhone 15"}, {"state", "Shutdown"}, {"screen", {720, 1280}}};
    scenario["ios"]["accessibility"] = "granted";
    scenario["ios"]["simulators"] = nlohmann::json::array({simulator});
    return scenario.dump();
}

AvdInfo SimulatedShop::installAvd(const FakeToolBed& bed, const std::string& avdName) {
    const auto locator = bed.androidLocator();
    const std::string systemImage = "system-images/android-34/google_apis/x86_64/";
    // The folder has to match image.sysdir.1 in config.ini below, which names it relative to the
    // SDK root.
    std::filesystem::create_directories(bed.androidSdkRoot() / systemImage);
    const AvdConfigLoader loader(locator);
    // The loader decides where the AVD home is. Its path is made relative to the bed because
    // writeFile() takes bed-relative paths, while the pointer file's "path=" entry gets the full
    // folder.
    const auto avdHome = std::filesystem::relative(loader.avdHome(), bed.dir());
    const auto avdFolder = bed.dir() / avdHome / (avdName + ".avd");
    bed.writeFile(avdHome / (avdName + ".ini"),
                  "avd.ini.encoding=UTF-8\npath=" + avdFolder.string() + "\ntarget=android-34\n");
    bed.writeFile(avdHome / (avdName + ".avd") / "config.ini",
                  "avd.ini.displayname=Shop Phone\nabi.type=x86_64\nhw.lcd.width=720\nhw.lcd.height=1280\n"
                  "hw.lcd.density=320\nimage.sysdir.1=" + systemImage + "\ntarget=android-34\n");
    // Reading the files back through the loader gives the test the same description the
    // application would get. If the loader returns nothing, at(0) throws std::out_of_range.
    return loader.makeAvdInfos({avdName}, {}).at(0);
}

std::filesystem::path SimulatedShop::writeApk(const FakeToolBed& bed) {
    const auto path = bed.dir() / apkName;
    // The arguments after the path are the package, version, build and label. The tool gets 30
    // seconds, and a non-zero exit throws with its error output.
    const auto r = FakeToolBed::runProcess(FakeToolBed::binDir().parent_path() / "kelvora-simdevice",
                                           {"write-apk", path.string(), package, "1.0", "1", "Shop"},
                                           std::chrono::seconds(30));
    if (r.exitCode != 0) throw std::runtime_error("writing the shop's APK failed: " + r.err);
    return path;
}

std::filesystem::path SimulatedShop::writeAppBundle(const FakeToolBed& bed) {
    // Info.plist is the only file written, which makes the bundle a folder with an identifier and
    // no executable.
    bed.writeFile(std::filesystem::path(bundleName) / "Info.plist", kInfoPlist);
    return bed.dir() / bundleName;
}

} // namespace kelvora::testing
