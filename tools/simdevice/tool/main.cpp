// One executable plays every fake device tool; the name it is started under (a symlink) picks
// the tool. See Scenario.h for the scenario format and CallLog.h for the call log.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "simdevice/tool/CallLog.h"
#include "simdevice/tool/FakeTool.h"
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
        } else {
            std::fprintf(stderr, "usage: kelvora-simdevice --tool <name> [args...] | control ...\n"
                                 "Usually started through a symlink named after the tool.\n");
            return 2;
        }
    }
    const auto& names = fakeToolNames();
    if (!control && std::find(names.begin(), names.end(), tool) == names.end()) {
        std::fprintf(stderr, "fake %s: not a tool the fakes play\n", tool.c_str());
        return kScenarioErrorExit;
    }
    const char* scenarioPath = std::getenv(kScenarioVariable);
    if (!scenarioPath || !*scenarioPath) {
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

        call.stdinData = readStdin();
        std::optional<size_t> rule;
        {
            StateStore store(call);
            rule = pickRule(call.scenario, tool, args, store.state()["ruleCounts"]);
            store.save();
        }
        if (rule && call.scenario["rules"][*rule].value("ignoreTerm", false)) signal(SIGTERM, SIG_IGN);
        appendCallLog(call, rule ? "rule " + std::to_string(*rule + 1) : "simulation");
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
