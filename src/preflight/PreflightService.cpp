/*
 * Checks the host's Xcode and Android tools and turns what each one answers into a value or a
 * reason for failure. runAll starts the tool-running probes on threads of their own, each filling
 * a different field of one local report, then stamps, publishes and stores that report. A tool run
 * that throws or prints unusable output becomes a failed check, so one broken tool does not stop
 * the others. The constructor puts the stored report back, so a result can be read before the
 * first pass of a session.
 */
#include "preflight/PreflightService.h"

#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "devices/ios/HostToolPaths.h"
#include "devices/ios/IosHostToolingLocator.h"
#include "devices/ios/IosSimulatorCatalogProvider.h"
#include "platform/process/ToolPaths.h"
#include "support/AppLogger.h"
#include "support/Text.h"
#include "support/UserDefaults.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;
using Environment = ShellProcessRunner::Environment;
using TextCheck = PreflightCheck<std::string>;
using FlagCheck = PreflightCheck<bool>;
using CountCheck = PreflightCheck<std::int64_t>;

// Built on the first call and shared afterwards; initialisation of a local static is thread-safe,
// so calls from several threads need no lock.
const AppLogger& preflightServiceLog() {
    static const AppLogger logger("PreflightService");
    return logger;
}

// Shared by emulator() and avds(), which both need the emulator program and so give the same
// reason when the locator returns an empty path.
const std::string kEmulatorNotRunnable =
    "The chosen emulator is not a runnable file. Pick another with “Change…” on the emulator row.";
// The reason given by the five probes that go through xcrun when that program is not an executable
// file.
const std::string kNoXcodeTools =
    "The Xcode tools (xcrun) do not exist on Linux: iOS simulators cannot run on this computer.";
// Also the answer when simulators are listed but none of them is available.
const std::string kNoSimulators = "No iOS simulators found. Create one in Xcode → Window → Devices and Simulators.";

// True for files and folders alike. An empty path counts as missing, and the error_code overload
// makes a file system error, such as a folder that may not be read, come out as false instead of
// an exception.
bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

std::string trimmed(const std::string& s) { return text::trimWhitespaceAndNewlines(s); }

// Parsing runs with exceptions off, so empty or broken output yields a discarded value, not a
// throw. Valid JSON of another kind, such as a bare array, is refused too, which lets callers look
// up keys straight away.
std::optional<nlohmann::json> parseObject(const std::string& output) {
    auto doc = nlohmann::json::parse(output, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    return doc;
}

// Tells unreadable output from an honest zero: {"runtimes":[]} passes and leads to a count of 0,
// while a missing key or a single entry that is not an object fails the whole probe.
bool runtimesShapeIsRight(const std::string& output) {
    const auto doc = parseObject(output);
    if (!doc) return false;
    const auto runtimes = doc->find("runtimes");
    if (runtimes == doc->end() || !runtimes->is_array()) return false;
    for (const auto& r : *runtimes)
        if (!r.is_object()) return false;
    return true;
}

// The probes of one pass. Each returns its check and never throws.
class Probes {
public:
    // Tool paths and the Xcode environment are read once here, so the xcrun probes of a pass all
    // work with the same ones even if a setting changes while they run.
    Probes(const PreflightService::RunProcess& run, const AndroidSDKLocator& android)
        : run_(run), android_(android), tools_(ToolPaths::current()), xcodeEnvironment_(simctlEnvironment()) {}

    // A developer folder that resolves settles the check without starting a process, whether it
    // exists or not. Only when none resolves is xcode-select asked.
    TextCheck xcodeSelect() {
        if (const auto dir = resolveXcodeDeveloperDir()) {
            if (exists(dir->path)) return TextCheck::ok(dir->path);
            return TextCheck::failed("Selected Xcode developer dir not found at " + dir->path +
                                     ". Pick another with “Change…” on the Xcode row.");
        }
        if (!ToolPaths::isExecutableFile(tools_.xcodeSelect))
            return TextCheck::failed("xcode-select does not exist on Linux: the Xcode tools are made for macOS only.");
        return guarded<std::string>([&] {
            // The tool ends its line with a newline; left in, it would become part of the path and
            // exists() would not find the folder.
            const auto out = trimmed(run_(tools_.xcodeSelect, {"-p"}, std::nullopt, 5s).stdout);
            if (!out.empty() && exists(out)) return TextCheck::ok(out);
            return TextCheck::failed("xcode-select returned invalid path");
        });
    }

    TextCheck xcrun() {
        if (!hasXcrun()) return TextCheck::failed(kNoXcodeTools);
        return guarded<std::string>([&] {
            const auto out = trimmed(run_(tools_.xcrun, {"--version"}, xcodeEnvironment_, 5s).stdout);
            return out.empty() ? TextCheck::failed("xcrun returned no output") : TextCheck::ok(out);
        });
    }

    // Judged by exit code alone, as in xcodebuild(); the probes that report text or counts look at
    // standard output instead.
    FlagCheck simctl() {
        if (!hasXcrun()) return FlagCheck::failed(kNoXcodeTools);
        return guarded<bool>([&] {
            const auto r = run_(tools_.xcrun, {"simctl", "help"}, xcodeEnvironment_, 15s);
            if (r.exitCode == 0) return FlagCheck::ok(true);
            return FlagCheck::failed("xcrun simctl is not available (exit " + std::to_string(r.exitCode) +
                                     "). Select another Xcode with “Change…” on the Xcode row.");
        });
    }

    FlagCheck xcodebuild() {
        if (!hasXcrun()) return FlagCheck::failed(kNoXcodeTools);
        return guarded<bool>([&] {
            const auto r = run_(tools_.xcrun, {"xcodebuild", "-version"}, xcodeEnvironment_, 15s);
            if (r.exitCode == 0) return FlagCheck::ok(true);
            return FlagCheck::failed("xcodebuild is not available (exit " + std::to_string(r.exitCode) + ").");
        });
    }

    // The shape is checked before parseRuntimes so that garbage is reported as a failure and not
    // as a count. A count of 0 is still ok here, unlike in simulators().
    CountCheck simulatorRuntimes() {
        if (!hasXcrun()) return CountCheck::failed(kNoXcodeTools);
        return guarded<std::int64_t>([&] {
            const auto out = run_(tools_.xcrun, {"simctl", "list", "runtimes", "-j"}, xcodeEnvironment_, 10s).stdout;
            if (!runtimesShapeIsRight(out)) return CountCheck::failed("Unable to parse xcrun simctl runtimes output");
            return CountCheck::ok(static_cast<std::int64_t>(IosHostToolingLocator::parseRuntimes(out).size()));
        });
    }

    CountCheck simulators() {
        if (!hasXcrun()) return CountCheck::failed(kNoXcodeTools);
        return guarded<std::int64_t>([&] {
            const auto out = run_(tools_.xcrun, {"simctl", "list", "devices", "-j"}, xcodeEnvironment_, 15s).stdout;
            const auto doc = parseObject(out);
            // The order matters: at() throws on a missing key, so contains() has to come first.
            if (!doc || !doc->contains("devices") || !doc->at("devices").is_object())
                return CountCheck::failed("Unable to parse xcrun simctl devices output");
            // Entries that do not decode count none (the catalogue logs why).
            std::int64_t count = 0;
            // Only available simulators count. With three listed and one unavailable the check is
            // ok with 2; with all three unavailable it fails.
            for (const auto& simulator : IosSimulatorCatalogProvider::parseSimulators(out, {}))
                if (simulator.isAvailable) ++count;
            return count > 0 ? CountCheck::ok(count) : CountCheck::failed(kNoSimulators);
        });
    }

    TextCheck androidHome() {
        const auto root = android_.locateSdkRoot().path;
        if (exists(root)) return TextCheck::ok(root);
        return TextCheck::failed("Android SDK not found at " + root +
                                 ". Install it (on Debian: apt install android-sdk sdkmanager), or choose its folder "
                                 "with “Change…” on this row.");
    }

    // An empty path means that no adb was located, so the reason names both places searched.
    // Otherwise the program is really run, since a file that exists may still not start.
    TextCheck adb() {
        const auto adb = android_.locateAdb().path;
        if (adb.empty())
            return TextCheck::failed("adb not found in " + android_.locateSdkRoot().path +
                                     "/platform-tools nor on PATH. Install it (on Debian: apt install adb), or choose the "
                                     "SDK folder with “Change…” on the Android SDK row.");
        return guarded<std::string>([&] {
            const auto out = trimmed(run_(adb, {"version"}, std::nullopt, 5s).stdout);
            return out.empty() ? TextCheck::failed("adb returned no output") : TextCheck::ok(out);
        });
    }

    // Two different failures come before the run: an empty path means the chosen program cannot be
    // run, and a path with nothing behind it means the emulator is not installed there. avds()
    // makes the same distinction.
    TextCheck emulator() {
        const auto emulator = android_.locateEmulator().path;
        if (emulator.empty()) return TextCheck::failed(kEmulatorNotRunnable);
        if (!exists(emulator)) return TextCheck::failed(emulatorMissing(emulator));
        return guarded<std::string>([&] {
            const auto out = trimmed(run_(emulator, {"-version"}, std::nullopt, 10s).stdout);
            return out.empty() ? TextCheck::failed("emulator returned no output") : TextCheck::ok(text::graphemePrefix(out, 100));
        });
    }

    // Starts no process: finding the file is enough, and the value is its path. aapt is accepted
    // only when aapt2 is not found.
    TextCheck buildTools() {
        if (auto tool = android_.locateBuildTool("aapt2")) return TextCheck::ok(*tool);
        if (auto tool = android_.locateBuildTool("aapt")) return TextCheck::ok(*tool);
        return TextCheck::failed("No aapt2 in " + android_.locateSdkRoot().path +
                                 "/build-tools. Install it (on Debian: apt install aapt, or sdkmanager "
                                 "\"build-tools;34.0.0\"), or choose another folder with “Change…”.");
    }

    // Looks only at whether the folder exists. An empty folder passes here, and it is avds() that
    // fails when the emulator lists no device.
    TextCheck avdFolder() {
        const auto folder = android_.locateAvdHome(android_.environment()).path;
        if (exists(folder)) return TextCheck::ok(folder);
        return TextCheck::failed("No AVD folder at " + folder +
                                 ". Create a device with avdmanager (sdkmanager \"cmdline-tools;latest\" installs it), "
                                 "or choose another folder with “Change…”.");
    }

    CountCheck avds() {
        const auto emulator = android_.locateEmulator().path;
        if (emulator.empty()) return CountCheck::failed(kEmulatorNotRunnable);
        if (!exists(emulator)) return CountCheck::failed(emulatorMissing(emulator));
        return guarded<std::int64_t>([&] {
            const auto out = run_(emulator, {"-list-avds"}, std::nullopt, 10s).stdout;
            std::int64_t count = 0;
            std::size_t start = 0;
            // Counts the lines that are not blank, splitting at either line-end character. For
            // "A\r\nB\n" the pieces are "A", "", "B" and "", which gives 2. The bound is <= so
            // that a last line without a line end is read; start may equal the size, where substr
            // still returns an empty string, but must not go beyond it, where substr throws.
            while (start <= out.size()) {
                auto end = out.find_first_of("\r\n", start);
                if (end == std::string::npos) end = out.size();
                if (!trimmed(out.substr(start, end - start)).empty()) ++count;
                start = end + 1;
            }
            if (count == 0)
                return CountCheck::failed("No AVDs found. Create one with avdmanager create avd (sdkmanager "
                                          "\"cmdline-tools;latest\" installs it).");
            return CountCheck::ok(count);
        });
    }

private:
    // Asked before each xcrun call so that a host without the program gets a clear reason instead
    // of the error of a failed start.
    bool hasXcrun() const { return ToolPaths::isExecutableFile(tools_.xcrun); }

    static std::string emulatorMissing(const std::string& path) {
        return "The emulator is missing: nothing at " + path +
               ". Install it with sdkmanager \"emulator\" (on Debian: apt install sdkmanager), or choose the program "
               "with “Change…”.";
    }

    // A tool run that throws (time-out, cancellation, anything else) fails the check with
    // the error's description.
    template <class V, class F>
    static PreflightCheck<V> guarded(F&& probe) {
        // The probe's body runs on a thread of runAll, where an exception that escaped would end
        // the whole program through std::terminate.
        try {
            return probe();
        } catch (const std::exception& e) {
            return PreflightCheck<V>::failed(e.what());
        } catch (...) {
            return PreflightCheck<V>::failed("The tool could not be run.");
        }
    }

    // References to members of the service, used by several threads at once: the runner has to
    // allow concurrent calls, and a Probes object must not outlive the runAll that made it.
    const PreflightService::RunProcess& run_;
    const AndroidSDKLocator& android_;
    const ToolPaths tools_;
    const std::optional<Environment> xcodeEnvironment_;
};

} // namespace

// Loading comes last, when the members it uses exist. No observer can be connected yet, so the
// restored report is not announced to anyone.
PreflightService::PreflightService(RunProcess runProcess, UserDefaults& userDefaults, Clock& clock,
                                   AndroidSDKLocator androidLocator)
    : runProcess_(std::move(runProcess)),
      userDefaults_(userDefaults),
      clock_(clock),
      android_(std::move(androidLocator)) {
    loadCachedReport();
}

PreflightService::RunProcess PreflightService::shellRunner() {
    // Captures nothing, so the returned runner can be copied and kept without regard to any
    // service's lifetime.
    return [](const std::string& executable, const std::vector<std::string>& arguments,
              const std::optional<ShellProcessRunner::Environment>& environment, Duration timeout) {
        return ShellProcessRunner::run(executable, arguments, environment, timeout);
    };
}

void PreflightService::loadCachedReport() {
    const auto stored = userDefaults_.value(cacheKey);
    if (!stored) return;
    try {
        // Two stored forms are accepted: a string holding the JSON text, which is what storeReport
        // writes, and the report as a JSON value in its own right.
        report_.set(stored->is_string() ? PreflightReport::decode(stored->get<std::string>()) : stored->get<PreflightReport>());
    } catch (const std::exception& e) {
        preflightServiceLog().warning(std::string("Discarding cached PreflightReport — it no longer decodes (") + e.what() +
                      "). The next check will write a fresh one.");
        // Without the removal the same unreadable entry would be met, and warned about, at every
        // start until a pass replaced it. report_ stays empty in this case.
        userDefaults_.remove(cacheKey);
    }
}

// A report that cannot be encoded is not stored, and the entry already in the defaults stays as it
// was. runAll has published the report by then, so only the copy for the next start is affected.
void PreflightService::storeReport(const PreflightReport& report) {
    std::string encoded;
    try {
        encoded = report.encode();
    } catch (const std::exception& e) {
        preflightServiceLog().warning(std::string("Failed to encode PreflightReport: ") + e.what());
        return;
    }
    // The JSON document's text; the defaults file has no byte-string type.
    userDefaults_.setString(cacheKey, encoded);
}

PreflightReport PreflightService::runAll() {
    // Both locals are declared before the threads that refer to them, so they are still alive when
    // those threads are joined.
    Probes probes(runProcess_, android_);
    PreflightReport r;
    {
        // The probes that run a tool wait side by side; the rest are quick file checks.
        std::vector<std::jthread> running;
        // The threads need no lock because each writes its own field. The jthreads join at the end
        // of the block, so the wait is about that of the slowest probe: at most 15 s by the
        // time-outs passed, against 90 s if the nine ran in turn.
        running.emplace_back([&] { r.xcodeSelect = probes.xcodeSelect(); });
        running.emplace_back([&] { r.xcrun = probes.xcrun(); });
        running.emplace_back([&] { r.simctl = probes.simctl(); });
        running.emplace_back([&] { r.xcodebuild = probes.xcodebuild(); });
        running.emplace_back([&] { r.simulatorRuntimes = probes.simulatorRuntimes(); });
        running.emplace_back([&] { r.simulators = probes.simulators(); });
        running.emplace_back([&] { r.adb = probes.adb(); });
        running.emplace_back([&] { r.emulator = probes.emulator(); });
        running.emplace_back([&] { r.avds = probes.avds(); });
        r.androidHome = probes.androidHome();
        r.buildTools = probes.buildTools();
        r.avdFolder = probes.avdFolder();
    }
    // Set only after the block has joined the threads, so the stamp marks the end of the pass and
    // the report is complete before it is shared. The stamp takes part in the comparison of
    // reports, so a pass with unchanged verdicts still differs from the last one once the clock
    // has moved.
    r.generatedAt = clock_.now();
    report_.set(r);
    storeReport(r);
    preflightServiceLog().info(std::string("Preflight runAll completed: allOk=") + (r.allOk() ? "true" : "false"));
    // Returns the local report and not the current one, so that each of two overlapping calls gets
    // the result of its own pass.
    return r;
}

} // namespace kelvora
