/*
 * Starts the real application as child processes and judges it from outside, by exit codes, files
 * and log text. AppHome gives a test its own folders and environment, and processes started from
 * the same home compete for one lock and write to one log. Tests usually start a process, wait for
 * a known log line, act on it and then count or order lines. Reaper kills what is left at the end.
 * Since the log is shared and grows, counts are taken relative to earlier starts.
 */
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "support/FileUtil.h"
#include "testing/Eventually.h"

extern char** environ;

namespace kelvora {
namespace {

using namespace std::chrono_literals;

constexpr const char* kInvite = "kelvora://invite?id=9f1c2a3b-4d5e-4f60-8a7b-1c2d3e4f5a6b&email=p@x.io";

// One user's folders for the application under test; its processes share them.
class AppHome {
public:
    AppHome() : dir_("kelvora-app-home") {
        std::filesystem::create_directories(dir_ / "runtime");
        // Owner-only access is what the XDG rules ask of a runtime folder.
        std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
    }

    std::filesystem::path logsFolder() const { return dir_ / "data" / "Kelvora" / "Logs"; }
    std::filesystem::path defaultsFile() const { return dir_ / "data" / "Kelvora" / "UserDefaults.json"; }
    std::filesystem::path socketFile() const { return dir_ / "runtime" / "Kelvora" / "com.kelvora.mac.sock"; }

    // Every log slot's text, in slot order (the processes share the log).
    std::string log() const {
        std::string text;
        for (int slot = 0; slot < 40; ++slot) {
            char name[16];
            // Slots run from app_00.log to app_39.log. A slot without a file is skipped, so the
            // log can be read at any time.
            std::snprintf(name, sizeof name, "app_%02d.log", slot);
            if (const auto part = readFile(logsFolder() / name)) text += *part;
        }
        return text;
    }
    std::size_t count(const std::string& needle) const {
        const auto text = log();
        std::size_t n = 0;
        // Continues after the end of each match, so overlapping matches count once.
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
        return n;
    }
    // Waits for at least the given number of matches, so a line that comes more often also passes.
    // Exact numbers need count afterwards.
    bool waitFor(const std::string& needle, std::size_t times = 1) const {
        return testing::eventually([&] { return count(needle) >= times; }, 60s);
    }

    pid_t start(const std::vector<std::string>& extraArguments = {},
                const std::vector<std::string>& extraEnvironment = {}) const {
        std::vector<std::string> arguments{KELVORA_APP_EXE};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<std::string> environment;
        // Copies the test's own environment except for what would lead the application to the real
        // user's folders, programs or startup id. Most of these names are set again below with
        // paths inside this home.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const auto name = entry.substr(0, entry.find('='));
            if (name == "HOME" || name.starts_with("XDG_") || name == "PATH" || name == "DESKTOP_STARTUP_ID") continue;
            environment.push_back(entry);
        }
        const auto root = dir_.path();
        environment.push_back("HOME=" + root.string());
        environment.push_back("XDG_DATA_HOME=" + (root / "data").string());
        environment.push_back("XDG_CACHE_HOME=" + (root / "cache").string());
        environment.push_back("XDG_CONFIG_HOME=" + (root / "config").string());
        environment.push_back("XDG_STATE_HOME=" + (root / "state").string());
        environment.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
        environment.push_back("XDG_ACTIVATION_TOKEN=test-token");
        // The offscreen platform lets Qt open its windows without a display.
        environment.push_back("QT_QPA_PLATFORM=offscreen");
        std::string path = "/usr/bin:/bin";
#ifdef KELVORA_FAKES_BIN_DIR
        // The folder of fakes goes first in the search path, so its programs are found before the
        // system's.
        path = std::string(KELVORA_FAKES_BIN_DIR) + ":" + path;
#endif
        environment.push_back("PATH=" + path);
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        // These arrays hold pointers into the strings above, so neither vector of strings may
        // change until the spawn is done. Both arrays must end with a null pointer.
        std::vector<char*> argv, envp;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and error are thrown away because the tests read the log files instead.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns an error number instead of setting errno, and pid is used only when
        // that number is 0.
        return rc == 0 ? pid : -1;
    }

private:
    TempDir dir_;
};

// The exit status once the process ended, or none if it still runs after `limit`.
std::optional<int> exitStatus(pid_t pid, std::chrono::milliseconds limit = 20s) {
    std::optional<int> status;
    testing::eventually(
        [&] {
            int raw = 0;
            // With WNOHANG the result is 0 while the child still runs, so the poll goes on. A
            // match also collects the child, which can be done only once.
            if (::waitpid(pid, &raw, WNOHANG) != pid) return false;
            // Death by signal is reported as 128 plus its number, as shells do: SIGKILL, number 9,
            // gives 137.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return true;
        },
        limit);
    return status;
}

// Ends a child the test left running.
struct Reaper {
    std::vector<pid_t> pids;
    ~Reaper() {
        for (const pid_t pid : pids) {
            // kill also succeeds on a child that has ended but was not collected, and waitpid then
            // clears it. For a child that exitStatus has collected, kill fails and the wait is
            // skipped.
            if (::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
        }
    }
};

const std::string kInitialized = "KelvoraApp initialized";
const std::string kCleanup = "[INFO] [AppLifecycle] Startup cleanup: killed any orphaned emulator processes";

// Starts the application, has it killed at the end of the test, and waits for `awaited` in the log.
pid_t startAndAwait(const AppHome& home, Reaper& reaper, const std::string& awaited) {
    const pid_t pid = home.start();
    // Registered before the wait, so the process is ended even if the awaited line never comes.
    reaper.pids.push_back(pid);
    EXPECT_TRUE(home.waitFor(awaited)) << home.log();
    return pid;
}

TEST(AppProcessTest, SecondStartHandsItsUrlToTheFirstAndExits) {
    AppHome home;
    // Declared after home and therefore destroyed before it, so the processes end while their
    // folders still exist.
    Reaper reaper;
    const pid_t primary = startAndAwait(home, reaper, kCleanup);
    // The first start logs kills of its own. Waiting for the cleanup line first means they are in
    // this number, and any increase would come from the second start.
    const auto killsBefore = home.count("[KillAll]");

    const pid_t duplicate = home.start({kInvite});
    EXPECT_EQ(exitStatus(duplicate), 0);
    // This line is written by the primary, so it proves that the URL crossed over; exit code 0
    // alone shows just that the duplicate was content.
    EXPECT_TRUE(home.waitFor("[INFO] [SingleInstanceGuard] Received forwarded URL from duplicate: " + std::string(kInvite)))
        << home.log();
    EXPECT_TRUE(home.waitFor("🔗 Invite deep-link parsed: id=9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B email=p@x.io"));
    // The invitation is held and persisted for the sign-in road.
    EXPECT_TRUE(testing::eventually([&] {
        return readFile(home.defaultsFile()).value_or("").find("InvitationDeepLinkHandler.pendingInvitation.v1") !=
               std::string::npos;
    }, 20s)) << readFile(home.defaultsFile()).value_or("<no defaults>");
    EXPECT_EQ(home.count("[WARN] [SingleInstanceGuard] Duplicate launch detected (primary PID=" + std::to_string(primary) +
                         ") — forwarding URL and terminating"),
              1u);
    // The second start built nothing and killed nothing.
    EXPECT_EQ(home.count(kInitialized), 1u);
    EXPECT_EQ(home.count("[KillAll]"), killsBefore);
}

TEST(AppProcessTest, TwoStartsAtOnceGiveOnePrimary) {
    AppHome home;
    Reaper reaper;
    const pid_t a = home.start();
    const pid_t b = home.start();
    // Either process may win the lock, so both are registered.
    reaper.pids = {a, b};
    ASSERT_TRUE(home.waitFor("Duplicate launch detected")) << home.log();
    std::optional<int> aStatus, bStatus;
    ASSERT_TRUE(testing::eventually([&] {
        int raw = 0;
        // A status that is already known is not asked for again, because a collected child cannot
        // be waited for twice.
        if (!aStatus && ::waitpid(a, &raw, WNOHANG) == a) aStatus = WEXITSTATUS(raw);
        if (!bStatus && ::waitpid(b, &raw, WNOHANG) == b) bStatus = WEXITSTATUS(raw);
        return aStatus || bStatus;
    }, 20s));
    // Exactly one has ended at this point: the wait above ensures at least one, and this line
    // excludes both. The one that ended is the duplicate and must report 0.
    EXPECT_FALSE(aStatus && bStatus);
    EXPECT_EQ(aStatus ? *aStatus : *bStatus, 0);
    EXPECT_TRUE(home.waitFor(kInitialized));
    EXPECT_EQ(home.count(kInitialized), 1u);
}

TEST(AppProcessTest, AfterThePrimaryIsKilledTheNextStartIsPrimary) {
    AppHome home;
    Reaper reaper;
    const pid_t first = home.start();
    ASSERT_TRUE(home.waitFor(kInitialized)) << home.log();
    // SIGKILL cannot be handled, so the application has no chance to remove its socket file. The
    // kernel still frees the lock.
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_EQ(exitStatus(first), 128 + SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(home.socketFile())));

    const pid_t next = home.start();
    reaper.pids.push_back(next);
    // The log still holds the line of the killed process, so the new start is ready only at the
    // second match.
    ASSERT_TRUE(home.waitFor(kInitialized, 2)) << home.log();
    const pid_t duplicate = home.start({kInvite});
    EXPECT_EQ(exitStatus(duplicate), 0);
    // The PID in this line must be that of the new process, which shows that the lock file no
    // longer names the killed one.
    EXPECT_TRUE(home.waitFor("Duplicate launch detected (primary PID=" + std::to_string(next) + ")")) << home.log();
    EXPECT_TRUE(home.waitFor("Received forwarded URL from duplicate: " + std::string(kInvite))) << home.log();
}

TEST(AppProcessTest, AnOverlongLineIsDroppedAndThePrimaryKeepsServing) {
    AppHome home;
    Reaper reaper;
    startAndAwait(home, reaper, kInitialized);

    // One line per connection: what follows a connection's first line is never read.
    const auto sendOnce = [&](const std::string& payload) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts out zeroed and one byte is kept free, so the path stays terminated.
        std::strncpy(address.sun_path, home.socketFile().c_str(), sizeof address.sun_path - 1);
        // A failed ASSERT leaves just this lambda, not the test, and requires the lambda to return
        // void.
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        std::size_t sent = 0;
        while (sent < payload.size()) {
            // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a closed
            // connection into an error result, where SIGPIPE would otherwise end the test process.
            const ssize_t n = ::send(fd, payload.data() + sent, payload.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break; // closed by the primary once the line is too long
            sent += static_cast<std::size_t>(n);
        }
        ::close(fd);
    };
    // 102400 bytes without a newline are far above the limit of 8192. The valid line behind them
    // must not be read.
    sendOnce(std::string(100 * 1024, 'x') + "\n{\"url\":\"kelvora://in-the-flood\"}\n");
    sendOnce("not json\n{\"url\":\"kelvora://after-a-bad-line\"}\n");
    sendOnce("{\"url\":\"kelvora://after-the-flood\"}\n");
    // The three waits cover one logged result for each connection, so the exact counts below are
    // taken after all of them were handled.
    EXPECT_TRUE(home.waitFor("Received forwarded URL from duplicate: kelvora://after-the-flood")) << home.log();
    EXPECT_TRUE(home.waitFor("[WARN] [SingleInstanceGuard] Dropped a launch line longer than 8 KiB")) << home.log();
    EXPECT_TRUE(home.waitFor("[WARN] [SingleInstanceGuard] Dropped a malformed launch line")) << home.log();
    EXPECT_EQ(home.count("[WARN] [SingleInstanceGuard] Dropped a launch line longer than 8 KiB"), 1u);
    EXPECT_EQ(home.count("[WARN] [SingleInstanceGuard] Dropped a malformed launch line"), 1u);
    EXPECT_EQ(home.count("kelvora://in-the-flood"), 0u);
    EXPECT_EQ(home.count("kelvora://after-a-bad-line"), 0u);

    // An ordinary duplicate started after the bad input still finds a primary that takes its
    // launch.
    const pid_t duplicate = home.start();
    EXPECT_EQ(exitStatus(duplicate), 0);
}

TEST(AppProcessTest, SigtermLogsTheTerminationLineFirstAndExitsZero) {
    AppHome home;
    Reaper reaper;
    const pid_t app = startAndAwait(home, reaper, kCleanup);
    // The shown main window makes the application active, a change of scene phase.
    EXPECT_TRUE(home.waitFor("[INFO] [AppLifecycle] Scene phase: inactive -> active\n")) << home.log();
    {
        // The cleanup line follows the kill it reports.
        const auto log = home.log();
        // Both searches take the first match, so this compares the kill and the cleanup line of
        // the start-up itself.
        const auto kill = log.find("[KillAll] signalled");
        ASSERT_NE(kill, std::string::npos) << log;
        EXPECT_LT(kill, log.find(kCleanup));
    }
    // Taken right before the signal, so that the text from this offset on leaves out the
    // start-up's own kill lines.
    const auto before = home.log().size();
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    // Exit code 0 means the signal was handled. Unhandled, SIGTERM, number 15, would show up as
    // 143.
    EXPECT_EQ(exitStatus(app), 0);
    const auto after = home.log().substr(before);
    // The termination line comes before the kill and before any service winds down. Start-up
    // work still under way when the signal lands (a scene phase change, the login screen's
    // backend check, the keychain read) may log ahead of it; nothing that stops may.
    const auto terminating = after.find("[INFO] [AppLifecycle] App terminating — killing all emulator processes\n");
    ASSERT_NE(terminating, std::string::npos) << after;
    // Finds the end of the line before the termination line, since the match begins behind that
    // line's own prefix. If there is no earlier line, the stream is empty and the loop checks
    // nothing.
    const auto lineStart = after.rfind('\n', terminating);
    std::istringstream lines(lineStart == std::string::npos ? std::string() : after.substr(0, lineStart + 1));
    // Matches the kill tag or a word starting with one of these stems in either case, such as
    // "Stopping" or "closed". The word boundary keeps out words with a stem in the middle.
    const std::regex windingDown(R"(\[KillAll\]|\b(stop|shut|clos|terminat|cancel)\w*)", std::regex::icase);
    for (std::string line; std::getline(lines, line);) EXPECT_FALSE(std::regex_search(line, windingDown)) << line;
    EXPECT_GT(after.find("[KillAll]"), terminating) << after;
    // Needed besides the check above: npos is the largest value, so a missing kill line would pass
    // the comparison.
    EXPECT_NE(after.find("[KillAll]"), std::string::npos) << after;
}

TEST(AppProcessTest, HarnessSwitchesOpenTheirWindowOnlyOutsideProduction) {
    AppHome home;
    Reaper reaper;
    // Two steps up from the Logs folder is the home's data folder, so the picture stays inside the
    // temporary folders.
    const auto grab = home.logsFolder().parent_path().parent_path() / "grab.png";
    reaper.pids.push_back(home.start({"UITEST_SNAPSHOT_ABOUT"}, {"KELVORA_APP_MODE=local", "KELVORA_UITEST_GRAB=" + grab.string()}));
    EXPECT_TRUE(home.waitFor("🧪 Opening Snapshot UI test window via mainQueueAsync — arg=UITEST_SNAPSHOT_ABOUT")) << home.log();
    EXPECT_TRUE(testing::eventually([&] { return std::filesystem::exists(grab); }, 20s));

    // A second home has its own lock and log, so this start becomes a primary too and does not
    // forward to the one still running.
    AppHome production;
    reaper.pids.push_back(production.start({"UITEST_SNAPSHOT_ABOUT"}));
    ASSERT_TRUE(production.waitFor(kCleanup)) << production.log();
    // Just one line with this mark may exist, and the next check shows that it is the warning.
    // Together they prove that no test window was announced.
    EXPECT_EQ(production.count("🧪"), 1u) << production.log();
    EXPECT_EQ(production.count("[WARN] [AppLifecycle] 🧪 UI test switches ignored"), 1u);
}

} // namespace
} // namespace kelvora
