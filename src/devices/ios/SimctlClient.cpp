/*
 * Drives a simulator by running host tools and judging their exit status, and tells whether an
 * app's binary fits the simulator. The device operations describe a simctl call as a SimctlStep
 * and pass it to runStep, which turns exceptions and bad exits into log lines and an empty result.
 * Taps and text input script the Simulator window through osascript, so they need that window open
 * and the macOS Accessibility permission. The architecture checks for a folder and for an archive
 * share checkBundle through a set of callbacks and end in judgeExecutable. They refuse only a
 * binary recognised as device-only; when in doubt they let the install go on.
 */
#include "devices/ios/SimctlClient.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <leptonica/allheaders.h>
#include <unistd.h>

#include "devices/ios/HostToolPaths.h"
#include "devices/ios/IosHostToolingLocator.h"
#include "devices/ios/IpaPayload.h"
#include "devices/ios/MachOReader.h"
#include "platform/archive/ZipArchive.h"
#include "platform/plist/PropertyList.h"
#include "platform/process/ShellTimeoutError.h"
#include "platform/process/ToolPaths.h"
#include "support/AppLogger.h"
#include "support/FileUtil.h"
#include "support/KelvoraError.h"
#include "support/NumberText.h"
#include "support/Text.h"
#include "support/Uuid.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;
using ProcessResult = ShellProcessRunner::ProcessResult;

// A function-local static is built at first use and its initialisation is thread-safe, so the
// logger does not depend on the start-up order of other globals.
const AppLogger& simctlClientLog() {
    static const AppLogger logger("SimctlClient");
    return logger;
}

// --- device operations ------------------------------------------------------------------

struct SimctlStep {
    // Takes the three values each step needs; the two members with defaults are changed afterwards
    // by the operations that need it.
    SimctlStep(std::vector<std::string> args, std::string failure, std::string exit)
        : arguments(std::move(args)), failurePrefix(std::move(failure)), exitPrefix(std::move(exit)) {}

    std::vector<std::string> arguments;
    std::string failurePrefix;  // ERROR, followed by the thrown error
    std::string exitPrefix;     // WARN, followed by the exit status
    bool exitLineHasStderr = true;
    // Asked only after a non-zero exit. Left empty, it makes each such exit a failure.
    std::function<bool(const ProcessResult&)> acceptedFailure;
};

// Runs the step: its result when it exited 0 or with an accepted failure, else none (logged).
std::optional<ProcessResult> runStep(const SimctlStep& step, Duration timeout, std::stop_token stop) {
    ProcessResult r;
    try {
        r = SimctlClient::runSimctl(step.arguments, timeout, std::move(stop));
    } catch (const std::exception& e) {
        simctlClientLog().error(step.failurePrefix + e.what());
        return std::nullopt;
    }
    // The function object is tested before the call because calling an empty std::function throws
    // std::bad_function_call.
    if (r.exitCode != 0 && !(step.acceptedFailure && step.acceptedFailure(r))) {
        auto line = step.exitPrefix + std::to_string(r.exitCode);
        if (step.exitLineHasStderr) line += ": " + r.stderr;
        simctlClientLog().warning(line);
        return std::nullopt;
    }
    // An accepted failure comes back with its non-zero exitCode, so callers must test whether
    // there is a result and not look at the code again.
    return r;
}

bool runSimpleStep(const SimctlStep& step, Duration timeout, std::stop_token stop, const std::string& successLine) {
    if (!runStep(step, timeout, std::move(stop))) return false;
    simctlClientLog().info(successLine);
    return true;
}

// The process id in simctl launch's answer ("com.example.app: 4242").
std::optional<std::int64_t> launchedPid(const std::string& out) {
    // "com.example.app: 4242" with a line end is trimmed, split at the colon into
    // "com.example.app" and " 4242", and the last piece trimmed again gives 4242. An answer
    // without a colon is a single piece and yields a number only if it is one as a whole.
    const auto trimmed = text::trimWhitespaceAndNewlines(out);
    const auto pieces = text::split(trimmed, ':', true);
    // back() on an empty list would be undefined behaviour.
    if (pieces.empty()) return std::nullopt;
    const auto last = pieces.back();
    return parseWholeDecimal(text::trimWhitespace(last));
}

// A timed run of a host tool that is not simctl, in the application's own environment.
ProcessResult runTool(const std::string& executable, const std::vector<std::string>& arguments, Duration timeout,
                      std::stop_token stop, const ShellProcessRunner::StandardInput& input = {}) {
    return ShellProcessRunner::run(executable, arguments, std::nullopt, timeout, std::move(stop), input);
}

// --- input --------------------------------------------------------------------------------

const std::string kAccessibilityHint =
    " blocked: iOS taps & typing need macOS Accessibility permission (synthetic input). Grant it: System Settings "
    "→ Privacy & Security → Accessibility → enable Kelvora, then re-run.";

// Writes the paste text to a new file of this user only (it may be a password) and moves it
// into place under its final name, so simctl never reads a partial file.
std::filesystem::path stagePasteText(const std::string& text) {
    // A fresh name for each call keeps two overlapping inputs from overwriting each other's text.
    // Once the path is returned, inputText is the one that deletes the file.
    const auto path = std::filesystem::temp_directory_path() / ("klvr_paste_" + Uuid::generate().toString() + ".txt");
    writeFileAtomically(path, text, 0600);
    return path;
}

// --- architecture checks --------------------------------------------------------------------

const std::string kDeviceOnlyMessage =
    "Binary built for physical device, not simulator. Rebuild with destination 'iphonesimulator'.";
// One set of limits serves both the parser and the byte caps under which the folder and archive
// checks read the file.
constexpr PropertyListLimits kSimctlInfoPlistLimits{};

// The order of the rules decides: a simulator platform passes, then an iOS or macOS platform
// refuses, then the architectures are looked at, and whatever is left passes as inconclusive. A
// null source stands for a file that could not be opened and ends in that last rule.
ArchitectureCheckResult judgeExecutable(MachOReader::Source* source) {
    std::string archs = "unknown";
    std::vector<std::uint32_t> platforms;
    if (source) {
        try {
            const auto summary = MachOReader::read(*source);
            if (!summary.slices.empty()) archs = summary.architectures();
            // The platforms of all slices go into one list, so a single simulator slice is enough
            // for the whole file.
            for (const auto& slice : summary.slices)
                platforms.insert(platforms.end(), slice.platforms.begin(), slice.platforms.end());
        } catch (const std::exception&) {
            // Not a Mach-O file: no architectures, no platform.
        }
    }

    // This loop has to finish before the device loop starts. For a file with an iOS slice first
    // and a simulator slice second, one combined loop would refuse at the first slice although the
    // second one fits.
    for (auto p : platforms) {
        if (!MachOReader::isSimulatorPlatform(p)) continue;
        simctlClientLog().info("Architecture check passed (Mach-O): archs=" + archs + ", platform=" + MachOReader::platformName(p));
        return {true, archs, "OK"};
    }
    for (auto p : platforms) {
        // Platforms that are neither simulator, iOS nor macOS refuse nothing; they fall through to
        // the rules below.
        if (p != MachOReader::iOS && p != MachOReader::macOS) continue;
        simctlClientLog().warning("Binary is device-only (Mach-O): archs=" + archs);
        return {false, archs, kDeviceOnlyMessage};
    }
    // Reached only when no platform settled the matter. "x86_64" alone passes here, while a text
    // that also holds "arm64" goes on to the inconclusive answer. The search is for a substring,
    // so "arm64e" counts as arm64 too.
    if (archs.find("x86_64") != std::string::npos && archs.find("arm64") == std::string::npos) {
        simctlClientLog().info("Architecture check passed (x86_64 assumed simulator): archs=" + archs);
        return {true, archs, "OK"};
    }
    simctlClientLog().info("Architecture check inconclusive, allowing install: archs=" + archs);
    // The result is still true; only the message tells the caller that nothing was proven.
    return {true, archs, "Platform detection inconclusive — allowing install"};
}

// The name under CFBundleExecutable of an Info.plist (XML or binary), if it has one.
std::optional<std::string> bundleExecutableName(const std::string& plistBytes) {
    try {
        // A property list that cannot be parsed ends like one without the key: no name, and
        // checkBundle reports that it could not locate the executable.
        return PropertyList::parse(plistBytes, kSimctlInfoPlistLimits).dictionaryString("CFBundleExecutable");
    } catch (const PropertyListError&) {
        return std::nullopt;
    }
}

// A file name directly inside the bundle. The Info.plist comes from outside: a name holding
// "/" or ".." would reach files elsewhere.
bool isNameInBundle(const std::string& name) {
    // The length 2 is needed for the search set to include the NUL character, since a plain
    // literal would end before it. A C file call would cut a name at the NUL and open another file
    // than the one checked. "../Other" fails because of the slash and ".." by comparison, while
    // "a..b" is an ordinary name and passes.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// An .app bundle on disk or inside an archive.
struct BundleView {
    // Used for log lines only; for an archive it names no real place on disk.
    std::string displayPath;
    std::string bundleName;  // "Demo.app"
    std::function<bool(const std::string&)> exists;                 // a regular file of that name inside the bundle
    // No value means there is no usable property list, which leads to the answer that the
    // executable could not be located.
    std::function<std::optional<std::string>()> readInfoPlist;
    // checkBundle calls this only with a name that passed both isNameInBundle and exists.
    std::function<ArchitectureCheckResult(const std::string&)> checkExecutable;
};

// Tries two names for the executable: the bundle's own name without its extension, then the one in
// Info.plist. If neither leads to a file the result is true with "unknown" architectures, so a
// bundle of unusual layout is not held back.
ArchitectureCheckResult checkBundle(const BundleView& bundle) {
    simctlClientLog().info("Checking architecture for " + bundle.displayPath);
    const auto stem = std::filesystem::path(bundle.bundleName).stem().string();
    // "Demo.app" gives "Demo", and if that file exists the property list is not read at all. The
    // name needs the same test as one from the property list because it can come from an archive
    // entry.
    if (isNameInBundle(stem) && bundle.exists(stem)) return bundle.checkExecutable(stem);

    if (const auto plist = bundle.readInfoPlist()) {
        // An empty name is let through on purpose so that it gets the "not found" answer below. A
        // name that points outside the bundle fails the condition and ends in the warning instead.
        if (const auto name = bundleExecutableName(*plist); name && (name->empty() || isNameInBundle(*name))) {
            if (!name->empty() && bundle.exists(*name)) return bundle.checkExecutable(*name);
            return {true, "unknown", "Executable " + *name + " not found — skipping check"};
        }
    }
    simctlClientLog().warning("Cannot find executable in " + bundle.displayPath);
    return {true, "unknown", "Could not locate executable — skipping check"};
}

// The file name of the path "Demo.app/" is empty in std::filesystem, which would leave
// checkArchitecture without a bundle name. "/tmp/Demo.app//" becomes "/tmp/Demo.app", and the size
// test keeps "/" itself from becoming empty.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

// The program is xcrun, so the argument list must begin with "simctl". The exit status is not
// judged here and exceptions pass through; both are up to the caller, as in runStep.
ShellProcessRunner::ProcessResult SimctlClient::runSimctl(const std::vector<std::string>& arguments, Duration timeout,
                                                          std::stop_token stop,
                                                          const ShellProcessRunner::StandardInput& input) {
    return ShellProcessRunner::run(ToolPaths::current().xcrun, arguments, simctlEnvironment(), timeout, std::move(stop),
                                   input);
}

// --- device operations ------------------------------------------------------------------------

bool SimctlClient::screenshot(const std::string& udid, const std::filesystem::path& destination, Duration timeout,
                              std::stop_token stop) {
    simctlClientLog().info("Capturing screenshot from " + udid);
    // No failure is accepted, so any non-zero exit gives false. simctl writes the image itself,
    // and its content is not looked at here.
    return runSimpleStep({{"simctl", "io", udid, "screenshot", "--type=png", destination.string()},
                          "simctl screenshot failed: ",
                          "simctl screenshot exited with "},
                         timeout, std::move(stop), "Screenshot saved to " + destination.filename().string());
}

bool SimctlClient::shutdown(const std::string& udid, Duration timeout, std::stop_token stop) {
    simctlClientLog().info("Shutting down simulator " + udid);
    SimctlStep step{{"simctl", "shutdown", udid}, "simctl shutdown failed: ", "simctl shutdown exited with "};
    // simctl refuses to shut down a device that is already off and names its state as "Shutdown".
    // Accepting that makes a repeated shutdown succeed. The search is case-sensitive, so the
    // lower-case command name in a message is not enough.
    step.acceptedFailure = [](const ProcessResult& r) { return r.stderr.find("Shutdown") != std::string::npos; };
    return runSimpleStep(step, timeout, std::move(stop), "Simulator " + udid + " shut down successfully");
}

// simctl erases only a device that is shut down, so shutdown has to come first; on a booted one
// this returns false.
bool SimctlClient::erase(const std::string& udid, Duration timeout, std::stop_token stop) {
    simctlClientLog().info("Erasing simulator " + udid);
    return runSimpleStep({{"simctl", "erase", udid}, "simctl erase failed: ", "simctl erase exited with "}, timeout,
                         std::move(stop), "Simulator " + udid + " erased successfully");
}

bool SimctlClient::boot(const std::string& udid, Duration timeout, std::stop_token stop) {
    simctlClientLog().info("Booting simulator " + udid);
    SimctlStep step{{"simctl", "boot", udid}, "simctl boot failed: ", "simctl boot exited with "};
    step.acceptedFailure = [](const ProcessResult& r) {
        // Either sign is enough: status 149 passes whatever stderr says, and another status passes
        // only with this exact text. Booting a device that is already up therefore succeeds.
        return r.exitCode == 149 || r.stderr.find("current state: Booted") != std::string::npos;
    };
    return runSimpleStep(step, timeout, std::move(stop), "Simulator " + udid + " booted successfully");
}

bool SimctlClient::waitForBootStatus(const std::string& udid, Duration timeout, std::stop_token stop) {
    simctlClientLog().info("Waiting for boot status on " + udid + " (timeout: " + ShellTimeoutError::describeSeconds(timeout) +
               ")");
    // With -b simctl boots the device first if it is not running, then stays until the boot has
    // finished, so the time limit covers both.
    SimctlStep step{{"simctl", "bootstatus", udid, "-b"}, "simctl bootstatus failed: ",
                    "simctl bootstatus exited with "};
    // Ends the warning after the exit status, without the text from stderr.
    step.exitLineHasStderr = false;
    return runSimpleStep(step, timeout, std::move(stop), "Boot status complete for " + udid);
}

bool SimctlClient::install(const std::string& udid, const std::string& appPath, Duration timeout,
                           std::stop_token stop) {
    simctlClientLog().info("Installing app on " + udid + ": " + appPath);
    return runSimpleStep({{"simctl", "install", udid, appPath}, "simctl install failed: ", "simctl install exited with "},
                         timeout, std::move(stop), "App installed successfully on " + udid);
}

std::optional<std::int64_t> SimctlClient::launch(const std::string& udid, const std::string& bundleId,
                                                 Duration timeout, std::stop_token stop) {
    simctlClientLog().info("Launching " + bundleId + " on " + udid);
    const auto r = runStep({{"simctl", "launch", udid, bundleId}, "simctl launch failed: ", "simctl launch exited with "},
                           timeout, std::move(stop));
    if (!r) return std::nullopt;
    const auto pid = launchedPid(r->stdout);
    // Without a readable process id the log says "unknown" and the caller gets no value, although
    // simctl itself reported success.
    simctlClientLog().info("App launched on " + udid + ", pid=" + (pid ? std::to_string(*pid) : std::string("unknown")));
    return pid;
}

bool SimctlClient::openSimulatorApp(Duration timeout, std::stop_token stop) {
    simctlClientLog().info("Opening Simulator.app");
    const auto tools = ToolPaths::current();
    // The setting is written before the Simulator is opened because windowScriptPrelude works out
    // positions for a window without bezels. It has its own limit of 5 s beside the caller's
    // timeout, and `stop` is copied here since the second run still needs it.
    try {
        // Bezels off; whatever happens here, the Simulator is opened all the same.
        runTool(tools.defaults, {"write", "com.apple.iphonesimulator", "ShowChrome", "-bool", "false"}, 5s, stop);
    } catch (const std::exception&) {
    }
    ProcessResult r;
    try {
        r = runTool(tools.open, {"-a", "Simulator"}, timeout, std::move(stop));
    } catch (const std::exception& e) {
        simctlClientLog().error(std::string("Failed to open Simulator.app: ") + e.what());
        return false;
    }
    if (r.exitCode != 0) {
        simctlClientLog().warning("open -a Simulator exited with " + std::to_string(r.exitCode) + ": " + r.stderr);
        return false;
    }
    // The open command returns once the app has been started, so its windows may still be on their
    // way.
    simctlClientLog().info("Simulator.app opened successfully (bezels disabled)");
    return true;
}

// The error code overload keeps file system errors from throwing, and a path that does not exist
// is no error. Folders go with all their content, so pass only paths that the caller owns.
void SimctlClient::removeItemQuietly(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// --- input ------------------------------------------------------------------------------------

std::optional<SimctlClient::PixelSize> SimctlClient::screenshotPixelSize(const std::filesystem::path& image) {
    l_int32 format = 0, width = 0, height = 0, bps = 0, spp = 0, colormap = 0;
    // Reads just the header, not the pixels; any return value but 0 means it could not be read.
    if (pixReadHeader(image.c_str(), &format, &width, &height, &bps, &spp, &colormap) != 0) return std::nullopt;
    // The tap script divides by both numbers, so a zero must not get that far.
    if (width <= 0 || height <= 0) return std::nullopt;
    return PixelSize{width, height};
}

// Both sizes must be above zero. For a 1200x2400 screenshot in a window of 400x828 points,
// contentH is 400 * 2400 / 1200 = 800, which leaves 28 for the title bar, and both scales are 1/3.
// The variables defined here are the ones tapScript goes on to use.
std::string SimctlClient::windowScriptPrelude(int width, int height) {
    const auto W = std::to_string(width), H = std::to_string(height);
    // The device screen fills the window's width (no bezels); the title bar is what is left
    // of the window's height above it.
    return "ObjC.import('CoreGraphics');\n"
           "var simApp = Application('Simulator');\n"
           "simApp.activate();\n"
           "delay(0.15);\n"
           "var se = Application('System Events');\n"
           "var proc = se.processes.byName('Simulator');\n"
           "var win = proc.windows[0];\n"
           "var pos = win.position();\n"
           "var sz  = win.size();\n"
           "var winX = pos[0];\n"
           "var winY = pos[1];\n"
           "var contentW = sz[0];\n"
           "var contentH = sz[0] * (" + H + " / " + W + ");\n"
           "var titleBar = sz[1] - contentH;\n"
           "var scaleX = contentW / " + W + ";\n"
           "var scaleY = contentH / " + H + ";\n";
}

// x and y are screenshot pixels. With the window from the example above, a tap at (600, 1200)
// lands 200 points right of winX and 28 + 400 = 428 points below winY. Only integers are inserted,
// so no caller's text can become part of the script.
std::string SimctlClient::tapScript(int x, int y, int width, int height) {
    const auto X = std::to_string(x), Y = std::to_string(y);
    return windowScriptPrelude(width, height) +
           "var px = winX + " + X + " * scaleX;\n"
           "var py = winY + titleBar + " + Y + " * scaleY;\n"
           "var pt = {x: px, y: py};\n"
           "var down = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseDown, pt, $.kCGMouseButtonLeft);\n"
           "var up = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseUp, pt, $.kCGMouseButtonLeft);\n"
           "$.CGEventPost($.kCGHIDEventTap, down);\n"
           "delay(0.05);\n"
           "$.CGEventPost($.kCGHIDEventTap, up);\n"
           "'OK';";
}

// The key press goes to whatever app is in front, hence the activation and the pause before it.
// The script does not vary, so it is built once and shared.
const std::string& SimctlClient::pasteScript() {
    static const std::string script =
        "var sim = Application('Simulator');\n"
        "sim.activate();\n"
        "delay(0.3);\n"
        "var se = Application('System Events');\n"
        "se.keyCode(9, { using: 'command down' });\n"
        "'OK';";
    return script;
}

// Width and height must be those of the screenshot in which x and y were measured; other sizes
// would shift the click. True means the script ran to its end, not that the app reacted.
bool SimctlClient::tap(const std::string& udid, int x, int y, int width, int height, Duration timeout,
                       std::stop_token stop) {
    simctlClientLog().info("Tap on simulator " + udid + " at pixel (" + std::to_string(x) + ", " + std::to_string(y) +
               "), screenshot " + std::to_string(width) + "x" + std::to_string(height));
    ProcessResult r;
    try {
        r = runTool(ToolPaths::current().osascript, {"-l", "JavaScript", "-e", tapScript(x, y, width, height)},
                    timeout, std::move(stop));
    } catch (const std::exception& e) {
        simctlClientLog().error(std::string("Tap failed: ") + e.what());
        return false;
    }
    if (r.exitCode != 0) {
        simctlClientLog().warning("osascript tap exited with " + std::to_string(r.exitCode) + ": " + r.stderr);
        // A missing permission shows up as a failing osascript, so the hint is added only when its
        // error text matches.
        if (isAssistiveAccessError(r.stderr)) simctlClientLog().warning("→ iOS tap" + kAccessibilityHint);
        return false;
    }
    simctlClientLog().info("Tap dispatched at pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    return true;
}

bool SimctlClient::inputText(const std::string& udid, const std::string& text, Duration timeout,
                             std::stop_token stop) {
    simctlClientLog().info("Input text into Simulator via paste: '" + text + "' (" + std::to_string(text::graphemeCount(text)) +
               " char(s))");
    // With nothing to enter, the call succeeds before it touches the simulator's clipboard or
    // presses a key.
    if (text.empty()) return true;

    std::filesystem::path staging;
    try {
        staging = stagePasteText(text);
    } catch (const std::exception& e) {
        simctlClientLog().error(std::string("inputText: failed to stage paste text: ") + e.what());
        return false;
    }

    // The text reaches simctl on its standard input: no shell, and the session's simulator
    // rather than whichever one is booted.
    ProcessResult copy;
    try {
        // `stop` is copied because the paste run below needs it as well. Both runs get the full
        // timeout, so with 10 s the call can take about 20 s.
        copy = runSimctl({"simctl", "pbcopy", udid}, timeout, stop, ShellProcessRunner::StandardInput::fromFile(staging));
    } catch (const std::exception& e) {
        simctlClientLog().error(std::string("inputText: simctl pbcopy threw: ") + e.what());
        removeItemQuietly(staging);
        return false;
    }
    // The paste must not follow a failed copy, because the key press would then insert whatever
    // the clipboard held before.
    if (copy.exitCode != 0) {
        simctlClientLog().warning("inputText: simctl pbcopy failed (" + std::to_string(copy.exitCode) + "): " + copy.stderr);
        removeItemQuietly(staging);
        return false;
    }

    ProcessResult paste;
    try {
        paste = runTool(ToolPaths::current().osascript, {"-l", "JavaScript", "-e", pasteScript()}, timeout,
                        std::move(stop));
    } catch (const std::exception& e) {
        simctlClientLog().error(std::string("Text paste failed: ") + e.what());
        removeItemQuietly(staging);
        return false;
    }
    // simctl has read the file by now, and removing it before the status is judged covers success
    // and failure alike. The earlier exits after staging each remove it themselves.
    removeItemQuietly(staging);
    if (paste.exitCode != 0) {
        simctlClientLog().warning("osascript paste exited with " + std::to_string(paste.exitCode) + ": " + paste.stderr);
        if (isAssistiveAccessError(paste.stderr)) simctlClientLog().warning("→ iOS paste" + kAccessibilityHint);
        return false;
    }
    simctlClientLog().info("Text pasted into Simulator: '" + text + "'");
    return true;
}

// --- architecture checks ----------------------------------------------------------------------

ArchitectureCheckResult SimctlClient::checkBinaryArchitecture(const std::filesystem::path& executable) {
    // Declared outside the try block because the source must live until the judgement below; it
    // stays null when opening throws.
    std::unique_ptr<MachOReader::FileSource> source;
    try {
        source = std::make_unique<MachOReader::FileSource>(executable);
    } catch (const std::exception&) {
        // Unreadable: judged like a file without architectures or platform.
    }
    return judgeExecutable(source.get());
}

ArchitectureCheckResult SimctlClient::checkArchitecture(const std::filesystem::path& bundle) {
    const std::filesystem::path root = withoutTrailingSlashes(bundle.string());
    BundleView view;
    view.displayPath = bundle.string();
    view.bundleName = root.filename().string();
    // The callbacks hold `root` by reference, so the view must not outlive this call. checkBundle
    // runs them all before it returns.
    view.exists = [&root](const std::string& name) {
        // Only a regular file: opening a FIFO would wait for a writer.
        std::error_code ec;
        // With the error code a missing file gives false instead of an exception.
        return std::filesystem::is_regular_file(root / name, ec);
    };
    view.readInfoPlist = [&root]() -> std::optional<std::string> {
        std::error_code ec;
        const auto size = std::filesystem::file_size(root / "Info.plist", ec);
        // The size is tested before reading, so an oversized property list is not loaded into
        // memory.
        if (ec || size > kSimctlInfoPlistLimits.maxBytes) return std::nullopt;
        return readFile(root / "Info.plist");
    };
    view.checkExecutable = [&root](const std::string& name) { return checkBinaryArchitecture(root / name); };
    return checkBundle(view);
}

ArchitectureCheckResult SimctlClient::checkIPAArchitecture(const std::filesystem::path& ipa) {
    simctlClientLog().info("Checking IPA architecture for " + ipa.string());
    try {
        // Declared outside the inner try block because the callbacks further down read from the
        // archive after opening has succeeded.
        std::optional<ZipArchive> archive;
        try {
            archive.emplace(ZipArchive::open(ipa));
        } catch (const ArchiveError& e) {
            simctlClientLog().warning(std::string("Failed to unzip IPA: ") + e.what());
            return {true, "unknown", "Could not unzip IPA — skipping check"};
        }

        const auto payload = IpaPayload::list(archive->entryNames());
        // An entry named Payload that is a plain file gets its own answer; the next test handles
        // an archive with no such entry.
        if (!payload.hasFolder && payload.hasFile) {
            simctlClientLog().warning("IPA architecture check failed: Payload is not a folder");
            return {true, "unknown", "Check failed — skipping"};
        }
        if (!payload.hasFolder) {
            simctlClientLog().warning("No Payload directory found in IPA");
            return {true, "unknown", "No Payload directory in IPA — skipping check"};
        }
        if (!payload.firstApp) {
            simctlClientLog().warning("No .app bundle found in Payload/");
            return {true, "unknown", "No .app bundle in Payload — skipping check"};
        }

        const auto& app = *payload.firstApp;
        // Archive entries are addressed by their full name: for "Demo.app" the executable "Demo"
        // becomes "Payload/Demo.app/Demo". Appending is enough because checkBundle passes on only
        // names without a slash.
        const std::string prefix = "Payload/" + app + "/";
        BundleView view;
        view.displayPath = (ipa / "Payload" / app).string();
        view.bundleName = app;
        view.exists = [&archive, &prefix](const std::string& name) { return archive->containsFile(prefix + name); };
        view.readInfoPlist = [&archive, &prefix]() -> std::optional<std::string> {
            try {
                // The byte cap limits how much of the entry is unpacked, matching the size test
                // for a bundle on disk.
                return archive->readFile(prefix + "Info.plist", kSimctlInfoPlistLimits.maxBytes);
            } catch (const ArchiveError&) {
                return std::nullopt;
            }
        };
        view.checkExecutable = [&archive, &prefix](const std::string& name) {
            // Stays null when the entry cannot be opened, which judgeExecutable treats as
            // inconclusive and lets pass.
            std::unique_ptr<RandomAccessSource> source;
            try {
                source = archive->openSource(prefix + name);
            } catch (const std::exception&) {
            }
            return judgeExecutable(source.get());
        };
        return checkBundle(view);
    } catch (const std::exception& e) {
        // Whatever else goes wrong while the archive is read ends here with a result of true, so a
        // check that could not be completed does not stop the install.
        simctlClientLog().warning(std::string("IPA architecture check failed: ") + e.what());
        return {true, "unknown", "Check failed — skipping"};
    }
}

} // namespace kelvora
