#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kelvora {

// One device a connector client can name: an AVD, an iOS simulator or a device adb lists.
struct ConnectorDevice {
    std::string id;       // AVD name, simulator UDID or adb serial
    std::string kind;     // "avd", "sim" or "adb"
    std::string name;
    std::string platform; // "android" or "ios"
    std::optional<std::string> state;
    std::optional<std::string> version;
    bool ready = false;
    std::optional<bool> rootCapable;
    std::optional<std::string> imageType;

    friend bool operator==(const ConnectorDevice&, const ConnectorDevice&) = default;
};

// The devices the connector offers. Never fails: a source that cannot be read is left out.
class ConnectorDeviceCatalog {
public:
    virtual ~ConnectorDeviceCatalog() = default;
    virtual std::vector<ConnectorDevice> devices(std::stop_token stop = {}) = 0;
};

} // namespace kelvora
