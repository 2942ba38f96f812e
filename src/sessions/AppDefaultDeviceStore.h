#pragma once

#include <map>
#include <string>

namespace kelvora {

class UserDefaults;

// The default device of each tested application: keys "iOS|" or "android|" and the
// application id in upper case, values a simulator UDID or an AVD name.
class AppDefaultDeviceStore {
public:
    static constexpr const char* defaultsKey = "appDefaultDevices";

    // Empty when the key is absent or does not hold a map of texts.
    static std::map<std::string, std::string> storedDefaults(const UserDefaults& defaults);
};

} // namespace kelvora
