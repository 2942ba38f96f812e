/*
 * Keeps the default devices as a single JSON object under one defaults key, which each change
 * reads, edits and writes back whole.
 */
#include "sessions/AppDefaultDeviceStore.h"

#include <nlohmann/json.hpp>

#include "support/AppLogger.h"
#include "support/UserDefaults.h"

namespace kelvora {

std::map<std::string, std::string> AppDefaultDeviceStore::storedDefaults(const UserDefaults& defaults) {
    const auto value = defaults.value(defaultsKey);
    if (!value || !value->is_object()) return {};
    std::map<std::string, std::string> out;
    for (const auto& [key, entry] : value->items()) {
        // All or nothing: a single value that is not text discards the whole map, so {"a": "x",
        // "b": 1} reads as empty.
        if (!entry.is_string()) return {};
        out.emplace(key, entry.get<std::string>());
    }
    return out;
}

std::string AppDefaultDeviceStore::key(Platform platform, const Uuid& applicationId) {
    return std::string(toRaw(platform)) + "|" + applicationId.toString();
}

void AppDefaultDeviceStore::setDefault(UserDefaults& defaults, const std::optional<std::string>& device,
                                       Platform platform, const Uuid& applicationId) {
    // Starts from the stored map so that the entries of other applications and platforms survive
    // the write.
    auto map = storedDefaults(defaults);
    const auto entry = key(platform, applicationId);
    // Erasing a key that is not there is harmless, so clearing twice is fine.
    if (device) map[entry] = *device;
    else map.erase(entry);
    defaults.setValue(defaultsKey, nlohmann::json(map));
    AppLogger("AppDefaultDeviceStore")
        .info("🎚️ default device " + std::string(toRaw(platform)) + " app=" + applicationId.toString() + " → " +
              device.value_or("cleared"));
}

} // namespace kelvora
