#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kelvora {

// The organization the hello reports.
struct ConnectorOrg {
    std::string id;
    std::optional<std::string> name;
    friend bool operator==(const ConnectorOrg&, const ConnectorOrg&) = default;
};

// Gives the organization current now; callable from any thread.
using ConnectorOrgProvider = std::function<std::optional<ConnectorOrg>()>;

} // namespace kelvora
