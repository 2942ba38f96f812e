/*
 * Checks how a preflight report, the stored settings, the environment and a small SDK folder on
 * disk are combined into one row per toolchain check, and which failed rows block a run on iOS or
 * Android. The fixture tests start from a passing report, damage fields or store overrides, and
 * build a new snapshot to see the effect. Results and detail texts come from the report, while
 * paths can also come from the settings, the environment or the SDK folder. The last two tests
 * need no fixture: they check the text of a single row and the fixed values that belong to each
 * kind.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/android/AndroidSDKLocator.h"
#include "domain/Platform.h"
#include "platform/process/ToolTestSupport.h"
#include "preflight/PreflightTestReports.h"
#include "preflight/ToolchainSnapshot.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

using ::testing::ElementsAre;
using Kind = ToolchainCheckKind;
using Text = PreflightCheck<std::string>;
using Count = PreflightCheck<std::int64_t>;
using testing::passingReport;

// Keeps the order of the rows, so comparing the result with a list checks the order as well as the
// content.
std::vector<Kind> kindsOf(const std::vector<ToolchainRow>& rows) {
    std::vector<Kind> kinds;
    for (const auto& r : rows) kinds.push_back(r.kind);
    return kinds;
}

// The reference points into the snapshot. A caller that passes a temporary must copy the row in
// the same statement, as the Xcode test does with plain auto.
const ToolchainRow& rowOf(const ToolchainSnapshot& s, Kind kind) {
    for (const auto& r : s.rows)
        if (r.kind == kind) return r;
    // A missing row ends the test with an exception, so no caller has to check for it.
    throw std::logic_error("no row");
}

// An SDK with adb in a folder, the settings in memory.
class ToolchainSnapshotTest : public ::testing::Test {
protected:
    // The body runs after the members are initialised, so dir_ already exists. No emulator file is
    // written, although a test below expects a path for it.
    ToolchainSnapshotTest() { testing::writeScript(dir_ / "sdk/platform-tools/adb", "exit 0"); }

    // Builds the locator anew on each call, so a setting stored or a file removed between two
    // calls shows in the next snapshot.
    ToolchainSnapshot snapshot(const PreflightReport& report) const {
        AndroidSDKLocator::Sources sources;
        sources.defaults = &settings_;
        sources.homeDirectory = path("home");
        // An empty list keeps an SDK installed on the test machine out of the result.
        sources.systemSdkRoots = std::vector<std::string>{};
        return ToolchainSnapshot::make(report, AndroidSDKLocator(sources), settings_);
    }
    std::string path(const std::string& relative) const { return (dir_ / relative).string(); }

    // Must stay the first member: the initialisers of path_ and sdkRoot_ read it, and members are
    // initialised in the order of their declaration.
    TempDir dir_{"snapshot"};
    testing::ScopedEnv path_{"PATH", (dir_ / "bin").string()};  // no tool of this machine
    testing::ScopedEnv sdkRoot_{"ANDROID_SDK_ROOT", (dir_ / "sdk").string()};
    // No value means the variable is absent during the test, so a developer's own Xcode or AVD
    // folder does not change the expected paths.
    testing::ScopedEnv developerDir_{"DEVELOPER_DIR", std::nullopt};
    testing::ScopedEnv avdHome_{"ANDROID_AVD_HOME", std::nullopt};
    UserDefaults settings_;
};

// The six kinds are the ones named in the expected lists: xcode, simulatorRuntimes and simulators
// for iOS, adb, emulator and avds for Android. Failures of the other four kinds leave both lists
// empty.
TEST_F(ToolchainSnapshotTest, OnlySixKindsCanBlockARun) {
    using Damage = std::function<void(PreflightReport&)>;
    struct Case {
        const char* what;
        Damage damage;
        std::vector<Kind> iOS, android;
    };
    const Case cases[] = {
        {"nothing", [](auto&) {}, {}, {}},
        {"non-blocking checks",
         [](auto& r) {
             // These four failures belong to commandLineTools, androidSdk, buildTools and
             // avdFolder. Their rows fail without stopping a run.
             r.xcrun = Text::failed("x");
             r.androidHome = Text::failed("x");
             r.buildTools = Text::failed("x");
             r.avdFolder = Text::failed("x");
         },
         {},
         {}},
        {"xcodeSelect", [](auto& r) { r.xcodeSelect = Text::failed("x"); }, {Kind::xcode}, {}},
        {"runtimes and simulators",
         [](auto& r) {
             // Damaged in the reverse of the expected order, which shows that failing rows follow
             // the order of the kinds and not that of the failures.
             r.simulators = Count::failed("x");
             r.simulatorRuntimes = Count::failed("x");
         },
         {Kind::simulatorRuntimes, Kind::simulators},
         {}},
        {"adb, emulator, avds",
         [](auto& r) {
             r.avds = Count::failed("x");
             r.adb = Text::failed("x");
             r.emulator = Text::failed("x");
         },
         {},
         {Kind::adb, Kind::emulator, Kind::avds}},
    };
    for (const auto& c : cases) {
        // A new report per case, so the damage of one case does not carry over to the next.
        auto report = passingReport();
        c.damage(report);
        const auto s = snapshot(report);
        // Both platforms are checked for each case, because a failed iOS tool must not block an
        // Android run, nor the other way round.
        EXPECT_EQ(kindsOf(s.failingRows(Platform::iOS)), c.iOS) << c.what;
        EXPECT_EQ(kindsOf(s.failingRows(Platform::android)), c.android) << c.what;
    }
}

TEST_F(ToolchainSnapshotTest, RowsInKindOrderPerPlatform) {
    const auto s = snapshot(passingReport());
    // Four iOS rows and six Android rows make the ten.
    EXPECT_EQ(s.rows.size(), 10u);
    EXPECT_THAT(kindsOf(s.rowsFor(Platform::iOS)),
                ElementsAre(Kind::xcode, Kind::commandLineTools, Kind::simulatorRuntimes, Kind::simulators));
    EXPECT_THAT(kindsOf(s.rowsFor(Platform::android)),
                ElementsAre(Kind::androidSdk, Kind::adb, Kind::emulator, Kind::buildTools, Kind::avdFolder, Kind::avds));
    EXPECT_EQ(s.generatedAt, passingReport().generatedAt);
    // Fewer than the rows, since some kinds, such as simulators, have no override key.
    EXPECT_EQ(s.overrides.size(), 6u);
    EXPECT_EQ(s.overrides.at(Kind::adb), ToolchainOverrideState::notSet());
    // A count is turned into text for the row, so one AVD reads "1".
    EXPECT_EQ(rowOf(s, Kind::avds).detail, "1");
    EXPECT_EQ(rowOf(s, Kind::avds).remediation, PreflightRemediation::openApp("com.google.android.studio"));
    EXPECT_EQ(rowOf(s, Kind::commandLineTools).remediation, PreflightRemediation::copyCommand("xcode-select --install"));
    EXPECT_EQ(rowOf(s, Kind::commandLineTools).pathSource, ToolchainPathSource::systemProvided());
    // This check yields a number and not a place on disk, so there is no path to show.
    EXPECT_EQ(rowOf(s, Kind::simulators).resolvedPath, std::nullopt);
}

// Takes the row through three states: path from a passing xcode-select check, no path after that
// check fails, and path from the stored setting.
TEST_F(ToolchainSnapshotTest, XcodeRowPathComesFromTheResolverOrXcodeSelect) {
    auto report = passingReport();
    auto xcode = rowOf(snapshot(report), Kind::xcode);
    EXPECT_EQ(xcode.resolvedPath, "/Applications/Xcode.app/Contents/Developer");
    EXPECT_EQ(xcode.pathSource, ToolchainPathSource::defaultLocation());
    EXPECT_EQ(xcode.remediation, PreflightRemediation::pickXcode());

    report.xcodeSelect = Text::failed("xcode-select returned invalid path");
    xcode = rowOf(snapshot(report), Kind::xcode);
    EXPECT_FALSE(xcode.isOk);
    EXPECT_EQ(xcode.detail, "xcode-select returned invalid path");
    EXPECT_EQ(xcode.resolvedPath, std::nullopt);

    // The report still holds the failed xcode-select check, so the path expected below can come
    // only from the setting.
    std::filesystem::create_directories(dir_ / "Beta.app/Contents/Developer");
    settings_.setString("settings.xcodeDeveloperDir", path("Beta.app/Contents/Developer"));
    xcode = rowOf(snapshot(report), Kind::xcode);
    EXPECT_EQ(xcode.resolvedPath, path("Beta.app/Contents/Developer"));
    EXPECT_EQ(xcode.pathSource, ToolchainPathSource::manualOverride());
}

TEST_F(ToolchainSnapshotTest, AndroidRowsShowThePathsInUse) {
    auto report = passingReport();
    // With this check failed the row falls back to the build-tools folder under the SDK root. When
    // it passes, as in the second half, the row shows the path from the report.
    report.buildTools = Text::failed("No aapt2");
    auto s = snapshot(report);
    EXPECT_EQ(rowOf(s, Kind::buildTools).resolvedPath, path("sdk") + "/build-tools");
    EXPECT_EQ(rowOf(s, Kind::buildTools).pathSource, ToolchainPathSource::derivedFromRoot());
    EXPECT_EQ(rowOf(s, Kind::androidSdk).pathSource, ToolchainPathSource::environmentVariable("ANDROID_SDK_ROOT"));
    EXPECT_EQ(rowOf(s, Kind::adb).resolvedPath, path("sdk/platform-tools/adb"));
    // The path is where the SDK would hold the emulator; the file itself does not exist here.
    EXPECT_EQ(rowOf(s, Kind::emulator).resolvedPath, path("sdk/emulator/emulator"));
    EXPECT_EQ(rowOf(s, Kind::avdFolder).resolvedPath, path("home") + "/.android/avd");

    // A stored build-tools override counts even when its folder has gone; a missing adb
    // override shows the SDK's place.
    settings_.setString("settings.androidBuildToolsPath", path("gone"));
    settings_.setString("settings.androidAdbPath", path("no-adb"));
    // Now neither the override nor the SDK has an adb. The row then names the SDK's place, while
    // the override state keeps the rejected path.
    std::filesystem::remove(dir_ / "sdk/platform-tools/adb");
    s = snapshot(passingReport());
    EXPECT_EQ(rowOf(s, Kind::buildTools).resolvedPath, "/home/u/Android/Sdk/build-tools/34.0.0/aapt2");
    EXPECT_EQ(rowOf(s, Kind::buildTools).pathSource, ToolchainPathSource::manualOverride());
    EXPECT_EQ(rowOf(s, Kind::adb).resolvedPath, path("sdk") + "/platform-tools/adb");
    EXPECT_EQ(s.overrides.at(Kind::adb), ToolchainOverrideState::invalid(path("no-adb")));
    EXPECT_EQ(s.overrides.at(Kind::buildTools), ToolchainOverrideState::invalid(path("gone")));
}

TEST(ToolchainRowTest, DisplayDetailPicksTheVersionNumber) {
    struct Case {
        Kind kind;
        bool ok;
        std::string detail, shown;
    };
    // The first number wins: the two-line adb text gives 1.0.41, not 35.0.1, and "70." loses its
    // final point. A text without a usable number, a failed row and a path stay whole, so
    // "/opt/sdk-1.2" is not cut to 1.2.
    const Case cases[] = {
        {Kind::adb, true, "Android Debug Bridge version 1.0.41\nVersion 35.0.1-11580240", "1.0.41"},
        {Kind::commandLineTools, true, "xcrun version 70.", "70"},
        {Kind::emulator, true, "Android emulator version 34.2.15.0 (build_id 11906825)", "34.2.15.0"},
        {Kind::adb, true, "adb without numbers", "adb without numbers"},
        {Kind::adb, true, "v.1 build 42", "v.1 build 42"},  // ".1" starts with a point
        {Kind::adb, true, "version \u0661.\u0662", "\u0661.\u0662"},  // other digits are numbers too
        {Kind::adb, false, "adb returned no output", "adb returned no output"},
        {Kind::androidSdk, true, "/opt/sdk-1.2", "/opt/sdk-1.2"},
        {Kind::simulators, true, "3", "3"},
    };
    for (const auto& c : cases) {
        ToolchainRow row{c.kind, c.ok, c.detail, std::nullopt, PreflightRemediation::none(), std::nullopt};
        EXPECT_EQ(row.displayDetail(), c.shown) << c.detail;
    }
}

TEST(ToolchainCheckKindTest, RawValuesKeysAndPlatforms) {
    // Each raw value must lead back to its own kind, which also fails if two kinds share one.
    for (const auto kind : allToolchainCheckKinds) EXPECT_EQ(toolchainCheckKindFromRaw(toRaw(kind)), kind);
    // Raw values are matched by exact case; an unknown one gives no value instead of an error.
    EXPECT_EQ(toolchainCheckKindFromRaw("Xcode"), std::nullopt);
    EXPECT_EQ(toRaw(Kind::commandLineTools), "commandLineTools");
    EXPECT_EQ(displayName(Kind::avds), "Android Virtual Devices (AVD)");
    EXPECT_EQ(overrideKey(Kind::avdFolder), "settings.androidAvdHome");
    EXPECT_EQ(overrideKey(Kind::simulators), std::nullopt);
    EXPECT_EQ(documentationURL(Kind::adb), std::nullopt);
    EXPECT_EQ(platformOf(Kind::simulators), Platform::iOS);
    EXPECT_EQ(platformOf(Kind::avdFolder), Platform::android);
}

} // namespace
} // namespace kelvora
