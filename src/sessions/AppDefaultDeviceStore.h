#pragma once

#include <map>
#include <optional>
#include <string>

#include "domain/Platform.h"
#include "support/Uuid.h"

namespace kelvora {

class UserDefaults;

// The default device of each tested application: keys "iOS|" or "android|" and the
// application id in upper case, values a simulator UDID or an AVD name.
class AppDefaultDeviceStore {
public:
    static constexpr const char* defaultsKey = "appDefaultDevices";

    // Empty when the key is absent or does not hold a map of texts.
    static std::map<std::string, std::string> storedDefaults(const UserDefaults& defaults);
    // "android|<ID>" or "iOS|<ID>".
    static std::string key(Platform platform, const Uuid& applicationId);
    // Sets the application's default for the platform, or removes it with no device; the whole
    // map is written back (an empty one too).
    static void setDefault(UserDefaults& defaults, const std::optional<std::string>& device, Platform platform,
                           const Uuid& applicationId);
};

} // namespace kelvora
