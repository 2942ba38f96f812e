#pragma once

#include <string>

#include "backend/PublicAppConfig.h"
#include "support/AppLogger.h"

namespace kelvora {

class UserDefaults;

// The last accepted public configuration, kept in the user defaults as its JSON text so the
// links are there at once on the next start.
class PublicConfigStore {
public:
    static constexpr const char* defaultKey = "publicConfig.cachedLinks";

    explicit PublicConfigStore(UserDefaults& defaults, std::string key = defaultKey,
                               AppLogger logger = AppLogger("PublicConfigStore"));

    // The cached configuration (link rules applied again), or empty. Never fails.
    PublicAppConfig load() const;
    // Replaces the cached configuration. Never fails towards the caller.
    void save(const PublicAppConfig& config) const;

private:
    UserDefaults* defaults_;
    std::string key_;
    AppLogger logger_;
};

} // namespace kelvora
