/*
 * Caches the public links as one JSON text under a single key. Saving encodes the configuration,
 * and loading decodes it with the same checks that a fresh answer gets, so stored text is never
 * taken as it stands. Failures in either direction end in a warning.
 */
#include "backend/PublicConfigStore.h"

#include <nlohmann/json.hpp>

#include "support/UserDefaults.h"

namespace kelvora {

PublicConfigStore::PublicConfigStore(UserDefaults& defaults, std::string key, AppLogger logger)
    : defaults_(&defaults), key_(std::move(key)), logger_(std::move(logger)) {}

PublicAppConfig PublicConfigStore::load() const {
    // A key that was never written is the normal first start, so it gives the empty configuration
    // without a warning.
    if (!defaults_->contains(key_)) return PublicAppConfig::empty();
    try {
        const auto text = defaults_->string(key_);
        if (!text) throw std::runtime_error("not text");
        return PublicAppConfig::decode(std::string_view(*text));
    } catch (const std::exception&) {
        logger_.warning("Cached public config could not be decoded — ignoring it");
        return PublicAppConfig::empty();
    }
}

void PublicConfigStore::save(const PublicAppConfig& config) const {
    try {
        // Encoding is inside the try too, since dump throws on text that is not UTF-8. The earlier
        // cache entry is then left untouched.
        defaults_->setString(key_, config.encode().dump());
    } catch (const std::exception& e) {
        logger_.warning(std::string("Failed to cache public config: ") + e.what());
    }
}

} // namespace kelvora
