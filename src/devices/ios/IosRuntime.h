#pragma once

#include <string>

namespace kelvora {

// An installed iOS simulator runtime as simctl lists it.
struct IosRuntime {
    std::string identifier;
    std::string version;
    std::string name;
    bool isAvailable = false;

    const std::string& id() const { return identifier; }
    bool operator==(const IosRuntime&) const = default;
};

} // namespace kelvora
