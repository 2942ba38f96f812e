/*
 * Checks how adb is asked for devices, properties and emulator names and how its text output is
 * turned into values. Some tests run a fake adb executable through the client's default runner;
 * others pass a scripted runner that records its calls, so that arguments, timeouts and call
 * counts can be checked. The failures tried here do not reach the caller as exceptions: they come
 * back as an empty list, an absent value or false, and the device list logs a warning as well.
 */
#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/ToolOutput.h"
#include "devices/android/adb/ADBClient.h"
#include "devices/android/adb/AdbStatus.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/FileUtil.h"
#include "support/Text.h"

#include <nlohmann/json.hpp>

namespace kelvora {
namespace {

using testing::exitWith;
using testing::ok;

class ADBClientTest : public ::testing::Test {
protected:
    // The test bed's fake adb answering with the given scenario rules.
    std::string fakeAdb(nlohmann::json rules) {
        // Adds the tool name to each rule so that tests write only arguments and answers. The bed
        // is held by the fixture and so lasts until the test ends; a second call would replace it.
        for (auto& rule : rules) rule["tool"] = "adb";
        bed_.emplace(nlohmann::json{{"rules", std::move(rules)}}.dump(), false);
        return testing::FakeToolBed::toolPath("adb").string();
    }
    std::optional<testing::FakeToolBed> bed_;
    TempDir dir_;
    testing::LogCapture log_;
};

TEST_F(ADBClientTest, EmptyPathAnswersEmptyWithoutRunning) {
    testing::ScriptedToolRunner runner;
    ADBClient client([] { return std::string(); }, runner);
    // The runner records no call, which shows that an empty path is caught before a process is
    // started, for each of the four queries.
    EXPECT_TRUE(client.devices().empty());
    EXPECT_FALSE(client.getProperty("emulator-5554", "ro.debuggable"));
    EXPECT_FALSE(client.avdName("emulator-5554"));
    EXPECT_FALSE(client.isBootCompleted("emulator-5554"));
    EXPECT_TRUE(runner.calls().empty());
    EXPECT_EQ(log_.lines(), std::vector<std::string>{});
}

TEST_F(ADBClientTest, DevicesParsesRowsOfTheRealTool) {
    // Rows need a tab to count: the daemon notice, the header and "spaced device" have none and
    // are dropped. A third field is ignored, so "extra" does not change emulator-5556.
    const auto adb = fakeAdb({{{"args", {"devices"}},
                               {"stdout", "* daemon not running; starting now at tcp:5037\nList of devices attached\n"
                                          "emulator-5554\tdevice\n\nemulator-5556\toffline\textra\nR58M\tunauthorized\n"
                                          "spaced device\n"}}});
    ADBClient client([adb] { return adb; });
    const auto devices = client.devices();
    const std::vector<ADBDevice> expected = {
        {"emulator-5554", "device"}, {"emulator-5556", "offline"}, {"R58M", "unauthorized"}};
    EXPECT_EQ(devices, expected);
}

TEST_F(ADBClientTest, ParseDevicesSplitsAtEveryLineBreak) {
    const std::vector<ADBDevice> expected = {{"a", "device"}, {"b", "offline"}, {"c", "device"}, {"d", "device"}};
    // The line breaks here are CRLF, U+2028 and U+0085. Empty fields between tabs are skipped, so
    // b and offline are still found with stray tabs around them.
    EXPECT_EQ(ADBClient::parseDevices("List\r\na\tdevice\r\n\tb\t\toffline\t\u2028c\tdevice\u0085d\tdevice"), expected);
    EXPECT_TRUE(ADBClient::parseDevices("").empty());
}

TEST_F(ADBClientTest, ListsOnlineDeviceBelowTheHeaderOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"List of devices attached\nemulator-5554\tdevice\n\n", true},
        {"List of devices attached\r\nemulator-5554\tdevice\r\n", true},
        {"List of devices attached\nemulator-5554\toffline\nR58M\tunauthorized\n", false},
        {"List of devices attached\n\n", false},
        {"emulator-5554\tdevice\n", false},  // the first line is the header, whatever it says
        {"", false},
    };
    for (const auto& [output, online] : cases) EXPECT_EQ(ADBClient::listsOnlineDevice(output), online) << output;
}

TEST_F(ADBClientTest, DevicesFailuresLogAndAnswerEmpty) {
    // The output holds a well-formed row, so the empty answer shows that a non-zero exit discards
    // the rows.
    testing::ScriptedToolRunner runner([](const auto&) { return exitWith(1, "emulator-5554\tdevice\n"); });
    ADBClient client([] { return std::string("/fake/adb"); }, runner);
    EXPECT_TRUE(client.devices().empty());
    EXPECT_TRUE(log_.contains("WARN", "ADBClient", "adb devices exited with 1"));
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].timeout, std::chrono::seconds(15));

    runner.setHandler([](const auto& c) -> ShellProcessRunner::ProcessResult {
        throw ShellTimeoutError(c.executable, c.timeout);
    });
    EXPECT_TRUE(client.devices().empty());
    // A timeout has no exit code of its own and is logged as -1.
    EXPECT_TRUE(log_.contains("WARN", "ADBClient", "adb devices exited with -1"));

    // A zero exit without rows is quiet.
    runner.setHandler([](const auto&) { return ok("List of devices attached\n\n"); });
    // Counted rather than expected to be zero, since the two warnings above are still in the
    // capture.
    const auto before = log_.lines().size();
    EXPECT_TRUE(client.devices().empty());
    EXPECT_EQ(log_.lines().size(), before);
}

TEST_F(ADBClientTest, MissingExecutableCountsAsExitMinusOne) {
    ADBClient client([this] { return (dir_.path() / "no-adb").string(); });
    EXPECT_TRUE(client.devices().empty());
    EXPECT_TRUE(log_.contains("WARN", "ADBClient", "adb devices exited with -1"));
}

TEST_F(ADBClientTest, PropertyAndBootAnswers) {
    const auto property = [](const std::string& name) {
        return nlohmann::json{"-s", "*", "shell", "getprop", name};
    };
    // Values are trimmed: 1 followed by CRLF counts as booted, a 1 between spaces becomes "1", and
    // a value of nothing but whitespace is absent, not an empty string.
    const auto adb = fakeAdb({{{"argsGlob", property("sys.boot_completed")}, {"stdout", "1\r\n"}},
                              {{"argsGlob", property("ro.debuggable")}, {"stdout", "  1 \n"}, {"exitCode", 3}},
                              {{"argsGlob", property("ro.blank")}, {"stdout", " \t\n"}}});
    ADBClient client([adb] { return adb; });
    EXPECT_TRUE(client.isBootCompleted("emulator-5554"));
    EXPECT_EQ(client.getProperty("emulator-5554", "ro.debuggable"), "1");  // exit status not consulted
    EXPECT_FALSE(client.getProperty("emulator-5554", "ro.blank"));

    testing::ScriptedToolRunner runner([](const auto& c) {
        EXPECT_EQ(c.arguments, (std::vector<std::string>{"-s", "emulator-5556", "shell", "getprop", "sys.boot_completed"}));
        EXPECT_EQ(c.timeout, std::chrono::seconds(10));
        return ok("0\n");
    });
    ADBClient scripted([] { return std::string("/adb"); }, runner);
    EXPECT_FALSE(scripted.isBootCompleted("emulator-5556"));
    runner.setHandler([](const auto& c) -> ShellProcessRunner::ProcessResult {
        throw ShellTimeoutError(c.executable, c.timeout);
    });
    EXPECT_FALSE(scripted.isBootCompleted("emulator-5556"));
    EXPECT_FALSE(scripted.getProperty("emulator-5556", "ro.build.type"));

    // Only a plain property name reaches the device's shell.
    const auto before = runner.calls().size();
    // adb hands the words after shell to a shell on the device, where "ro.x; reboot" would be two
    // commands. Such names are refused before the runner is called.
    EXPECT_FALSE(scripted.getProperty("emulator-5556", "ro.x; reboot"));
    EXPECT_FALSE(scripted.getProperty("emulator-5556", "$(id)"));
    EXPECT_EQ(runner.calls().size(), before);
}

TEST_F(ADBClientTest, AvdNameTakesTheFirstLine) {
    testing::ScriptedToolRunner runner;
    ADBClient client([] { return std::string("/adb"); }, runner);
    // The emulator answers with the name and then OK, so only the first line is used, trimmed at
    // both ends. A blank first line gives no name, even when a name follows it.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"Pixel_7\r\nOK\r\n", "Pixel_7"},
        {" \tPixel 7 Pro \nOK\n", "Pixel 7 Pro"},
        {"\nPixel_7\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [out, name] : cases) {
        // Copies the text into the handler, which the runner keeps after this statement.
        runner.setHandler([out = out](const auto& c) {
            EXPECT_EQ(c.arguments, (std::vector<std::string>{"-s", "emulator-5554", "emu", "avd", "name"}));
            return ok(out);
        });
        EXPECT_EQ(client.avdName("emulator-5554"), name) << out;
    }
}

TEST_F(ADBClientTest, AdbStatusFromLocatedPath) {
    EXPECT_EQ(AdbStatus::fromLocatedPath(""), AdbStatus::notFound());
    EXPECT_EQ(AdbStatus::fromLocatedPath("/sdk/adb"), AdbStatus::found("/sdk/adb"));
    EXPECT_NE(AdbStatus::found("/a"), AdbStatus::found("/b"));
    EXPECT_EQ(AdbStatus(), AdbStatus::unknown());
}

TEST(ToolOutputTest, LinesTabsAndLists) {
    // CR and LF are two breaks here, hence the empty second line. The literal is split before d
    // because the hex escape would otherwise take d as a further digit.
    const auto lines = text::splitLines("a\r\nb\u2029c\x0b" "d");
    const std::vector<std::string_view> expected = {"a", "", "b", "c", "d"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(text::firstLine("\nabc"), "");
    EXPECT_EQ(text::firstLine("abc"), "abc");
    EXPECT_EQ(ToolOutput::splitTabs("\t\ta\t\tb\t").size(), 2u);
    EXPECT_EQ(ToolOutput::quotedList({}), "[]");
    EXPECT_EQ(ToolOutput::quotedList({"emulator-5554", "emulator-5556"}), "[\"emulator-5554\", \"emulator-5556\"]");
    // Counts characters, not bytes: the first two characters of this text are three bytes of
    // UTF-8.
    EXPECT_EQ(ToolOutput::prefixChars("h\u00e9llo", 2), "h\u00e9");
}

} // namespace
} // namespace kelvora
