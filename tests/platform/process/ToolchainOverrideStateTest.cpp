#include <gtest/gtest.h>

#include "platform/process/ToolTestSupport.h"
#include "platform/process/ToolchainOverrideState.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

TEST(ToolchainOverrideStateTest, ReadsTheStoredPathExactlyAsStored) {
    TempDir dir("override");
    std::filesystem::create_directories(dir / "Sdk");
    const auto sdk = (dir / "Sdk").string();
    const auto key = ToolchainOverrideState::androidSdkPathKey;
    struct Case {
        std::optional<std::string> stored;
        ToolchainOverrideState expected;
    };
    const Case cases[] = {
        {std::nullopt, ToolchainOverrideState::notSet()},
        {"", ToolchainOverrideState::notSet()},
        {sdk, ToolchainOverrideState::active(sdk)},
        {sdk + " ", ToolchainOverrideState::invalid(sdk + " ")},
        {"~/Android/Sdk", ToolchainOverrideState::invalid("~/Android/Sdk")},
        {(dir / "gone").string(), ToolchainOverrideState::invalid((dir / "gone").string())},
    };
    for (const auto& c : cases) {
        UserDefaults defaults;
        if (c.stored) defaults.setString(key, *c.stored);
        EXPECT_EQ(ToolchainOverrideState::read(key, defaults), c.expected) << c.stored.value_or("<absent>");
    }
}

TEST(ToolchainOverrideStateTest, StateFollowsTheFileSystemAtEachRead) {
    TempDir dir("override");
    const auto path = (dir / "adb").string();
    UserDefaults defaults;
    defaults.setString(ToolchainOverrideState::androidAdbPathKey, path);
    EXPECT_EQ(ToolchainOverrideState::read(ToolchainOverrideState::androidAdbPathKey, defaults).kind(),
              ToolchainOverrideState::Kind::invalid);
    testing::writeTextFile(path, "");  // existing but not executable: still active
    EXPECT_EQ(ToolchainOverrideState::read(ToolchainOverrideState::androidAdbPathKey, defaults),
              ToolchainOverrideState::active(path));

    EXPECT_NE(ToolchainOverrideState::active(path), ToolchainOverrideState::invalid(path));
    EXPECT_EQ(ToolchainOverrideState::notSet(), ToolchainOverrideState::notSet());
}

} // namespace
} // namespace kelvora
