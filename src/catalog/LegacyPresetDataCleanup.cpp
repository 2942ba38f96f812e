/*
 * Guards a single file removal with a flag in the user defaults: the flag is read first and
 * written last. File-system errors are collected in an error code and logged, so they do not stop
 * the flag from being set.
 */
#include "catalog/LegacyPresetDataCleanup.h"

#include <system_error>

#include "support/AppLogger.h"
#include "support/AppPaths.h"
#include "support/UserDefaults.h"

namespace kelvora {

void LegacyPresetDataCleanup::runIfNeeded() { runIfNeeded(UserDefaults::standard(), AppPaths::applicationSupport()); }

void LegacyPresetDataCleanup::runIfNeeded(UserDefaults& defaults, const std::filesystem::path& applicationSupport) {
    const AppLogger logger("LegacyPresetDataCleanup");
    // A flag that was never stored counts as not yet run.
    if (defaults.boolean(flagKey).value_or(false)) {
        logger.debug("runIfNeeded() — already run, skipping");
        return;
    }
    logger.info("runIfNeeded() — starting one-time cleanup");
    if (!applicationSupport.empty()) {
        const auto file = applicationSupport / legacyFileName;
        std::error_code error;
        // Looks at the entry itself without following links, so a link whose target is gone still
        // counts as present and gets removed.
        const bool present = std::filesystem::exists(std::filesystem::symlink_status(file, error));
        if (present) {
            // A link is removed itself, never what it points to.
            if (std::filesystem::remove(file, error) && !error) logger.info("Deleted legacy JSON file at " + file.string());
            else
                logger.error("Failed to delete legacy JSON file: " +
                             (error ? error.message() : std::string("the file could not be removed")));
        } else {
            logger.debug("No legacy JSON file at " + file.string() + " — nothing to delete");
        }
    }
    // Also reached when there is no folder or no file, so later starts skip the check.
    defaults.setBool(flagKey, true);
    logger.info("runIfNeeded() — done; flag set");
}

} // namespace kelvora
