#pragma once

#include <filesystem>

namespace kelvora {

class UserDefaults;

// Removes, once per user, the presets file of an earlier storage format; presets live in the
// model store, and the old file is never read. The flag is set whatever the removal came to,
// so a file that could not be deleted is not tried again. Never throws.
class LegacyPresetDataCleanup {
public:
    static constexpr const char* flagKey = "did_cleanup_legacy_preset_data_v1";
    static constexpr const char* legacyFileName = "user_presets.json";

    // Over the standard user defaults and the application-support folder.
    static void runIfNeeded();
    // `applicationSupport` empty: no folder, so nothing to remove.
    static void runIfNeeded(UserDefaults& defaults, const std::filesystem::path& applicationSupport);
};

} // namespace kelvora
