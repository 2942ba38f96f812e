#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/process/ProcessReaper.h"
#include "platform/process/ShellProcessRunner.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/FileUtil.h"
#include "support/KelvoraError.h"
#include "platform/process/ToolTestSupport.h"
#include "testing/AppLogMark.h"
#include "testing/Eventually.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using Runner = ShellProcessRunner;
using SteadyClock = std::chrono::steady_clock;

using testing::appLogText;

// The state letter of /proc/<pid>/stat ('R', 'S', 'Z', ...), or 0 when there is no such process.
char processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}
bool isRunning(pid_t pid) {
    const char s = processState(pid);
    return s != 0 && s != 'Z';
}

using testing::eventually;

pid_t readPid(const std::filesystem::path& file) {
    std::string text;
    if (!eventually([&] {
            text = readFile(file).value_or("");
            return !text.empty() && text.back() == '\n';
        }))
        return 0;
    return static_cast<pid_t>(std::stol(text));
}

class ShellProcessRunnerTest : public ::testing::Test {
protected:
    std::string script(const std::string& name, const std::string& body) { return testing::writeScript(dir_ / name, body); }
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }
    // The application log since the test began: earlier tests' lines stay out of its checks.
    std::string appLogText() const { return appLogMark_.since(); }

    TempDir dir_{"runner-test"};
    testing::AppLogMark appLogMark_;
};

TEST_F(ShellProcessRunnerTest, NonZeroExitIsDataWithBothStreams) {
    const auto exe = script("fails", "echo out; echo 'err line' >&2; exit 3");
    const auto r = Runner::run(exe, {}, std::nullopt, 10s);
    EXPECT_EQ(r, (Runner::ProcessResult{"out\n", "err line\n", 3}));
    EXPECT_THAT(appLogText(), Not(HasSubstr("ShellProcessRunner")));
}

TEST_F(ShellProcessRunnerTest, PassesArgumentsUnchangedAndReportsSignals) {
    const auto args = script("args", "for a in \"$@\"; do printf '[%s]' \"$a\"; done");
    EXPECT_EQ(Runner::run(args, {"a b", "$HOME", "'; rm -rf /", ""}, std::nullopt, 10s).stdout,
              "[a b][$HOME]['; rm -rf /][]");

    const auto killed = script("killed", "kill -9 $$");
    EXPECT_EQ(Runner::run(killed, {}, std::nullopt, 10s).exitCode, SIGKILL);
}

TEST_F(ShellProcessRunnerTest, ProgramThatCannotStartGivesMinusOne) {
    struct Case {
        std::string path;
        std::string reason;
    };
    testing::writeTextFile(file("plain.txt"), "not a program");
    const Case cases[] = {
        {file("missing").string(), "No such file or directory"},
        {file("plain.txt").string(), "Permission denied"},
        {"adb", "No such file or directory"},  // a bare name is not looked up on PATH
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = Runner::run(c.path, {"x"}, std::nullopt, 10s);
        EXPECT_EQ(r, (Runner::ProcessResult{"", c.reason, -1}));
        EXPECT_EQ(Runner::run(c.path, {}, std::nullopt).exitCode, -1);
        EXPECT_THAT(appLogText(), HasSubstr("[ERROR] [ShellProcessRunner] Failed to start " + c.path + ": " + c.reason));
    }
}

TEST_F(ShellProcessRunnerTest, DrainsLargeStandardErrorWrittenBeforeStandardOutput) {
    // 1.5 MiB on stderr before a byte on stdout: a runner reading stdout first would deadlock.
    const auto exe = script("noisy", "head -c 1572864 /dev/zero | tr '\\000' e >&2\necho done");
    const auto r = Runner::run(exe, {}, std::nullopt, 60s);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.stdout, "done\n");
    EXPECT_EQ(r.stderr, std::string(1572864, 'e'));

    const auto big = script("bigout", "head -c 1572864 /dev/zero | tr '\\000' o\necho done >&2");
    EXPECT_EQ(Runner::run(big, {}, std::nullopt).stdout.size(), 1572864u);
}

TEST_F(ShellProcessRunnerTest, InvalidUtf8GivesEmptyTextForThatStreamOnly) {
    const auto exe = script("bytes", "printf '\\377\\376abc'; printf 'fine \\342\\234\\223' >&2");
    const auto r = Runner::run(exe, {}, std::nullopt, 10s);
    EXPECT_EQ(r.stdout, "");
    EXPECT_EQ(r.stderr, "fine \u2713");
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(ShellProcessRunnerTest, BinaryRunKeepsBytesUndecodedUpToItsLimit) {
    const auto exe = script("png", "printf '\\211PNG\\377\\000'; echo noise >&2; exit 4");
    const auto result = Runner::runBinary(exe, {}, std::nullopt, 10s, 6);
    EXPECT_EQ(result.stdoutBytes, std::string("\x89PNG\xff\0", 6));  // exactly at the limit
    EXPECT_EQ(result.exitCode, 4);
    try {
        Runner::runBinary(exe, {}, std::nullopt, 10s, 5);
        ADD_FAILURE() << "no OutputLimitError";
    } catch (const Runner::OutputLimitError& e) {
        EXPECT_EQ(e.limit(), 5u);
    }
    EXPECT_EQ(Runner::runBinary((dir_ / "missing").string(), {}, std::nullopt, 10s, 5).exitCode, -1);
}

TEST_F(ShellProcessRunnerTest, GivenEnvironmentReplacesTheInheritedOne) {
    setenv("KELVORA_RUNNER_PROBE", "inherited", 1);
    const std::string env = "/usr/bin/env";  // directly: a shell would add PWD
    const auto replaced = Runner::run(env, {}, Runner::Environment{{"ONLY", "one value"}}, 10s);
    EXPECT_EQ(replaced.stdout, "ONLY=one value\n");

    const auto inherited = Runner::run(env, {}, std::nullopt, 10s);
    EXPECT_THAT(inherited.stdout, HasSubstr("KELVORA_RUNNER_PROBE=inherited\n"));
    EXPECT_EQ(Runner::processEnvironment().at("KELVORA_RUNNER_PROBE"), "inherited");
}

TEST_F(ShellProcessRunnerTest, StandardInputFromFileOrBytes) {
    const auto cat = script("cat", "exec cat");
    testing::writeTextFile(file("staging.txt"), "from a file\n");
    EXPECT_EQ(Runner::run(cat, {}, std::nullopt, 10s, {}, Runner::StandardInput::fromFile(file("staging.txt"))).stdout,
              "from a file\n");
    const std::string big(300000, 'b');  // more than a pipe holds
    EXPECT_EQ(Runner::run(cat, {}, std::nullopt, 10s, {}, Runner::StandardInput::fromBytes(big)).stdout, big);

    const auto r = Runner::run(cat, {}, std::nullopt, 10s, {}, Runner::StandardInput::fromFile(file("absent")));
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_THAT(r.stderr, HasSubstr("No such file or directory"));
}

TEST_F(ShellProcessRunnerTest, FifoAsStandardInputDoesNotWaitForAWriter) {
    const auto cat = script("cat", "exec cat");
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    const auto r = Runner::run(cat, {}, std::nullopt, 10s, {}, Runner::StandardInput::fromFile(file("fifo")));
    EXPECT_EQ(r, (Runner::ProcessResult{"", "", 0}));
}

TEST_F(ShellProcessRunnerTest, RefusesNulInTheCommandAndEqualsSignInAnEnvironmentName) {
    const auto marker = file("ran");
    const auto exe = script("touch", "touch '" + marker.string() + "'");
    const std::string nul("a\0b", 3);
    const struct {
        std::string executable;
        std::vector<std::string> arguments;
        std::optional<Runner::Environment> environment;
        std::string reason;
    } cases[] = {
        {exe + nul, {}, std::nullopt, "executable path holds a NUL"},
        {exe, {"ok", nul}, std::nullopt, "Argument 2 holds a NUL"},
        {exe, {}, Runner::Environment{{"NAME", nul}}, "environment entry holds a NUL"},
        {exe, {}, Runner::Environment{{nul, "value"}}, "environment entry holds a NUL"},
        {exe, {}, Runner::Environment{{"A=B", "value"}}, "'A=B' holds '='"},
    };
    for (const auto& c : cases) {
        const auto r = Runner::run(c.executable, c.arguments, c.environment, 10s);
        EXPECT_EQ(r.exitCode, -1) << c.reason;
        EXPECT_THAT(r.stderr, HasSubstr(c.reason));
        EXPECT_FALSE(Runner::launch(c.executable, c.arguments, c.environment).has_value()) << c.reason;
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ShellProcessRunnerTest, EachTextStreamIsCapped) {
    const auto bytes = std::to_string(Runner::maxTextOutputBytes + 1);
    for (const std::string redirect : {"", " >&2"}) {
        const auto exe = script("flood", "head -c " + bytes + " /dev/zero" + redirect);
        try {
            Runner::run(exe, {}, std::nullopt, 60s);
            ADD_FAILURE() << "no OutputLimitError" << redirect;
        } catch (const Runner::OutputLimitError& e) {
            EXPECT_EQ(e.limit(), Runner::maxTextOutputBytes);
        }
    }
}

TEST_F(ShellProcessRunnerTest, ExtremeTimeOutsNeitherOverflowNorWait) {
    const auto exe = script("quick", "exit 5");
    EXPECT_EQ(Runner::run(exe, {}, std::nullopt, Duration::max()).exitCode, 5);
    EXPECT_THROW(Runner::run(exe, {}, std::nullopt, Duration::min()), ShellTimeoutError);
}

TEST_F(ShellProcessRunnerTest, IgnoredChildSignalGivesUnknownStatusUntilReset) {
    const auto exe = script("fails", "echo partial >&2; exit 3");
    std::signal(SIGCHLD, SIG_IGN);  // as inherited from a launcher that ignores it
    const auto lost = Runner::run(exe, {}, std::nullopt, 10s);
    EXPECT_EQ(lost.exitCode, -1);
    // The kernel reaps the child itself: its status is lost, whether it ended before it could
    // be watched or after.
    EXPECT_THAT(lost.stderr, HasSubstr("The exit status of " + exe + " is unknown: "));
    Runner::resetChildSignalHandling();
    EXPECT_EQ(Runner::run(exe, {}, std::nullopt, 10s).exitCode, 3);
}

TEST_F(ShellProcessRunnerTest, TimeOutThrowsAtOnceAndTerminatesTheChild) {
    const auto exe = script("slow", "echo $$ > \"$(dirname \"$0\")/pid\"\nsleep 30");
    const auto start = SteadyClock::now();
    try {
        // Long enough for the shell to start and record its pid even on a loaded machine.
        Runner::run(exe, {}, std::nullopt, 1500ms);
        FAIL() << "no time-out";
    } catch (const ShellTimeoutError& e) {
        EXPECT_EQ(e.executable(), exe);
        EXPECT_EQ(e.timeout(), 1500ms);
        EXPECT_STREQ(e.what(), ("Process '" + exe + "' timed out after 1.5 seconds").c_str());
    }
    // Reported at the time-out, not after the 2 s grace before SIGKILL.
    EXPECT_LT(SteadyClock::now() - start, 3400ms);
    const pid_t pid = readPid(file("pid"));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(eventually([&] { return !isRunning(pid); }));

    // It ended on SIGTERM: no SIGKILL line once the reaper is done with it, and no zombie.
    ASSERT_TRUE(ProcessReaper::shared().waitUntilIdle(10s));
    EXPECT_EQ(processState(pid), 0);
    EXPECT_THAT(appLogText(), Not(HasSubstr("ignored SIGTERM")));
}

TEST_F(ShellProcessRunnerTest, ChildIgnoringSigtermGetsExactlyOneSigkillTwoSecondsLater) {
    const auto exe = script("stubborn", "trap '' TERM\necho $$ > \"$(dirname \"$0\")/pid\"\nwhile :; do sleep 0.05; done");
    EXPECT_THROW(Runner::run(exe, {}, std::nullopt, 1500ms), ShellTimeoutError);
    const auto threw = SteadyClock::now();
    const pid_t pid = readPid(file("pid"));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(isRunning(pid));  // the call reported the time-out before the kill

    ASSERT_TRUE(eventually([&] { return !isRunning(pid); }, 10000ms));
    const auto killedAfter = SteadyClock::now() - threw;
    EXPECT_GT(killedAfter, 1500ms);
    EXPECT_LT(killedAfter, 8000ms);
    ASSERT_TRUE(ProcessReaper::shared().waitUntilIdle(10s));
    EXPECT_EQ(processState(pid), 0);
    const auto line = "[WARN] [ShellProcessRunner] pid " + std::to_string(pid) + " ignored SIGTERM after 2 s — sending SIGKILL";
    EXPECT_EQ(testing::occurrences(appLogText(), line), 1u);
}

TEST_F(ShellProcessRunnerTest, GrandchildHoldingThePipeCannotKeepTheCallWaiting) {
    const auto exe = script("forks", "sleep 30 &\necho $! > \"$(dirname \"$0\")/grandchild\"\necho started");
    const auto start = SteadyClock::now();
    EXPECT_THROW(Runner::run(exe, {}, std::nullopt, 1500ms), ShellTimeoutError);
    EXPECT_LT(SteadyClock::now() - start, 3400ms);
    const pid_t grandchild = readPid(file("grandchild"));
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(eventually([&] { return !isRunning(grandchild); }));
    EXPECT_TRUE(ProcessReaper::shared().waitUntilIdle(10s));
}

TEST_F(ShellProcessRunnerTest, CancellationIsReportedAsCancellationNotTimeOut) {
    const auto exe = script("waits", "echo $$ > \"$(dirname \"$0\")/pid\"\nsleep 30");
    std::stop_source stop;
    std::exception_ptr thrown;
    std::jthread caller([&] {
        try {
            Runner::run(exe, {}, std::nullopt, 60s, stop.get_token());
        } catch (...) {
            thrown = std::current_exception();
        }
    });
    const pid_t pid = readPid(file("pid"));
    ASSERT_GT(pid, 0);
    const auto cancelled = SteadyClock::now();
    stop.request_stop();
    caller.join();
    EXPECT_LT(SteadyClock::now() - cancelled, 1000ms);
    ASSERT_TRUE(thrown);
    EXPECT_THROW(std::rethrow_exception(thrown), CancellationError);
    EXPECT_TRUE(eventually([&] { return !isRunning(pid); }));
}

TEST_F(ShellProcessRunnerTest, StopRequestedBeforehandStartsNothing) {
    const auto exe = script("marker", "touch \"$(dirname \"$0\")/ran\"");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(Runner::run(exe, {}, std::nullopt, 10s, stop.get_token()), CancellationError);
    EXPECT_FALSE(std::filesystem::exists(file("ran")));
}

TEST_F(ShellProcessRunnerTest, UntimedRunWaitsForTheExit) {
    const auto exe = script("quick", "sleep 0.1; echo finished");
    EXPECT_EQ(Runner::run(exe, {"x"}, std::nullopt), (Runner::ProcessResult{"finished\n", "", 0}));
}

TEST_F(ShellProcessRunnerTest, DetachedLaunchReturnsPidAndLeavesNoZombie) {
    const auto exe = script("daemon", "echo $$ > \"$(dirname \"$0\")/pid\"\necho noise; echo noise >&2\nsleep 0.3");
    const auto pid = Runner::launch(exe, {"--flag"}, std::nullopt);
    ASSERT_TRUE(pid.has_value());
    EXPECT_EQ(readPid(file("pid")), *pid);
    EXPECT_THAT(appLogText(), HasSubstr("[INFO] [ShellProcessRunner] Launched " + exe + " pid=" + std::to_string(*pid)));
    // Reaped once it ends: the pid does not linger as a zombie.
    EXPECT_TRUE(eventually([&] { return processState(*pid) == 0; }));

    EXPECT_EQ(Runner::launch(file("missing").string(), {}, std::nullopt), std::nullopt);
    EXPECT_THAT(appLogText(), HasSubstr("[ERROR] [ShellProcessRunner] Failed to launch " + file("missing").string() +
                                    ": No such file or directory"));
}

TEST(ShellTimeoutErrorTest, DescribesTheDurationInSeconds) {
    const std::pair<Duration, std::string> cases[] = {
        {15s, "15.0 seconds"}, {250ms, "0.25 seconds"}, {1500ms, "1.5 seconds"}, {0s, "0.0 seconds"}};
    for (const auto& [d, text] : cases) EXPECT_EQ(ShellTimeoutError::describeSeconds(d), text);
    EXPECT_STREQ(ShellTimeoutError("/usr/bin/xcrun", 15s).what(), "Process '/usr/bin/xcrun' timed out after 15.0 seconds");
}

} // namespace
} // namespace kelvora
