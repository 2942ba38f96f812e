#include "sessions/AppDefaultDeviceStore.h"

#include <nlohmann/json.hpp>

#include "support/UserDefaults.h"

namespace kelvora {

std::map<std::string, std::string> AppDefaultDeviceStore::storedDefaults(const UserDefaults& defaults) {
    const auto value = defaults.value(defaultsKey);
    if (!value || !value->is_object()) return {};
    std::map<std::string, std::string> out;
    for (const auto& [key, entry] : value->items()) {
        if (!entry.is_string()) return {};
        out.emplace(key, entry.get<std::string>());
    }
    return out;
}

} // namespace kelvora
