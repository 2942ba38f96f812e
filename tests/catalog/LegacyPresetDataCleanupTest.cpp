/*
 * Checks a cleanup that deletes one old JSON file and then sets a flag in the user defaults so
 * that it runs once. Each test works in a temporary folder with its own defaults file. The flag is
 * set whether the file was deleted, absent or impossible to delete, and a later run stops at the
 * flag.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "catalog/LegacyPresetDataCleanup.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

constexpr const char* cleanupCategory = "LegacyPresetDataCleanup";

// The order of the members matters: the defaults and both paths are built from home, so it must
// come first.
struct CleanupBed {
    TempDir home{"kelvora-legacy-presets"};
    UserDefaults defaults{home.path() / "defaults.json"};
    std::filesystem::path support = home.path() / "Kelvora";
    std::filesystem::path legacy = support / "user_presets.json";

    CleanupBed() { std::filesystem::create_directories(support); }
    void writeLegacy() const { std::ofstream(legacy) << R"([{"name":"Old"}])"; }
    // A flag that was never written reads as false.
    bool flagged() const { return defaults.boolean(LegacyPresetDataCleanup::flagKey).value_or(false); }
    void run() { LegacyPresetDataCleanup::runIfNeeded(defaults, support); }
};

TEST(LegacyPresetDataCleanupTest, AFirstStartDeletesTheFileOnceAndASecondTouchesNothing) {
    CleanupBed bed;
    bed.writeLegacy();
    testing::LogCapture first;
    bed.run();
    EXPECT_FALSE(std::filesystem::exists(bed.legacy));
    EXPECT_TRUE(bed.flagged());
    // Comparing the full list in order also catches an extra line or a changed sequence.
    EXPECT_EQ(first.category(cleanupCategory),
              (std::vector<std::string>{"INFO runIfNeeded() — starting one-time cleanup",
                                        "INFO Deleted legacy JSON file at " + bed.legacy.string(),
                                        "INFO runIfNeeded() — done; flag set"}));

    // A file that shows up again later is no longer ours to remove.
    bed.writeLegacy();
    testing::LogCapture second;
    bed.run();
    EXPECT_TRUE(std::filesystem::exists(bed.legacy));
    EXPECT_EQ(second.category(cleanupCategory), (std::vector<std::string>{"DEBUG runIfNeeded() — already run, skipping"}));
}

TEST(LegacyPresetDataCleanupTest, WithoutTheFileOrTheFolderTheFlagIsStillSet) {
    CleanupBed bed;
    testing::LogCapture log;
    bed.run();
    EXPECT_TRUE(bed.flagged());
    EXPECT_TRUE(log.contains("DEBUG", cleanupCategory,
                             "No legacy JSON file at " + bed.legacy.string() + " — nothing to delete"));

    CleanupBed noFolder;
    // An empty path stands for having no folder at all. This bed has its own defaults, so its flag
    // starts unset.
    LegacyPresetDataCleanup::runIfNeeded(noFolder.defaults, {});
    EXPECT_TRUE(noFolder.flagged());
}

TEST(LegacyPresetDataCleanupTest, AFailedDeletionIsLoggedFlaggedAndNotRetried) {
    CleanupBed bed;
    // A folder of that name with content cannot be removed as a file.
    std::filesystem::create_directories(bed.legacy / "inside");
    testing::LogCapture log;
    bed.run();
    EXPECT_TRUE(bed.flagged());
    EXPECT_TRUE(std::filesystem::exists(bed.legacy / "inside"));
    const auto errors = log.messages("ERROR", cleanupCategory);
    ASSERT_EQ(errors.size(), 1u);
    // Only the start is compared, because the rest is the system's own error text.
    EXPECT_EQ(errors.front().rfind("Failed to delete legacy JSON file: ", 0), 0u);
    bed.run();
    // The capture is still the same one, so a second attempt would raise the count to 2.
    EXPECT_EQ(log.messages("ERROR", cleanupCategory).size(), 1u);
}

} // namespace
} // namespace kelvora
