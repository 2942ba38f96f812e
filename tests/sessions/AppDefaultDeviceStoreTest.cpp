/*
 * Checks how AppDefaultDeviceStore keeps a default device per platform and application as one JSON
 * object under a single UserDefaults key. The first test sets, replaces and clears in sequence on
 * shared defaults, so each step starts from the map the one before left. The second puts values of
 * the wrong shape under that key, reads them, then writes over them.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sessions/AppDefaultDeviceStore.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

TEST(AppDefaultDeviceStoreTest, SetsReplacesAndClearsOneKeyWritingTheWholeMapBack) {
    TempDir dir{"kelvora-default-devices"};
    UserDefaults defaults(dir.path() / "defaults.json");
    const auto app = Uuid::fromString("1f2e3d4c-5b6a-4978-8899-aabbccddeeff");
    const auto other = Uuid::generate();
    // The id is parsed from lower-case text, yet the key holds it in upper case after the platform
    // name and a bar.
    const std::string androidKey = "android|1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF";
    const std::string iosKey = "iOS|1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF";
    EXPECT_EQ(AppDefaultDeviceStore::key(Platform::android, app), androidKey);
    // Another application's entry goes in first; a write that stored only the changed key would
    // lose it and fail the steps below.
    AppDefaultDeviceStore::setDefault(defaults, "Pixel_7", Platform::android, other);

    struct Step {
        std::optional<std::string> device;
        Platform platform;
        std::map<std::string, std::string> expected; // besides the other application's key
        std::string logLine;
    };
    const std::string prefix = "🎚️ default device ";
    const Step steps[] = {
        {"Pixel_8_API_34", Platform::android, {{androidKey, "Pixel_8_API_34"}},
         prefix + "android app=" + app.toString() + " → Pixel_8_API_34"},
        {"Pixel_Tablet", Platform::android, {{androidKey, "Pixel_Tablet"}},
         prefix + "android app=" + app.toString() + " → Pixel_Tablet"},
        {"5A1C-UDID", Platform::iOS, {{androidKey, "Pixel_Tablet"}, {iosKey, "5A1C-UDID"}},
         prefix + "iOS app=" + app.toString() + " → 5A1C-UDID"},
        {std::nullopt, Platform::android, {{iosKey, "5A1C-UDID"}}, prefix + "android app=" + app.toString() + " → cleared"},
    };
    // Order matters: the third step expects Pixel_Tablet because the second replaced
    // Pixel_8_API_34, and the fourth removes the android entry while the iOS one of the same
    // application stays.
    for (const auto& step : steps) {
        testing::LogCapture log;
        AppDefaultDeviceStore::setDefault(defaults, step.device, step.platform, app);
        auto expected = step.expected;
        expected[AppDefaultDeviceStore::key(Platform::android, other)] = "Pixel_7";
        EXPECT_EQ(AppDefaultDeviceStore::storedDefaults(defaults), expected);
        EXPECT_TRUE(log.contains("INFO", "AppDefaultDeviceStore", step.logLine)) << log.dump();
    }

    // Clearing the last entries leaves an empty map, not a missing key.
    AppDefaultDeviceStore::setDefault(defaults, std::nullopt, Platform::iOS, app);
    // Pixel_7, set before the steps, is the last entry left at this point.
    AppDefaultDeviceStore::setDefault(defaults, std::nullopt, Platform::android, other);
    EXPECT_EQ(defaults.value(AppDefaultDeviceStore::defaultsKey), nlohmann::json::object());
}

TEST(AppDefaultDeviceStoreTest, AMalformedStoredValueReadsAsEmptyAndTheNextWriteReplacesIt) {
    TempDir dir{"kelvora-default-devices"};
    UserDefaults defaults(dir.path() / "defaults.json");
    const auto app = Uuid::generate();
    for (const auto& malformed : {nlohmann::json::array({"x"}), nlohmann::json({{"iOS|X", 3}}), nlohmann::json("text")}) {
        defaults.setValue(AppDefaultDeviceStore::defaultsKey, malformed);
        EXPECT_TRUE(AppDefaultDeviceStore::storedDefaults(defaults).empty()) << malformed.dump();
        AppDefaultDeviceStore::setDefault(defaults, "UDID-1", Platform::iOS, app);
        // Equality with a one-entry object shows that nothing of the malformed value, such as
        // iOS|X, survives the write.
        EXPECT_EQ(defaults.value(AppDefaultDeviceStore::defaultsKey),
                  nlohmann::json({{AppDefaultDeviceStore::key(Platform::iOS, app), "UDID-1"}}));
    }
}

} // namespace
} // namespace kelvora
