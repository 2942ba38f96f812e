/*
 * Checks how Android virtual devices are found and described, using a fake SDK whose emulator, adb
 * and AVD folder are set up by the tests. Discovery tries three sources in turn: the emulator's
 * own listing, /bin/ls on the AVD home, and a direct read of that folder. A later source is used
 * when the ones before it give no names. The names then become records, filled from pointer files,
 * config.ini, marker files and the serials that adb reports. Log lines are checked as well, since
 * they show which source was tried and why it was left.
 */
#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/avd/AvdConfigLoader.h"
#include "devices/android/avd/AvdDiscovery.h"
#include "devices/android/avd/EmulatorCliStrategy.h"
#include "platform/process/ShellTimeoutError.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using kelvora::testing::writeTextFile;

// Stands in a record for a value that no config supplies.
const std::string kDash = "\u2014";

std::vector<std::string> names(const AvdStatus& status) {
    std::vector<std::string> out;
    for (const auto& a : status.avds()) out.push_back(a.name);
    return out;
}

class AvdDiscoveryTest : public ::testing::Test {
protected:
    // Made on demand, so the locator is taken after the test has finished arranging the fake SDK.
    AvdDiscovery discovery() { return AvdDiscovery(sdk_.locator()); }
    testing::FakeAndroidSdk sdk_;
    testing::LogCapture log_;
};

TEST_F(AvdDiscoveryTest, EmulatorListingWinsAndKeepsItsOrder) {
    sdk_.addAvd("Zed", "avd.ini.displayname=Zed Phone\ntarget=android-34\nhw.lcd.width=1080\nhw.lcd.height=2400\n");
    sdk_.addAvd("Alpha");
    // Fourteen bytes of output, the number the log reports: 4 for "Zed", 9 for the padded "Alpha"
    // line and 1 for the empty line. Trimming and dropping the empty line leave two names.
    sdk_.setListedAvds("Zed\n  Alpha\t\n\n");
    sdk_.adb().setDevices("emulator-5554\tdevice\n");
    sdk_.adb().setAvdName("emulator-5554", "Zed");

    const auto status = discovery().discoverAvds(sdk_.adb().path());
    ASSERT_TRUE(status.isFound());
    EXPECT_EQ(status.source(), AvdListingSource::emulator);
    // The emulator's order is kept; sorting would have put Alpha first.
    EXPECT_EQ(names(status), (std::vector<std::string>{"Zed", "Alpha"}));
    EXPECT_EQ(status.avds()[0].emulatorSerial, "emulator-5554");
    EXPECT_FALSE(status.avds()[0].isRunning);  // no lock file: the serial alone does not make it running
    EXPECT_TRUE(log_.contains("INFO", "AvdDiscovery", "[AVD] Step 1: Trying emulator -list-avds..."));
    EXPECT_TRUE(log_.contains("INFO", "AvdDiscovery", "[AVD] emulator -list-avds returned 2 AVD(s)"));
    EXPECT_TRUE(log_.contains("INFO", "AVD-EmulatorCli", "  Running: " + sdk_.emulatorPath() + " -list-avds"));
    EXPECT_TRUE(log_.contains("INFO", "AVD-EmulatorCli", "  exit=0, stdout=14b, stderr="));
    EXPECT_TRUE(log_.contains("INFO", "AvdConfigLoader", "  Zed: Zed Phone, Android 14 (API 34), 1080 \u00D7 2400 [clean]"));
    EXPECT_FALSE(log_.mentions("AvdDiscovery", "Step 2"));
}

TEST_F(AvdDiscoveryTest, FolderListingWhenTheEmulatorIsMissing) {
    fs::remove(sdk_.emulatorPath());
    sdk_.addAvd("Pixel_7");
    sdk_.addAvd("Api30");
    // Not an .ini file, so it must not turn up as a device.
    writeTextFile(sdk_.avdHome() / "notes.txt", "x");
    const auto status = discovery().discoverAvds(sdk_.adb().path());
    EXPECT_EQ(status.source(), AvdListingSource::avdFolder);
    // The folder listing comes back in name order, although Pixel_7 was added first.
    EXPECT_EQ(names(status), (std::vector<std::string>{"Api30", "Pixel_7"}));
    EXPECT_TRUE(log_.contains("WARN", "AVD-EmulatorCli", "  emulator binary not found"));
    EXPECT_TRUE(log_.contains("WARN", "AvdDiscovery", "[AVD] emulator -list-avds returned no results"));
    EXPECT_TRUE(log_.contains("INFO", "AvdDiscovery", "[AVD] Step 2: Trying /bin/ls <AVD home>..."));
    EXPECT_TRUE(log_.contains("WARN", "AvdDiscovery",
                              "[AVD] List read from the AVD folder — the emulator never answered, so these devices are unverified"));
    EXPECT_TRUE(log_.contains("INFO", "AVD-ShellLs", "  Discovered AVD: Api30"));
}

TEST_F(AvdDiscoveryTest, HangingEmulatorListingTimesOutAndFallsBack) {
    // Throws at once in place of a real hang, so the test need not sit through the timeout, and
    // checks that the strategy passes its own limit to the runner.
    testing::ScriptedToolRunner runner([](const auto& c) -> ShellProcessRunner::ProcessResult {
        EXPECT_EQ(c.timeout, EmulatorCliStrategy::timeout);
        throw ShellTimeoutError(c.executable, c.timeout);
    });
    sdk_.addAvd("Pixel_7");
    const auto status = AvdDiscovery(sdk_.locator(), runner).discoverAvds("");
    EXPECT_EQ(status.source(), AvdListingSource::avdFolder);
    EXPECT_EQ(names(status), std::vector<std::string>{"Pixel_7"});
    EXPECT_TRUE(log_.mentions("AVD-EmulatorCli", "emulator -list-avds gave no answer"));
}

TEST_F(AvdDiscoveryTest, FailingEmulatorAndHiddenPointerReachTheThirdMethod) {
    sdk_.adb().addRule(R"({"tool": "emulator", "stderr": "PANIC: broken\n", "exitCode": 1})");
    // ls leaves out names that begin with a dot, so the second source finds nothing and the direct
    // read of the folder finds this one. The name counts even though its path leads nowhere.
    writeTextFile(sdk_.avdHome() / ".Hidden.ini", "path=/nowhere\n");
    const auto status = discovery().discoverAvds("");
    EXPECT_EQ(names(status), std::vector<std::string>{".Hidden"});
    EXPECT_TRUE(log_.contains("INFO", "AVD-EmulatorCli", "  exit=1, stdout=0b, stderr=PANIC: broken\n"));
    EXPECT_TRUE(log_.contains("INFO", "AVD-FileManager", "  Found 1 items in directory"));
    EXPECT_TRUE(log_.contains("WARN", "AvdDiscovery", "[AVD] /bin/ls <AVD home> returned no results"));
}

TEST_F(AvdDiscoveryTest, NothingAnywhere) {
    fs::remove(sdk_.emulatorPath());
    // With the binary and the folder both gone, all three sources come up empty.
    fs::remove_all(sdk_.avdHome());
    EXPECT_EQ(discovery().discoverAvds(""), AvdStatus::notFound());
    EXPECT_TRUE(log_.contains("WARN", "AVD-FileManager", "  Directory does not exist: " + (sdk_.root() / ".android" / "avd").string()));
    EXPECT_TRUE(log_.contains("ERROR", "AvdDiscovery", "[AVD] No AVDs found by any method"));
    // Keeps the first check meaningful: if the two states compared equal, it would also pass for
    // an unknown status.
    EXPECT_NE(AvdStatus::notFound(), AvdStatus::unknown());
}

TEST_F(AvdDiscoveryTest, RecordsFromFoldersAndMarkers) {
    // This device's folder lies outside the AVD home, so it can be reached only through the path
    // in its pointer file.
    const auto elsewhere = sdk_.root() / "disk2" / "Far.avd";
    sdk_.addAvd("Far", "target=android-33\n", elsewhere);
    // The lock file marks the device as running. As adb reports no serial for it, it is ranked as
    // booting.
    writeTextFile(elsewhere / "hardware-qemu.ini.lock", "");
    writeTextFile(sdk_.avdHome() / "NoPath.ini", "target=android-30\n");  // pointer without "path"
    // Without a path in the pointer, the folder falls back to the device's name plus ".avd" in the
    // AVD home.
    writeTextFile(sdk_.avdHome() / "NoPath.avd" / "config.ini", "target=android-30\n");
    // A file in a snapshot folder is what makes the record count as having cached data.
    writeTextFile(sdk_.avdHome() / "NoPath.avd" / "snapshots" / "default_boot" / "ram.bin", "x");
    // An empty path is treated like a missing one, so the config is looked for in Bare.avd under
    // the AVD home. That folder has none, and the record is filled with the name and dashes.
    writeTextFile(sdk_.avdHome() / "Bare.ini", "path=\n");
    fs::create_directories(sdk_.avdHome() / "Bare.avd");
    sdk_.setListedAvds("Far\nNoPath\nBare\nINFO | extra line\n");
    // The serial goes to NoPath alone, which leaves Far with a lock file and no serial.
    sdk_.adb().setDevices("emulator-5556\tdevice\n");
    sdk_.adb().setAvdName("emulator-5556", "NoPath");

    const auto status = discovery().discoverAvds(sdk_.adb().path());
    ASSERT_EQ(status.avds().size(), 4u);
    const auto& far = status.avds()[0];
    EXPECT_EQ(far.avdPath, elsewhere.string());
    EXPECT_TRUE(far.isRunning);
    EXPECT_FALSE(far.emulatorSerial);
    EXPECT_EQ(far.statusSortRank(), 1);  // booting
    EXPECT_TRUE(log_.contains("INFO", "AvdConfigLoader", "  Far.ini \u2192 path=" + elsewhere.string()));
    EXPECT_TRUE(log_.mentions("AvdConfigLoader", "  Far: Far, Android 13 (API 33), " + kDash + " [running (?)]"));

    const auto& noPath = status.avds()[1];
    EXPECT_EQ(noPath.avdPath, (sdk_.avdHome() / "NoPath.avd").string());
    EXPECT_TRUE(noPath.hasCachedData);
    EXPECT_EQ(noPath.emulatorSerial, "emulator-5556");
    EXPECT_TRUE(log_.mentions("AvdConfigLoader", "[cached]"));

    const auto& bare = status.avds()[2];
    EXPECT_EQ(bare.displayName, "Bare");
    EXPECT_EQ(bare.androidVersion, kDash);
    EXPECT_EQ(bare.abi, kDash);
    EXPECT_EQ(bare.screenSizeText(), kDash);
    EXPECT_TRUE(log_.contains("WARN", "AvdConfigLoader",
                              "  config.ini not found at " + (sdk_.avdHome() / "Bare.avd" / "config.ini").string()));
    EXPECT_TRUE(log_.contains("WARN", "AvdConfigLoader", "  Bare: config.ini not found, using minimal info [clean]"));

    EXPECT_EQ(status.avds()[3].name, "INFO | extra line");  // the tool's word is taken as it is
}

TEST_F(AvdDiscoveryTest, UnreadableConfigCountsAsMissing) {
    const auto folder = sdk_.addAvd("Latin1");
    // A lone E9 byte is "é" in Latin-1 but is not valid UTF-8, so the whole config is given up.
    // The folder's path is still returned.
    writeTextFile(folder / "config.ini", std::string("avd.ini.displayname=Caf\xe9\n"));
    // A second kind of file that counts as cached data. It is found by its presence in the folder,
    // so an unreadable config does not hide it.
    writeTextFile(folder / "userdata-qemu.img.qcow2", "");
    const auto [config, path] = AvdConfigLoader::loadConfig("Latin1", sdk_.avdHome().string());
    EXPECT_FALSE(config);
    EXPECT_EQ(path, folder.string());
    const auto infos = AvdConfigLoader(sdk_.locator()).makeAvdInfos({"Latin1", "Latin1"}, {});
    ASSERT_EQ(infos.size(), 2u);  // duplicates are not merged
    EXPECT_TRUE(infos[0].hasCachedData);
}

} // namespace
} // namespace kelvora
