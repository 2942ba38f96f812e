#pragma once

#include <string>

namespace kelvora {

// The answer of a build architecture check. Only a positive finding of a platform other
// than a simulator makes a build incompatible; a check that cannot decide answers compatible.
struct ArchitectureCheckResult {
    bool isCompatible = true;
    std::string archs;    // blank-separated ("x86_64 arm64"), or "unknown"
    std::string message;  // "OK" after a positive simulator finding, else the explanation

    friend bool operator==(const ArchitectureCheckResult&, const ArchitectureCheckResult&) = default;
};

} // namespace kelvora
