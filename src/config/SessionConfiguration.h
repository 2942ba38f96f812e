#pragma once

#include <string>

#include "config/AppMode.h"
#include "config/SessionStoreMode.h"

namespace kelvora {

// What the storage of the backend session needs of the environment.
struct SessionConfiguration {
    SessionStoreMode storeMode = SessionStoreMode::memory;
    AppMode environment = AppMode::production;
    bool isProduction = true;
    std::string keychainServiceName;

    // "com.kelvora.auth." + the mode's raw value.
    static std::string keychainServiceNameFor(AppMode mode) { return "com.kelvora.auth." + std::string(toRaw(mode)); }

    friend bool operator==(const SessionConfiguration&, const SessionConfiguration&) = default;
};

} // namespace kelvora
