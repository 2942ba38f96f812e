/*
 * Checks how the Xcode developer directory is chosen and how it reaches xcrun: a stored override
 * that exists on disk wins, then DEVELOPER_DIR, then nothing. The table test passes settings and
 * environment in as values, while the client tests go through the process-wide settings and a fake
 * xcrun that echoes what it was given. A non-zero exit and a failed start come back as results,
 * whereas a time-out is thrown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/ios/HostToolPaths.h"
#include "devices/ios/SimctlClient.h"
#include "platform/process/ShellTimeoutError.h"
#include "platform/process/ToolTestSupport.h"
#include "platform/process/ToolchainOverrideState.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

TEST(HostToolPathsTest, DeveloperDirFromOverrideThenEnvironment) {
    TempDir dir("xcode");
    std::filesystem::create_directories(dir / "Chosen.app/Contents/Developer");
    std::filesystem::create_directories(dir / "Env/Developer");
    const auto chosen = (dir / "Chosen.app/Contents/Developer").string();
    const auto fromEnv = (dir / "Env/Developer").string();
    struct Case {
        std::optional<std::string> stored;
        std::optional<std::string> developerDir;
        std::optional<ResolvedToolPath> expected;
    };
    // The folders "gone" and "missing" are never created. A stored path that does not exist, or an
    // empty one, falls through to DEVELOPER_DIR, and an empty or missing directory there gives no
    // result.
    const Case cases[] = {
        {chosen, fromEnv, ResolvedToolPath{chosen, ToolchainPathSource::manualOverride()}},
        {(dir / "gone").string(), fromEnv, ResolvedToolPath{fromEnv, ToolchainPathSource::environmentVariable("DEVELOPER_DIR")}},
        {"", fromEnv, ResolvedToolPath{fromEnv, ToolchainPathSource::environmentVariable("DEVELOPER_DIR")}},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "", std::nullopt},
        {std::nullopt, (dir / "missing").string(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>") + " / " + c.developerDir.value_or("<absent>"));
        // A new settings object for each row keeps one row's override out of the next.
        UserDefaults defaults;
        if (c.stored) defaults.setString(ToolchainOverrideState::xcodeDeveloperDirKey, *c.stored);
        ShellProcessRunner::Environment env{{"PATH", "/bin"}};
        if (c.developerDir) env["DEVELOPER_DIR"] = *c.developerDir;
        EXPECT_EQ(resolveXcodeDeveloperDir(defaults, env), c.expected);

        // A child environment exists exactly when a directory was resolved. It is the given
        // environment with DEVELOPER_DIR replaced: in the first row the variable changes from the
        // Env folder to the chosen one, and PATH stays.
        const auto childEnv = simctlEnvironment(defaults, env);
        ASSERT_EQ(childEnv.has_value(), c.expected.has_value());
        if (childEnv) {
            EXPECT_EQ(childEnv->at("DEVELOPER_DIR"), c.expected->path);
            EXPECT_EQ(childEnv->at("PATH"), "/bin");
        }
    }
}

TEST(HostToolPathsTest, SimctlExistsByPlainConcatenation) {
    TempDir dir("xcode");
    // An empty text file is enough, because the check asks whether the path exists, not whether it
    // runs.
    testing::writeTextFile(dir / "Dev/usr/bin/simctl", "");
    EXPECT_TRUE(simctlExists((dir / "Dev").string()));
    EXPECT_TRUE(simctlExists((dir / "Dev").string() + "/"));  // doubled separator is accepted
    EXPECT_FALSE(simctlExists(dir.path().string()));
}

// A fake xcrun first on PATH; the developer directory from the standard settings.
class SimctlClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first argument is simctl, so the second one selects the behaviour. The echo comes
        // before the failure, which gives a failing call both output and error text.
        xcrun_ = testing::writeScript(dir_ / "bin/xcrun",
                                      "if [ \"$2\" = hang ]; then sleep 30; fi\n"
                                      "echo \"args=$*\"; echo \"dev=${DEVELOPER_DIR:-none}\"\n"
                                      "if [ \"$2\" = fail ]; then echo 'Invalid device' >&2; exit 1; fi");
    }
    // Must stay above path_, whose initializer uses this folder.
    TempDir dir_{"simctl"};
    std::string xcrun_;
    testing::ScopedEnv path_{"PATH", testing::pathWith(dir_ / "bin")};
    // Unset, so that a value from the machine running the tests cannot show up as dev=.
    testing::ScopedEnv developerDir_{"DEVELOPER_DIR", std::nullopt};
};

TEST_F(SimctlClientTest, RunsXcrunWithTheResolvedDeveloperDir) {
    auto r = SimctlClient::runSimctl({"simctl", "list", "devices", "-j"}, 10s);
    EXPECT_EQ(r, (ShellProcessRunner::ProcessResult{"args=simctl list devices -j\ndev=none\n", "", 0}));

    std::filesystem::create_directories(dir_ / "Xcode.app/Contents/Developer");
    const auto developer = (dir_ / "Xcode.app/Contents/Developer").string();
    UserDefaults::standard().setString(ToolchainOverrideState::xcodeDeveloperDirKey, developer);
    r = SimctlClient::runSimctl({"simctl", "fail"}, 10s);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.stdout, "args=simctl fail\ndev=" + developer + "\n");
    EXPECT_EQ(r.stderr, "Invalid device\n");
    // The standard settings are shared by the whole process; a leftover override would break tests
    // that expect dev=none.
    UserDefaults::standard().remove(ToolchainOverrideState::xcodeDeveloperDirKey);
}

TEST_F(SimctlClientTest, TimeOutNamesTheXcrunThatRan) {
    try {
        SimctlClient::runSimctl({"simctl", "hang"}, 200ms);
        FAIL() << "no time-out";
    } catch (const ShellTimeoutError& e) {
        // The error carries the full path found through PATH, not the bare name xcrun.
        EXPECT_EQ(e.executable(), xcrun_);
    }
}

TEST_F(SimctlClientTest, MissingXcrunIsAResultNotAnError) {
    // Hides the fixture's PATH for this test only; the folder "empty" is never created, so the
    // lookup finds nothing.
    testing::ScopedEnv noFake("PATH", (dir_ / "empty").string());
    const auto r = SimctlClient::runSimctl({"simctl", "list"}, 10s);
    EXPECT_EQ(r, (ShellProcessRunner::ProcessResult{"", "No such file or directory", -1}));
    EXPECT_THAT(testing::appLogText(), HasSubstr("Failed to start xcrun: No such file or directory"));
}

} // namespace
} // namespace kelvora
