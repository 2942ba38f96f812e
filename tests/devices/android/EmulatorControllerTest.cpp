/*
 * Checks how emulators are launched, killed, waited for and wiped, chiefly through the commands
 * handed to the tool runner, the log lines written and the files left on disk. Controllers come
 * from two fixture helpers: one pairs a scripted runner with a manual clock, so polling loops end
 * without real waiting, and the other starts and signals real processes of the fake SDK's emulator
 * binary. Both hand over the fixture's record of launched emulators, which decides what a kill-all
 * may signal. Tests with real processes first wait until a process can be matched by its AVD name,
 * because a kill or a survival check before that would prove nothing.
 */
#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/emulator/EmulatorController.h"
#include "devices/android/emulator/RealEmulatorControl.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/KelvoraError.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::exitWith;
using testing::ok;
using Result = ShellProcessRunner::ProcessResult;

class EmulatorControllerTest : public ::testing::Test {
protected:
    // Time-outs run on clock_, which advances when the code under test sleeps; a scripted answer
    // takes no time by itself. A 60 s wait therefore costs no real time, and poll counts are
    // exact.
    EmulatorController scripted() { return EmulatorController(sdk_.locator(), runner_, clock_, launched_); }
    // Needed where the process table is under test: a process must really exist to be matched and
    // signalled, so these tests spend real time in their waits.
    EmulatorController real() { return EmulatorController(sdk_.locator(), AndroidToolRunner::shell(), Clock::system(), launched_); }

    testing::FakeAndroidSdk sdk_;
    testing::ScriptedToolRunner runner_;
    ManualClock clock_;
    // Handed to each controller the two helpers build, so a launch made through one controller is
    // known to a later one in the same test.
    LaunchedEmulators launched_;
    testing::LogCapture log_;
};

TEST_F(EmulatorControllerTest, LaunchRunsTheSdkEmulatorDetachedWithTheToolEnvironment) {
    runner_.setLaunchResult(777);
    EXPECT_EQ(scripted().launchEmulator("Pixel 7 API 34"), 777);
    ASSERT_EQ(runner_.calls().size(), 1u);
    // The local vector keeps the reference on the next line valid, whatever the runner records
    // afterwards.
    const auto calls = runner_.calls();
    const auto& call = calls[0];
    EXPECT_TRUE(call.launched);
    EXPECT_EQ(call.executable, sdk_.emulatorPath());
    // A name with spaces must stay one argument. The log line below joins the arguments with plain
    // spaces, so it cannot show that difference and the vector has to be compared.
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"-avd", "Pixel 7 API 34"}));
    ASSERT_TRUE(call.environment);
    EXPECT_EQ(call.environment->at("ANDROID_SDK_ROOT"), sdk_.sdk().string());
    EXPECT_EQ(call.environment->at("ANDROID_AVD_HOME"), sdk_.avdHome().string());
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "[Launch] Running: " + sdk_.emulatorPath() + " -avd Pixel 7 API 34"));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "  [Launch] emulator started, pid=777"));

    // An empty launch result plays the process that could not be started. The attempt still
    // reaches the runner and counts as its second call.
    runner_.setLaunchResult(std::nullopt);
    EXPECT_FALSE(scripted().launchEmulator("Pixel"));
    EXPECT_TRUE(log_.contains("ERROR", "EmulatorController", "  [Launch] emulator process failed to start"));

    // With the binary gone the controller gives up before it reaches the runner, which is why the
    // call count below stays at 2 after three launches.
    fs::remove(sdk_.emulatorPath());
    EXPECT_FALSE(scripted().launchEmulator("Pixel"));
    EXPECT_TRUE(log_.contains("ERROR", "EmulatorController", "  [Launch] emulator binary not found"));
    EXPECT_EQ(runner_.calls().size(), 2u);
}

TEST_F(EmulatorControllerTest, KillProcessMatchesTheExactAvdNameOnly) {
    // The process table covers the whole machine, and findByAvd is compared with a list of exactly
    // one pid. A fixed name could match a process of another test run and break that.
    const auto name = testing::FakeAndroidSdk::uniqueName("Pixel_5");
    auto controller = real();
    const auto pid = controller.launchEmulator(name);
    // The first name is a prefix of this one, so a kill that matched on part of the command line
    // would take both processes down.
    const auto longer = controller.launchEmulator(name + "_Pro");
    ASSERT_TRUE(pid && longer);
    // A returned pid does not mean the process can already be matched by its -avd argument, so
    // both are polled for before anything is killed.
    ASSERT_TRUE(testing::eventually([&] { return EmulatorProcessTable::matchesAvd(*pid, name); }));
    ASSERT_TRUE(testing::eventually([&] { return EmulatorProcessTable::matchesAvd(*longer, name + "_Pro"); }));
    EXPECT_EQ(EmulatorProcessTable::findByAvd(name), std::vector<pid_t>{*pid});

    controller.killEmulatorProcess(name);
    EXPECT_TRUE(controller.waitUntilProcessGone(name, 60));
    // The survivor is looked up by pid and full name, which shows that the kill of the shorter
    // name left it running.
    EXPECT_TRUE(EmulatorProcessTable::matchesAvd(*longer, name + "_Pro"));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController",
                              "🛑 [KillProcess] Killing emulator process for avd=" + name + " by exact -avd match"));
    // The logged exit value tells a hit from a miss: 0 when a process was signalled, 1 on the
    // second call below, when none matches. A miss is logged as INFO and does not throw.
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "  [KillProcess] exit=0"));

    controller.killEmulatorProcess(name);  // nothing left to kill
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "  [KillProcess] exit=1"));
    // Ends the second process too; otherwise it would outlive the test.
    controller.killEmulatorProcess(name + "_Pro");
    EXPECT_TRUE(controller.waitUntilProcessGone(name + "_Pro", 60));
}

TEST_F(EmulatorControllerTest, KillAllStopsOnlyTheEmulatorsWeStarted) {
    const auto ours = testing::FakeAndroidSdk::uniqueName("Ours");
    const auto theirs = testing::FakeAndroidSdk::uniqueName("Theirs");
    auto controller = real();
    // Launching through the controller is what enters the process in launched_. The next launch
    // calls the process runner directly and so leaves no entry.
    const auto pid = controller.launchEmulator(ours);
    // Started by someone else: not recorded.
    const auto other = ShellProcessRunner::launch(sdk_.emulatorPath(), {"-avd", theirs}, std::nullopt);
    ASSERT_TRUE(pid && other);
    ASSERT_TRUE(testing::eventually([&] { return EmulatorProcessTable::matchesAvd(*other, theirs); }));
    // Both processes must be visible before the kill-all, or the check that the other one survives
    // could pass or fail for the wrong reason.
    ASSERT_TRUE(testing::eventually([&] { return EmulatorProcessTable::matchesAvd(*pid, ours); }));

    controller.killAllEmulators();
    EXPECT_TRUE(controller.waitUntilProcessGone(ours, 60));
    EXPECT_TRUE(EmulatorProcessTable::matchesAvd(*other, theirs));
    // Two emulators run at this point but one is recorded, hence a count of 1.
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "  [KillAll] signalled 1 process(es)"));
    // The controller will not touch this process, so the test has to end it itself.
    EmulatorProcessTable::terminate(*other);
}

TEST_F(EmulatorControllerTest, KillAllAtTheNextStartSweepsWhatAnEarlierRunLeft) {
    const auto ours = testing::FakeAndroidSdk::uniqueName("Left");
    const auto theirs = testing::FakeAndroidSdk::uniqueName("Reused");
    TempDir dir;
    const auto registry = dir.path() / "run" / "launched-emulators.json";
    // Declared outside the block below because the pid is needed after the earlier run's record
    // object has gone.
    std::optional<std::int32_t> pid;
    {
        // The block ends this object's life before the file is read again, so whatever the next
        // run knows must have come from disk.
        LaunchedEmulators earlierRun(registry);
        pid = EmulatorController(sdk_.locator(), AndroidToolRunner::shell(), Clock::system(), earlierRun)
                  .launchEmulator(ours);
    }
    ASSERT_TRUE(pid);
    // An entry whose id now belongs to another process (it started at another time).
    const auto other = ShellProcessRunner::launch(sdk_.emulatorPath(), {"-avd", theirs}, std::nullopt);
    ASSERT_TRUE(other);
    ASSERT_TRUE(testing::eventually([&] { return EmulatorProcessTable::matchesAvd(*pid, ours); }));
    ASSERT_TRUE(testing::eventually([&] { return EmulatorProcessTable::matchesAvd(*other, theirs); }));
    auto text = readFile(registry);
    ASSERT_TRUE(text);
    // The first "]}" is taken as the end of the entry list and its enclosing object. The text
    // inserted there begins with a comma, which is valid JSON because the launch above has already
    // left one entry in the list.
    const auto at = text->find("]}");
    ASSERT_NE(at, std::string::npos);
    // The pid is that of a live process, but a start time of 1 cannot be its real one. An entry
    // counts only if both agree, so a reused process id is not signalled.
    text->insert(at, R"(,{"avd":")" + theirs + R"(","pid":)" + std::to_string(*other) + R"(,"startTime":1})");
    writeFileAtomically(registry, *text);

    // This object launched nothing itself. It reads the edited file with two entries, one matching
    // a live process and one with the wrong start time, so the sweep signals 1 process.
    LaunchedEmulators nextRun(registry);
    EmulatorController(sdk_.locator(), AndroidToolRunner::shell(), Clock::system(), nextRun).killAllEmulators();
    EXPECT_TRUE(EmulatorController(sdk_.locator(), AndroidToolRunner::shell(), Clock::system(), nextRun)
                    .waitUntilProcessGone(ours, 60));
    EXPECT_TRUE(EmulatorProcessTable::matchesAvd(*other, theirs));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "  [KillAll] signalled 1 process(es)"));
    EmulatorProcessTable::terminate(*other);

    // A damaged record sweeps nothing and is not an error.
    writeFileAtomically(registry, "{not json");
    LaunchedEmulators damaged(registry);
    EXPECT_TRUE(damaged.liveProcesses().empty());
    EXPECT_TRUE(log_.mentions("EmulatorController", "Ignoring the launched-emulator record"));
}

TEST_F(EmulatorControllerTest, WaitForBootPollsUntilBootCompleted) {
    int polls = 0;
    // The first five polls answer 0 and the sixth answers 1 with blanks and a carriage return
    // around it, so the value has to be trimmed before it is compared.
    runner_.setHandler([&](const auto& c) {
        EXPECT_EQ(c.arguments, (std::vector<std::string>{"-s", "emulator-5554", "shell", "getprop", "sys.boot_completed"}));
        EXPECT_EQ(c.timeout, 10s);
        return ok(++polls < 6 ? "0\n" : " 1 \r\n");
    });
    // The fraction of the time-out is dropped in the log, where 120.5 appears as 120s.
    EXPECT_TRUE(scripted().waitForBoot("/adb", "emulator-5554", std::nullopt, 120.5));
    EXPECT_EQ(polls, 6);
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController",
                              "Polling sys.boot_completed (timeout 120s, serial=emulator-5554, pid=n/a)..."));
    EXPECT_TRUE(log_.contains("DEBUG", "EmulatorController", "sys.boot_completed='0' (attempt 5)"));
    // Progress is not logged on each poll: of the six, the fifth alone leaves a DEBUG line.
    EXPECT_EQ(log_.messages("DEBUG", "EmulatorController").size(), 1u);
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "sys.boot_completed=1 after 6 poll(s)"));
    // Six polls have five pauses of 2 s between them, which makes 10 s; there is no pause after
    // the successful one.
    EXPECT_EQ(clock_.slept(), 10s);
}

TEST_F(EmulatorControllerTest, WaitForBootEndings) {
    // An empty adb path ends the wait before the opening log line, so the log stays empty.
    EXPECT_FALSE(scripted().waitForBoot("", "emulator-5554", std::nullopt, 60));
    EXPECT_EQ(log_.lines(), std::vector<std::string>{});

    // A time-out of 0 is over before the first poll: the warning is written, yet adb is not
    // called.
    EXPECT_FALSE(scripted().waitForBoot("/adb", "emulator-5554", std::nullopt, 0));
    EXPECT_TRUE(log_.contains("WARN", "EmulatorController", "sys.boot_completed timeout after 0s"));
    EXPECT_TRUE(runner_.calls().empty());

    std::stop_source stop;
    // Stop is requested before the wait begins, so the token is seen ahead of the first poll and
    // the count in the log is 0.
    stop.request_stop();
    EXPECT_FALSE(scripted().waitForBoot("/adb", "emulator-5554", std::nullopt, 60, std::nullopt, stop.get_token()));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "waitForBoot cancelled after 0 poll(s)"));

    const std::int32_t gone = 99999999;  // no such process
    // The process check also comes before the first adb call. A dead emulator thus ends the wait
    // at once instead of using up the 60 s.
    EXPECT_FALSE(scripted().waitForBoot("/adb", "emulator-5554", gone, 60));
    EXPECT_TRUE(log_.contains("ERROR", "EmulatorController",
                              "emulator process pid=99999999 exited before boot — aborting boot wait"));
    EXPECT_TRUE(runner_.calls().empty());

    // A poll that times out counts as "not booted yet" and the loop goes on. After the poll at 8 s
    // the next pause leads to 10 s, past the limit of 9, so there are 5 calls; the cases above
    // added none.
    runner_.setHandler([](const auto& c) -> Result { throw ShellTimeoutError(c.executable, c.timeout); });
    EXPECT_FALSE(scripted().waitForBoot("/adb", "emulator-5554", std::nullopt, 9));
    EXPECT_EQ(runner_.calls().size(), 5u);  // at 0, 2, 4, 6 and 8 s
    EXPECT_TRUE(log_.contains("WARN", "EmulatorController", "sys.boot_completed timeout after 9s"));
}

TEST_F(EmulatorControllerTest, WaitForBootNeverTakesAnotherEmulatorsBoot) {
    // Another emulator is booted; without a serial or an AVD name nothing is asked.
    runner_.setHandler([](const auto&) { return ok("1\n"); });
    EXPECT_FALSE(scripted().waitForBoot("/adb", std::nullopt, std::nullopt, 60));
    EXPECT_TRUE(runner_.calls().empty());
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController",
                              "Polling sys.boot_completed (timeout 60s, serial=any, pid=n/a)..."));

    // With the AVD name it keeps discovering until the new emulator shows up, then asks it alone.
    int listings = 0, asked = 0;
    // Trace: listings 1 and 2 show just the old emulator, whose name does not match. Listing 3
    // adds emulator-5556, which is matched and gives a blank boot answer; the next poll gets 1.
    // That makes 4 polls in all.
    runner_.setHandler([&](const auto& c) {
        const auto& a = c.arguments;
        if (a == std::vector<std::string>{"devices"}) {
            ++listings;
            return ok(listings < 3 ? "List\nemulator-5554\tdevice\n" : "List\nemulator-5554\tdevice\nemulator-5556\tdevice\n");
        }
        // Five arguments with "emu" in third place are the console's name question. The reply
        // carries the name on its first line, followed by an OK line that must not become part of
        // the name.
        if (a.size() == 5 && a[2] == "emu") return ok(a[1] == "emulator-5554" ? "Old_Avd\r\nOK\r\n" : "New_Avd\r\nOK\r\n");
        // The old emulator would answer as booted. If the wait ever asked it, it would end too
        // early.
        if (a[1] == "emulator-5554") return ok("1\n");
        return ok(++asked < 2 ? "\n" : "1\n");
    });
    EXPECT_TRUE(scripted().waitForBoot("/adb", std::nullopt, std::nullopt, 60, "New_Avd"));
    // Looks at the shell questions alone, since listings and name questions may concern both
    // emulators.
    for (const auto& c : runner_.calls()) {
        if (c.arguments.size() > 2 && c.arguments[2] == "shell") {
            EXPECT_EQ(c.arguments[1], "emulator-5556");
        }
    }
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "waitForBoot: avd=New_Avd is serial=emulator-5556"));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "sys.boot_completed=1 after 4 poll(s)"));
}

TEST_F(EmulatorControllerTest, WaitForDeviceOutcomesAreLogged) {
    // waitForDevice hands back no result that is used here, so the runner's calls and the log are
    // what tells the outcomes apart.
    EmulatorController controller = scripted();
    controller.waitForDevice("", std::nullopt, 60s);
    EXPECT_TRUE(runner_.calls().empty());

    runner_.setHandler([](const auto&) { return ok(""); });
    controller.waitForDevice("/adb", std::nullopt, 60s);
    // Without a serial the -s option is left out altogether rather than passed with an empty
    // value.
    EXPECT_EQ(runner_.calls().back().arguments, std::vector<std::string>{"wait-for-device"});
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "adb wait-for-device completed (serial=any)"));

    runner_.setHandler([](const auto&) { return exitWith(1); });
    controller.waitForDevice("/adb", "emulator-5554", 60s);
    EXPECT_EQ(runner_.calls().back().arguments, (std::vector<std::string>{"-s", "emulator-5554", "wait-for-device"}));
    EXPECT_TRUE(log_.contains("ERROR", "EmulatorController", "adb wait-for-device failed: exit=1"));

    runner_.setHandler([](const auto& c) -> Result { throw ShellTimeoutError(c.executable, c.timeout); });
    controller.waitForDevice("/adb", "emulator-5554", 60s);
    EXPECT_TRUE(log_.contains("ERROR", "EmulatorController",
                              "adb wait-for-device timed out after 60.0 seconds (serial=emulator-5554) -- proceeding anyway"));

    // Even a cancellation ends up as an ERROR line and does not leave the method as an exception,
    // so a caller cannot learn of it that way.
    runner_.setHandler([](const auto&) -> Result { throw CancellationError(); });
    controller.waitForDevice("/adb", "emulator-5554", 60s);
    EXPECT_TRUE(log_.contains("ERROR", "EmulatorController", "adb wait-for-device error: The operation was cancelled."));
}

TEST_F(EmulatorControllerTest, KillEmulatorLogsExitAndShortOutput) {
    runner_.setHandler([](const auto& c) {
        EXPECT_EQ(c.arguments, (std::vector<std::string>{"-s", "emulator-5554", "emu", "kill"}));
        EXPECT_EQ(c.timeout, 30s);
        // 250 characters of output are cut to the first 200 in the log line checked below.
        return ok(std::string(250, 'x'));
    });
    scripted().killEmulator("/adb", "emulator-5554");
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "🛑 [Kill] Running: adb -s emulator-5554 emu kill"));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "  [Kill] exit=0, output=" + std::string(200, 'x')));

    // A time-out is not thrown on to the caller. It is logged like a finished command, with -1 as
    // exit value and no output.
    runner_.setHandler([](const auto& c) -> Result { throw ShellTimeoutError(c.executable, c.timeout); });
    scripted().killEmulator("/adb", "emulator-5554");
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "  [Kill] exit=-1, output="));
}

TEST_F(EmulatorControllerTest, WaitUntilSerialGone) {
    // With no time allowed the answer is false, although nothing was listed and the serial might
    // well be gone.
    EXPECT_FALSE(scripted().waitUntilSerialGone("/adb", "emulator-5554", 0));
    EXPECT_TRUE(runner_.calls().empty());

    int listings = 0;
    // An offline row still counts as present, so listings 1 and 2 keep the wait going. The third
    // names a different emulator, which is enough for success.
    runner_.setHandler([&](const auto&) {
        return ok(++listings < 3 ? "List\nemulator-5554\toffline\n" : "List\nemulator-5556\tdevice\n");
    });
    EXPECT_TRUE(scripted().waitUntilSerialGone("/adb", "emulator-5554", 30));
    EXPECT_EQ(listings, 3);

    runner_.setHandler([&](const auto&) { return ok("List\nemulator-5554\tdevice\n"); });
    EXPECT_FALSE(scripted().waitUntilSerialGone("/adb", "emulator-5554", 5));
    EXPECT_TRUE(scripted().waitUntilSerialGone("", "emulator-5554", 5));  // nothing is listed without adb
}

class EmulatorControllerWipeTest : public EmulatorControllerTest {
protected:
    // Writes files the wipe must delete along with sdcard.img, which it must keep. It writes no
    // config.ini, so a test that needs one has to get it elsewhere.
    void fill(const fs::path& folder) {
        for (const auto& f : {"userdata-qemu.img", "userdata-qemu.img.qcow2", "cache.img.qcow2"})
            kelvora::testing::writeTextFile(folder / f, "data");
        kelvora::testing::writeTextFile(folder / "snapshots" / "default_boot" / "ram.bin", "ram");
        kelvora::testing::writeTextFile(folder / "sdcard.img", "keep");
    }
};

TEST_F(EmulatorControllerWipeTest, DeletesUserDataAndSnapshotsOnly) {
    const auto folder = sdk_.addAvd("Pixel_7");
    fill(folder);
    // A link in snapshots must not lead the wipe outside the folder.
    kelvora::testing::writeTextFile(sdk_.root() / "outside" / "precious.txt", "keep");
    // A recursive delete that followed this link would empty the outside folder; removing the link
    // itself leaves precious.txt in place.
    fs::create_directory_symlink(sdk_.root() / "outside", folder / "snapshots" / "link");

    scripted().wipeData(folder.string(), "Pixel_7");
    for (const auto& item : EmulatorController::wipedItems()) EXPECT_FALSE(fs::exists(folder / item)) << item;
    EXPECT_TRUE(fs::exists(folder / "config.ini"));
    EXPECT_TRUE(fs::exists(folder / "sdcard.img"));
    EXPECT_TRUE(fs::exists(sdk_.root() / "outside" / "precious.txt"));
    // The whole list is compared, so order matters too: one line for each item found, then the
    // closing line.
    const std::vector<std::string> expected = {
        "  [Wipe] Deleted userdata-qemu.img for Pixel_7", "  [Wipe] Deleted userdata-qemu.img.qcow2 for Pixel_7",
        "  [Wipe] Deleted cache.img.qcow2 for Pixel_7",   "  [Wipe] Deleted snapshots/ for Pixel_7",
        "🧹 [Wipe] Finished wiping data for Pixel_7"};
    EXPECT_EQ(log_.messages("INFO", "EmulatorController"), expected);

    scripted().wipeData(folder.string(), "Pixel_7");  // nothing left: only the final line
    // The second wipe finds no items and adds the closing line alone, which takes the count from 5
    // to 6.
    EXPECT_EQ(log_.messages("INFO", "EmulatorController").size(), expected.size() + 1);
}

TEST_F(EmulatorControllerWipeTest, FollowsThePointerFileToTheAvdFolder) {
    // This folder lies outside the AVD home and is accepted because the AVD's pointer file names
    // it. A folder outside the home without such a pointer is refused in the next test.
    const auto elsewhere = sdk_.root() / "disk2" / "Tablet.avd";
    sdk_.addAvd("Tablet", "target=android-33\nimage.sysdir.1=system-images/android-33/default/x86_64/\n", elsewhere);
    fill(elsewhere);
    // The extra "." makes the path differ as text from the one the AVD was registered with, so the
    // two must be compared as locations and not as strings.
    scripted().wipeData((sdk_.root() / "disk2" / "." / "Tablet.avd").string(), "Tablet");
    EXPECT_FALSE(fs::exists(elsewhere / "userdata-qemu.img"));
    EXPECT_TRUE(log_.contains("INFO", "EmulatorController", "🧹 [Wipe] Finished wiping data for Tablet"));
}

TEST_F(EmulatorControllerWipeTest, RefusesFoldersThatAreNotTheAvdsOwn) {
    const auto pixel = sdk_.addAvd("Pixel_7");
    const auto other = sdk_.addAvd("Other");
    fill(pixel);
    fill(other);
    const auto stray = sdk_.root() / "stray";
    fill(stray);
    kelvora::testing::writeTextFile(stray / "config.ini", "x=y\n");

    scripted().wipeData(other.string(), "Pixel_7");      // another AVD's folder
    scripted().wipeData(stray.string(), "Pixel_7");      // outside the AVD home
    scripted().wipeData(sdk_.avdHome().string(), "..");  // a name that climbs out
    // This AVD was never created. A missing folder is reported as an error instead of passing as
    // already wiped, which brings the ERROR count to 4.
    scripted().wipeData((sdk_.avdHome() / "Missing.avd").string(), "Missing");
    for (const auto& folder : {pixel, other, stray}) EXPECT_TRUE(fs::exists(folder / "userdata-qemu.img")) << folder;
    EXPECT_EQ(log_.messages("ERROR", "EmulatorController").size(), 4u);
    // The closing line of a wipe is an INFO message, so its absence shows that no call went
    // through to the end.
    EXPECT_TRUE(log_.messages("INFO", "EmulatorController").empty());
}

TEST_F(EmulatorControllerWipeTest, RefusesFoldersReachedThroughLinksAndPointersToNoAvd) {
    // Shared by the two link cases, so that their refusal cannot be put down to a config.ini
    // without an image entry.
    const std::string avdConfig = "image.sysdir.1=system-images/android-34/default/x86_64/\n";
    const auto victim = sdk_.root() / "victim";
    fill(victim);
    kelvora::testing::writeTextFile(victim / "config.ini", avdConfig);
    // <name>.avd itself a link to a folder outside the home.
    const auto linked = sdk_.addAvd("Linked");
    // The real folder has to go first, because the link takes over its exact name. The path then
    // looks right while its target lies outside the home.
    fs::remove_all(linked);
    fs::create_directory_symlink(victim, linked);
    // A pointer into the home through a linked folder.
    fs::create_directory(sdk_.root() / "elsewhere");
    // As text, sub/Deep.avd lies inside the home; with the link resolved it lies in the folder
    // "elsewhere". A check on the unresolved path would let it through.
    fs::create_directory_symlink(sdk_.root() / "elsewhere", sdk_.avdHome() / "sub");
    const auto deep = sdk_.addAvd("Deep", avdConfig, sdk_.avdHome() / "sub" / "Deep.avd");
    fill(deep);
    // A pointer to a folder with a config.ini that is not an AVD's.
    const auto stray = sdk_.addAvd("Stray", "x=y\n", sdk_.root() / "stray");
    fill(stray);

    scripted().wipeData(linked.string(), "Linked");
    scripted().wipeData(deep.string(), "Deep");
    scripted().wipeData(stray.string(), "Stray");
    // The victim is checked at its real place, so a wipe that went through the link would show
    // here.
    for (const auto& folder : {victim, deep, stray}) EXPECT_TRUE(fs::exists(folder / "userdata-qemu.img")) << folder;
    EXPECT_EQ(log_.messages("ERROR", "EmulatorController").size(), 3u);
    EXPECT_TRUE(log_.messages("INFO", "EmulatorController").empty());
}

TEST_F(EmulatorControllerTest, RealEmulatorControlUsesItsAdbPath) {
    // The same listing answers each command, the kill included. That is enough, as the point is
    // which executable gets called.
    runner_.setHandler([](const auto&) { return ok("List\nemulator-5554\tdevice\n"); });
    // The adb path is given once, here. The calls below pass none, so the path the runner sees
    // must come from this object.
    RealEmulatorControl control("/my/adb", scripted(), EmulatorSerialDiscovery(runner_, clock_));
    EXPECT_EQ(control.discoverFirstSerial(), "emulator-5554");
    control.killEmulator("emulator-5554");
    for (const auto& c : runner_.calls()) EXPECT_EQ(c.executable, "/my/adb");
    EXPECT_EQ(control.adbPath(), "/my/adb");
}

} // namespace
} // namespace kelvora
