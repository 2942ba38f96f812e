#pragma once

#include <string>

namespace kelvora {

class BundleInfo;

// The application's version and build as the hello reports them.
struct ConnectorAppInfo {
    std::string version;
    std::string build;

    // From the build's information dictionary.
    static ConnectorAppInfo current();
    // "CFBundleShortVersionString" and "CFBundleVersion"; a missing or non-text value gives "0".
    static ConnectorAppInfo from(const BundleInfo& info);

    friend bool operator==(const ConnectorAppInfo&, const ConnectorAppInfo&) = default;
};

} // namespace kelvora
