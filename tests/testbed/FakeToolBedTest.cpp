/*
 * Tests the FakeToolBed itself: a login flow driven through adb, the call log, the search path,
 * scripted rules, time-outs and the errors for bad scenarios. The scenario JSON goes into the bed,
 * the fake tools answer from it as separate processes, and the tests check their output, the saved
 * state and the logged calls. Screenshots are checked in two ways: readText() runs text
 * recognition on a region, and regionShows() compares pixels with a fresh rendering of one
 * element. The bed also changes the environment of the test process, which the tools inherit.
 */
#include <gtest/gtest.h>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <nlohmann/json.hpp>

#include "simdevice/renderer/ScreenRenderer.h"
#include "testing/FakeToolBed.h"

namespace kelvora::testing {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

// The login button leads on only if the email field holds "tester"; otherwise it opens the "wrong"
// dialog. The tests tap element centres: (540, 625) for the field, 80 + 920 / 2 and 550 + 150 / 2,
// and (540, 1025) for the button.
constexpr const char* kLoginScenario = R"({
  "packages": {"app-debug.apk": "com.example.app"},
  "apps": {"com.example.app": {
    "label": "Example", "start": "login", "launchLogcat": ["MainActivity created"],
    "dialogs": {"wrong": {"title": "Sign-in failed", "message": "Wrong password", "buttons": [{"id": "ok", "text": "OK"}]}},
    "screens": {
      "login": {"elements": [
        {"type": "label", "text": "Sign in", "x": 80, "y": 300, "fontSize": 72, "bold": true},
        {"type": "textField", "id": "email", "hint": "Email address", "x": 80, "y": 550, "width": 920, "height": 150},
        {"type": "button", "id": "login", "text": "Log in", "x": 80, "y": 950, "width": 920, "height": 150,
         "tap": {"when": {"email": "tester"}, "goTo": "home", "logcat": "Login ok", "otherwise": {"dialog": "wrong"}}}
      ]},
      "home": {"elements": [
        {"type": "label", "text": "Welcome back", "x": 80, "y": 300, "fontSize": 72}
      ]}
    }}},
  "android": {"devices": [{"serial": "emulator-5554", "avd": "Pixel_7", "installed": ["com.example.app"]}]}
})";

// The text Tesseract reads in one region of a PNG screenshot.
std::string readText(const std::string& png, fakes::Rect box) {
    // The engine is set up on the first call and kept until the process ends, as loading the
    // language data for each region would be slow. If that fails, the pointer stays null and each
    // call returns the marker text below, so a comparison fails with a readable reason.
    static tesseract::TessBaseAPI* api = [] {
        auto* created = new tesseract::TessBaseAPI();
        if (created->Init(nullptr, "eng") != 0) {
            delete created;
            return static_cast<tesseract::TessBaseAPI*>(nullptr);
        }
        return created;
    }();
    if (!api) return "<no tesseract>";
    PIX* full = pixReadMem(reinterpret_cast<const l_uint8*>(png.data()), png.size());
    if (!full) return "<not a PNG>";
    BOX* region = boxCreate(box.x, box.y, box.width, box.height);
    // The clipped image is a new one, so the box and the full image can be released before the
    // result is checked. It is null when the box lies wholly outside the image.
    PIX* pix = pixClipRectangle(full, region, nullptr);
    boxDestroy(&region);
    pixDestroy(&full);
    if (!pix) return "<outside the image>";
    api->SetImage(pix);
    api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // Tesseract hands over an array made with new[], so it needs the array form of unique_ptr. The
    // text ends in line breaks, which the loop below strips so that it can be compared with plain
    // words.
    std::unique_ptr<char[]> raw(api->GetUTF8Text());
    std::string text = raw ? raw.get() : "";
    // Drops the engine's results and its hold on the image before the image is destroyed, but
    // keeps the language data for the next call.
    api->Clear();
    pixDestroy(&pix);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

std::pair<int, int> pngSize(const std::string& png) {
    PIX* pix = pixReadMem(reinterpret_cast<const l_uint8*>(png.data()), png.size());
    // A size of 0 by 0 makes the caller's comparison fail instead of passing a null image on.
    if (!pix) return {0, 0};
    std::pair<int, int> size{pixGetWidth(pix), pixGetHeight(pix)};
    pixDestroy(&pix);
    return size;
}

// Whether the screenshot shows in `box` exactly what the renderer draws for one element.
bool regionShows(const std::string& png, const std::string& elementJson, fakes::Rect box) {
    // The reference screen holds this one element and nothing else. Anything else drawn inside the
    // box therefore makes the check fail, while differences outside the box don't count.
    fakes::ScreenDescription expected = fakes::parseScreenDescription(R"({"elements": [)" + elementJson + "]}");
    fakes::RenderedScreen reference = fakes::renderScreen(expected);
    PIX* pix = pixReadMem(reinterpret_cast<const l_uint8*>(png.data()), png.size());
    if (!pix) return false;
    bool same = true;
    // Colours must match exactly, with no tolerance. same is part of both loop conditions, so the
    // first differing pixel ends the search.
    for (int y = box.y; same && y < box.y + box.height; ++y) {
        for (int x = box.x; same && x < box.x + box.width; ++x) {
            l_int32 r, g, b;
            pixGetRGBPixel(pix, x, y, &r, &g, &b);
            fakes::Color want = reference.pixel(x, y);
            same = want.r == r && want.g == g && want.b == b;
        }
    }
    pixDestroy(&pix);
    return same;
}

// The closing brace is left off on purpose: callers add "}" for the empty field, or more keys such
// as "text" and "focused" and then the brace.
constexpr const char* kEmailField = R"({"type": "textField", "id": "email", "hint": "Email address", "x": 80, "y": 550, "width": 920, "height": 150)";
const fakes::Rect kEmailBox{80, 550, 920, 150};

TEST(FakeToolBedTest, TwoScreenLoginFollowsTapsTypingAndBack) {
    FakeToolBed bed(kLoginScenario);
    std::string apk = bed.writeFile("app-debug.apk", "PK").string();
    auto adb = [&](const Args& args) { return bed.run("adb", args); };

    EXPECT_EQ(adb({"install", "-r", apk}).out, "Performing Streamed Install\nSuccess\n");
    ToolRunResult launched = adb({"shell", "monkey", "-p", "com.example.app", "-c", "android.intent.category.LAUNCHER", "1"});
    EXPECT_NE(launched.out.find("Events injected: 1"), std::string::npos);

    ToolRunResult shot = adb({"exec-out", "screencap", "-p"});
    ASSERT_EQ(shot.exitCode, 0) << shot.err;
    EXPECT_EQ(pngSize(shot.out), std::make_pair(1080, 2400));
    // regionShows() compares the renderer with itself, so it would not notice unreadable text.
    // Text recognition checks that independently.
    EXPECT_EQ(readText(shot.out, {60, 280, 700, 140}), "Sign in");
    EXPECT_TRUE(regionShows(shot.out, std::string(kEmailField) + "}", kEmailBox)) << "the grey hint";

    // A wrong login shows the dialog; OK dismisses it.
    adb({"shell", "input", "tap", "540", "1025"});
    // The email field is still empty, so the button's "when" did not match. The message is in the
    // state only while the dialog is open, which makes its absence below proof that OK closed it.
    std::string state = bed.stateJson();
    EXPECT_NE(state.find("Wrong password"), std::string::npos);
    // The position of the OK button is worked out by the layout code instead of being written down
    // here. With no elements and a single button, the first hit region is that button.
    fakes::ScreenDescription dialogScreen;
    dialogScreen.dialog = fakes::DialogDescription{"Sign-in failed", "Wrong password", {{"ok", "OK"}}};
    fakes::HitRegion ok = fakes::layoutScreen(dialogScreen).front();
    adb({"shell", "input", "tap", std::to_string(ok.frame.centerX()), std::to_string(ok.frame.centerY())});
    EXPECT_EQ(bed.stateJson().find("Wrong password"), std::string::npos);

    // Tap the field, type, and the typed text replaces the hint.
    adb({"shell", "input", "tap", "540", "625"});
    EXPECT_NE(adb({"shell", "dumpsys", "input_method"}).out.find("mInputShown=true"), std::string::npos);
    // Each letter is a separate adb process, so the text can only add up if the focus and the
    // field's content are saved between runs.
    for (const char* c : {"t", "e", "s", "t", "e", "r"}) adb({"shell", "input", "text", c});
    shot = adb({"exec-out", "screencap", "-p"});
    EXPECT_TRUE(regionShows(shot.out, std::string(kEmailField) + R"(, "text": "tester", "focused": true})", kEmailBox));

    // Back closes the keyboard first; the button then leads to the next screen.
    adb({"shell", "input", "keyevent", "4"});
    // This first Back only hides the keyboard. The login screen stays, as the next tap still finds
    // its button.
    EXPECT_NE(adb({"shell", "dumpsys", "input_method"}).out.find("mInputShown=false"), std::string::npos);
    adb({"shell", "input", "tap", "540", "1025"});
    shot = adb({"exec-out", "screencap", "-p"});
    // The box reaches from y 250 to 650 and so takes in the top of the email field's place, which
    // starts at 550. A login screen still on show would fail here even with the right heading.
    EXPECT_TRUE(regionShows(shot.out, R"({"type": "label", "text": "Welcome back", "x": 80, "y": 300, "fontSize": 72})",
                            {0, 250, 1080, 400}));
    EXPECT_NE(adb({"logcat", "-d"}).out.find("Login ok"), std::string::npos);

    // Back returns to the login screen as it was left.
    adb({"shell", "input", "keyevent", "KEYCODE_BACK"});
    shot = adb({"exec-out", "screencap", "-p"});
    // This box ends at y 500, above the email field at 550, because the reference holds only the
    // heading.
    EXPECT_TRUE(regionShows(shot.out, R"({"type": "label", "text": "Sign in", "x": 80, "y": 300, "fontSize": 72, "bold": true})",
                            {0, 250, 1080, 250}));
    // The typed text is kept, but the field is drawn without focus.
    EXPECT_TRUE(regionShows(shot.out, std::string(kEmailField) + R"(, "text": "tester"})", kEmailBox));
}

TEST(FakeToolBedTest, CallLogRecordsArgumentsEnvironmentAndStandardInput) {
    FakeToolBed bed(R"({"ios": {"simulators": [{"state": "Booted"}]},
                        "rules": [{"tool": "aapt2", "stdout": "com.example\n"}]})");
    // Set before the runs, so the fake tools inherit them, and removed afterwards so that later
    // tests don't.
    setenv("ANDROID_SDK_ROOT", "/sdk root", 1);
    setenv("DEVELOPER_DIR", "/Xcode.app/Contents/Developer", 1);
    bed.run("aapt2", {"dump", "packagename", "/apks/my app.apk"});
    // The quotes, the line break and the é check that the log and the pasteboard keep the input
    // byte for byte.
    bed.run("xcrun", {"simctl", "pbcopy", "booted"}, 30s, "héllo 'quoted'\nline");
    unsetenv("ANDROID_SDK_ROOT");
    unsetenv("DEVELOPER_DIR");

    std::vector<FakeToolCall> calls = bed.calls();
    // Stops the test before the indexing below if a call is missing from the log.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].tool, "aapt2");
    EXPECT_EQ(calls[0].args, (Args{"dump", "packagename", "/apks/my app.apk"}));
    EXPECT_EQ(calls[0].env.at("ANDROID_SDK_ROOT"), "/sdk root");
    // Rules are numbered from 1. The answer field tells whether a rule or the simulated device
    // replied.
    EXPECT_EQ(calls[0].answer, "rule 1");
    EXPECT_EQ(calls[1].env.at("DEVELOPER_DIR"), "/Xcode.app/Contents/Developer");
    EXPECT_EQ(calls[1].stdinData, "héllo 'quoted'\nline");
    EXPECT_EQ(calls[1].answer, "simulation");
    EXPECT_EQ(bed.run("xcrun", {"simctl", "pbpaste", "booted"}).out, "héllo 'quoted'\nline");
    // calls was taken before pbpaste ran, so the log is read again here: pbcopy and pbpaste make
    // two.
    EXPECT_EQ(bed.callsTo("xcrun").size(), 2u);
}

TEST(FakeToolBedTest, FakesAreFirstOnPath) {
    FakeToolBed bed("{}");
    std::string path = std::getenv("PATH");
    // rfind() with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(path.rfind(FakeToolBed::binDir().string() + ":", 0), 0u);
    // Asks a real shell, which shows that a program started by name through the inherited PATH
    // finds the fake.
    ToolRunResult r = FakeToolBed::runProcess("/bin/sh", {"-c", "command -v adb"}, 30s);
    EXPECT_EQ(r.out, FakeToolBed::toolPath("adb").string() + "\n");
}

TEST(FakeToolBedTest, RulesMatchExactlyByGlobAndByCallNumber) {
    // The first rule that fits wins, so the one for call 2 must stand before the general one.
    // Calls are counted per rule: the ro.debuggable query doesn't count, and the three boot
    // queries get an empty line, 1 and an empty line. "**" stands for a run of arguments, here
    // "shell" or "-s x shell".
    FakeToolBed bed(R"({"rules": [
        {"tool": "adb", "args": ["-s", "emulator-5554", "shell", "getprop", "ro.debuggable"], "stdout": "0\n"},
        {"tool": "adb", "argsGlob": ["**", "getprop", "sys.boot_completed"], "call": 2, "stdout": "1\n"},
        {"tool": "adb", "argsGlob": ["**", "getprop", "sys.boot_completed"], "stdout": "\n"},
        {"tool": "lipo", "argsGlob": ["-info", "*/Demo.app/*"], "stdoutFile": "lipo.txt"},
        {"tool": "otool", "stderr": "otool: bad\n", "exitCode": 3, "delayMs": 10}
      ]})");
    // The file must exist before the first tool runs, since a missing stdoutFile makes the whole
    // scenario bad.
    bed.writeFile("lipo.txt", "Architectures in the fat file: x are: x86_64 arm64\n");
    struct Case { const char* tool; Args args; std::string out; std::string err; int code; };
    for (const Case& c : std::vector<Case>{
             {"adb", {"-s", "emulator-5554", "shell", "getprop", "ro.debuggable"}, "0\n", "", 0},
             {"adb", {"shell", "getprop", "sys.boot_completed"}, "\n", "", 0},
             {"adb", {"-s", "x", "shell", "getprop", "sys.boot_completed"}, "1\n", "", 0},
             {"adb", {"shell", "getprop", "sys.boot_completed"}, "\n", "", 0},
             {"lipo", {"-info", "/b/Demo.app/Demo"}, "Architectures in the fat file: x are: x86_64 arm64\n", "", 0},
             {"otool", {"-l", "/x"}, "", "otool: bad\n", 3},
             {"adb", {"devices"}, "List of devices attached\n\n", "", 0},
         }) {
        ToolRunResult r = bed.run(c.tool, c.args);
        EXPECT_EQ(r.out, c.out) << c.tool << " " << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.tool << " " << c.args.back();
        EXPECT_EQ(r.exitCode, c.code) << c.tool << " " << c.args.back();
    }
    // No rule names vtool, so the simulation answers, and it knows no binary at this path.
    ToolRunResult unanswered = bed.run("vtool", {"-show-build", "/nowhere"});
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_NE(unanswered.err.find("is not an object file"), std::string::npos);
}

TEST(FakeToolBedTest, HangingToolIsEndedByTheTimeOut) {
    FakeToolBed bed(R"({"rules": [{"tool": "xcrun", "argsGlob": ["simctl", "io", "**"], "stdout": "partial", "hang": true}]})");
    // A loaded machine may start the fake slowly: give it longer until it reached its hang.
    ToolRunResult r;
    // The limit doubles from 500 ms to 16 s, six tries at most. The loop ends as soon as the
    // output shows that the tool got as far as its hang.
    for (auto timeout = 500ms; timeout <= 16000ms; timeout *= 2) {
        r = bed.run("xcrun", {"simctl", "io", "booted", "screenshot", "/tmp/x.png"}, timeout);
        if (r.out == "partial") break;
    }
    EXPECT_TRUE(r.timedOut);
    // A tool ended by the time-out has no exit code of its own, so -1 is reported, along with what
    // it had printed by then.
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_EQ(r.out, "partial");
    EXPECT_FALSE(bed.callsTo("xcrun").empty()) << "a hanging call is logged before it hangs";
}

TEST(FakeToolBedTest, BadScenarioFailsWithAClearMessage) {
    struct Case { const char* scenario; const char* message; };
    // Case is spelled out in each entry because a range-for can deduce the type of a braced list
    // only from typed elements.
    for (const Case& c : {
             Case{"{\"rules\": [", "is not valid JSON"},
             Case{R"({"rules": {}})", "\"rules\" must be an array"},
             Case{R"({"rules": [{"tool": "adbb"}]})", "rule 1: unknown tool \"adbb\""},
             Case{R"({"rules": [{"tool": "adb", "exitcode": 1}]})", "rule 1: unknown key \"exitcode\""},
             Case{R"({"rules": [{"tool": "adb"}, {"tool": "adb", "args": "devices"}]})", "rule 2: \"args\" must be an array of strings"},
             Case{R"({"rules": [{"tool": "adb", "call": 0}]})", "rule 1: \"call\" must be a whole number from 1"},
             Case{R"({"rules": [{"tool": "adb", "stdoutFile": "missing.png"}]})", "missing.png does not exist"},
             Case{R"({"apps": {"a": {"screens": {"s": {"elements": [{"type": "slider"}]}}}}})",
                  "app \"a\", screen \"s\": screen description: element: unknown \"type\" \"slider\""},
         }) {
        // Creating the bed doesn't reject the scenario. The tool does when it runs, with exit code
        // 125 and a message naming the rule or screen, even if the broken part has nothing to do
        // with the command.
        FakeToolBed bed(c.scenario);
        ToolRunResult r = bed.run("adb", {"devices"});
        EXPECT_EQ(r.exitCode, 125) << c.scenario;
        EXPECT_NE(r.err.find("fake adb: bad scenario: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The loop's last bed is gone by now, so the tool is started through the static runProcess(),
    // with no scenario set for it to load.
    unsetenv("KELVORA_FAKE_SCENARIO");
    ToolRunResult r = FakeToolBed::runProcess(FakeToolBed::toolPath("adb"), {"devices"}, 30s);
    EXPECT_EQ(r.exitCode, 125);
    EXPECT_NE(r.err.find("KELVORA_FAKE_SCENARIO is not set"), std::string::npos);
}

} // namespace
} // namespace kelvora::testing
