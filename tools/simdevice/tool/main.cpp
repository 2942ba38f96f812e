// One executable plays every tool of the simulated device; the name it is started under (a
// symlink) picks the tool. See Scenario.h for the scenario format, CallLog.h for the call log
// and Layout.h for the layout ./scripts/run uses.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "simdevice/tool/CallLog.h"
#include "simdevice/apk/ApkFile.h"
#include "simdevice/tool/FakeTool.h"
#include "simdevice/tool/Layout.h"
#include "simdevice/tool/Scenario.h"
#include "simdevice/tool/Simulations.h"
#include "simdevice/tool/StateStore.h"

using namespace kelvora::fakes;

namespace {

// Standard input is read only when it can end: a file, or a pipe that delivers data or its end
// within a moment. An inherited terminal or an idle pipe is left alone, so no call blocks.
std::string readStdin() {
    struct stat st {};
    if (fstat(0, &st) != 0) return {};
    std::string data;
    char buffer[65536];
    if (S_ISREG(st.st_mode)) {
        ssize_t n;
        while ((n = read(0, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<size_t>(n));
        return data;
    }
    if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) return {};
    for (;;) {
        pollfd p{0, POLLIN, 0};
        int ready = poll(&p, 1, 100);
        if (ready <= 0) return data;
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) return data;
        data.append(buffer, static_cast<size_t>(n));
    }
}

int simulate(const ToolCall& call) {
    const std::string& t = call.tool;
    if (t == "adb") return simulateAdb(call);
    if (t == "emulator") return simulateEmulator(call);
    if (t == "pkill") return simulatePkill(call);
    if (t == "aapt" || t == "aapt2") return simulateAapt(call);
    if (t == "xcrun") return simulateXcrun(call);
    if (t == "xcode-select") return simulateXcodeSelect(call);
    if (t == "osascript") return simulateOsascript(call);
    if (t == "sips") return simulateSips(call);
    if (t == "lipo" || t == "otool" || t == "vtool") return simulateBinaryTool(call);
    if (t == "open") return simulateOpen(call);
    if (t == "defaults") return simulateDefaults(call);
    return -1;
}

std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

int answerWithRule(const ToolCall& call, const nlohmann::json& rule) {
    sleepMs(rule.value("delayMs", 0L));
    if (rule.value("simulate", false)) return -2;
    if (rule.contains("stdoutFile")) {
        std::FILE* f = std::fopen((call.scenarioDir / rule["stdoutFile"].get<std::string>()).c_str(), "rb");
        if (f) {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) writeAll(1, std::string(buffer, n));
            std::fclose(f);
        }
    }
    writeAll(1, rule.value("stdout", ""));
    writeAll(2, rule.value("stderr", ""));
    if (rule.value("hang", false)) hangUntilKilled();
    return rule.value("exitCode", 0);
}

// The path the tool was started under, links not followed: argv[0], or its hit on PATH.
std::filesystem::path invokedPath(const char* argv0) {
    const std::string name = argv0 ? argv0 : "";
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

constexpr const char* kUsage =
    "usage: kelvora-simdevice layout <folder> [--avd <name>]   lay out the simulated SDK, AVD, Xcode tools and sample app\n"
    "       kelvora-simdevice reset [<folder>]                 reset the devices' state and the call log\n"
    "       kelvora-simdevice write-apk <file> <package> <version name> <version code> <label>\n"
    "       kelvora-simdevice --tool <name> [args...] | control ...\n"
    "Usually started through a symlink named after the tool (adb, emulator, aapt2, xcrun, ...).\n";

int runCommand(const std::vector<std::string>& args) {
    const std::string& command = args[0];
    if (command == "layout" && (args.size() == 2 || (args.size() == 4 && args[2] == "--avd"))) {
        layout::Options options;
        options.folder = std::filesystem::absolute(args[1]).lexically_normal();
        options.executable = std::filesystem::read_symlink("/proc/self/exe");
        if (args.size() == 4) options.avdName = args[3];
        layout::writeLayout(options);
        return 0;
    }
    if (command == "reset" && args.size() <= 2) {
        std::filesystem::path scenario;
        if (args.size() == 2) {
            scenario = std::filesystem::path(args[1]) / layout::kScenarioFile;
        } else if (const char* named = std::getenv(kScenarioVariable); named && *named) {
            scenario = named;
        } else {
            std::fprintf(stderr, "kelvora-simdevice reset: name the layout's folder or set %s\n", kScenarioVariable);
            return 2;
        }
        layout::resetState(std::filesystem::absolute(scenario));
        return 0;
    }
    if (command == "write-apk" && args.size() == 6) {
        writeApk(args[1], {args[2], args[3], args[4], args[5], "24"});
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    std::string tool = std::filesystem::path(argv[0]).filename().string();
    std::vector<std::string> args(argv + 1, argv + argc);
    bool control = false;
    if (tool == "kelvora-simdevice") {
        if (args.size() >= 2 && args[0] == "--tool") {
            tool = args[1];
            args.erase(args.begin(), args.begin() + 2);
        } else if (!args.empty() && args[0] == "control") {
            control = true;
            args.erase(args.begin());
        } else if (!args.empty() && (args[0] == "layout" || args[0] == "reset" || args[0] == "write-apk")) {
            try {
                return runCommand(args);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "kelvora-simdevice %s: %s\n", args[0].c_str(), e.what());
                return 1;
            }
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    const auto& names = fakeToolNames();
    if (!control && std::find(names.begin(), names.end(), tool) == names.end()) {
        std::fprintf(stderr, "fake %s: not a tool the fakes play\n", tool.c_str());
        return kScenarioErrorExit;
    }
    // The test bed names its scenario and reads the call log; a laid-out device finds the
    // scenario beside its tools and logs calls only when the scenario asks for it.
    std::string scenarioPath;
    bool logCalls = true;
    if (const char* named = std::getenv(kScenarioVariable); named && *named) {
        scenarioPath = named;
    } else if (const auto beside = layout::findScenarioBeside(invokedPath(argv[0])); !beside.empty()) {
        scenarioPath = beside.string();
        logCalls = false;
    } else {
        std::fprintf(stderr, "fake %s: %s is not set; it must name the scenario file\n", tool.c_str(), kScenarioVariable);
        return kScenarioErrorExit;
    }
    ToolCall call;
    call.tool = tool;
    call.args = args;
    try {
        std::filesystem::path path = std::filesystem::absolute(scenarioPath);
        call.scenario = loadScenario(path);
        call.scenarioDir = path.parent_path();
        call.stateDir = call.scenarioDir / call.scenario.value("stateDir", std::string("state"));
        if (control) return runControl(call);
        logCalls = logCalls || call.scenario.contains("callLog");

        call.stdinData = readStdin();
        std::optional<size_t> rule;
        {
            StateStore store(call);
            rule = pickRule(call.scenario, tool, args, store.state()["ruleCounts"]);
            store.save();
        }
        if (rule && call.scenario["rules"][*rule].value("ignoreTerm", false)) signal(SIGTERM, SIG_IGN);
        if (logCalls) appendCallLog(call, rule ? "rule " + std::to_string(*rule + 1) : "simulation");
        if (rule) {
            int code = answerWithRule(call, call.scenario["rules"][*rule]);
            if (code != -2) return code;
        }
        int code = simulate(call);
        if (code < 0) {
            std::fprintf(stderr, "fake %s: no rule or simulation answers: %s\n", tool.c_str(), joined(args).c_str());
            return 1;
        }
        return code;
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "fake %s: bad scenario: %s\n", tool.c_str(), e.what());
        return kScenarioErrorExit;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fake %s: %s\n", tool.c_str(), e.what());
        return kScenarioErrorExit;
    }
}
