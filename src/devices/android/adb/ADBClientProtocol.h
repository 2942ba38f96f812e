/*
 * Declares the interface through which callers ask adb for its devices, a device property, an AVD
 * name or the boot state; each call takes a stop token that may be left out.
 */
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/android/adb/ADBDevice.h"

namespace kelvora {

// Read-only questions to adb. Implementations may throw; ADBClient never does.
class ADBClientProtocol {
public:
    // Virtual so that deleting an implementation through a base pointer runs its own destructor.
    virtual ~ADBClientProtocol() = default;
    virtual std::vector<ADBDevice> devices(std::stop_token stop = {}) = 0;
    virtual std::optional<std::string> getProperty(const std::string& serial, const std::string& name,
                                                   std::stop_token stop = {}) = 0;
    virtual std::optional<std::string> avdName(const std::string& serial, std::stop_token stop = {}) = 0;
    virtual bool isBootCompleted(const std::string& serial, std::stop_token stop = {}) = 0;
};

} // namespace kelvora
