/*
 * Reads version and build from a bundle's information, with "0" standing in for either; current()
 * passes the main bundle to from().
 */
#include "connector/protocol/ConnectorAppInfo.h"

#include "config/BundleInfo.h"

namespace kelvora {

ConnectorAppInfo ConnectorAppInfo::from(const BundleInfo& info) {
    return ConnectorAppInfo{info.string("CFBundleShortVersionString").value_or("0"),
                            info.string("CFBundleVersion").value_or("0")};
}

ConnectorAppInfo ConnectorAppInfo::current() { return from(BundleInfo::main()); }

} // namespace kelvora
