#include "simdevice/tool/Scenario.h"

#include <fnmatch.h>

#include <fstream>
#include <set>
#include <sstream>

#include "simdevice/renderer/ScreenDescription.h"
#include "simdevice/tool/FakeTool.h"

namespace kelvora::fakes {

using nlohmann::json;

namespace {

[[noreturn]] void fail(const std::string& message) { throw ScenarioError(message); }

void expectType(const json& object, const char* key, bool ok, const std::string& where,
                const char* what) {
    if (object.contains(key) && !ok) fail(where + ": \"" + key + "\" must be " + what);
}

void checkStringArray(const json& rule, const char* key, const std::string& where) {
    if (!rule.contains(key)) return;
    const json& v = rule[key];
    bool ok = v.is_array();
    if (ok) {
        for (const json& e : v) ok = ok && e.is_string();
    }
    if (!ok) fail(where + ": \"" + key + "\" must be an array of strings");
}

void checkRule(const json& rule, size_t index, const std::filesystem::path& dir) {
    std::string where = "rule " + std::to_string(index + 1);
    if (!rule.is_object()) fail(where + ": must be an object");
    static const std::set<std::string> known = {"tool", "args", "argsGlob", "call", "fromCall",
                                                "untilCall", "stdout", "stdoutFile", "stderr",
                                                "exitCode", "delayMs", "hang", "ignoreTerm", "simulate", "note"};
    for (auto it = rule.begin(); it != rule.end(); ++it) {
        if (!known.count(it.key())) fail(where + ": unknown key \"" + it.key() + "\"");
    }
    if (!rule.contains("tool") || !rule["tool"].is_string()) fail(where + ": \"tool\" (a string) is required");
    std::string tool = rule["tool"];
    const auto& names = fakeToolNames();
    if (std::find(names.begin(), names.end(), tool) == names.end()) {
        fail(where + ": unknown tool \"" + tool + "\"");
    }
    checkStringArray(rule, "args", where);
    checkStringArray(rule, "argsGlob", where);
    if (rule.contains("args") && rule.contains("argsGlob")) fail(where + ": use \"args\" or \"argsGlob\", not both");
    for (const char* key : {"call", "fromCall", "untilCall"}) {
        expectType(rule, key, rule.contains(key) && rule[key].is_number_integer() && rule[key].get<long>() >= 1,
                   where, "a whole number from 1");
    }
    expectType(rule, "stdout", rule.contains("stdout") && rule["stdout"].is_string(), where, "a string");
    expectType(rule, "stderr", rule.contains("stderr") && rule["stderr"].is_string(), where, "a string");
    expectType(rule, "stdoutFile", rule.contains("stdoutFile") && rule["stdoutFile"].is_string(), where, "a string");
    expectType(rule, "exitCode", rule.contains("exitCode") && rule["exitCode"].is_number_integer(), where, "an integer");
    expectType(rule, "delayMs", rule.contains("delayMs") && rule["delayMs"].is_number_integer() && rule["delayMs"].get<long>() >= 0,
               where, "a whole number of milliseconds");
    expectType(rule, "hang", rule.contains("hang") && rule["hang"].is_boolean(), where, "true or false");
    expectType(rule, "ignoreTerm", rule.contains("ignoreTerm") && rule["ignoreTerm"].is_boolean(), where, "true or false");
    expectType(rule, "simulate", rule.contains("simulate") && rule["simulate"].is_boolean(), where, "true or false");
    if (rule.contains("stdout") && rule.contains("stdoutFile")) fail(where + ": use \"stdout\" or \"stdoutFile\", not both");
    if (rule.contains("stdoutFile")) {
        std::filesystem::path file = dir / rule["stdoutFile"].get<std::string>();
        if (!std::filesystem::is_regular_file(file)) fail(where + ": \"stdoutFile\" " + file.string() + " does not exist");
    }
}

// Screens are checked when the scenario loads, so a typo fails the first call, not a later tap.
void checkApps(const json& scenario) {
    if (!scenario.contains("apps")) return;
    const json& apps = scenario["apps"];
    if (!apps.is_object()) fail("\"apps\" must be an object of package or bundle id to app");
    for (auto app = apps.begin(); app != apps.end(); ++app) {
        std::string where = "app \"" + app.key() + "\"";
        if (!app->is_object()) fail(where + ": must be an object");
        if (!app->contains("screens") || !(*app)["screens"].is_object() || (*app)["screens"].empty()) {
            fail(where + ": \"screens\" (an object of screen name to screen) is required");
        }
        const json& screens = (*app)["screens"];
        std::string start = app->value("start", screens.begin().key());
        if (!screens.contains(start)) fail(where + ": \"start\" names no screen: " + start);
        for (auto s = screens.begin(); s != screens.end(); ++s) {
            try {
                screenDescriptionFromJson(*s);
            } catch (const std::exception& e) {
                fail(where + ", screen \"" + s.key() + "\": " + e.what());
            }
        }
    }
}

void checkSection(const json& scenario, const char* key) {
    if (scenario.contains(key) && !scenario[key].is_object()) fail(std::string("\"") + key + "\" must be an object");
}

} // namespace

const std::vector<std::string>& fakeToolNames() {
    static const std::vector<std::string> names = {"adb",  "emulator", "aapt",     "aapt2", "xcrun",
                                                   "xcode-select", "osascript", "sips", "lipo",
                                                   "otool", "vtool", "open", "defaults", "pkill"};
    return names;
}

json loadScenario(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read the scenario file " + path.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    json scenario;
    try {
        scenario = json::parse(buffer.str());
    } catch (const json::parse_error& e) {
        fail("the scenario file " + path.string() + " is not valid JSON: " + e.what());
    }
    if (!scenario.is_object()) fail("the scenario must be a JSON object");
    std::filesystem::path dir = path.parent_path();
    if (scenario.contains("rules")) {
        if (!scenario["rules"].is_array()) fail("\"rules\" must be an array");
        for (size_t i = 0; i < scenario["rules"].size(); ++i) checkRule(scenario["rules"][i], i, dir);
    }
    for (const char* key : {"callLog", "stateDir"}) {
        if (scenario.contains(key) && !scenario[key].is_string()) fail(std::string("\"") + key + "\" must be a string");
    }
    for (const char* key : {"packages", "apps", "android", "ios", "binaries"}) checkSection(scenario, key);
    checkApps(scenario);
    return scenario;
}

bool globMatch(const std::string& pattern, const std::string& text) {
    return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

namespace {

bool globArgs(const json& patterns, size_t p, const std::vector<std::string>& args, size_t a) {
    if (p == patterns.size()) return a == args.size();
    const std::string pattern = patterns[p].get<std::string>();
    if (pattern == "**") {
        for (size_t skip = a; skip <= args.size(); ++skip) {
            if (globArgs(patterns, p + 1, args, skip)) return true;
        }
        return false;
    }
    return a < args.size() && globMatch(pattern, args[a]) && globArgs(patterns, p + 1, args, a + 1);
}

} // namespace

bool ruleMatchesPattern(const json& rule, const std::string& tool, const std::vector<std::string>& args) {
    if (rule.value("tool", "") != tool) return false;
    if (rule.contains("args")) return rule["args"].get<std::vector<std::string>>() == args;
    if (rule.contains("argsGlob")) return globArgs(rule["argsGlob"], 0, args, 0);
    return true;
}

std::optional<size_t> pickRule(const json& scenario, const std::string& tool,
                               const std::vector<std::string>& args, json& counts) {
    if (!scenario.contains("rules")) return std::nullopt;
    const json& rules = scenario["rules"];
    if (!counts.is_array()) counts = json::array();
    while (counts.size() < rules.size()) counts.push_back(0);
    std::optional<size_t> chosen;
    for (size_t i = 0; i < rules.size(); ++i) {
        const json& rule = rules[i];
        if (!ruleMatchesPattern(rule, tool, args)) continue;
        long n = counts[i].get<long>() + 1;
        counts[i] = n;
        if (chosen) continue;
        if (rule.contains("call") && n != rule["call"].get<long>()) continue;
        if (rule.contains("fromCall") && n < rule["fromCall"].get<long>()) continue;
        if (rule.contains("untilCall") && n > rule["untilCall"].get<long>()) continue;
        chosen = i;
    }
    return chosen;
}

} // namespace kelvora::fakes
