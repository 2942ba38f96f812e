#include <condition_variable>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "platform/process/ToolTestSupport.h"
#include "preflight/PreflightTestReports.h"
#include "preflight/PreflightToolchainAvailability.h"
#include "support/DateTime.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using Kind = ToolchainCheckKind;
using testing::rowOf;
using Result = ShellProcessRunner::ProcessResult;

// The service over a scripted runner: every pass asks "adb version" once, which is counted,
// and can be held until the test lets it go.
class PreflightToolchainAvailabilityTest : public ::testing::Test {
protected:
    PreflightToolchainAvailabilityTest() {
        testing::writeScript(dir_ / "sdk/platform-tools/adb", "exit 0");
        testing::writeScript(dir_ / "other-adb", "exit 0");
        AndroidSDKLocator::Sources sources;
        sources.homeDirectory = path("home");
        sources.systemSdkRoots = std::vector<std::string>{};
        service_ = std::make_unique<PreflightService>(runner(), cache_, clock_, AndroidSDKLocator(sources));
        availability_ = std::make_unique<PreflightToolchainAvailability>(*service_, settings_, clock_);
    }
    ~PreflightToolchainAvailabilityTest() override {
        for (const auto& key : settings_.keys()) UserDefaults::standard().remove(key);
    }

    PreflightService::RunProcess runner() {
        return [this](const std::string& exe, const std::vector<std::string>& args,
                      const std::optional<ShellProcessRunner::Environment>&, Duration) -> Result {
            if (args == std::vector<std::string>{"version"}) {
                std::unique_lock lock(mutex_);
                ++passes_;
                held_ = hold_;
                changed_.notify_all();
                changed_.wait(lock, [&] { return !hold_; });
                held_ = false;
                return {"adb at " + exe, "", 0};
            }
            return {"", "No such file or directory", -1};
        };
    }
    int passes() {
        std::lock_guard lock(mutex_);
        return passes_;
    }
    void holdPasses() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }
    std::string path(const std::string& relative) const { return (dir_ / relative).string(); }

    TempDir dir_{"availability"};
    testing::ScopedEnv path_{"PATH", (dir_ / "bin").string()};  // no tool of this machine
    testing::ScopedEnv sdkRoot_{"ANDROID_SDK_ROOT", (dir_ / "sdk").string()};
    testing::ScopedEnv developerDir_{"DEVELOPER_DIR", std::nullopt};
    testing::ScopedEnv avdHome_{"ANDROID_AVD_HOME", std::nullopt};
    UserDefaults cache_;
    AppSettings settings_{UserDefaults::standard()};
    ManualClock clock_{*parseIso8601("2024-05-06T07:08:09Z")};
    std::mutex mutex_;
    std::condition_variable changed_;
    int passes_ = 0;
    bool hold_ = false;
    bool held_ = false;
    std::unique_ptr<PreflightService> service_;
    std::unique_ptr<PreflightToolchainAvailability> availability_;
};

TEST_F(PreflightToolchainAvailabilityTest, RefreshIfStaleHonoursTheOneDayBoundary) {
    availability_->refreshIfStale();  // no report yet
    EXPECT_EQ(passes(), 1);
    const auto made = service_->report()->generatedAt;

    clock_.set(made + 86399s);
    availability_->refreshIfStale();
    EXPECT_EQ(passes(), 1);
    EXPECT_THAT(testing::appLogText(), HasSubstr("[INFO] [ToolchainAvailability] Toolchain snapshot is fresh — skipping re-check"));
    clock_.set(made - 1h);  // a report from the future is fresh
    availability_->refreshIfStale();
    EXPECT_EQ(passes(), 1);

    clock_.set(made + 86400s);
    availability_->refreshIfStale();
    EXPECT_EQ(passes(), 2);
    EXPECT_THAT(testing::appLogText(), HasSubstr("[INFO] [ToolchainAvailability] Toolchain re-checked — allOk=false"));
}

TEST_F(PreflightToolchainAvailabilityTest, RefreshDuringARecheckIsRunOnceAfterIt) {
    EXPECT_EQ(availability_->snapshot(), std::nullopt);
    std::vector<bool> refreshing;
    int snapshots = 0;
    auto c1 = availability_->observeRefreshing([&](bool v) { refreshing.push_back(v); });
    auto c2 = availability_->observeSnapshot([&] { ++snapshots; });

    holdPasses();
    std::jthread first([&] { availability_->refresh(); });
    waitUntilHeld();
    EXPECT_TRUE(availability_->isRefreshing());
    availability_->refresh();  // returns at once
    availability_->refresh();
    EXPECT_EQ(passes(), 1);
    release();
    first.join();
    EXPECT_EQ(passes(), 2);  // the two asks coalesce into one more pass
    EXPECT_FALSE(availability_->isRefreshing());
    EXPECT_EQ(refreshing, (std::vector<bool>{true, false}));
    EXPECT_EQ(snapshots, 1);  // the second pass made the same report
    EXPECT_TRUE(availability_->snapshot().has_value());
}

TEST_F(PreflightToolchainAvailabilityTest, OverrideAppliedDuringARecheckGetsVerdictsOfItsOwn) {
    holdPasses();
    std::jthread first([&] { availability_->refresh(); });
    waitUntilHeld();
    EXPECT_EQ(availability_->applyOverride(Kind::adb, path("other-adb")), std::nullopt);
    EXPECT_EQ(UserDefaults::standard().string("settings.androidAdbPath"), path("other-adb"));
    release();
    first.join();
    EXPECT_EQ(passes(), 2);
    const auto adb = rowOf(*availability_->snapshot(), Kind::adb);
    EXPECT_EQ(adb.resolvedPath, path("other-adb"));
    EXPECT_EQ(adb.detail, "adb at " + path("other-adb"));
}

TEST_F(PreflightToolchainAvailabilityTest, ApplyOverrideChecksThePathFirst) {
    testing::writeTextFile(dir_ / "Xcode.app/Contents/Developer/usr/bin/simctl", "");
    testing::writeTextFile(dir_ / "plain", "");
    std::filesystem::create_directories(dir_ / "folder");
    struct Case {
        Kind kind;
        std::string path;
        std::optional<ToolchainOverrideRejection> rejection;
        std::string key, stored, logLine;
    };
    const Case cases[] = {
        {Kind::xcode, path("Plain.app"), ToolchainOverrideRejection::notAnXcode, "settings.xcodeDeveloperDir", "",
         "[WARN] [ToolchainAvailability] Rejected Xcode override at " + path("Plain.app") + " — no Contents/Developer/usr/bin/simctl"},
        {Kind::androidSdk, path("folder"), ToolchainOverrideRejection::notAnSdkRoot, "settings.androidSdkPath", "",
         "Rejected Android SDK override at " + path("folder") + " — not an SDK root"},
        {Kind::adb, path("plain"), ToolchainOverrideRejection::notRunnable, "settings.androidAdbPath", "",
         "Rejected adb override at " + path("plain") + " — not a runnable file"},
        {Kind::emulator, path("folder"), ToolchainOverrideRejection::notRunnable, "settings.androidEmulatorPath", "",
         "Rejected emulator override at " + path("folder") + " — not a runnable file"},
        {Kind::buildTools, path("plain"), ToolchainOverrideRejection::notAFolder, "settings.androidBuildToolsPath", "",
         "Rejected buildTools override at " + path("plain") + " — not a folder"},
        {Kind::xcode, path("Xcode.app"), std::nullopt, "settings.xcodeDeveloperDir", path("Xcode.app/Contents/Developer"),
         "[INFO] [ToolchainAvailability] xcode override set to " + path("Xcode.app")},
        {Kind::androidSdk, path("sdk"), std::nullopt, "settings.androidSdkPath", path("sdk"), "androidSdk override set to " + path("sdk")},
        {Kind::avdFolder, path("folder"), std::nullopt, "settings.androidAvdHome", path("folder"),
         "avdFolder override set to " + path("folder")},
    };
    int expectedPasses = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logLine);
        EXPECT_EQ(availability_->applyOverride(c.kind, c.path), c.rejection);
        EXPECT_EQ(UserDefaults::standard().string(c.key).value_or(""), c.stored);
        if (!c.rejection) ++expectedPasses;
        EXPECT_EQ(passes(), expectedPasses);
        EXPECT_THAT(testing::appLogText(), HasSubstr(c.logLine));
    }

    EXPECT_EQ(availability_->applyOverride(Kind::avds, path("folder")), std::nullopt);
    EXPECT_EQ(passes(), expectedPasses);
    EXPECT_THAT(testing::appLogText(),
                HasSubstr("[ERROR] [ToolchainAvailability] applyOverride called for avds, which has no override key"));
}

TEST_F(PreflightToolchainAvailabilityTest, ClearOverrideRemovesTheKeyAndRechecks) {
    settings_.androidAdbPath.set(path("other-adb"));
    availability_->clearOverride(Kind::simulators);
    EXPECT_EQ(passes(), 0);
    EXPECT_THAT(testing::appLogText(), Not(HasSubstr("override cleared")));

    availability_->clearOverride(Kind::adb);
    EXPECT_EQ(passes(), 1);
    EXPECT_FALSE(UserDefaults::standard().contains("settings.androidAdbPath"));
    EXPECT_EQ(settings_.androidAdbPath.get(), std::nullopt);
    EXPECT_THAT(testing::appLogText(), HasSubstr("[INFO] [ToolchainAvailability] adb override cleared — back to auto-detection"));
}

} // namespace
} // namespace kelvora
