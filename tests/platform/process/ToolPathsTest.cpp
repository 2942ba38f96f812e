#include <gtest/gtest.h>

#include "platform/process/ToolPaths.h"
#include "platform/process/ToolTestSupport.h"

namespace kelvora {
namespace {

TEST(ToolPathsTest, FindsTheFirstExecutableFileOnThePath) {
    TempDir dir("toolpaths");
    testing::writeScript(dir / "b/xcrun", "exit 0");
    testing::writeScript(dir / "c/xcrun", "exit 0");
    testing::writeTextFile(dir / "a/xcrun", "not executable");
    std::filesystem::create_directories(dir / "d/xcrun");  // a folder is no program
    const auto path = (dir / "a").string() + ":" + (dir / "d").string() + "::relative:" + (dir / "b").string() + ":" +
                      (dir / "c").string();
    EXPECT_EQ(ToolPaths::findExecutable("xcrun", path), (dir / "b/xcrun").string());
    EXPECT_EQ(ToolPaths::findExecutable("../b/xcrun", path), "");
    EXPECT_EQ(ToolPaths::findExecutable("osascript", path), "");
    EXPECT_TRUE(ToolPaths::isExecutableFile((dir / "b/xcrun").string()));
    EXPECT_FALSE(ToolPaths::isExecutableFile((dir / "d/xcrun").string()));
    EXPECT_FALSE(ToolPaths::isExecutableFile((dir / "a/xcrun").string()));
}

TEST(ToolPathsTest, ResolvesFromTheEnvironmentAndKeepsBareNamesOfMissingTools) {
    TempDir dir("toolpaths");
    testing::writeScript(dir / "xcrun", "exit 0");
    const auto paths = ToolPaths::resolve({{"PATH", dir.path().string()}});
    EXPECT_EQ(paths.xcrun, (dir / "xcrun").string());
    EXPECT_EQ(paths.xcodeSelect, "xcode-select");
    EXPECT_EQ(paths.osascript, "osascript");

    // No PATH: the system's default search path still finds the shell.
    const auto system = ToolPaths::resolve({});
    EXPECT_NE(system.shell.find('/'), std::string::npos);
    EXPECT_TRUE(ToolPaths::isExecutableFile(system.shell));

    testing::ScopedEnv env("PATH", dir.path().string());
    EXPECT_EQ(ToolPaths::current().xcrun, (dir / "xcrun").string());
}

} // namespace
} // namespace kelvora
