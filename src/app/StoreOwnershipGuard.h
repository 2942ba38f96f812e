#pragma once

#include <functional>
#include <optional>
#include <string>

#include "support/AppLogger.h"

namespace kelvora {

class DataWipeServiceProtocol;
class UserDefaults;

// Records which organization owns the local store of one app mode and wipes the store when
// another organization becomes active, so two organizations' data never mix in one store.
class StoreOwnershipGuard {
public:
    enum class Outcome {
        unchanged,  // no active organization, or it already owns the store
        adopted,    // the store had no owner; the active organization now owns it
        wiped,      // another organization owned it; the store was wiped and changed hands
        // The wipe failed: the previous owner stays recorded and the next call retries. The
        // store still holds the previous organization's data, so the caller must not start
        // team sync or the outbox drain after this outcome.
        wipeFailed,
    };

    StoreOwnershipGuard(UserDefaults& defaults, std::string modeName, DataWipeServiceProtocol& dataWipe,
                        std::function<void()> resetSyncState,
                        AppLogger logger = AppLogger("StoreOwnershipGuard"));

    Outcome checkOwnership(const std::optional<std::string>& activeOrganizationId);

    // Whether team sync and the outbox drain may start after `outcome`.
    static bool allowsSync(Outcome outcome) { return outcome != Outcome::wipeFailed; }
    // "store.ownerOrgID." followed by the mode name ("unknown" when empty).
    static std::string storeOwnerKey(const std::string& modeName);

private:
    UserDefaults& defaults_;
    std::string modeName_;
    DataWipeServiceProtocol& dataWipe_;
    std::function<void()> resetSyncState_;
    AppLogger logger_;
};

} // namespace kelvora
