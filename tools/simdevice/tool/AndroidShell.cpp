// The shell of the simulated Android device: the commands the code sends through `adb shell`.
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

namespace {

// Runs one shell command, already split into words, against the JSON of a simulated device. run()
// picks a handler by the first word, and the handler reads or edits that JSON directly, or goes
// through DeviceUi, launchApp and stopApp where screens and apps are concerned. An instance serves
// a single command, so whatever must outlast it, such as properties, screen size or clock offset,
// has to be put in the device JSON. Nothing here saves: the caller that owns the state does so
// after the command returns.
class DeviceShellCommands {
public:
    DeviceShellCommands(const ToolCall& call, json& device) : call_(call), d_(device) {}

    // Needs at least one word, as w[0] is read unchecked. Names are compared exactly, so a full
    // path such as /system/bin/getprop ends in the "not found" answer.
    ToolOutput run(const ShellWords& w, const std::string& input) {
        const std::string& cmd = w[0];
        if (cmd == "getprop") return getprop(w);
        if (cmd == "setprop") return setprop(w);
        if (cmd == "input") return inputCommand(w);
        if (cmd == "screencap") return screencapCommand(w);
        if (cmd == "monkey") return monkey(w);
        if (cmd == "am") return am(w);
        if (cmd == "pm") return pm(w);
        if (cmd == "cmd") return cmdCommand(w);
        if (cmd == "pidof") return pidof(w);
        if (cmd == "dumpsys") return dumpsys(w);
        if (cmd == "wm") return wm(w);
        if (cmd == "settings") return settings(w);
        if (cmd == "date") return date(w);
        if (cmd == "echo") return echo(w);
        if (cmd == "true") return ToolOutput::ok();
        if (cmd == "false") return ToolOutput::fail("", 1);
        if (cmd == "id" || cmd == "whoami") return id(w);
        if (cmd == "logcat") return logcatDump(w);
        if (cmd == "sleep") {
            // Really sleeps, and takes fractions: `sleep 0.5` waits 500 ms. A word that is no
            // number counts as 0.
            if (w.size() > 1) sleepMs(static_cast<long>(number(w[1]).value_or(0) * 1000));
            return ToolOutput::ok();
        }
        (void)input;
        // 127 is the status a shell gives for a command it cannot find.
        return ToolOutput::fail("/system/bin/sh: " + cmd + ": inaccessible or not found\n", 127);
    }

private:
    // Looks a property up in a fixed order: boot state, values from setprop, the scenario's
    // "properties", the AVD name, built-in defaults. An unknown name gives an empty string, as
    // getprop prints for an unset property.
    std::string prop(const std::string& name) {
        if (name == "sys.boot_completed" || name == "dev.bootcomplete") {
            // Reading is what moves the boot along: each read before the device counts as booted
            // uses up one poll and answers empty. As this comes first, setprop cannot override the
            // two boot properties.
            if (!booted(d_)) {
                d_["bootPollsLeft"] = d_["bootPollsLeft"].get<int>() - 1;
                return "";
            }
            return "1";
        }
        // A value set at run time hides the scenario's value of the same name.
        if (d_["props"].contains(name)) return d_["props"][name];
        // value() returns a temporary here; binding it to a const reference keeps it alive to the
        // end of the function.
        const json& configured = d_["config"].value("properties", json::object());
        if (configured.contains(name)) return configured[name];
        static const std::map<std::string, std::string> defaults = {
            {"ro.debuggable", "1"}, {"ro.build.type", "userdebug"}, {"ro.build.version.sdk", "34"},
            {"ro.build.version.release", "14"}, {"ro.product.model", "sdk_gphone64_x86_64"},
            {"ro.product.cpu.abi", "x86_64"}, {"ro.kernel.qemu", "1"}, {"persist.sys.timezone", "UTC"},
            {"ro.product.locale", "en-US"}};
        if (name == "ro.boot.qemu.avd_name") return d_["avd"];
        auto it = defaults.find(name);
        return it == defaults.end() ? "" : it->second;
    }

    ToolOutput getprop(const ShellWords& w) {
        if (w.size() >= 2) return ToolOutput::ok(prop(w[1]) + "\n");
        std::string out;
        // The listing goes through prop() as well, so a bare `getprop` on a booting device uses up
        // a boot poll through sys.boot_completed.
        for (const char* name : {"ro.build.type", "ro.build.version.sdk", "ro.debuggable", "sys.boot_completed"}) {
            out += std::string("[") + name + "]: [" + prop(name) + "]\n";
        }
        return ToolOutput::ok(out);
    }

    ToolOutput setprop(const ShellWords& w) {
        if (w.size() != 3) return ToolOutput::fail("usage: setprop NAME VALUE\n", 1);
        // Persistent properties need root: `setprop persist.sys.timezone Europe/Berlin` fails
        // until `adb root` has set isRoot, while a name like debug.x is accepted from the plain
        // shell.
        if (w[1].rfind("persist.", 0) == 0 && !d_["isRoot"].get<bool>()) {
            return ToolOutput::fail("Failed to set property '" + w[1] + "' to '" + w[2] + "'.\n", 1);
        }
        d_["props"][w[1]] = w[2];
        return ToolOutput::ok();
    }

    ToolOutput inputCommand(const ShellWords& words) {
        ShellWords w = words;
        static const std::vector<std::string> sources = {"touchscreen", "touchpad", "keyboard", "mouse",
                                                         "dpad", "trackball", "stylus", "gamepad"};
        // Drops the optional source word so that the positions below are fixed: `input touchscreen
        // tap 10 20` becomes `input tap 10 20`, with coordinates from index 2. This is why the
        // words are copied first, and why it comes before `sub` refers to w[1].
        if (w.size() > 1 && std::find(sources.begin(), sources.end(), w[1]) != sources.end()) w.erase(w.begin() + 1);
        if (w.size() < 2) return ToolOutput::fail("Usage: input [<source>] <command> [<arg>...]\n", 1);
        DeviceUi ui(call_.scenario, d_);
        UiEffects effects;
        const std::string& sub = w[1];
        // Reads `count` numbers from index `from`; nothing is returned if one is absent or not
        // numeric. Fractions are cut, so 10.7 becomes 10.
        auto coords = [&](size_t from, size_t count) -> std::optional<std::vector<int>> {
            if (w.size() < from + count) return std::nullopt;
            std::vector<int> out;
            for (size_t i = from; i < from + count; ++i) {
                auto v = number(w[i]);
                if (!v) return std::nullopt;
                out.push_back(static_cast<int>(*v));
            }
            return out;
        };
        if (sub == "tap") {
            auto c = coords(2, 2);
            if (!c || w.size() != 4) return ToolOutput::fail("Error: Invalid arguments for command: tap\n", 1);
            ui.tap((*c)[0], (*c)[1], effects);
        } else if (sub == "swipe" || sub == "draganddrop") {
            auto c = coords(2, 4);
            // Six words are a swipe without duration, seven one with it. The duration has to be a
            // number but does not affect the gesture, which is applied at once.
            if (!c || w.size() > 7 || (w.size() == 7 && !number(w[6]))) {
                return ToolOutput::fail("Error: Invalid arguments for command: " + sub + "\n", 1);
            }
            ui.swipe((*c)[0], (*c)[1], (*c)[2], (*c)[3], effects);
        } else if (sub == "text") {
            if (w.size() < 3) return ToolOutput::fail("Error: Invalid arguments for command: text\n", 1);
            std::string text = w[2];
            // Later words are joined with a space, since the shell line has already been split at
            // its blanks.
            for (size_t i = 3; i < w.size(); ++i) text += " " + w[i];
            // `input text` writes a space as %s, so "hello%sworld" types "hello world". The search
            // goes on from the space just put in, which cannot start another match.
            for (size_t pos = 0; (pos = text.find("%s", pos)) != std::string::npos;) text.replace(pos, 2, " ");
            ui.typeText(text);
        } else if (sub == "keyevent" || sub == "press") {
            for (size_t i = 2; i < w.size(); ++i) {
                // Options such as --longpress are skipped, so the key after them acts as a plain
                // press.
                if (w[i].rfind("--", 0) == 0) continue;
                // A key the UI knows is pressed. A number or KEYCODE_ name it does not know is
                // accepted without effect, and any other word is an error.
                if (auto key = keyFromName(w[i])) ui.key(*key, effects);
                else if (!number(w[i]) && w[i].rfind("KEYCODE_", 0) != 0) {
                    return ToolOutput::fail("Error: Unknown keycode: " + w[i] + "\n", 1);
                }
            }
            if (sub == "press") ui.key(UiKey::enter, effects);
        } else {
            return ToolOutput::fail("Error: Unknown command: " + sub + "\n", 1);
        }
        // Taps, swipes and keys gather their consequences in `effects`; they are applied to the
        // device here, once the command has been accepted.
        settleEffects(call_.scenario, d_, effects);
        return ToolOutput::ok();
    }

    ToolOutput screencapCommand(const ShellWords& w) {
        bool toFile = false;
        // A word without a leading dash is an output path. With one, the command answers success
        // and no picture is drawn.
        for (size_t i = 1; i < w.size(); ++i) toFile = toFile || w[i][0] != '-';
        if (toFile) return ToolOutput::ok();
        std::vector<std::uint8_t> png = screencap(call_.scenario, d_);
        // Built from the iterator range, so the zero bytes inside a PNG do not cut the string
        // short.
        return ToolOutput::ok(std::string(png.begin(), png.end()));
    }

    ToolOutput monkey(const ShellWords& w) {
        std::string package;
        // Stops one short of the end because -p needs a word after it; if -p is repeated, the last
        // one counts.
        for (size_t i = 1; i + 1 < w.size(); ++i) {
            if (w[i] == "-p") package = w[i + 1];
        }
        if (package.empty() || !installed(d_, package)) {
            return {"  bash arg: -p\n** No activities found to run, monkey aborted.\n", "", 251};
        }
        launchApp(call_.scenario, d_, package);
        return ToolOutput::ok("  bash arg: -p\n  bash arg: " + package +
                              "\nEvents injected: 1\n## Network stats: elapsed time=12ms (0ms mobile, 0ms wifi, 12ms not connected)\n");
    }

    ToolOutput am(const ShellWords& w) {
        if (w.size() < 2) return ToolOutput::fail("usage: am [subcommand] [options]\n", 1);
        const std::string& sub = w[1];
        if (sub == "start" || sub == "start-activity") {
            std::string component;
            // The app is found through -n alone. A start by action or URI leaves the component
            // empty and fails as an unknown activity.
            for (size_t i = 2; i + 1 < w.size(); ++i) {
                if (w[i] == "-n") component = w[i + 1];
            }
            // The part before the slash: "com.example.app/.MainActivity" gives "com.example.app".
            // Without a slash find() returns npos and the whole word is the package.
            std::string package = component.substr(0, component.find('/'));
            if (package.empty() || !installed(d_, package)) {
                return {"Starting: Intent { cmp=" + component + " }\n",
                        "Error type 3\nError: Activity class {" + component + "} does not exist.\n", 1};
            }
            launchApp(call_.scenario, d_, package);
            return ToolOutput::ok("Starting: Intent { cmp=" + component + " }\n");
        }
        if (sub == "force-stop" || sub == "kill") {
            if (w.size() < 3) return ToolOutput::fail("Error: no package specified\n", 1);
            // The package is the last word, so options before it, as in `force-stop --user 0
            // com.example.app`, are passed over.
            stopApp(d_, w.back(), call_.scenario);
            return ToolOutput::ok();
        }
        if (sub == "broadcast") {
            std::string action;
            for (size_t i = 2; i + 1 < w.size(); ++i) {
                if (w[i] == "-a") action = w[i + 1];
            }
            // The action is echoed in the report and no app state changes, so a broadcast always
            // completes with result 0.
            return ToolOutput::ok("Broadcasting: Intent { act=" + action + " flg=0x400000 }\nBroadcast completed: result=0\n");
        }
        if (sub == "instrument") return instrument(w);
        return ToolOutput::fail("Error: unknown command '" + sub + "'\n", 1);
    }

    ToolOutput instrument(const ShellWords& w) {
        std::string component = w.back();
        std::string package = component.substr(0, component.find('/'));
        if (!installed(d_, package)) {
            return {"INSTRUMENTATION_STATUS: Error=Unable to find instrumentation info for: ComponentInfo{" + component +
                        "}\nINSTRUMENTATION_STATUS_CODE: -1\n",
                    "android.util.AndroidException: INSTRUMENTATION_FAILED: " + component + "\n", 1};
        }
        // Instrumentation of another installed package just finishes; -1 is Android's RESULT_OK
        // and not a failure. The gesture agent goes on to report on its "op".
        if (package != kGestureAgent) return ToolOutput::ok("INSTRUMENTATION_CODE: -1\n");
        std::string op;
        // Extras come as three words, -e key value, hence the bound two short of the end.
        for (size_t i = 2; i + 2 < w.size(); ++i) {
            if (w[i] == "-e" && w[i + 1] == "op") op = w[i + 2];
        }
        if (op != "pinch") return ToolOutput::ok("INSTRUMENTATION_RESULT: ok=false\nINSTRUMENTATION_RESULT: error=unknown op " + op + "\nINSTRUMENTATION_CODE: -1\n");
        return ToolOutput::ok(pinchReport(w));
    }

    // The agent's report of a pinch: each finger's path "x,y->x,y" from the start span to the
    // end span, and "clamped" when an end point had to be kept on the screen.
    std::string pinchReport(const ShellWords& w) {
        // Gives the numeric value of an extra, or 0 when it is absent or no number, so a pinch
        // without cx and cy is centred on the screen's top left corner.
        auto extra = [&](const std::string& key) {
            for (size_t i = 2; i + 2 < w.size(); ++i) {
                if (w[i] == "-e" && w[i + 1] == key) return number(w[i + 2]).value_or(0);
            }
            return 0.0;
        };
        const double cx = extra("cx"), cy = extra("cy"), angle = extra("angle") * M_PI / 180.0;
        const long width = d_.value("screenWidth", 1080), height = d_.value("screenHeight", 2340);
        bool clamped = false;
        // Puts a finger half the span from the centre, on the side given by `sign`. With centre
        // 540,1200, angle 0 and span 400 the fingers stand at 340,1200 and 740,1200.
        auto at = [&](double span, int sign, bool keepOnScreen) {
            long x = std::lround(cx + sign * std::cos(angle) * span / 2);
            long y = std::lround(cy + sign * std::sin(angle) * span / 2);
            if (keepOnScreen) {
                // The last column is width - 1. On a screen 1080 wide, a span of 1200 round x 540
                // gives -60 and 1140, which are kept at 0 and 1079 and set `clamped`.
                const long keptX = std::clamp(x, 0L, width - 1), keptY = std::clamp(y, 0L, height - 1);
                clamped = clamped || keptX != x || keptY != y;
                x = keptX;
                y = keptY;
            }
            return std::to_string(x) + "," + std::to_string(y);
        };
        const double start = extra("startSpan"), end = extra("endSpan");
        // Start points are reported as computed; end points are the ones kept on the screen. Both
        // lines must run before the report is built, because they set the `clamped` flag it
        // prints.
        const std::string a = at(start, -1, false) + "->" + at(end, -1, true);
        const std::string b = at(start, 1, false) + "->" + at(end, 1, true);
        return "INSTRUMENTATION_RESULT: ok=true\nINSTRUMENTATION_RESULT: fingerA=" + a +
               "\nINSTRUMENTATION_RESULT: fingerB=" + b + "\nINSTRUMENTATION_RESULT: clamped=" +
               (clamped ? "true" : "false") + "\nINSTRUMENTATION_CODE: -1\n";
    }

    ToolOutput pm(const ShellWords& w) {
        if (w.size() < 2) return ToolOutput::fail("usage: pm [subcommand] [options]\n", 1);
        const std::string& sub = w[1];
        if (sub == "list" && w.size() >= 3 && w[2] == "packages") {
            // With -3 the two system packages are left out, and what remains is the list that
            // install and uninstall maintain.
            bool thirdParty = std::find(w.begin(), w.end(), "-3") != w.end();
            std::string out;
            if (!thirdParty) out += "package:com.android.settings\npackage:" + std::string(kLauncherPackage) + "\n";
            for (const json& p : d_["installed"]) out += "package:" + p.get<std::string>() + "\n";
            return ToolOutput::ok(out);
        }
        // Taken from a fixed position, so callers put the package right after the subcommand.
        // adb's own uninstall strips its options for this reason.
        std::string package = w.size() >= 3 ? w[2] : "";
        if (sub == "path") {
            if (!installed(d_, package)) return ToolOutput::fail("", 1);
            return ToolOutput::ok("package:/data/app/~~fake==/" + package + "-1/base.apk\n");
        }
        if (sub == "clear") {
            if (!installed(d_, package)) return ToolOutput::fail("Failed\n", 1);
            stopApp(d_, package, call_.scenario);
            return ToolOutput::ok("Success\n");
        }
        if (sub == "uninstall") {
            if (!installed(d_, package)) return {"Failure [DELETE_FAILED_INTERNAL_ERROR]\n", "", 1};
            // Stopped while it is still listed as installed, then taken off the list.
            stopApp(d_, package, call_.scenario);
            auto& list = d_["installed"];
            // The name is wrapped in json so that it compares with the array's elements; remove()
            // moves the others forward and erase() cuts the tail.
            list.erase(std::remove(list.begin(), list.end(), json(package)), list.end());
            return ToolOutput::ok("Success\n");
        }
        if (sub == "grant" || sub == "revoke") {
            if (!installed(d_, package)) return ToolOutput::fail("Exception occurred while executing '" + sub + "':\njava.lang.IllegalArgumentException: Unknown package: " + package + "\n", 255);
            // Grants are accepted for an installed package but not recorded.
            return ToolOutput::ok();
        }
        return ToolOutput::fail("Unknown command: " + sub + "\n", 1);
    }

    ToolOutput cmdCommand(const ShellWords& w) {
        if (w.size() >= 2 && w[1] == "locale") {
            // With "localeService" set to false the device acts like an image that lacks the
            // per-app locale service.
            if (!d_["config"].value("localeService", true)) return ToolOutput::fail("cmd: Can't find service: locale\n", 20);
            if (w.size() >= 4 && w[2] == "set-app-locales") {
                std::string locales;
                // Starts after the package name. Without --locales an empty string is stored,
                // which get-app-locales shows as [], the same as for an app that was never set.
                for (size_t i = 4; i + 1 < w.size(); ++i) {
                    if (w[i] == "--locales") locales = w[i + 1];
                }
                d_["locales"][w[3]] = locales;
                return ToolOutput::ok();
            }
            if (w.size() >= 4 && w[2] == "get-app-locales") {
                return ToolOutput::ok("Locales for " + w[3] + " for user 0 are [" + d_["locales"].value(w[3], "") + "]\n");
            }
            return ToolOutput::fail("Unknown command: " + (w.size() > 2 ? w[2] : std::string()) + "\n", 255);
        }
        if (w.size() >= 2 && w[1] == "package") {
            // `cmd package list packages` is rewritten to `pm list packages`, so both spellings
            // share one implementation.
            ShellWords pmWords{"pm"};
            pmWords.insert(pmWords.end(), w.begin() + 2, w.end());
            return pm(pmWords);
        }
        return ToolOutput::fail("cmd: Can't find service: " + (w.size() > 1 ? w[1] : std::string()) + "\n", 20);
    }

    ToolOutput pidof(const ShellWords& w) {
        // Answers through the exit status alone, with no text, when the process is not running. A
        // reboot empties "pids", so every app is gone from here after it.
        if (w.size() < 2 || !d_["pids"].contains(w[1])) return ToolOutput::fail("", 1);
        return ToolOutput::ok(std::to_string(d_["pids"][w[1]].get<int>()) + "\n");
    }

    ToolOutput dumpsys(const ShellWords& w) {
        DeviceUi ui(call_.scenario, d_);
        if (w.size() >= 2 && w[1] == "input_method") {
            // One state feeds the requested, shown and visibility fields, so a caller gets the
            // same answer whichever of them it parses.
            std::string shown = ui.keyboardShown() ? "true" : "false";
            return ToolOutput::ok(
                "Current Input Method Manager state:\n  Input Methods:\n    InputMethod #0:\n"
                "      mId=com.google.android.inputmethod.latin/com.android.inputmethod.latin.LatinIME\n"
                "  mCurMethodId=com.google.android.inputmethod.latin/com.android.inputmethod.latin.LatinIME\n"
                "  mCurFocusedWindowSoftInputMode=STATE_UNSPECIFIED|ADJUST_RESIZE\n"
                "  mShowRequested=" + shown + " mShowExplicitlyRequested=false mShowForced=false mInputShown=" + shown + "\n"
                "  mImeWindowVis=" + std::string(ui.keyboardShown() ? "3" : "0") + "\n");
        }
        if (w.size() >= 2 && w[1] == "window") {
            std::string package = ui.focusedPackage();
            std::string activity;
            // No focused package means that the launcher is in front.
            if (package.empty()) {
                package = kLauncherPackage;
                activity = std::string(kLauncherPackage) + ".NexusLauncherActivity";
            } else if (package != ui.foregroundPackage()) {
                // Focus on a package other than the foreground app means that a dialog of that
                // other package lies over it, so the window gets a dialog activity and the app is
                // not reported as focused.
                activity = package + ".DialogActivity";
            } else {
                // The scenario may name the app's activity. Otherwise com.example.app gets
                // com.example.app.MainActivity.
                activity = call_.scenario.value("apps", json::object()).value(package, json::object()).value("activity", package + ".MainActivity");
            }
            return ToolOutput::ok("WINDOW MANAGER WINDOWS (dumpsys window windows)\n"
                                  "  Window #0 Window{5e1a2b3 u0 " + package + "/" + activity + "}:\n"
                                  "    mDisplayId=0 rootTaskId=12 mSession=Session{8c7d6e5 4100:u0a10150} mClient=android.os.BinderProxy@1f2e3d4\n"
                                  "  mCurrentFocus=Window{5e1a2b3 u0 " + package + "/" + activity + "}\n"
                                  "  mFocusedApp=ActivityRecord{7a6b5c4 u0 " + package + "/" + activity + " t12}\n");
        }
        // Other services answer with empty output and success.
        return ToolOutput::ok();
    }

    ToolOutput wm(const ShellWords& w) {
        if (w.size() < 2) return ToolOutput::fail("usage: wm [size|density] ...\n", 1);
        if (w[1] == "size") {
            if (w.size() == 2) {
                std::string out = "Physical size: " + std::to_string(d_["physicalWidth"].get<int>()) + "x" +
                                  std::to_string(d_["physicalHeight"].get<int>()) + "\n";
                // The override line appears only while an override is set, so a caller can tell a
                // changed size from the physical one.
                if (d_.contains("wmSize")) out += "Override size: " + d_["wmSize"].get<std::string>() + "\n";
                return ToolOutput::ok(out);
            }
            if (w[2] == "reset") {
                // Dropping the override is not enough: the effective size is kept apart and has to
                // be put back to the physical one, or pinches would still be clamped to the old
                // screen.
                d_.erase("wmSize");
                d_["screenWidth"] = d_["physicalWidth"];
                d_["screenHeight"] = d_["physicalHeight"];
                return ToolOutput::ok();
            }
            std::smatch m;
            static const std::regex size(R"(^(\d+)x(\d+)$)");
            if (!std::regex_match(w[2], m, size)) return ToolOutput::fail("Error: bad size " + w[2] + "\n", 255);
            int width = std::stoi(m[1]), height = std::stoi(m[2]);
            // Keeps the screen from 16 to 8192 pixels a side; `wm size 10x2000` is refused before
            // anything is stored.
            if (width < 16 || height < 16 || width > 8192 || height > 8192) return ToolOutput::fail("Error: bad size " + w[2] + "\n", 255);
            // The text is kept for the "Override size" line and the numbers for the code that
            // works with the screen, so the three fields have to change together.
            d_["wmSize"] = w[2];
            d_["screenWidth"] = width;
            d_["screenHeight"] = height;
            return ToolOutput::ok();
        }
        if (w[1] == "density") {
            if (w.size() == 2) {
                std::string out = "Physical density: " + std::to_string(d_["density"].get<int>()) + "\n";
                if (d_.contains("wmDensity")) out += "Override density: " + std::to_string(d_["wmDensity"].get<int>()) + "\n";
                return ToolOutput::ok(out);
            }
            if (w[2] == "reset") {
                d_.erase("wmDensity");
                // An image whose window manager keeps an override through a reset.
                if (d_["config"].contains("densityAfterReset")) d_["wmDensity"] = d_["config"]["densityAfterReset"];
                return ToolOutput::ok();
            }
            auto v = number(w[2]);
            // Checked before the cast, which cuts fractions: 420.5 is stored as 420, while 0.5 is
            // refused.
            if (!v || *v < 1) return ToolOutput::fail("Error: bad density " + w[2] + "\n", 255);
            d_["wmDensity"] = static_cast<int>(*v);
            return ToolOutput::ok();
        }
        return ToolOutput::fail("Error: unknown command '" + w[1] + "'\n", 1);
    }

    ToolOutput settings(const ShellWords& w) {
        if (w.size() >= 5 && w[1] == "put") {
            // Namespace and key form one flat name, such as "global/animator_duration_scale",
            // which get and delete have to build in the same way.
            d_["settings"][w[2] + "/" + w[3]] = w[4];
            return ToolOutput::ok();
        }
        // A key that was not set reads as the word "null", as the real command prints it.
        if (w.size() >= 4 && w[1] == "get") return ToolOutput::ok(d_["settings"].value(w[2] + "/" + w[3], "null") + "\n");
        if (w.size() >= 4 && w[1] == "delete") {
            d_["settings"].erase(w[2] + "/" + w[3]);
            return ToolOutput::ok("Deleted 1 rows\n");
        }
        return ToolOutput::fail("usage: settings [--user <USER_ID> | current] get namespace key\n", 1);
    }

    ToolOutput date(const ShellWords& w) {
        long long now = deviceNowMs(d_);
        if (w.size() == 1) return ToolOutput::ok(formatTime(now, "%a %b %e %H:%M:%S UTC %Y") + "\n");
        // A leading plus asks for the time in a given format, and the format starts after it:
        // `date +%s` passes "%s".
        if (w[1][0] == '+') return ToolOutput::ok(formatTime(now, w[1].c_str() + 1) + "\n");
        // MMDDhhmm[[CC]YY][.ss]
        static const std::regex setting(R"(^(\d\d)(\d\d)(\d\d)(\d\d)(\d{4}|\d\d)?(?:\.(\d\d))?$)");
        std::smatch m;
        // The new time is the last word, so an option before it, as in `date -u 031415302024.05`,
        // is skipped. That argument means 14 March 2024, 15:30:05.
        std::string arg = w.back();
        if (!std::regex_match(arg, m, setting)) return ToolOutput::fail("date: bad date '" + arg + "'\n", 1);
        // Comes after the syntax check, so a malformed date is called bad even without root, and a
        // well-formed one is refused until isRoot is set.
        if (!d_["isRoot"].get<bool>()) return ToolOutput::fail("date: cannot set date: Operation not permitted\n", 1);
        std::tm tm{};
        tm.tm_mon = std::stoi(m[1]) - 1;
        tm.tm_mday = std::stoi(m[2]);
        tm.tm_hour = std::stoi(m[3]);
        tm.tm_min = std::stoi(m[4]);
        // A time without a year keeps the year the device's clock shows, which may differ from the
        // host's.
        int year = m[5].matched ? std::stoi(m[5]) : std::stoi(formatTime(now, "%Y"));
        // Two digits mean this century: 24 becomes 2024. The next line then subtracts 1900,
        // because tm_year counts from there.
        if (year < 100) year += 2000;
        tm.tm_year = year - 1900;
        tm.tm_sec = m[6].matched ? std::stoi(m[6]) : 0;
        // The pattern checks digits alone, and timegm() would roll a field over instead of
        // failing: minute 75 would become a quarter past the next hour. Second 60 is let through
        // for leap seconds.
        if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60) {
            return ToolOutput::fail("date: bad date '" + arg + "'\n", 1);
        }
        long long target = static_cast<long long>(timegm(&tm)) * 1000;
        // Stored as a distance from the host's clock, so the device's time runs on after being
        // set. A target one hour ahead gives 3600000.
        d_["clockOffsetMs"] = target - nowMs();
        return ToolOutput::ok(formatTime(target, "%a %b %e %H:%M:%S UTC %Y") + "\n");
    }

    ToolOutput echo(const ShellWords& w) {
        std::string out;
        for (size_t i = 1; i < w.size(); ++i) out += (i > 1 ? " " : "") + w[i];
        return ToolOutput::ok(out + "\n");
    }

    ToolOutput id(const ShellWords& w) {
        // Set by `adb root` and cleared by `adb unroot`, so these commands show which of the two
        // came last.
        bool root = d_["isRoot"].get<bool>();
        if (w[0] == "whoami") return ToolOutput::ok(root ? "root\n" : "shell\n");
        return ToolOutput::ok(root ? "uid=0(root) gid=0(root) groups=0(root) context=u:r:su:s0\n"
                                   : "uid=2000(shell) gid=2000(shell) groups=2000(shell) context=u:r:shell:s0\n");
    }

    ToolOutput logcatDump(const ShellWords& w) {
        // Clearing swaps in an empty array and prints nothing, even if other options are given.
        if (std::find(w.begin(), w.end(), "-c") != w.end()) {
            d_["logcat"] = json::array();
            return ToolOutput::ok();
        }
        std::string out;
        // Writes the whole buffer and returns. Following new lines and filtering by pid exist only
        // in adb's own logcat command.
        for (const json& e : d_["logcat"]) out += formatLogcat(e);
        return ToolOutput::ok(out);
    }

    // Both are references, so the call and the device JSON must outlive this object; the device
    // must also stay where it is in the store while a command runs.
    const ToolCall& call_;
    json& d_;
};

} // namespace

// The entry point for adb's shell, exec-out and uninstall. `words` must not be empty, and edits
// stay in memory until the caller saves its StateStore.
ToolOutput runDeviceShell(const ToolCall& call, json& device, const ShellWords& words, const std::string& input) {
    DeviceShellCommands commands(call, device);
    return commands.run(words, input);
}

} // namespace kelvora::fakes::android
