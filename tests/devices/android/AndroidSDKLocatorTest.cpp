/*
 * Checks how AndroidSDKLocator picks the SDK root, adb, emulator, build tools and AVD home out of
 * settings, environment variables and well-known folders. The fixture builds a small machine
 * inside a temporary folder, and its tests change files, settings or variables step by step,
 * looking up again after a change. A fresh locator is built for each look-up from the current
 * fixture state, so a later step sees what earlier steps left behind. The expected values pair a
 * path with the source that decided it, and an empty path with a manual override source means a
 * bad override ended the search. Log text is checked as well, because it tells the user why a
 * candidate was refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/android/AndroidSDKLocator.h"
#include "platform/process/ToolTestSupport.h"
#include "platform/process/ToolchainOverrideState.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Source = ToolchainPathSource;
using Keys = ToolchainOverrideState;

// A machine in a folder: a home, a distribution SDK folder, a PATH and the settings.
class AndroidSDKLocatorTest : public ::testing::Test {
protected:
    // Call this again after changing env_ or defaults_: the Sources are filled anew each time. The
    // settings are handed over by pointer, so the fixture must outlive the locator it returns.
    AndroidSDKLocator locator() const {
        AndroidSDKLocator::Sources s;
        s.defaults = &defaults_;
        s.environment = env_;
        s.homeDirectory = home();
        s.systemSdkRoots = std::vector<std::string>{path("usr/lib/android-sdk")};
        return AndroidSDKLocator(s);
    }
    std::string path(const std::string& relative) const { return (dir_ / relative).string(); }
    std::string home() const { return path("home"); }
    std::string folder(const std::string& relative) const {
        std::filesystem::create_directories(dir_ / relative);
        return path(relative);
    }
    // Makes a runnable script, whereas plainFile makes an empty file that fails the executable
    // check. The tests choose between the two to separate "exists" from "can be run".
    std::string program(const std::string& relative) const { return testing::writeScript(dir_ / relative, "exit 0"); }
    std::string plainFile(const std::string& relative) const {
        testing::writeTextFile(dir_ / relative, "");
        return path(relative);
    }
    // An SDK root with platform-tools/adb and emulator/emulator.
    std::string sdk(const std::string& relative) const {
        program(relative + "/platform-tools/adb");
        program(relative + "/emulator/emulator");
        return path(relative);
    }

    // Must stay declared before env_, whose initializer calls path() and so reads dir_. Members
    // are initialized in declaration order.
    TempDir dir_{"sdk-locator"};
    UserDefaults defaults_;
    AndroidSDKLocator::Environment env_{{"PATH", path("bin")}};
};

TEST_F(AndroidSDKLocatorTest, SdkRootFromOverrideThenEnvironmentThenDefaults) {
    // Nothing exists yet, and still the answer is the home location, not an empty path. Callers
    // therefore get a folder they can name in a message.
    EXPECT_EQ(locator().locateSdkRoot(), (ResolvedToolPath{home() + "/Android/Sdk", Source::defaultLocation()}));

    const auto system = folder("usr/lib/android-sdk");
    EXPECT_EQ(locator().locateSdkRoot(), (ResolvedToolPath{system, Source::defaultLocation()}));
    // The distribution folder still exists here, so this step shows that the home SDK outranks it.
    const auto user = folder("home/Android/Sdk");
    EXPECT_EQ(locator().locateSdkRoot(), (ResolvedToolPath{user, Source::defaultLocation()}));

    env_["ANDROID_SDK_ROOT"] = path("missing");  // skipped: does not exist
    env_["ANDROID_HOME"] = folder("android-home");
    EXPECT_EQ(locator().locateSdkRoot(), (ResolvedToolPath{path("android-home"), Source::environmentVariable("ANDROID_HOME")}));
    // Both variables now name existing folders, which shows ANDROID_SDK_ROOT winning over
    // ANDROID_HOME. Before this step it lost just because its folder was missing.
    env_["ANDROID_SDK_ROOT"] = folder("sdk-root");
    EXPECT_EQ(locator().locateSdkRoot(), (ResolvedToolPath{path("sdk-root"), Source::environmentVariable("ANDROID_SDK_ROOT")}));

    defaults_.setString(Keys::androidSdkPathKey, path("not-there"));  // invalid: passed over
    EXPECT_EQ(locator().locateSdkRoot().source, Source::environmentVariable("ANDROID_SDK_ROOT"));
    defaults_.setString(Keys::androidSdkPathKey, folder("chosen"));
    EXPECT_EQ(locator().locateSdkRoot(), (ResolvedToolPath{path("chosen"), Source::manualOverride()}));
}

// An override that exists but cannot be run gives an empty path instead of falling back, although
// ANDROID_SDK_ROOT holds a working adb. Falling back would hide the user's wrong choice behind
// another adb.
TEST_F(AndroidSDKLocatorTest, AdbOverrideThatIsNoProgramStopsTheSearch) {
    sdk("sdk");
    env_["ANDROID_SDK_ROOT"] = path("sdk");
    const auto notRunnable = plainFile("adb-copy");
    defaults_.setString(Keys::androidAdbPathKey, notRunnable);
    EXPECT_EQ(locator().locateAdb(), (ResolvedToolPath{"", Source::manualOverride()}));
    EXPECT_THAT(testing::appLogText(),
                HasSubstr("[WARN] [AndroidSDKLocator]   [SDK] adb override " + notRunnable + " is not an executable file"));

    // Directories normally carry execute permission, so a check of the permission bits alone would
    // accept this one. The override has to be a file too.
    defaults_.setString(Keys::androidAdbPathKey, folder("a-folder"));
    EXPECT_EQ(locator().locateAdb().path, "");

    const auto runnable = program("tools/adb");
    defaults_.setString(Keys::androidAdbPathKey, runnable);
    EXPECT_EQ(locator().locateAdb(), (ResolvedToolPath{runnable, Source::manualOverride()}));
}

// An adb override naming a path that does not exist is passed over without a log line, unlike one
// that exists but cannot run. The SDK override then decides alone: its empty folder gives an empty
// path, and bin/adb on PATH is not used.
TEST_F(AndroidSDKLocatorTest, MissingAdbOverrideFallsToTheSdkOverride) {
    program("bin/adb");  // on PATH, but the SDK override decides
    defaults_.setString(Keys::androidAdbPathKey, path("no-such-adb"));
    defaults_.setString(Keys::androidSdkPathKey, folder("empty-sdk"));
    EXPECT_EQ(locator().locateAdb(), (ResolvedToolPath{"", Source::manualOverride()}));
    const auto log = testing::appLogText();
    EXPECT_THAT(log, HasSubstr("  [SDK] override " + path("empty-sdk") + " has no usable platform-tools/adb"));
    EXPECT_THAT(log, Not(HasSubstr("no-such-adb")));

    // Fills the folder the setting already names, so the same override now succeeds with no change
    // to the settings.
    sdk("empty-sdk");
    EXPECT_EQ(locator().locateAdb(), (ResolvedToolPath{path("empty-sdk/platform-tools/adb"), Source::manualOverride()}));
}

// A poll looks adb up every few seconds: its warning is written once per change of what it
// finds, not at each look-up.
TEST_F(AndroidSDKLocatorTest, TheMissingAdbWarningIsWrittenOncePerChange) {
    const auto warning = "adb not found in " + home() + "/Android/Sdk nor in any known location";
    const auto count = [&] {
        const auto log = testing::appLogText();
        std::size_t n = 0;
        // Searching on from at + 1 moves past the match just counted; searching from at again
        // would find the same one forever.
        for (auto at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) ++n;
        return n;
    };
    // Each look-up uses a new locator, so the memory of the warning already written has to live
    // outside the object. Five misses in a row add one line.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(locator().locateAdb().path, "");
    EXPECT_EQ(count(), 1U);
    env_["ANDROID_HOME"] = sdk("sdk");
    // The successful look-up is the change that arms the warning again. The three misses after it
    // add one more line, taking the count from 1 to 2.
    EXPECT_EQ(locator().locateAdb().path, path("sdk/platform-tools/adb"));
    env_.erase("ANDROID_HOME");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(locator().locateAdb().path, "");
    EXPECT_EQ(count(), 2U);
}

TEST_F(AndroidSDKLocatorTest, AdbFromTheSdkRootThenKnownPlaces) {
    env_["ANDROID_HOME"] = sdk("sdk");
    EXPECT_EQ(locator().locateAdb(),
              (ResolvedToolPath{path("sdk/platform-tools/adb"), Source::environmentVariable("ANDROID_HOME")}));

    env_.erase("ANDROID_HOME");
    const auto defaultRoot = home() + "/Android/Sdk";
    EXPECT_EQ(locator().locateAdb(), (ResolvedToolPath{"", Source::defaultLocation()}));
    EXPECT_THAT(testing::appLogText(), HasSubstr("[WARN] [AndroidSDKLocator]   [SDK] adb not found in " + defaultRoot +
                                                 " nor in any known location"));

    const auto onPath = program("bin/adb");
    // An adb found through PATH is reported as a default location, the same source as the SDK
    // folders; there is no separate source for PATH.
    EXPECT_EQ(locator().locateAdb(), (ResolvedToolPath{onPath, Source::defaultLocation()}));
    EXPECT_THAT(testing::appLogText(),
                HasSubstr("[INFO] [AndroidSDKLocator]   [SDK] adb not in " + defaultRoot + ", using " + onPath));
    // The list holds candidates whether or not they exist: at this point just the PATH entry has a
    // file. Its order is home SDK, PATH, then distribution SDK.
    EXPECT_EQ(locator().knownAdbPaths(),
              (std::vector<std::string>{home() + "/Android/Sdk/platform-tools/adb", onPath,
                                        path("usr/lib/android-sdk/platform-tools/adb")}));

    // The distribution's SDK is the root when there is none in the home folder.
    const auto system = program("usr/lib/android-sdk/platform-tools/adb");
    // bin/adb is still on PATH and comes earlier in the known paths, yet the distribution's adb
    // wins. Its folder has become the SDK root, and the root is tried before the known places.
    EXPECT_EQ(locator().locateAdb(), (ResolvedToolPath{system, Source::defaultLocation()}));
}

TEST_F(AndroidSDKLocatorTest, EmulatorFromOverrideRootOrPath) {
    env_["ANDROID_SDK_ROOT"] = folder("sdk");
    const auto derived = path("sdk/emulator/emulator");
    // With no emulator anywhere, locateEmulator still returns the path where the root would hold
    // it, while existingEmulatorPath returns nullopt. Use the second when the file has to be
    // there.
    EXPECT_EQ(locator().locateEmulator(), (ResolvedToolPath{derived, Source::derivedFromRoot()}));
    EXPECT_EQ(locator().existingEmulatorPath(), std::nullopt);
    EXPECT_THAT(testing::appLogText(), HasSubstr("  [SDK] emulator not found at " + derived));

    const auto onPath = program("bin/emulator");
    EXPECT_EQ(locator().locateEmulator(), (ResolvedToolPath{onPath, Source::defaultLocation()}));
    // The emulator on PATH stays in place, so this shows that a runnable one under the root takes
    // precedence over PATH.
    program("sdk/emulator/emulator");
    EXPECT_EQ(locator().locateEmulator(), (ResolvedToolPath{derived, Source::derivedFromRoot()}));
    EXPECT_EQ(locator().existingEmulatorPath(), derived);

    // Both the root and PATH offer a working emulator now, but the unusable override still ends
    // the search with an empty path.
    defaults_.setString(Keys::androidEmulatorPathKey, plainFile("emu.txt"));
    EXPECT_EQ(locator().locateEmulator(), (ResolvedToolPath{"", Source::manualOverride()}));
    EXPECT_EQ(locator().existingEmulatorPath(), std::nullopt);
    const auto log = testing::appLogText();
    EXPECT_THAT(log, HasSubstr("  [SDK] emulator override " + path("emu.txt") + " is not an executable file"));
    EXPECT_THAT(log, HasSubstr("  [SDK] emulator not found at the chosen override"));
}

TEST_F(AndroidSDKLocatorTest, BuildToolsFromTheNewestVersionThatHoldsThem) {
    env_["ANDROID_SDK_ROOT"] = folder("sdk");
    // Compared as text, 9.0.0 would be the newest of these three; by number it is 34.0.0. The
    // files are plain ones, so a build tool is accepted without execute permission.
    for (const auto* v : {"30.0.3", "34.0.0", "9.0.0"}) plainFile(std::string("sdk/build-tools/") + v + "/aapt2");
    plainFile("sdk/build-tools/30.0.3/aapt");
    EXPECT_EQ(locator().locateBuildTool("aapt2"), path("sdk/build-tools/34.0.0/aapt2"));
    // The newest version, 34.0.0, has no aapt, so the search goes on to older versions and finds
    // it in 30.0.3. Stopping at the newest folder would lose it.
    EXPECT_EQ(locator().locateBuildTool("aapt"), path("sdk/build-tools/30.0.3/aapt"));
    EXPECT_EQ(locator().locateBuildTool("zipalign"), std::nullopt);
    EXPECT_THAT(testing::appLogText(), HasSubstr("  [SDK] zipalign not found in any build-tools version"));

    env_["ANDROID_SDK_ROOT"] = folder("bare-sdk");
    EXPECT_EQ(locator().locateBuildTool("aapt2"), std::nullopt);
    EXPECT_THAT(testing::appLogText(), HasSubstr("  [SDK] build-tools directory not found at " + path("bare-sdk/build-tools")));
}

// The same setting accepts two layouts: the tool directly in the folder, or version folders below
// it. bt/35.0.1 matches the first and bt the second, and both lead to the same aapt2.
TEST_F(AndroidSDKLocatorTest, BuildToolsOverrideIsAVersionFolderOrABuildToolsFolder) {
    plainFile("bt/35.0.1/aapt2");
    defaults_.setString(Keys::androidBuildToolsPathKey, path("bt/35.0.1"));
    EXPECT_EQ(locator().locateBuildTool("aapt2"), path("bt/35.0.1/aapt2"));
    EXPECT_THAT(testing::appLogText(), HasSubstr("[DEBUG] [AndroidSDKLocator]   [SDK] aapt2 from the override folder: " +
                                                 path("bt/35.0.1/aapt2")));

    defaults_.setString(Keys::androidBuildToolsPathKey, path("bt"));
    EXPECT_EQ(locator().locateBuildTool("aapt2"), path("bt/35.0.1/aapt2"));
    EXPECT_THAT(testing::appLogText(), HasSubstr("  [SDK] aapt2 from the override's versions: " + path("bt/35.0.1/aapt2")));

    EXPECT_EQ(locator().locateBuildTool("aapt"), std::nullopt);
    EXPECT_THAT(testing::appLogText(), HasSubstr("[WARN] [AndroidSDKLocator]   [SDK] build-tools override " + path("bt") +
                                                 " contains no aapt"));
}

// Digit runs compare as numbers and other characters by their code. In 30.0.3 against 30.0.10 the
// last runs give 3 < 10, hence -1, and 07 equals 7 because leading zeros add no value. A letter
// sorts after a digit, so android-4.4 comes after 34.0.0, and a string that is a prefix of the
// other comes first. Swapping the arguments must flip the sign, as sorting relies on a consistent
// order.
TEST(AndroidSDKLocatorNumericOrderTest, DigitRunsCompareByValue) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {{"35.0.0", "34.0.0", 1}, {"10.0.0", "9.0.0", 1}, {"30.0.3", "30.0.10", -1},
                          {"07", "7", 0},          {"android-4.4", "34.0.0", 1}, {"rc", "rc1", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(AndroidSDKLocator::compareNumeric(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(AndroidSDKLocator::compareNumeric(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST_F(AndroidSDKLocatorTest, AvdHomeFromOverrideThenEnvironmentThenHome) {
    // locateAvdHome reads the environment passed to it, so this local map is changed here and the
    // fixture's env_ stays as it was.
    AndroidSDKLocator::Environment env;
    EXPECT_EQ(locator().locateAvdHome(env), (ResolvedToolPath{home() + "/.android/avd", Source::defaultLocation()}));
    env["ANDROID_USER_HOME"] = folder("user-home");  // without an avd folder: skipped
    EXPECT_EQ(locator().locateAvdHome(env).source, Source::defaultLocation());
    folder("user-home/avd");
    EXPECT_EQ(locator().locateAvdHome(env),
              (ResolvedToolPath{path("user-home") + "/avd", Source::environmentVariable("ANDROID_USER_HOME")}));
    env["ANDROID_AVD_HOME"] = folder("avd-home");
    EXPECT_EQ(locator().locateAvdHome(env), (ResolvedToolPath{path("avd-home"), Source::environmentVariable("ANDROID_AVD_HOME")}));
    defaults_.setString(Keys::androidAvdHomeKey, folder("chosen-avds"));
    EXPECT_EQ(locator().locateAvdHome(env), (ResolvedToolPath{path("chosen-avds"), Source::manualOverride()}));
}

TEST_F(AndroidSDKLocatorTest, SdkRootTestAndToolEnvironment) {
    program("only-adb/platform-tools/adb");
    program("only-emulator/emulator/emulator");
    // Either tool is enough to recognise a root, so an SDK with just one of the two packages
    // installed still counts.
    EXPECT_TRUE(AndroidSDKLocator::isSdkRoot(path("only-adb")));
    EXPECT_TRUE(AndroidSDKLocator::isSdkRoot(path("only-emulator")));
    EXPECT_FALSE(AndroidSDKLocator::isSdkRoot(folder("nothing")));

    env_ = {{"PATH", "/opt/x"}, {"ANDROID_SDK_ROOT", sdk("sdk")}, {"KEEP", "1"}};
    auto env = locator().toolEnvironment();
    const auto root = path("sdk");
    // The SDK folders come first so that its own tools win over others of the same name. The
    // standard folders follow, and the inherited PATH goes last.
    EXPECT_EQ(env["PATH"], root + "/emulator:" + root + "/platform-tools:/usr/local/bin:/usr/bin:/bin:/opt/x");
    EXPECT_EQ(env["HOME"], home());
    EXPECT_EQ(env["ANDROID_SDK_ROOT"], root);
    EXPECT_EQ(env["ANDROID_HOME"], root);
    EXPECT_EQ(env["ANDROID_AVD_HOME"], home() + "/.android/avd");
    EXPECT_EQ(env["KEEP"], "1");

    // An empty inherited PATH must not leave a colon at the end, since an empty PATH entry means
    // the current directory.
    env_["PATH"] = "";
    EXPECT_EQ(locator().toolEnvironment()["PATH"], root + "/emulator:" + root + "/platform-tools:/usr/local/bin:/usr/bin:/bin");
}

// getpwuid reads the user's account entry and ignores HOME. The two differ here on condition that
// the test process runs with HOME pointing elsewhere.
TEST(AndroidSDKLocatorHomeTest, RealHomeComesFromThePasswordDatabase) {
    const auto home = AndroidSDKLocator::realHomeDirectory();
    EXPECT_FALSE(home.empty());
    EXPECT_NE(home, std::getenv("HOME"));  // the test's private HOME is not the user's
    EXPECT_THAT(testing::appLogText(), HasSubstr("[DEBUG] [AndroidSDKLocator]   [Home] getpwuid -> " + home));
}

} // namespace
} // namespace kelvora
