/*
 * Runs SimctlClient's device commands against a FakeToolBed, whose JSON scenario describes one
 * simulator and, through its rules, can give chosen commands a set answer. A test builds the bed
 * first, calls the client, then compares the returned value, the recorded command lines and the
 * log lines of one category. Without a matching rule the bed answers from the simulator's state,
 * so the order of the client calls matters. The failure tests pin down which outcomes count as
 * success, which are logged as WARN and which as ERROR.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <nlohmann/json.hpp>

#include "devices/ios/IosTestSupport.h"
#include "testing/LogCapture.h"
#include "devices/ios/SimctlClient.h"
#include "support/FileUtil.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeToolBed;
using Args = std::vector<std::string>;

// Filter for the captured log. LogCapture::category returns lines that begin with their level,
// such as "INFO ...", while messages takes the level as an argument and returns the bare text;
// expected strings differ accordingly.
const std::string kSimctlClientDeviceCategory = "SimctlClient";

// One simulator, SIM-1, in `state`; `rules` answer chosen command lines first.
std::string simctlClientDeviceScenario(const std::string& state, const std::string& rules = "[]") {
    // Both arguments are spliced in as raw JSON: `rules` must be a complete array, and `state`
    // must hold no quote or backslash, since nothing is escaped.
    return R"({"rules": )" + rules + R"(, "packages": {"Demo.app": "com.example.demo"}, "ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15", "state": ")" +
           state + R"("}]}})";
}

// Keeps only the arguments, in call order, so that one comparison covers a whole sequence of
// commands.
std::vector<Args> simctlClientDeviceXcrunArgs(const FakeToolBed& bed) {
    std::vector<Args> out;
    for (const auto& c : bed.callsTo("xcrun")) out.push_back(c.args);
    return out;
}

TEST(SimctlClientDeviceTest, CommandLinesAsSimctlExpectsThem) {
    FakeToolBed bed(simctlClientDeviceScenario("Shutdown"));
    TempDir dir;
    // The app is just an empty directory. The scenario's "packages" table, keyed by the name
    // Demo.app, supplies its bundle id.
    std::filesystem::create_directories(dir / "Demo.app");
    // The scenario starts in Shutdown and install is refused in that state (see
    // InstallAndBootstatusFailures), so boot has to come before install.
    EXPECT_TRUE(SimctlClient::boot("SIM-1", 30s));
    EXPECT_TRUE(SimctlClient::waitForBootStatus("SIM-1", 120s));
    EXPECT_TRUE(SimctlClient::screenshot("SIM-1", dir / "shot.png", 10s));
    EXPECT_TRUE(SimctlClient::install("SIM-1", (dir / "Demo.app").string(), 60s));
    EXPECT_TRUE(SimctlClient::shutdown("SIM-1", 30s));
    EXPECT_TRUE(SimctlClient::erase("SIM-1", 30s));
    // Comparing the full list also proves that no further xcrun command ran in between, for
    // instance a state query before boot or shutdown.
    EXPECT_EQ(simctlClientDeviceXcrunArgs(bed), (std::vector<Args>{
                                  {"simctl", "boot", "SIM-1"},
                                  {"simctl", "bootstatus", "SIM-1", "-b"},
                                  {"simctl", "io", "SIM-1", "screenshot", "--type=png", (dir / "shot.png").string()},
                                  {"simctl", "install", "SIM-1", (dir / "Demo.app").string()},
                                  {"simctl", "shutdown", "SIM-1"},
                                  {"simctl", "erase", "SIM-1"},
                              }));
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}

TEST(SimctlClientDeviceTest, TheResolvedDeveloperDirectoryReachesSimctl) {
    FakeToolBed bed(simctlClientDeviceScenario("Booted"));
    TempDir xcode;
    {
        // The variable is set only around the client call. The bed records the environment each
        // command received, so the check below can run after this scope has ended.
        iostest::ScopedEnv developerDir("DEVELOPER_DIR", xcode.path().string());
        EXPECT_TRUE(SimctlClient::shutdown("SIM-1", 30s));
    }
    const auto calls = bed.callsTo("xcrun");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].env.at("DEVELOPER_DIR"), xcode.path().string());
}

// A simulator already in the wanted state counts as success. For boot, either exit status 149 or a
// text naming the current state Booted is enough; shutdown does not accept the lower-case word
// "shutdown"; erase accepts neither the status nor the text.
TEST(SimctlClientDeviceTest, AcceptedFailuresOfShutdownAndBoot) {
    struct Case {
        std::string name;
        std::string state;
        std::string rules;
        std::function<bool()> run;
        bool expected;
        std::string lastLine;
    };
    // Builds a rules array with a single entry. For example, rule("boot", 149, "odd") answers
    // `simctl boot <udid>` with exit code 149 and "odd" on stderr. The "*" stands for the one
    // argument after the subcommand; tests whose commands have more arguments there use "**".
    // `err` is not escaped either.
    const auto rule = [](const std::string& sub, int code, const std::string& err) {
        return R"([{"tool": "xcrun", "argsGlob": ["simctl", ")" + sub + R"(", "*"], "exitCode": )" +
               std::to_string(code) + R"(, "stderr": ")" + err + R"("}])";
    };
    // The lambdas capture nothing and run later, inside the loop, where the bed of the current
    // case is in place.
    auto shutdown = [] { return SimctlClient::shutdown("SIM-1", 30s); };
    auto boot = [] { return SimctlClient::boot("SIM-1", 30s); };
    auto erase = [] { return SimctlClient::erase("SIM-1", 30s); };
    const std::vector<Case> cases = {
        {"already shut down", "Shutdown", "[]", shutdown, true, "INFO Simulator SIM-1 shut down successfully"},
        {"shutdown refused", "Booted", rule("shutdown", 1, "device busy"), shutdown, false,
         "WARN simctl shutdown exited with 1: device busy"},
        {"shutdown, lower-case word", "Booted", rule("shutdown", 1, "already shutdown"), shutdown, false,
         "WARN simctl shutdown exited with 1: already shutdown"},
        {"already booted (149)", "Booted", "[]", boot, true, "INFO Simulator SIM-1 booted successfully"},
        {"149 whatever the text", "Shutdown", rule("boot", 149, "odd"), boot, true,
         "INFO Simulator SIM-1 booted successfully"},
        {"booted, other status", "Shutdown", rule("boot", 1, "Unable to boot device in current state: Booted"), boot,
         true, "INFO Simulator SIM-1 booted successfully"},
        {"boot refused", "Shutdown", rule("boot", 2, "No runtime"), boot, false,
         "WARN simctl boot exited with 2: No runtime"},
        {"erase never accepts", "Shutdown", rule("erase", 149, "current state: Booted Shutdown"), erase, false,
         "WARN simctl erase exited with 149: current state: Booted Shutdown"},
    };
    for (const auto& c : cases) {
        // A fresh bed and log for each case keep a changed simulator state or an old log line from
        // leaking into the next one.
        FakeToolBed bed(simctlClientDeviceScenario(c.state, c.rules));
        testing::LogCapture log;
        EXPECT_EQ(c.run(), c.expected) << c.name;
        const auto lines = log.category(kSimctlClientDeviceCategory);
        // Guards the back() below, which is undefined on an empty vector. A failure here leaves
        // the test, so later cases do not run.
        ASSERT_FALSE(lines.empty()) << c.name;
        // Only the final line, the one that tells the outcome, is compared; earlier lines are left
        // unchecked.
        EXPECT_EQ(lines.back(), c.lastLine) << c.name;
    }
}

TEST(SimctlClientDeviceTest, InstallAndBootstatusFailures) {
    // The rule covers bootstatus alone, with "**" matching both the udid and "-b". Install has no
    // rule, so its status 149 comes from the simulator being shut down.
    FakeToolBed bed(simctlClientDeviceScenario("Shutdown", R"([
        {"tool": "xcrun", "argsGlob": ["simctl", "bootstatus", "**"], "exitCode": 2, "stderr": "no such device"}])"));
    testing::LogCapture log;
    EXPECT_FALSE(SimctlClient::install("SIM-1", "/nowhere/Demo.app", 60s));  // not booted
    EXPECT_FALSE(SimctlClient::waitForBootStatus("SIM-1", 90s));
    // The two warnings differ on purpose of the check: install's carries the stderr text,
    // bootstatus's only the exit status, although the rule supplies "no such device". The timeout
    // is printed with one decimal, 90s as "90.0 seconds".
    EXPECT_EQ(log.category(kSimctlClientDeviceCategory),
              (std::vector<std::string>{
                  "INFO Installing app on SIM-1: /nowhere/Demo.app",
                  "WARN simctl install exited with 149: An error was encountered processing the command "
                  "(domain=com.apple.CoreSimulator.SimError, code=405):\nUnable to lookup in current state: Shutdown\n",
                  "INFO Waiting for boot status on SIM-1 (timeout: 90.0 seconds)",
                  "WARN simctl bootstatus exited with 2",
              }));
}

TEST(SimctlClientDeviceTest, LaunchReadsTheProcessId) {
    struct Case {
        std::string out;
        std::optional<std::int64_t> pid;
        std::string line;
    };
    // The pid is the trimmed text after the last colon, or the whole output when there is no
    // colon: "  a:b:  -17 \n" leaves "-17". Text that is empty, not a number or too large for 64
    // bits, as the twenty nines are, gives no pid.
    const std::vector<Case> cases = {
        {"com.example.demo: 4242\n", 4242, "App launched on SIM-1, pid=4242"},
        {"4242", 4242, "App launched on SIM-1, pid=4242"},
        {"  a:b:  -17 \n", -17, "App launched on SIM-1, pid=-17"},
        {"", std::nullopt, "App launched on SIM-1, pid=unknown"},
        {"com.example.demo: started", std::nullopt, "App launched on SIM-1, pid=unknown"},
        {":::", std::nullopt, "App launched on SIM-1, pid=unknown"},
        {"com.example.demo: 99999999999999999999", std::nullopt, "App launched on SIM-1, pid=unknown"},
    };
    for (const auto& c : cases) {
        // Going through nlohmann::json escapes the newlines in `out`, which a spliced string would
        // not. The inner braces, a list of pairs that start with strings, become one object, and
        // the outer ones make it the only array element.
        nlohmann::json rules = nlohmann::json::array(
            {{{"tool", "xcrun"}, {"args", {"simctl", "launch", "SIM-1", "com.example.demo"}}, {"stdout", c.out}}});
        FakeToolBed bed(simctlClientDeviceScenario("Booted", rules.dump()));
        testing::LogCapture log;
        EXPECT_EQ(SimctlClient::launch("SIM-1", "com.example.demo", 15s), c.pid) << c.out;
        EXPECT_EQ(log.messages("INFO", kSimctlClientDeviceCategory),
                  (std::vector<std::string>{"Launching com.example.demo on SIM-1", c.line}));
    }
    FakeToolBed bed(simctlClientDeviceScenario("Booted"));
    testing::LogCapture log;
    // This scenario lists no installed app, so the launch itself fails. The caller gets nullopt,
    // just as for an unreadable pid; only the log tells them apart, with a WARN here and an INFO
    // "pid=unknown" above.
    EXPECT_EQ(SimctlClient::launch("SIM-1", "com.example.missing", 15s), std::nullopt);
    EXPECT_EQ(log.messages("WARN", kSimctlClientDeviceCategory).size(), 1u);
}

TEST(SimctlClientDeviceTest, AScreenshotThatSimctlReportsDoneCountsAsTaken) {
    // The rule names no exit code and writes no file, so the command succeeds without producing an
    // image. The client goes by the exit status, so true does not prove that the file exists.
    FakeToolBed bed(simctlClientDeviceScenario("Booted", R"([{"tool": "xcrun", "argsGlob": ["simctl", "io", "**"]}])"));
    TempDir dir;
    testing::LogCapture log;
    EXPECT_TRUE(SimctlClient::screenshot("SIM-1", dir / "nothing.png", 10s));
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing.png"));
    EXPECT_EQ(log.messages("INFO", kSimctlClientDeviceCategory),
              (std::vector<std::string>{"Capturing screenshot from SIM-1", "Screenshot saved to nothing.png"}));
}

TEST(SimctlClientDeviceTest, ATimedOutCommandIsAFailureNotAnError) {
    // The hanging command can end only through the 300ms limit. A timeout returns false and logs
    // an ERROR, where a command that exits with a failure status logs a WARN.
    FakeToolBed bed(simctlClientDeviceScenario("Shutdown", R"([{"tool": "xcrun", "argsGlob": ["simctl", "boot", "*"], "hang": true}])"));
    testing::LogCapture log;
    EXPECT_FALSE(SimctlClient::boot("SIM-1", 300ms));
    const auto errors = log.messages("ERROR", kSimctlClientDeviceCategory);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("simctl boot failed: Process '")) << errors[0];
    EXPECT_NE(errors[0].find("timed out after 0.3 seconds"), std::string::npos) << errors[0];

    std::stop_source stop;
    // Stop is requested before the call, so the result does not depend on timing. The log still
    // holds the boot error, hence the back() below.
    stop.request_stop();
    EXPECT_FALSE(SimctlClient::erase("SIM-1", 30s, stop.get_token()));
    EXPECT_EQ(log.messages("ERROR", kSimctlClientDeviceCategory).back(), "simctl erase failed: The operation was cancelled.");
}

TEST(SimctlClientDeviceTest, MissingXcrunIsReportedAsAFailedCommand) {
    TempDir empty;
    // With an empty directory as the whole PATH, xcrun cannot be found. The client reports this as
    // exit status -1 with a WARN, like a command that ran and failed.
    iostest::ScopedEnv path("PATH", empty.path().string());
    testing::LogCapture log;
    EXPECT_FALSE(SimctlClient::boot("SIM-1", 30s));
    const auto warnings = log.messages("WARN", kSimctlClientDeviceCategory);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("simctl boot exited with -1: ")) << warnings[0];
}

TEST(SimctlClientDeviceTest, OpeningTheSimulatorApp) {
    {
        // Turning off the window chrome is optional: a failing `defaults write` neither stops
        // `open` from running nor leaves a warning.
        FakeToolBed bed(R"({"rules": [{"tool": "defaults", "exitCode": 1, "stderr": "read-only"}]})");
        testing::LogCapture log;
        EXPECT_TRUE(SimctlClient::openSimulatorApp(10s));
        const auto defaults = bed.callsTo("defaults");
        ASSERT_EQ(defaults.size(), 1u);
        EXPECT_EQ(defaults[0].args, (Args{"write", "com.apple.iphonesimulator", "ShowChrome", "-bool", "false"}));
        const auto open = bed.callsTo("open");
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0].args, (Args{"-a", "Simulator"}));
        EXPECT_EQ(log.messages("INFO", kSimctlClientDeviceCategory),
                  (std::vector<std::string>{"Opening Simulator.app", "Simulator.app opened successfully (bezels disabled)"}));
        EXPECT_TRUE(log.messages("WARN", kSimctlClientDeviceCategory).empty());
    }
    // Here `open` fails instead, and its status decides the result.
    FakeToolBed bed(R"({"rules": [{"tool": "open", "exitCode": 1, "stderr": "Unable to find application"}]})");
    testing::LogCapture log;
    EXPECT_FALSE(SimctlClient::openSimulatorApp(10s));
    EXPECT_EQ(log.messages("WARN", kSimctlClientDeviceCategory),
              std::vector<std::string>{"open -a Simulator exited with 1: Unable to find application"});
}

TEST(SimctlClientDeviceTest, RemoveItemQuietly) {
    TempDir dir;
    // The folder is not empty, so the removal has to be recursive. A path that does not exist must
    // pass without an exception.
    iostest::writeBytes(dir / "folder" / "file", "x");
    SimctlClient::removeItemQuietly(dir / "folder");
    EXPECT_FALSE(std::filesystem::exists(dir / "folder"));
    EXPECT_NO_THROW(SimctlClient::removeItemQuietly(dir / "missing"));
}

} // namespace
} // namespace kelvora
