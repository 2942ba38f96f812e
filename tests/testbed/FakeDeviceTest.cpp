/*
 * Checks that the fake adb, emulator, pkill, xcrun and other host tools answer the way the real
 * ones do for devices described in JSON. A test builds a FakeToolBed from a scenario and sends
 * commands through run(). State is kept between these separate runs, so one command changes what
 * later ones answer and the order of calls matters. Results are read from stdout, stderr and exit
 * codes, or from stateJson() where a tool doesn't print the change. Two tests keep a long-running
 * tool on a second thread while the main thread drives the device, and join it before reading its
 * result.
 */
#include <gtest/gtest.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "simdevice/renderer/ScreenRenderer.h"
#include "testing/Eventually.h"
#include "testing/FakeToolBed.h"

namespace kelvora::testing {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;


TEST(FakeAndroidDeviceTest, BootsAfterPollsSurvivesOfflineTransportAndDisappearsAfterKill) {
    // The three counters are used up by different calls. offlineCalls falls with a refused device
    // command, bootPolls with an answered getprop, and killLingerCalls with a listing after the
    // kill.
    FakeToolBed bed(R"({"android": {"devices": [
        {"serial": "emulator-5554", "avd": "Pixel_7", "bootPolls": 2, "offlineCalls": 1, "killLingerCalls": 1}]}})");
    auto adb = [&](const Args& args) { return bed.run("adb", args); };
    Args boot{"-s", "emulator-5554", "shell", "getprop", "sys.boot_completed"};

    // Listing the devices does not use up the offline count: the getprop after it is still
    // refused, and only then does the listing say "device".
    EXPECT_EQ(adb({"devices"}).out, "List of devices attached\nemulator-5554\toffline\n\n");
    ToolRunResult offline = adb(boot);
    EXPECT_EQ(offline.exitCode, 1);
    EXPECT_EQ(offline.err, "adb: device offline\n");
    EXPECT_EQ(adb({"devices"}).out, "List of devices attached\nemulator-5554\tdevice\n\n");
    // The refused getprop above did not count as a boot poll. With bootPolls 2, two answered polls
    // print an empty line and the third prints 1.
    EXPECT_EQ(adb(boot).out, "\n");
    EXPECT_EQ(adb(boot).out, "\n");
    EXPECT_EQ(adb(boot).out, "1\n");
    // The emulator console ends its lines with \r\n, unlike the shell output above, so callers
    // have to strip the \r from the name.
    EXPECT_EQ(adb({"-s", "emulator-5554", "emu", "avd", "name"}).out, "Pixel_7\r\nOK\r\n");

    EXPECT_EQ(adb({"-s", "emulator-5554", "emu", "kill"}).exitCode, 0);
    EXPECT_EQ(adb({"devices"}).out, "List of devices attached\nemulator-5554\toffline\n\n") << "lingers for one listing";
    EXPECT_EQ(adb({"devices"}).out, "List of devices attached\n\n");
    ToolRunResult gone = adb(boot);
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.err, "adb: device 'emulator-5554' not found\n");
    // Without -s there is no serial to name, so an empty bed gives a different message from the
    // "not found" one above.
    EXPECT_EQ(adb({"shell", "true"}).err, "adb: no devices/emulators found\n");
}

TEST(FakeAndroidDeviceTest, EmulatorRunsUntilKilledAndPkillMatchesItsCommandLine) {
    // The device entry sets no serial, yet it shows up below as emulator-5554, the default. Its
    // AVD is listed after those in "avds", although it is not running.
    FakeToolBed bed(R"({"android": {"avds": ["Other"], "devices": [{"avd": "Pixel_7", "running": false}]}})");
    EXPECT_EQ(bed.run("emulator", {"-list-avds"}).out, "Other\nPixel_7\n");
    EXPECT_NE(bed.run("emulator", {"-avd", "Nope"}).err.find("PANIC: Unknown AVD name [Nope]"), std::string::npos);

    // The thread writes this result through a reference, so it must be declared before the thread
    // and read only after join().
    ToolRunResult emulator;
    std::thread running([&] { emulator = bed.run("emulator", {"-avd", "Pixel_7", "-no-snapshot"}, 60s); });
    // An EXPECT lets a failed wait continue to pkill and join(). Returning here would destroy a
    // joinable thread, which calls std::terminate.
    EXPECT_TRUE(eventually([&] { return bed.run("adb", {"devices"}).out.find("emulator-5554\tdevice") != std::string::npos; }));
    // Exit code 1 means that no process matched, and it must leave the emulator alone. The pattern
    // asks for "qemu" before -avd, so it is matched against more than the arguments passed to the
    // emulator above.
    EXPECT_EQ(bed.run("pkill", {"-f", "qemu.*-avd Other"}).exitCode, 1);
    EXPECT_EQ(bed.run("pkill", {"-f", "qemu.*-avd Pixel_7"}).exitCode, 0);
    running.join();
    // The 60s limit also ends the process, so join() returning proves nothing by itself. A false
    // timedOut shows that pkill ended it.
    EXPECT_FALSE(emulator.timedOut) << "the emulator process ends with its device";
    EXPECT_EQ(emulator.exitCode, 0);
    EXPECT_EQ(bed.run("adb", {"devices"}).out.find("emulator-5554"), std::string::npos);
}

TEST(FakeAndroidDeviceTest, LogcatStreamsNewLinesUntilTheDeviceGoes) {
    FakeToolBed bed(R"({"android": {"devices": [{"logcat": ["boot line"]}]}})");
    ToolRunResult logcat;
    std::thread streaming([&] { logcat = bed.run("adb", {"-s", "emulator-5554", "logcat"}, 60s); });
    // Waits until the streaming call is in the call log, so that the new line is appended after
    // the stream was started, not before.
    ASSERT_TRUE(eventually([&] { return !bed.callsTo("adb").empty(); }));
    bed.appendLogcat("emulator-5554", "fresh line", "Tagged");
    ASSERT_TRUE(eventually([&] {
        return bed.run("adb", {"logcat", "-d"}).out.find("fresh line") != std::string::npos;
    }));
    // Killing the device is what ends the stream. Otherwise join() would wait for the 60s limit
    // and timedOut would be true.
    bed.run("adb", {"emu", "kill"});
    streaming.join();
    EXPECT_FALSE(logcat.timedOut);
    // Tags are padded to eight columns before the colon: "System" and "Tagged" have six letters
    // and get two spaces, and "Shop" in the next test gets four.
    EXPECT_NE(logcat.out.find(" I System  : boot line\n"), std::string::npos) << logcat.out;
    EXPECT_NE(logcat.out.find(" I Tagged  : fresh line\n"), std::string::npos) << logcat.out;
}

TEST(FakeAndroidDeviceTest, AScreenLogsOnceDrawnAndATapCanTakeTheDeviceAway) {
    // Both login buttons are 200 wide and 100 high. The tap at (100, 50) hits "Go", which covers y
    // 0 to 100, and the tap at (100, 250) hits "Off", which covers y 200 to 300.
    FakeToolBed bed(R"({
        "apps": {"com.example.app": {"logTag": "Shop", "start": "login", "screens": {
            "login": {"elements": [
                {"type": "button", "text": "Go", "x": 0, "y": 0, "width": 200, "height": 100, "tap": {"goTo": "home"}},
                {"type": "button", "text": "Off", "x": 0, "y": 200, "width": 200, "height": 100,
                 "tap": {"logcat": "leaving", "loseDevice": true}}]},
            "home": {"shownLogcat": ["home loaded"],
                     "elements": [{"type": "label", "text": "Home", "x": 0, "y": 0}]}}}},
        "android": {"devices": [{"installed": ["com.example.app"], "foreground": "com.example.app"}]}})");
    const auto dump = [&] { return bed.run("adb", {"logcat", "-d"}).out; };
    const auto count = [](const std::string& text, const std::string& line) {
        std::size_t n = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    ASSERT_EQ(bed.run("adb", {"shell", "input", "tap", "100", "50"}).exitCode, 0);
    EXPECT_EQ(count(dump(), "home loaded"), 0u);  // not drawn yet
    // Drawing the screen is what writes its shownLogcat lines. Two screenshots are taken so that
    // the count of 1 below also proves that a redraw does not log again.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(bed.run("adb", {"exec-out", "screencap", "-p"}).exitCode, 0);
    EXPECT_EQ(count(dump(), " I Shop    : home loaded\n"), 1u) << dump();

    // "Off" exists only on the login screen, so the test has to go back from home before the
    // second tap can take the device away.
    ASSERT_EQ(bed.run("adb", {"shell", "input", "keyevent", "BACK"}).exitCode, 0);
    ASSERT_EQ(bed.run("adb", {"shell", "input", "tap", "100", "250"}).exitCode, 0);
    EXPECT_EQ(bed.run("adb", {"devices"}).out.find("emulator-5554"), std::string::npos);
    const auto gone = bed.run("adb", {"shell", "echo", "hi"});
    EXPECT_NE(gone.exitCode, 0);
}

TEST(FakeAndroidDeviceTest, ShellCommandsAnswerAsTheDeviceDoes) {
    FakeToolBed bed(R"({
        "packages": {"*.apk": "com.example.app"},
        "apps": {"com.example.app": {"screens": {"main": {"elements": [
            {"type": "list", "id": "l", "x": 0, "y": 0, "width": 1080, "height": 400, "rowHeight": 100,
             "items": ["a", "b", "c", "d", "e", "f"]}]}}}},
        "android": {"devices": [{"installed": ["com.example.app"], "root": "restarting",
                                 "properties": {"ro.build.type": "user"}}]}})");
    // The two bytes "PK" are enough of an APK for the install to report success.
    std::string apk = bed.writeFile("KLVRGestureAgent.apk", "PK").string();
    // Only stdout and the exit code are compared. stderr is printed with a failure to help find
    // its cause.
    struct Case { Args args; std::string out; int code; };
    // The rows share one bed and build on each other, so they can't be reordered freely. pidof
    // finds nothing until am start has run, then prints 4100. The size override shows up in the
    // next wm size, next to the unchanged physical size. Setting the date is refused until the
    // first root call; the second root call then reports that adbd already runs as root.
    for (const Case& c : std::vector<Case>{
             {{"shell", "getprop", "ro.build.type"}, "user\n", 0},
             {{"shell", "getprop", "ro.debuggable"}, "1\n", 0},
             {{"shell", "pidof", "com.example.app"}, "", 1},
             {{"shell", "monkey", "-p", "nope", "-c", "android.intent.category.LAUNCHER", "1"},
              "  bash arg: -p\n** No activities found to run, monkey aborted.\n", 251},
             {{"shell", "am", "start", "-n", "com.example.app/.MainActivity"}, "Starting: Intent { cmp=com.example.app/.MainActivity }\n", 0},
             {{"shell", "pidof", "com.example.app"}, "4100\n", 0},
             {{"shell", "dumpsys window | grep -E 'mCurrentFocus|mFocusedApp'"},
              "  mCurrentFocus=Window{5e1a2b3 u0 com.example.app/com.example.app.MainActivity}\n"
              "  mFocusedApp=ActivityRecord{7a6b5c4 u0 com.example.app/com.example.app.MainActivity t12}\n", 0},
             {{"shell", "dumpsys window | grep -E 'NoSuchThing'"}, "", 1},
             {{"shell", "wm", "size", "720x1280"}, "", 0},
             {{"shell", "wm", "size"}, "Physical size: 1080x2400\nOverride size: 720x1280\n", 0},
             {{"shell", "wm", "density"}, "Physical density: 420\n", 0},
             {{"shell", "settings", "put", "global", "auto_time", "0"}, "", 0},
             {{"shell", "settings", "get", "global", "auto_time"}, "0\n", 0},
             {{"shell", "date", "050109052024.07"}, "", 1},
             {{"root"}, "restarting adbd as root\n", 0},
             {{"root"}, "adbd is already running as root\n", 0},
             {{"shell", "date", "050109052024.07"}, "Wed May  1 09:05:07 UTC 2024\n", 0},
             {{"shell", "cmd", "locale", "set-app-locales", "com.example.app", "--locales", "de-DE"}, "", 0},
             {{"shell", "cmd", "locale", "get-app-locales", "com.example.app"}, "Locales for com.example.app for user 0 are [de-DE]\n", 0},
             {{"shell", "echo", "it\\'s", "a%sb"}, "it's a%sb\n", 0},
             {{"install", "-r", apk}, "Performing Streamed Install\nSuccess\n", 0},
             {{"shell", "am", "instrument", "-w", "-e", "op", "pinch", "com.kelvora.gestureagent/.GestureAgent"},
              "INSTRUMENTATION_RESULT: ok=true\nINSTRUMENTATION_RESULT: fingerA=0,0->0,0\n"
              "INSTRUMENTATION_RESULT: fingerB=0,0->0,0\nINSTRUMENTATION_RESULT: clamped=false\n"
              "INSTRUMENTATION_CODE: -1\n", 0},
             {{"shell", "nosuchtool"}, "", 127},
         }) {
        ToolRunResult r = bed.run("adb", c.args);
        EXPECT_EQ(r.out, c.out) << c.args.back() << " " << r.err;
        EXPECT_EQ(r.exitCode, c.code) << c.args.back() << " " << r.err;
    }
    // The clock was set to 09:05:07 by a row above and may have moved on since. The text stops
    // after the first digit of the minutes, so times up to 09:09:59 pass.
    EXPECT_NE(bed.run("adb", {"shell", "date", "+%Y-%m-%d-%H-%M-%S"}).out.find("2024-05-01-09-0"), std::string::npos);

    // A swipe scrolls the list under it; the screenshot follows the size override.
    bed.run("adb", {"shell", "input", "swipe", "500", "350", "500", "150", "300"});
    // The finger moves from y 350 to y 150, so the list scrolls by 200. That is also all that is
    // hidden: six rows of 100 make 600, in a frame 400 high.
    nlohmann::json state = nlohmann::json::parse(bed.stateJson());
    EXPECT_EQ(state["android"]["devices"][0]["apps"]["com.example.app"]["screens"]["main"]["scroll"]["l"], 200);
    ToolRunResult shot = bed.run("adb", {"exec-out", "screencap", "-p"});
    // Guards the byte reads below, which would run past the end of a short or empty answer.
    ASSERT_GT(shot.out.size(), 24u);
    // char may be signed, in which case 0x89 would compare as a negative number without the cast.
    EXPECT_EQ(static_cast<unsigned char>(shot.out[0]), 0x89);
    // A PNG stores the width big-endian in bytes 16 to 19, after the 8-byte signature and the
    // chunk's length and type. For 720 the last two bytes are 2 and 208, and 2 * 256 + 208 = 720;
    // the upper two are zero for widths below 65536.
    EXPECT_EQ(static_cast<unsigned char>(shot.out[18]) * 256 + static_cast<unsigned char>(shot.out[19]), 720) << "IHDR width";
}

// The script the simulator tap sends through osascript, in the form of the long-press script.
std::string tapScript(int x, int y, int width, int height) {
    std::string w = std::to_string(width), h = std::to_string(height);
    // x and y are pixels of a width by height screenshot, which the script maps to the window. It
    // derives the content height from the window width and the screen's ratio, and takes the rest
    // as title bar. For a 295 by 667 window and a 590 by 1278 screenshot, the content is 639 high,
    // the title bar 28 and the scale 0.5, so y 237 lands 28 + 118.5 = 146.5 below the window's
    // top. The final 'OK' is the value osascript prints.
    return "ObjC.import('CoreGraphics');\nvar simApp = Application('Simulator');\nsimApp.activate();\ndelay(0.15);\n"
           "var se = Application('System Events');\nvar proc = se.processes.byName('Simulator');\n"
           "var win = proc.windows[0];\nvar pos = win.position();\nvar sz  = win.size();\n"
           "var winX = pos[0];\nvar winY = pos[1];\nvar contentW = sz[0];\nvar contentH = sz[0] * (" + h + " / " + w + ");\n"
           "var titleBar = sz[1] - contentH;\nvar scaleX = contentW / " + w + ";\nvar scaleY = contentH / " + h + ";\n"
           "var screenX = winX + " + std::to_string(x) + " * scaleX;\nvar screenY = winY + titleBar + " + std::to_string(y) + " * scaleY;\n"
           "var pt = $.CGPointMake(screenX, screenY);\n"
           "var down = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseDown, pt, $.kCGMouseButtonLeft);\n"
           "var up = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseUp, pt, $.kCGMouseButtonLeft);\n"
           "$.CGEventPost($.kCGHIDEventTap, down);\ndelay(0.05);\n$.CGEventPost($.kCGHIDEventTap, up);\n'OK';";
}

TEST(FakeIosSimulatorTest, SimctlLifecycleScreenshotsTapsAndPaste) {
    FakeToolBed bed(R"({
        "packages": {"Demo.app": "com.example.demo"},
        "apps": {"com.example.demo": {"screens": {"main": {"elements": [
            {"type": "textField", "id": "name", "hint": "Name", "x": 100, "y": 400, "width": 979, "height": 150}]}}}},
        "ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15", "springBoardChecks": 1}]}})");
    // args is taken by value because "simctl" is inserted in front of the caller's arguments.
    auto simctl = [&](Args args) {
        args.insert(args.begin(), "simctl");
        return bed.run("xcrun", args);
    };
    nlohmann::json listing = nlohmann::json::parse(simctl({"list", "devices", "-j"}).out);
    // device is a reference into listing, so listing must stay alive while it is used. The
    // scenario gives no runtime, so the simulator is filed under the default, 17.2.
    const nlohmann::json& device = listing["devices"]["com.apple.CoreSimulator.SimRuntime.iOS-17-2"][0];
    EXPECT_EQ(device["udid"], "SIM-1");
    EXPECT_EQ(device["state"], "Shutdown");
    EXPECT_EQ(nlohmann::json::parse(simctl({"list", "runtimes", "-j"}).out)["runtimes"][0]["version"], "17.2");

    // The simulator starts shut down. A command that doesn't fit the current state fails with 149,
    // and stderr names that state, which lets a caller tell "already done" from a real failure.
    EXPECT_EQ(simctl({"shutdown", "SIM-1"}).exitCode, 149);
    EXPECT_NE(simctl({"shutdown", "SIM-1"}).err.find("current state: Shutdown"), std::string::npos);
    EXPECT_EQ(simctl({"spawn", "SIM-1", "launchctl", "print", "system"}).exitCode, 149);
    // With -b, bootstatus boots the device itself, which is why the boot that follows is refused.
    EXPECT_EQ(simctl({"bootstatus", "SIM-1", "-b"}).exitCode, 0);
    ToolRunResult again = simctl({"boot", "SIM-1"});
    EXPECT_EQ(again.exitCode, 149);
    EXPECT_NE(again.err.find("current state: Booted"), std::string::npos);
    EXPECT_EQ(simctl({"spawn", "SIM-1", "launchctl", "print", "system"}).exitCode, 0);
    // Booted does not yet mean ready. springBoardChecks 1 makes the first lookup of SpringBoard
    // fail with 113 and the next one succeed, while the plain system query already works.
    EXPECT_EQ(simctl({"spawn", "SIM-1", "launchctl", "print", "system/com.apple.SpringBoard"}).exitCode, 113);
    EXPECT_EQ(simctl({"spawn", "SIM-1", "launchctl", "print", "system/com.apple.SpringBoard"}).exitCode, 0);

    // An empty directory will do as the app: its name, Demo.app, is what "packages" maps to
    // com.example.demo.
    std::filesystem::path app = bed.dir() / "build" / "Demo.app";
    std::filesystem::create_directories(app);
    EXPECT_EQ(simctl({"launch", "SIM-1", "com.example.demo"}).exitCode, 4);
    EXPECT_EQ(simctl({"install", "SIM-1", app.string()}).exitCode, 0);
    EXPECT_EQ(simctl({"launch", "SIM-1", "com.example.demo"}).out, "com.example.demo: 52000\n");

    std::filesystem::path shot = bed.dir() / "shot.png";
    EXPECT_EQ(simctl({"io", "SIM-1", "screenshot", "--type=png", shot.string()}).exitCode, 0);
    // sips reads the size from the file that the screenshot command wrote, so this checks the path
    // argument as well as the image.
    EXPECT_EQ(bed.run("sips", {"-g", "pixelWidth", "-g", "pixelHeight", shot.string()}).out,
              shot.string() + "\n  pixelWidth: 1179\n  pixelHeight: 2556\n");

    // The tap comes in half-size screenshot pixels; the paste types the pasteboard.
    EXPECT_EQ(bed.run("osascript", {"-l", "JavaScript", "-e", tapScript(300, 237, 590, 1278)}).out, "OK\n");
    // The state is read afresh on each call. The auto return type copies the value out, so it
    // outlives the temporary document it was parsed into.
    auto appState = [&] { return nlohmann::json::parse(bed.stateJson())["ios"]["simulators"][0]["apps"]["com.example.demo"]; };
    EXPECT_EQ(appState()["focused"], "name");
    // pbcopy takes its text from standard input, the last argument of run(). The ë checks that
    // text outside ASCII survives the pasteboard and the state file.
    EXPECT_EQ(bed.run("xcrun", {"simctl", "pbcopy", "booted"}, 30s, "Zoë").exitCode, 0);
    // The script carries no text, only a key press. What appears comes from the pasteboard, and it
    // goes to the field that the tap focused, so both steps must come first.
    std::string paste = "var se = Application('System Events');\nApplication('Simulator').activate();\ndelay(0.3);\n"
                        "se.keyCode(9, { using: 'command down' });\n'OK';";
    EXPECT_EQ(bed.run("osascript", {"-l", "JavaScript", "-e", paste}).exitCode, 0);
    EXPECT_EQ(appState()["screens"]["main"]["fields"]["name"], "Zoë");

    // simctl erases a device only when it is shut down, so the order of these two matters.
    EXPECT_EQ(simctl({"shutdown", "SIM-1"}).exitCode, 0);
    EXPECT_EQ(simctl({"erase", "SIM-1"}).exitCode, 0);
    EXPECT_EQ(bed.run("osascript", {"-l", "JavaScript", "-e", paste}).exitCode, 1) << "no Simulator window";
}

TEST(FakeIosSimulatorTest, HostToolsAnswerFromTheScenario) {
    // The paths under /b are matched against the globs in "binaries"; the test creates no such
    // files.
    FakeToolBed bed(R"({
        "ios": {"developerDir": "/Xcode.app/Contents/Developer", "accessibility": "denied"},
        "binaries": {"*/Sim.app/Sim": {"archs": "x86_64 arm64", "platform": "IOSSIMULATOR"},
                     "*/Dev.app/Dev": {"archs": "arm64", "platform": "IOS"}}})");
    EXPECT_EQ(bed.run("xcode-select", {"-p"}).out, "/Xcode.app/Contents/Developer\n");
    // lipo words its answer differently for one architecture and for several, and ends the list of
    // a fat file with a space. Code that parses it must cope with both forms.
    EXPECT_EQ(bed.run("lipo", {"-info", "/b/Sim.app/Sim"}).out, "Architectures in the fat file: /b/Sim.app/Sim are: x86_64 arm64 \n");
    EXPECT_EQ(bed.run("lipo", {"-info", "/b/Dev.app/Dev"}).out, "Non-fat file: /b/Dev.app/Dev is architecture: arm64\n");
    // vtool prints the platform as a name but otool as a number, so the scenario's IOS appears as
    // 2 in the otool answer.
    EXPECT_NE(bed.run("vtool", {"-show-build", "/b/Sim.app/Sim"}).out.find(" platform IOSSIMULATOR\n"), std::string::npos);
    EXPECT_NE(bed.run("otool", {"-l", "/b/Dev.app/Dev"}).out.find(" platform 2\n"), std::string::npos);
    // Reading the window needs the accessibility permission, which the scenario denies, so the
    // script fails before it reaches 'OK'.
    ToolRunResult probe = bed.run("osascript", {"-l", "JavaScript", "-e",
        "var w = Application('System Events').processes.byName('Simulator').windows[0];\nw.position(); 'OK';"});
    EXPECT_EQ(probe.exitCode, 1);
    EXPECT_NE(probe.err.find("assistive access"), std::string::npos);
    // A boolean written as "false" is read back as 0, so callers can't compare it with the word
    // they wrote.
    EXPECT_EQ(bed.run("defaults", {"write", "com.apple.iphonesimulator", "ShowChrome", "-bool", "false"}).exitCode, 0);
    EXPECT_EQ(bed.run("defaults", {"read", "com.apple.iphonesimulator", "ShowChrome"}).out, "0\n");
    EXPECT_EQ(bed.run("open", {"-a", "Simulator"}).exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(bed.stateJson())["ios"]["simulatorAppOpen"], true);
}

} // namespace
} // namespace kelvora::testing
