#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/packages/RealAppInstaller.h"
#include "platform/process/ShellTimeoutError.h"
#include "testing/TestHelpers.h"

#include <nlohmann/json.hpp>

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::exitWith;
using testing::ok;
using Result = ShellProcessRunner::ProcessResult;

class RealAppInstallerTest : public ::testing::Test {
protected:
    // The file has to exist because install refuses a missing path. Its content does not matter,
    // as the fake tools give prepared answers.
    RealAppInstallerTest() { kelvora::testing::writeTextFile(apk_, "PK"); }

    fs::path buildTools() const { return sdk_.sdk() / "build-tools" / "34.0.0"; }
    // Puts the test bed's fake tool `name` into build-tools, printing `out` from now on.
    void buildTool(const std::string& name, const std::string& out) {
        // Calling this again for the same tool must skip the link, since create_symlink throws
        // when the name is taken. The second call then just adds a rule with the new output.
        if (!fs::exists(buildTools() / name)) {
            fs::create_directories(buildTools());
            fs::create_symlink(testing::FakeToolBed::toolPath(name), buildTools() / name);
        }
        // Building the rule through the JSON library escapes the quotes and newlines that the tool
        // outputs contain.
        sdk_.adb().addRule(nlohmann::json{{"tool", name}, {"stdout", out}}.dump());
    }
    void aapt2(const std::string& out) { buildTool("aapt2", out); }
    void aapt(const std::string& out) { buildTool("aapt", out); }
    RealAppInstaller installer() { return RealAppInstaller(sdk_.adb().path(), sdk_.locator()); }
    // The default adb path need not exist, because runner_ answers in place of a process.
    RealAppInstaller scripted(const std::string& adb = "/sdk/adb") { return RealAppInstaller(adb, sdk_.locator(), runner_); }

    testing::FakeAndroidSdk sdk_;
    testing::ScriptedToolRunner runner_;
    testing::LogCapture log_;
    // Must stay declared after sdk_, whose root it uses during initialisation. The space in the
    // name shows that the path travels as one argument.
    fs::path apk_ = sdk_.root() / "My App.apk";
};

TEST_F(RealAppInstallerTest, PackageNamePattern) {
    // A valid name has at least two segments separated by dots, each starting with an ASCII letter
    // and going on with letters, digits or underscores.
    for (const auto* good : {"com.example", "a.b", "Com.Ex_1.z9", "x_.y_"})
        EXPECT_TRUE(RealAppInstaller::isValidPackageName(good)) << good;
    // "com.1x" fails because its second segment starts with a digit, and "com.x\n" because a
    // trailing newline must not slip past the match.
    for (const auto* bad : {"", "com", "com.", ".com", "1com.x", "com.1x", "com..x", "com.x;reboot", "com.x y",
                            "com.x\n", "com.ex-ample", "com.$(id)", "\u00e9t\u00e9.x"})
        EXPECT_FALSE(RealAppInstaller::isValidPackageName(bad)) << bad;
}

TEST_F(RealAppInstallerTest, Aapt2GivesThePackageName) {
    aapt2("com.example.app\n");
    EXPECT_EQ(installer().extractPackageName(apk_.string()), "com.example.app");
    // Exactly one aapt2 call is expected, and the newline after its answer is stripped before the
    // name is returned.
    EXPECT_EQ(sdk_.adb().calls("aapt2"), (std::vector<std::vector<std::string>>{{"dump", "packagename", apk_.string()}}));
    EXPECT_TRUE(log_.contains("INFO", "AppInstaller", "Extracted package name: com.example.app"));
}

TEST_F(RealAppInstallerTest, FallsBackToAaptWhenAapt2AnswersNonsense) {
    aapt2("ERROR: dump failed because no AndroidManifest.xml found\n");
    aapt("package: name='org.fallback' versionCode='3' versionName='1.0'\nsdkVersion:'24'\n");
    EXPECT_EQ(installer().extractPackageName(apk_.string()), "org.fallback");
    // The warning carries the tool's raw output, including its final newline.
    EXPECT_TRUE(log_.contains("WARN", "AppInstaller",
                              "aapt2 returned unexpected output: ERROR: dump failed because no AndroidManifest.xml found\n"));
    EXPECT_TRUE(log_.contains("INFO", "AppInstaller", "Extracted package name (aapt fallback): org.fallback"));
}

TEST_F(RealAppInstallerTest, NoUsableToolOrNameGivesNone) {
    EXPECT_FALSE(installer().extractPackageName(apk_.string()));  // no build tools at all
    EXPECT_TRUE(log_.contains("ERROR", "AppInstaller", "Could not find aapt2 or aapt in SDK build-tools"));

    // With aapt as the sole tool present, the fallback still runs, but output without a package
    // line gives no name.
    aapt("no package line here\n");
    EXPECT_FALSE(installer().extractPackageName(apk_.string()));

    // A name that would be dangerous in the device shell is never handed on.
    aapt2("com.x;reboot\n");
    aapt("package: name='com.x;reboot'\n");
    EXPECT_FALSE(installer().extractPackageName(apk_.string()));
    // One error for each of the three failed extractions above: no tools, no package line, and an
    // invalid name from both tools.
    EXPECT_EQ(log_.messages("ERROR", "AppInstaller").size(), 3u);
}

TEST_F(RealAppInstallerTest, InstallChecksInOrder) {
    // The file is missing here as well, so this answer proves that the adb path is checked first.
    EXPECT_EQ(scripted("").install(std::nullopt, std::nullopt), AppInstallResult::failure("adb path is empty"));
    EXPECT_TRUE(log_.contains("WARN", "AppInstaller", "install() -- skipped, adb path is empty"));
    const auto noFile = AppInstallResult::failure(
        "No local file attached to this test file. Open it in Team Test Files and run «Attach Local File» first.");
    EXPECT_EQ(scripted().install(std::nullopt, std::nullopt), noFile);
    // An empty path counts as no attachment, not as a file that cannot be found.
    EXPECT_EQ(scripted().install(std::string(), std::nullopt), noFile);
    EXPECT_TRUE(log_.contains("DEBUG", "AppInstaller", "install() -- adbPath=/sdk/adb, apkAbsolutePath=nil"));
    const auto missing = (sdk_.root() / "gone.apk").string();
    EXPECT_EQ(scripted().install(missing, std::nullopt), AppInstallResult::failure("APK file not found at: " + missing));
    EXPECT_TRUE(log_.contains("ERROR", "AppInstaller", "install() -- APK file not found at " + missing));
    // None of the refusals above may reach the runner.
    EXPECT_TRUE(runner_.calls().empty());
}

TEST_F(RealAppInstallerTest, InstallOutcomes) {
    struct Case {
        Result result;
        bool success;
        std::string message;
    };
    // Neither signal is enough alone: the second case exits cleanly without "Success", the third
    // prints "Success" but exits with 1. The failure message joins standard output and error with
    // a newline and drops the trailing one.
    const Case cases[] = {
        {ok("Performing Streamed Install\nSuccess\n"), true, ""},
        {ok("Performing Streamed Install\nFailure [INSTALL_FAILED_OLDER_SDK]\n"), false,
         "Performing Streamed Install\nFailure [INSTALL_FAILED_OLDER_SDK]"},
        {exitWith(1, "Success", "adb: failed to install"), false, "Success\nadb: failed to install"},
    };
    for (const auto& c : cases) {
        // Capturing c by reference is fine because install runs the handler before this iteration
        // ends. The timeout is checked in here, where the call is visible.
        runner_.setHandler([&](const auto& call) {
            EXPECT_EQ(call.timeout, 120s);
            return c.result;
        });
        const auto result = scripted().install(apk_.string(), "emulator-5554");
        EXPECT_EQ(result, c.success ? AppInstallResult::success(apk_.string()) : AppInstallResult::failure(c.message));
    }
    EXPECT_EQ(runner_.calls().back().arguments,
              (std::vector<std::string>{"-s", "emulator-5554", "install", "-r", apk_.string()}));
    EXPECT_TRUE(log_.contains("INFO", "AppInstaller", "Installing app: My App.apk via adb install -r"));
    EXPECT_TRUE(log_.contains("INFO", "AppInstaller", "App installed successfully"));
    EXPECT_TRUE(log_.contains("ERROR", "AppInstaller", "adb install failed (exit 1): Success\nadb: failed to install"));

    // The return type is spelled out because a lambda that just throws would otherwise deduce
    // void. A timeout must come back as a failure, logged with exit -1, and not escape as an
    // exception.
    runner_.setHandler([](const auto& c) -> Result { throw ShellTimeoutError(c.executable, c.timeout); });
    EXPECT_EQ(scripted().install(apk_.string(), std::nullopt), AppInstallResult::failure("timeout"));
    // Without a serial the -s pair is left out altogether.
    EXPECT_EQ(runner_.calls().back().arguments, (std::vector<std::string>{"install", "-r", apk_.string()}));
    EXPECT_TRUE(log_.contains("ERROR", "AppInstaller", "adb install failed (exit -1): timeout"));
}

TEST_F(RealAppInstallerTest, InstallThroughTheFakeAdb) {
    const auto result = installer().install(apk_.string(), "emulator-5554");
    // The fake adb answers nothing to install: a failure with exit 0 and no "Success".
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(sdk_.adb().calls().back(), (std::vector<std::string>{"-s", "emulator-5554", "install", "-r", apk_.string()}));
}

TEST_F(RealAppInstallerTest, LaunchApp) {
    runner_.setHandler([](const auto& c) {
        EXPECT_EQ(c.timeout, 30s);
        return ok("Events injected: 1\n## Network stats: elapsed time=20ms\n");
    });
    EXPECT_TRUE(scripted().launchApp("com.example.app", std::nullopt));
    EXPECT_EQ(runner_.calls().back().arguments,
              (std::vector<std::string>{"shell", "monkey", "-p", "com.example.app", "-c",
                                        "android.intent.category.LAUNCHER", "1"}));
    EXPECT_TRUE(log_.contains("DEBUG", "AppInstaller", "launchApp() -- package=com.example.app, serial=any"));

    // The answer comes from the same ok helper as the successful launch, so the verdict has to
    // rest on the text that monkey prints.
    runner_.setHandler([](const auto&) { return ok("** No activities found to run, monkey aborted.\n"); });
    EXPECT_FALSE(scripted().launchApp("com.example.app", "emulator-5554"));
    EXPECT_EQ(runner_.calls().back().arguments[1], "emulator-5554");

    runner_.setHandler([](const auto& c) -> Result { throw ShellTimeoutError(c.executable, c.timeout); });
    EXPECT_FALSE(scripted().launchApp("com.example.app", "emulator-5554"));

    // The name is validated before anything is run, so the call count may not grow.
    const auto before = runner_.calls().size();
    EXPECT_FALSE(scripted().launchApp("com.x; reboot", "emulator-5554"));
    EXPECT_EQ(runner_.calls().size(), before);
    EXPECT_TRUE(log_.contains("ERROR", "AppInstaller", "launchApp() -- refused, not a package name: com.x; reboot"));
}

} // namespace
} // namespace kelvora
