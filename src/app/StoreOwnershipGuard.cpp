/*
 * Ties the local store of one app mode to an organization through a key in the user defaults. A
 * check compares the active organization with the stored owner, and a mismatch runs in a fixed
 * order: wipe, reset the sync state, then record the new owner. The owner is written last, so a
 * change that was cut short shows up as a mismatch again on the next check.
 */
#include "app/StoreOwnershipGuard.h"

#include <exception>

#include "persistence/DataWipeServiceProtocol.h"
#include "support/UserDefaults.h"

namespace kelvora {

StoreOwnershipGuard::StoreOwnershipGuard(UserDefaults& defaults, std::string modeName, DataWipeServiceProtocol& dataWipe,
                                         std::function<void()> resetSyncState, AppLogger logger)
    : defaults_(defaults),
      modeName_(std::move(modeName)),
      dataWipe_(dataWipe),
      resetSyncState_(std::move(resetSyncState)),
      logger_(std::move(logger)) {}

std::string StoreOwnershipGuard::storeOwnerKey(const std::string& modeName) {
    return "store.ownerOrgID." + (modeName.empty() ? std::string("unknown") : modeName);
}

StoreOwnershipGuard::Outcome StoreOwnershipGuard::checkOwnership(const std::optional<std::string>& activeOrganizationId) {
    // Having no active organization leaves the recorded owner alone, so the same organization can
    // come back to its data.
    if (!activeOrganizationId || activeOrganizationId->empty()) return Outcome::unchanged;
    const auto& active = *activeOrganizationId;
    const auto key = storeOwnerKey(modeName_);
    const auto stored = defaults_.string(key);

    if (!stored || stored->empty()) {
        defaults_.setString(key, active);
        logger_.info("Store ownership adopted by org " + active + " (" + modeName_ + ")");
        return Outcome::adopted;
    }
    if (*stored == active) return Outcome::unchanged;

    logger_.warning("⚠️ Active org changed (" + *stored + " → " + active +
                    ") — wiping local store to prevent cross-org data leakage");
    bool wiped = false;
    try {
        const auto result = dataWipe_.wipeAllData();
        std::string summary;
        // Counts of 3 and 12 for entities A and B read "A×3, B×12".
        for (const auto& [entity, count] : result) {
            if (!summary.empty()) summary += ", ";
            summary += entity + "×" + std::to_string(count);
        }
        logger_.info("Local store wiped on org change: [" + summary + "]");
        wiped = true;
    } catch (const std::exception& e) {
        logger_.error(std::string("Local store wipe on org change failed: ") + e.what());
    }
    // Runs after a failed wipe too; if it throws, the old owner stays recorded.
    if (resetSyncState_) resetSyncState_();
    if (!wiped) return Outcome::wipeFailed;
    defaults_.setString(key, active);
    return Outcome::wiped;
}

} // namespace kelvora
